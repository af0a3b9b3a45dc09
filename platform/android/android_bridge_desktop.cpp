/*
 * Carries out the bridge's requests with the means of a Linux desktop: timed answers to permission
 * requests, PNG files on disk and external commands run as detached processes. The constructor
 * resolves the commands and the pictures folder once, so a later change of PATH has no effect.
 * InsertImage returns a file URI, and StartShare and StartPrint turn such a location back into a
 * path for the command they start. A permission request holds the focus until a call of Update
 * finds that its time has passed.
 */
#include "platform/android/android_bridge_desktop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/fs/app_folders.h"
#include "platform/fs/private_folder.h"
#include "platform/log/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// stat follows symbolic links, so a link to a program passes. The regular-file test is needed
// because folders usually carry the execute bit too.
bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string ResolveCommand(const std::string& name) {
  if (name.empty()) return "";
  // A name with a slash is taken as it stands, without a search, so a relative one depends on the
  // working folder.
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : "";
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  std::string dirs(path);
  std::size_t start = 0;
  // The last entry has no colon after it, so its end is the size and the next start lies one past
  // that, which stops the loop: "/bin:/usr/bin" (13 characters) gives starts 0, 5 and 14.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;  // an empty entry would mean the working folder: not searched
    const std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return "";
}

// Starts program with args, detached (its own child of init, so no zombie is left), stdin from
// /dev/null. No shell is involved. Returns false when it could not be started.
bool Spawn(const std::string& program, const std::vector<std::string>& args) {
  // The array only borrows the strings of program and args. It is built before fork because the
  // child of a process with several threads may only make async-signal-safe calls until it execs.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    if (null_fd >= 0) close(null_fd);
    return false;
  }
  const pid_t child = fork();
  if (child == 0) {
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
      execv(program.c_str(), argv.data());
      const char failed = 1;  // exec failed: tell the parent through the pipe
      ssize_t ignored = write(pipe_fds[1], &failed, 1);
      (void)ignored;
      _exit(127);
    }
    // The middle process ends at once, so the waitpid below is short; its exit status tells
    // whether the second fork worked.
    _exit(grandchild > 0 ? 0 : 1);
  }
  // The parent has to drop its own write end first, or the read below would never see the end of
  // the pipe.
  close(pipe_fds[1]);
  if (null_fd >= 0) close(null_fd);
  if (child < 0) {
    close(pipe_fds[0]);
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes on a successful exec (close-on-exec) or carries one byte on failure.
  char byte = 0;
  ssize_t got;
  // Blocks until the command has been executed or has failed to. Success therefore means that it
  // started, and says nothing about how it ends later.
  do {
    got = read(pipe_fds[0], &byte, 1);
  } while (got < 0 && errno == EINTR);
  close(pipe_fds[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

// Table-driven CRC-32, one byte per step. The result is the running value without the final
// inversion, so it can be passed in again as crc to continue; TextChunk inverts it at the end.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return crc;
}

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// An iTXt chunk (UTF-8 text, uncompressed).
std::vector<std::uint8_t> TextChunk(const std::string& keyword, const std::string& text) {
  std::vector<std::uint8_t> body = {'i', 'T', 'X', 't'};
  body.insert(body.end(), keyword.begin(), keyword.end());
  body.insert(body.end(), {0, 0, 0, 0, 0});  // end of keyword, no compression, no language tags
  body.insert(body.end(), text.begin(), text.end());
  std::vector<std::uint8_t> chunk;
  // The length counts the data only, while the CRC also covers the four type bytes at the front of
  // body. Keyword "Title" with text "Cat" makes a body of 17 bytes and a length of 13.
  AppendBigEndian(chunk, static_cast<std::uint32_t>(body.size() - 4));
  chunk.insert(chunk.end(), body.begin(), body.end());
  AppendBigEndian(chunk, Crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
  return chunk;
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kIhdrEnd = 8 + 8 + 13 + 4;  // signature, IHDR length/type, data, CRC

bool LooksLikePng(const std::vector<std::uint8_t>& png) {
  // Checks the signature and the IHDR header, which InsertImage relies on when it cuts at
  // kIhdrEnd. More than 45 bytes are required: 33 up to the end of IHDR and 12 for an empty chunk.
  // Later chunks and checksums are not examined.
  return png.size() > kIhdrEnd + 12 && std::memcmp(png.data(), kPngSignature, 8) == 0 &&
         std::memcmp(png.data() + 8, "\0\0\0\x0dIHDR", 8) == 0;
}

// Replaces other bytes one by one, so "My cat #1" becomes "My_cat__1" and a two-byte UTF-8 letter
// becomes two underscores. Slashes go the same way, which keeps the file inside its folder.
// Leading dots are dropped so that the file is not hidden, and a title with nothing left gives
// "image".
std::string SafeFileStem(const std::string& title) {
  std::string stem;
  for (unsigned char c : title) {
    const bool keep =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    stem.push_back(keep ? static_cast<char>(c) : '_');
  }
  while (!stem.empty() && stem.front() == '.') stem.erase(stem.begin());
  if (stem.size() > 120) stem.resize(120);
  return stem.empty() ? "image" : stem;
}

// Percent-encodes bytes outside the plain set, so a space (0x20) becomes "%20".
// LocalPathOfLocation reverses this.
std::string FileUri(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '.' || c == '_' || c == '-' || c == '~';
    if (plain) {
      uri.push_back(static_cast<char>(c));
    } else {
      uri.push_back('%');
      uri.push_back(kHex[c >> 4]);
      uri.push_back(kHex[c & 0x0F]);
    }
  }
  return uri;
}

std::string DefaultPicturesFolder() {
  return AppFolders::FromEnvironment(std::filesystem::path()).pictures.string();
}

}  // namespace

std::string LocalPathOfLocation(const std::string& location) {
  std::string path;
  if (location.rfind("file://", 0) == 0) {
    const std::string rest = location.substr(7);
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // A percent sign without two hex digits after it is kept as an ordinary character.
      if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
        path.push_back(static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16)));
        i += 2;
      } else {
        path.push_back(rest[i]);
      }
    }
  } else {
    path = location;
  }
  // Tested after decoding, because "%00" could bring in a zero byte, at which the system calls
  // would end the path early.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return "";
  return path;
}

DesktopAndroidBridge::DesktopAndroidBridge(const DesktopAndroidSettings& settings, const Clock* clock)
    : AndroidBridge(clock),
      settings_(settings),
      pictures_folder_(settings.pictures_folder.empty() ? DefaultPicturesFolder() : settings.pictures_folder),
      mail_path_(ResolveCommand(settings.mail_command)),
      open_path_(ResolveCommand(settings.open_command)),
      print_path_(ResolveCommand(settings.print_command)),
      granted_(settings.granted_at_start.begin(), settings.granted_at_start.end()) {}

bool DesktopAndroidBridge::IsPermissionGranted(const std::string& permission) const {
  return granted_.count(permission) != 0;
}

void DesktopAndroidBridge::RequestPermissions(const std::vector<std::string>& permissions) {
  if (permissions.empty()) return;
  const bool had_focus = HasFocus();
  pending_.insert(pending_.end(), permissions.begin(), permissions.end());
  // A request made while another is open joins it and restarts the wait for all of them. Focus
  // loss is reported only for the first, so one loss is matched by one return.
  pending_since_ = clock().Now();
  for (const std::string& p : permissions) LogInfo("permission requested: " + p);
  if (had_focus && on_focus_changed) on_focus_changed(false);
}

void DesktopAndroidBridge::Update() {
  if (pending_.empty()) return;
  if (clock().Now() - pending_since_ < TicksFromSeconds(settings_.permission_dialog_seconds)) return;
  for (const std::string& permission : pending_) {
    if (settings_.grant_permissions) granted_.insert(permission);
    LogInfo("permission " + permission + (settings_.grant_permissions ? " granted" : " denied"));
  }
  // Cleared before the callback, so HasFocus is already true inside it and the callback may make a
  // new request.
  pending_.clear();
  if (on_focus_changed) on_focus_changed(true);
}

std::optional<std::string> DesktopAndroidBridge::InsertImage(const std::vector<std::uint8_t>& png,
                                                             const std::string& title, const std::string& description) {
  if (!LooksLikePng(png)) {
    LogWarning("image not saved: the data is not a PNG picture");
    return std::nullopt;
  }
  std::string folderError;
  if (!CreatePrivateFolders(pictures_folder_, &folderError)) {
    LogWarning("image not saved: " + folderError);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(kIhdrEnd));
  // PNG requires IHDR to be the first chunk, so the text goes directly behind it; the rest of the
  // picture follows unchanged.
  for (const auto& chunk : {TextChunk("Title", title), TextChunk("Description", description)}) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  }
  bytes.insert(bytes.end(), png.begin() + static_cast<std::ptrdiff_t>(kIhdrEnd), png.end());

  const std::string stem = SafeFileStem(title);
  for (int n = 0; n < 1000; ++n) {
    const std::string path = pictures_folder_ + "/" + stem + (n == 0 ? "" : "_" + std::to_string(n)) + ".png";
    // O_EXCL makes the test for an existing file and its creation one step, so no picture is
    // overwritten even when two writers pick the same name. A taken name moves on to the next, up
    // to "_999".
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      LogWarning("image not saved: cannot create " + path + ": " + std::strerror(errno));
      return std::nullopt;
    }
    std::size_t written = 0;
    // write may take only part of the data, so the loop continues from where it stopped.
    while (written < bytes.size()) {
      const ssize_t n_written = write(fd, bytes.data() + written, bytes.size() - written);
      if (n_written < 0 && errno == EINTR) continue;
      if (n_written <= 0) break;
      written += static_cast<std::size_t>(n_written);
    }
    const bool ok = written == bytes.size() && fsync(fd) == 0;
    close(fd);
    // A file that is incomplete or could not be synced is removed, so a returned location always
    // had its full contents written.
    if (!ok) {
      unlink(path.c_str());
      LogWarning("image not saved: writing " + path + " failed");
      return std::nullopt;
    }
    LogInfo("image saved: " + path);
    return FileUri(path);
  }
  LogWarning("image not saved: too many pictures named " + stem);
  return std::nullopt;
}

void DesktopAndroidBridge::OpenAppDetailsSettings() {
  LogInfo("app details settings of " + settings_.package_name +
          ": no settings page on this desktop; permissions follow the desktop setting");
}

bool DesktopAndroidBridge::StartShare(const ShareRequest& request) {
  const std::string file = LocalPathOfLocation(request.attachment);
  std::error_code ec;
  const bool have_file = !file.empty() && fs::is_regular_file(file, ec);
  // A missing attachment does not stop the share: the mail command still gets the subject and
  // text.
  if (!request.attachment.empty() && !have_file) {
    LogWarning("share: attachment is not a local file: " + request.attachment);
  }
  if (!mail_path_.empty()) {
    std::vector<std::string> args = {"--subject", request.subject};
    if (!request.text.empty()) args.insert(args.end(), {"--body", request.text});
    if (have_file) args.insert(args.end(), {"--attach", file});
    if (!request.email.empty()) args.push_back(request.email);
    if (Spawn(mail_path_, args)) {
      LogInfo("share handed to " + mail_path_ + ": " + request.subject);
      return true;
    }
    LogWarning("share: " + mail_path_ + " could not be started");
  }
  // Reached without a mail command or when it did not start. The open command takes nothing but
  // the picture, so a share without a file ends in the log.
  if (!open_path_.empty() && have_file) {
    if (Spawn(open_path_, {file})) {
      LogInfo("share handed to " + open_path_ + ": " + file);
      return true;
    }
    LogWarning("share: " + open_path_ + " could not be started");
  }
  LogInfo("share request (" + request.type + "): subject \"" + request.subject + "\", attachment " +
          (request.attachment.empty() ? "none" : request.attachment) + "; no desktop command took it");
  return false;
}

bool DesktopAndroidBridge::StartPrint(const PrintRequest& request) {
  const std::string file = LocalPathOfLocation(request.attachment);
  std::error_code ec;
  // Unlike a share, a print job has nothing to hand over without its file, so it fails before any
  // command is tried.
  if (file.empty() || !fs::is_regular_file(file, ec)) {
    LogWarning("print: the picture is not a local file: " + request.attachment);
    return false;
  }
  if (!print_path_.empty()) {
    std::vector<std::string> args = {"-t", request.job_name};
    if (request.portrait) args.insert(args.end(), {"-o", "orientation-requested=3"});
    if (request.scale_to_fit) args.insert(args.end(), {"-o", "fit-to-page"});
    args.push_back(file);
    if (Spawn(print_path_, args)) {
      LogInfo("print job \"" + request.job_name + "\" handed to " + print_path_);
      return true;
    }
    LogWarning("print: " + print_path_ + " could not be started");
  }
  LogInfo("print request \"" + request.job_name + "\" of " + file + " (portrait, fit); no print command took it");
  return false;
}

}  // namespace platform
