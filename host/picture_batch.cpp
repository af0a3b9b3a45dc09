/*
 * Turns a command's picture arguments into a list of files, runs the caller's function on each and
 * prints the results in list order, whatever order they finish in. TakeArgument gathers paths and
 * the worker count, Expand then builds the list and decides whether the run counts as single, and
 * Run relies on both. Inside Run, workers claim indexes from a shared counter and store outcomes
 * under a mutex, while the calling thread does the printing.
 */
#include "host/picture_batch.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <opencv2/core/utility.hpp>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxJobs = 256;

bool IsPictureName(const fs::path& path) {
  std::string ext = path.extension().string();
  // Lower-cased so that "A.JPG" passes too; the unsigned char parameter matters because tolower is
  // undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

std::string CannotReadPicture(const std::string& path, const std::string& reason) {
  return "cannot read the picture '" + path + "': " + reason;
}

// True means the argument was consumed, even when its value was bad, so the caller must look at
// `error` as well. On success `i` rests on the value, ready for the caller's loop to step past it.
bool PictureBatch::TakeArgument(const std::vector<std::string>& args, std::size_t& i, std::string& error) {
  const std::string& a = args[i];
  const bool hasValue = i + 1 < args.size();
  if (a == "--image" && hasValue) {
    given_.push_back(args[++i]);
    return true;
  }
  if ((a == "-j" || a == "--jobs") && hasValue) {
    const std::string& v = args[++i];
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < 1 || n > kMaxJobs) {
      error = "-j needs a count of workers from 1 to " + std::to_string(kMaxJobs) + ", not '" + v + "'";
    } else {
      jobs = static_cast<int>(n);
    }
    return true;
  }
  return false;
}

bool PictureBatch::Expand(std::string& error) {
  pictures.clear();
  if (given_.empty()) {
    error = "--image PATH is required";
    return false;
  }
  bool anyFolder = false;
  for (const std::string& path : given_) {
    std::error_code ec;
    // A path that does not exist also lands here and is kept, leaving the failure to the work
    // function.
    if (!fs::is_directory(path, ec)) {
      pictures.push_back(path);
      continue;
    }
    anyFolder = true;
    std::vector<std::string> found;
    fs::directory_iterator it(path, ec);
    if (ec) {
      error = "cannot list the folder '" + path + "': " + ec.message();
      return false;
    }
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
      if (ec) break;
      if (it->is_regular_file(ec) && IsPictureName(it->path())) found.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting within each folder makes the output repeatable while
    // the arguments keep their given order.
    std::sort(found.begin(), found.end());
    pictures.insert(pictures.end(), found.begin(), found.end());
  }
  if (pictures.empty()) {
    error = "no PNG or JPEG pictures in the given folders";
    return false;
  }
  // A folder holding one picture is not single, so its report stays on one line.
  single = given_.size() == 1 && !anyFolder;
  return true;
}

int PictureBatch::Run(const char* command, const std::function<PictureOutcome(const std::string&)>& work) const {
  const std::size_t count = pictures.size();
  std::vector<PictureOutcome> outcomes(count);
  std::vector<char> done(count, 0);
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<std::size_t> next{0};

  auto worker = [&] {
    // Each index goes to exactly one worker. The work runs outside the mutex, so it must allow
    // concurrent calls.
    for (std::size_t k = next++; k < count; k = next++) {
      PictureOutcome outcome = work(pictures[k]);
      std::lock_guard<std::mutex> lock(mutex);
      outcomes[k] = std::move(outcome);
      done[k] = 1;
      ready.notify_one();
    }
  };
  int jobCount = jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Eight workers for three pictures become three.
  jobCount = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobCount), count));
  // The workers are ours: OpenCV runs each picture's work on the worker's own thread and starts
  // no pool of its own. One picture or one worker: no thread is started at all.
  cv::setNumThreads(0);
  std::vector<std::thread> threads;
  if (jobCount > 1) {
    for (int t = 0; t < jobCount; ++t) threads.emplace_back(worker);
  }

  const bool progress = !single && count > 1 && isatty(STDERR_FILENO) == 1;
  int status = 0;
  bool anyUnreadable = false;
  for (std::size_t k = 0; k < count; ++k) {
    if (threads.empty()) {
      outcomes[k] = work(pictures[k]);
    } else {
      std::unique_lock<std::mutex> lock(mutex);
      // Picture k is awaited even if later ones are done; the predicate covers a worker that
      // finished before the wait began.
      ready.wait(lock, [&] { return done[k] != 0; });
    }
    const PictureOutcome& o = outcomes[k];
    if (progress) std::fprintf(stderr, "\r\033[K");
    if (!o.error.empty()) std::fprintf(stderr, "kestralon %s: %s\n", command, o.error.c_str());
    // A file name need not be UTF-8: bytes that are not are printed as U+FFFD, not the end of the run.
    if (!o.report.is_null()) {
      const std::string text = o.report.dump(single ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
      std::printf("%s\n", text.c_str());
    }
    if (progress) std::fprintf(stderr, "%zu / %zu pictures", k + 1, count);
    if (o.status == PictureOutcome::kUnreadable) anyUnreadable = true;
    if (o.status == PictureOutcome::kNotFound) status = 1;
    outcomes[k].report = nullptr;  // printed: release it
  }
  if (progress) std::fprintf(stderr, "\r\033[K");
  for (std::thread& t : threads) t.join();
  // Unreadable outranks not found: one of each gives 2.
  return anyUnreadable ? 2 : status;
}
