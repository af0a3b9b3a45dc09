/*
 * Exercises frame sources fed by picture folders, video files, a generator function and a camera
 * device through their common interface. A test makes its input in a temporary folder where it
 * needs one, calls Initialize(), and then polls Update(), which is where the result arrives as an
 * initialised event or an error. Pictures carry their number as a blue level, so reading one pixel
 * of the delivered RGBA frame identifies it. Most tests take a frame per poll and need no clock;
 * the timed video test moves a simulated clock by hand.
 */
#include "platform/camera/frame_source.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/log/log.h"
#include "platform/time/clock_simulated.h"

namespace {

namespace fs = std::filesystem;
using platform::FramePacing;
using platform::FrameSource;
using platform::FrameSourceError;
using platform::FrameSourceSettings;

// Owns a fresh folder for one test and deletes it with its contents when the test ends, also when
// an ASSERT returns early.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kestralon-camera-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
  }
  ~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Records the events of a source.
struct Events {
  int initialized = 0;
  int disposed = 0;
  std::vector<FrameSourceError> errors;
  // The handlers hold the address of this object, so they count here and not in a copy of it.
  void Attach(FrameSource& source) {
    source.on_initialized = [this] { ++initialized; };
    source.on_disposed = [this] { ++disposed; };
    source.on_error = [this](FrameSourceError e) { errors.push_back(e); };
  }
};

// A BGR picture whose blue channel holds `level` everywhere, red = 200 in the top-left pixel.
cv::Mat Picture(int width, int height, int level) {
  cv::Mat bgr(height, width, CV_8UC3, cv::Scalar(level, 10, 20));
  // This one pixel differs from the rest, so a test can tell where a corner went after a rotation
  // and whether red and blue were swapped.
  bgr.at<cv::Vec3b>(0, 0) = cv::Vec3b(level, 10, 200);
  return bgr;
}

// Blue level of a delivered RGBA frame, read in its middle (robust to JPEG ringing).
int Level(const cv::Mat& rgba) {
  // Index 2 is blue in RGBA, whereas in the BGR picture written to disk blue is index 0.
  return rgba.at<cv::Vec4b>(rgba.rows / 2, rgba.cols / 2)[2];
}

void WritePictures(const fs::path& folder, int width, int height, std::initializer_list<int> levels) {
  fs::create_directories(folder);
  int i = 0;
  for (int level : levels) {
    char name[32];
    // Zero-padded numbers make the order by name the same as the order of the levels.
    std::snprintf(name, sizeof name, "frame_%02d.png", i++);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but carries
    // on.
    ASSERT_TRUE(cv::imwrite((folder / name).string(), Picture(width, height, level)));
  }
}

FrameSourceSettings EveryPoll() {
  FrameSourceSettings settings;
  // With this pacing an Update() of a playing source moves on one frame whatever the time, so
  // results depend only on the number of polls.
  settings.pacing = FramePacing::EveryPoll;
  return settings;
}

TEST(FolderFrameSource, ReportsInitialisedOnALaterFrameThenPlaysPausesAndLoops) {
  TempDir dir;
  WritePictures(dir.path() / "back", 64, 48, {0, 100, 200});
  auto source = platform::CreateFolderFrameSource(EveryPoll(), (dir.path() / "back").string());
  Events events;
  events.Attach(*source);

  source->Initialize();
  EXPECT_EQ(events.initialized, 0) << "never inside the start call";
  EXPECT_TRUE(source->GetMat().empty());
  source->Update();
  ASSERT_EQ(events.initialized, 1);
  EXPECT_TRUE(source->IsInitialized());
  EXPECT_FALSE(source->IsPlaying()) << "the owner starts it";
  // The first picture is already readable here but is not announced as an update.
  EXPECT_FALSE(source->DidUpdateThisFrame());
  const cv::Mat& first = source->GetMat();
  ASSERT_EQ(first.type(), CV_8UC4);
  EXPECT_EQ(first.cols, 64);
  EXPECT_EQ(first.rows, 48);
  // The stored BGR pixel (0, 10, 200) comes back as red 200, green 10, blue 0, with full alpha
  // added.
  EXPECT_EQ(first.at<cv::Vec4b>(0, 0), cv::Vec4b(200, 10, 0, 255)) << "RGBA channel order";

  source->Update();
  EXPECT_FALSE(source->DidUpdateThisFrame()) << "not playing yet";
  ASSERT_TRUE(source->Play());
  // The address is kept to show that playing overwrites the same pixels; a caller that wants to
  // keep a frame has to copy it.
  const uchar* buffer = source->GetMat().data;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    source->Update();
    ASSERT_TRUE(source->DidUpdateThisFrame());
    seen.push_back(Level(source->GetMat()));
    EXPECT_EQ(source->GetMat().data, buffer) << "frames reuse one buffer";
  }
  // Level 0 was shown on initialising, so playing begins with the second picture and wraps after
  // the third: 100, 200, 0, 100.
  EXPECT_EQ(seen, (std::vector<int>{100, 200, 0, 100}));

  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  source->Update();
  EXPECT_FALSE(source->DidUpdateThisFrame());
  EXPECT_EQ(Level(source->GetMat()), 100) << "the last frame stays";
  source->Play();
  source->Update();
  EXPECT_TRUE(source->DidUpdateThisFrame());
  EXPECT_EQ(Level(source->GetMat()), 200) << "resumes where it paused";

  source->Dispose();
  EXPECT_EQ(events.disposed, 1);
  EXPECT_TRUE(source->GetMat().empty());
  EXPECT_FALSE(source->IsInitialized());
  EXPECT_TRUE(events.errors.empty());
}

TEST(FolderFrameSource, AnUnreadablePictureKeepsTheLastFrameAndIsReportedOnce) {
  TempDir dir;
  WritePictures(dir.path() / "back", 64, 48, {0, 100});
  // The name places the bad file third, after the two good pictures.
  std::ofstream(dir.path() / "back" / "frame_02.png") << "not a picture";
  auto source = platform::CreateFolderFrameSource(EveryPoll(), (dir.path() / "back").string());
  platform::MemoryLogSink log;
  source->Initialize();
  source->Update();
  ASSERT_TRUE(source->Play());
  std::vector<int> seen;
  for (int i = 0; i < 9; ++i) {  // three passes of the looping folder
    source->Update();
    seen.push_back(Level(source->GetMat()));
  }
  // The bad file takes its turn in the loop but leaves 100 in place, so a pass reads 100, 100, 0.
  EXPECT_EQ(seen, (std::vector<int>{100, 100, 0, 100, 100, 0, 100, 100, 0}));
  // The file fails in all three passes, yet only the first failure is logged.
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "frame_02.png: not a PNG or JPEG file"));
}

TEST(FolderFrameSource, SwitchingCamerasDisposesAndInitialisesTheOtherCamera) {
  TempDir dir;
  WritePictures(dir.path() / "back", 64, 48, {10, 20});
  WritePictures(dir.path() / "front", 32, 40, {150});
  auto source =
      platform::CreateFolderFrameSource(EveryPoll(), (dir.path() / "back").string(), (dir.path() / "front").string());
  Events events;
  events.Attach(*source);
  source->Initialize();
  source->Update();
  source->Play();
  ASSERT_FALSE(source->IsFrontFacing());

  // The switch has two steps: the old camera is disposed of inside this call, and the new one is
  // initialised by the next Update(), so the initialised count is still 1 in between.
  source->SetRequestedIsFrontFacing(true);
  EXPECT_EQ(events.disposed, 1);
  EXPECT_FALSE(source->IsInitialized());
  EXPECT_EQ(events.initialized, 1);
  source->Update();
  EXPECT_EQ(events.initialized, 2);
  EXPECT_TRUE(source->IsFrontFacing());
  EXPECT_EQ(source->GetMat().cols, 32);
  EXPECT_EQ(source->GetMat().rows, 40);
  // The new camera shows its first picture without a second call to Play().
  EXPECT_EQ(Level(source->GetMat()), 150);

  source->SetRequestedIsFrontFacing(true);  // no change, no switch
  EXPECT_EQ(events.disposed, 1);
}

TEST(FolderFrameSource, RotatesLandscapeFramesToPortrait) {
  TempDir dir;
  WritePictures(dir.path() / "back", 64, 48, {50});
  WritePictures(dir.path() / "tall", 30, 40, {60});
  FrameSourceSettings settings = EveryPoll();
  settings.rotate_to_portrait = true;
  auto source =
      platform::CreateFolderFrameSource(settings, (dir.path() / "back").string(), (dir.path() / "tall").string());
  source->Initialize();
  source->Update();
  const cv::Mat& frame = source->GetMat();
  // The 64 by 48 picture has become 48 wide and 64 high.
  ASSERT_EQ(frame.cols, 48);
  ASSERT_EQ(frame.rows, 64);
  // Clockwise: the source's top-left pixel lands in the top-right corner.
  EXPECT_EQ(frame.at<cv::Vec4b>(0, 47)[0], 200);
  source->SetRequestedIsFrontFacing(true);
  source->Update();
  EXPECT_EQ(source->GetMat().cols, 30) << "portrait frames stay as they are";
}

TEST(FrameSourceErrors, AreReportedOnALaterFrame) {
  TempDir dir;
  fs::create_directories(dir.path() / "empty");
  std::ofstream(dir.path() / "broken.avi") << "not a video";
  struct Case {
    const char* name;
    std::unique_ptr<FrameSource> source;
    FrameSourceError expected;
  };
  // A path that does not exist, a folder with no pictures and an absent generator all count as a
  // camera not found; OpenFailed is for a file that exists but cannot be read as video.
  Case cases[] = {
      {"missing folder", platform::CreateFolderFrameSource(EveryPoll(), (dir.path() / "nope").string()),
       FrameSourceError::CameraNotFound},
      {"folder without pictures", platform::CreateFolderFrameSource(EveryPoll(), (dir.path() / "empty").string()),
       FrameSourceError::CameraNotFound},
      {"missing video", platform::CreateVideoFrameSource(EveryPoll(), (dir.path() / "no.avi").string()),
       FrameSourceError::CameraNotFound},
      {"broken video", platform::CreateVideoFrameSource(EveryPoll(), (dir.path() / "broken.avi").string()),
       FrameSourceError::OpenFailed},
      {"no generator", platform::CreateSyntheticFrameSource(EveryPoll(), {}), FrameSourceError::CameraNotFound},
  };
  for (Case& c : cases) {
    Events events;
    events.Attach(*c.source);
    c.source->Initialize();
    // Even a failure known at once must wait for Update(), so a caller never gets an error event
    // from within Initialize().
    EXPECT_TRUE(events.errors.empty()) << c.name;
    c.source->Update();
    ASSERT_EQ(events.errors.size(), 1u) << c.name;
    EXPECT_EQ(events.errors[0], c.expected) << c.name;
    EXPECT_EQ(events.initialized, 0) << c.name;
    EXPECT_FALSE(c.source->Play()) << c.name;
    // A further poll must not try again or repeat the event.
    c.source->Update();
    EXPECT_EQ(events.errors.size(), 1u) << c.name << ": reported once";
  }
}

// A ten-frame MJPG video at 10 fps whose frame i has blue level 20 * i.
fs::path WriteVideo(const fs::path& dir, int frames) {
  const fs::path path = dir / "clip.avi";
  cv::VideoWriter writer(path.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10.0, cv::Size(64, 48));
  // EXPECT is used because ASSERT returns without a value, which does not compile in a function
  // that returns a path.
  EXPECT_TRUE(writer.isOpened()) << "the MJPG writer must work on this machine";
  for (int i = 0; i < frames; ++i) writer.write(Picture(64, 48, 20 * i));
  // Releasing the writer completes the file, which has to happen before a source opens it.
  writer.release();
  return path;
}

TEST(VideoFrameSource, DeliversOnlyTheNewestDueFrameByPlayTime) {
  TempDir dir;
  const fs::path video = WriteVideo(dir.path(), 10);
  platform::SimulatedClock clock;
  FrameSourceSettings settings;
  settings.loop = false;
  auto source = platform::CreateVideoFrameSource(settings, video.string(), "", &clock);
  Events events;
  events.Attach(*source);
  source->Initialize();
  source->Update();
  ASSERT_EQ(events.initialized, 1) << (events.errors.empty() ? "" : "error");
  // MJPG is lossy, so levels are compared with a tolerance of 6, well under the step of 20 between
  // frames.
  EXPECT_NEAR(Level(source->GetMat()), 0, 6);
  EXPECT_NE(source->Description().find("clip.avi"), std::string::npos);

  source->Play();
  source->Update();
  EXPECT_FALSE(source->DidUpdateThisFrame()) << "frame 1 is not due before 0.1 s";
  clock.AdvanceSeconds(0.35);
  source->Update();
  ASSERT_TRUE(source->DidUpdateThisFrame());
  // At 10 fps frame 3 is due at 0.3 s and frame 4 at 0.4 s, so 0.35 s of play selects frame 3,
  // level 3 * 20 = 60.
  EXPECT_NEAR(Level(source->GetMat()), 60, 6) << "frames 1 and 2 are skipped";
  const uchar* buffer = source->GetMat().data;
  source->Update();
  EXPECT_FALSE(source->DidUpdateThisFrame()) << "nothing newer";

  source->Pause();
  clock.AdvanceSeconds(5.0);
  source->Update();
  EXPECT_FALSE(source->DidUpdateThisFrame());
  source->Play();
  clock.AdvanceSeconds(0.1);
  source->Update();
  ASSERT_TRUE(source->DidUpdateThisFrame());
  // Play time stood at 0.35 s during the pause and is now 0.45 s, which selects frame 4, level 80;
  // counting the 5 s would have run past the end.
  EXPECT_NEAR(Level(source->GetMat()), 80, 6) << "paused time does not count";
  EXPECT_EQ(source->GetMat().data, buffer);

  clock.AdvanceSeconds(10.0);
  source->Update();
  // The first poll may still deliver the last frame, so the check applies to the second. Reaching
  // the end leaves the source playing and raises no error.
  source->Update();
  EXPECT_FALSE(source->DidUpdateThisFrame()) << "the end of a non-looping video";
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(events.errors.empty());
}

TEST(VideoFrameSource, LoopsOneFramePerPollAndSwitchesFiles) {
  TempDir dir;
  const fs::path video = WriteVideo(dir.path(), 3);
  // WriteVideo uses a fixed file name, so the second clip needs a folder of its own or it would
  // overwrite the first.
  TempDir other;
  const fs::path front = WriteVideo(other.path(), 1);
  auto source = platform::CreateVideoFrameSource(EveryPoll(), video.string(), front.string());
  Events events;
  events.Attach(*source);
  source->Initialize();
  source->Update();
  source->Play();
  std::vector<int> levels;
  for (int i = 0; i < 5; ++i) {
    source->Update();
    ASSERT_TRUE(source->DidUpdateThisFrame()) << i;
    // Rounds to the nearest multiple of 20 to remove compression error: a reading of 37 gives 47 /
    // 20 = 2, and so 40.
    levels.push_back((Level(source->GetMat()) + 10) / 20 * 20);
  }
  // Frame 0 was shown on initialising, so the three-frame clip continues with 20 and 40 before it
  // wraps to 0.
  EXPECT_EQ(levels, (std::vector<int>{20, 40, 0, 20, 40}));
  source->SetRequestedIsFrontFacing(true);
  source->Update();
  EXPECT_EQ(events.initialized, 2);
  EXPECT_EQ(events.disposed, 1);
}

TEST(SyntheticFrameSource, HandsTheGeneratorFrameIndexAndTimeUntilItStops) {
  std::vector<std::pair<int, double>> calls;
  platform::FrameGenerator generator = [&calls](int index, double t, cv::Mat& rgba) {
    calls.emplace_back(index, t);
    if (index >= 3) return false;
    rgba.create(20, 30, CV_8UC4);
    rgba.setTo(cv::Scalar(0, 0, index * 10, 255));
    return true;
  };
  FrameSourceSettings settings = EveryPoll();
  settings.requested_fps = 20.0f;
  auto source = platform::CreateSyntheticFrameSource(settings, generator);
  source->Initialize();
  source->Update();
  ASSERT_TRUE(source->IsInitialized());
  source->Play();
  for (int i = 0; i < 5; ++i) source->Update();
  // Index 0 is asked for on initialising and 1, 2 and 3 while playing; 3 returns false, so the
  // last two of the five polls ask for nothing.
  ASSERT_EQ(calls.size(), 4u) << "nothing is asked after the generator ended";
  EXPECT_EQ(calls[2].first, 2);
  // The time is the index divided by the requested rate: 2 / 20 = 0.1 s.
  EXPECT_DOUBLE_EQ(calls[2].second, 0.1);
  EXPECT_EQ(Level(source->GetMat()), 20) << "the last frame stays after the end";

  Events events;
  auto wrong = platform::CreateSyntheticFrameSource(EveryPoll(), [](int, double, cv::Mat& rgba) {
    // Three channels instead of four: the generator reports success, but the frame is refused
    // because it is not RGBA.
    rgba.create(4, 4, CV_8UC3);
    return true;
  });
  events.Attach(*wrong);
  wrong->Initialize();
  wrong->Update();
  ASSERT_EQ(events.errors.size(), 1u);
  EXPECT_EQ(events.errors[0], FrameSourceError::ReadFailed);
}

TEST(DeviceFrameSource, ReportsAMissingCameraWithoutBlockingTheCaller) {
  platform::DeviceCameraSettings device;
  // The test relies on no camera being present at this index.
  device.back_device_index = 97;
  auto source = platform::CreateDeviceFrameSource(EveryPoll(), device);
  Events events;
  events.Attach(*source);
  source->Initialize();
  // The error may need many polls to arrive; the deadline turns a missing one into a failed check
  // instead of an endless loop.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (events.errors.empty() && std::chrono::steady_clock::now() < end) {
    source->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(events.errors.size(), 1u);
  EXPECT_EQ(events.errors[0], FrameSourceError::CameraNotFound);
  EXPECT_FALSE(source->IsInitialized());
}

}  // namespace
