/*
 * Checks two bridges to Android system services: one keeps its calls in memory and answers from
 * scripted results, the other works on the desktop by writing pictures to a folder and starting
 * commands. Both take a permission request first and answer it in a later Update, with a focus
 * loss and a focus return around the answer. Toasts and the dialog time follow a SimulatedClock,
 * so these tests move time by hand instead of sleeping. The location string that InsertImage
 * returns is passed on to StartShare and StartPrint, and LocalPathOfLocation turns it into a file
 * path. The command tests start real shell scripts and wait for the file that each leaves behind.
 */
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/android/android_bridge_desktop.h"
#include "platform/android/android_bridge_recording.h"
#include "platform/log/log.h"
#include "platform/time/clock_simulated.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// A folder for one test, removed with its contents at the end of the scope. Declare it before a
// bridge that uses it, so that it is destroyed after the bridge.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X's in place, so it needs a writable string, and the same string
    // then holds the real name. On failure path_ stays empty.
    std::string pattern = (fs::temp_directory_path() / "kestralon-android-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
  }
  ~TempDir() {
    // With an error code, a failed removal is reported in ec instead of thrown out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Encodes a picture 8 wide and 6 high (cv::Mat takes rows first) in one flat colour with a single
// odd pixel. PNG is lossless, so a test can read that pixel back from a saved file and compare it
// exactly.
std::vector<std::uint8_t> SmallPng() {
  cv::Mat picture(6, 8, CV_8UC3, cv::Scalar(10, 20, 30));
  picture.at<cv::Vec3b>(2, 3) = cv::Vec3b(200, 100, 50);
  std::vector<std::uint8_t> png;
  cv::imencode(".png", picture, png);
  return png;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The request only takes the focus away; the answers to both permissions come with the next
// Update, which gives the focus back. Code that expects an answer right after the request would
// fail here.
TEST(RecordingAndroidBridge, AnswersAPermissionRequestOnALaterFrameWithFocusEvents) {
  RecordingAndroidBridge bridge;
  std::vector<bool> focus;
  bridge.on_focus_changed = [&focus](bool has) { focus.push_back(has); };
  // Only this permission gets a scripted answer. CAMERA has none and is granted below, so a
  // permission without a script counts as allowed.
  bridge.SetPermissionAnswer("android.permission.WRITE_EXTERNAL_STORAGE", false);
  bridge.SetSdkVersion(32);

  EXPECT_EQ(bridge.SdkVersion(), 32);
  EXPECT_FALSE(bridge.IsPermissionGranted("android.permission.CAMERA"));
  bridge.RequestPermissions({"android.permission.CAMERA", "android.permission.WRITE_EXTERNAL_STORAGE"});
  EXPECT_FALSE(bridge.HasFocus());
  EXPECT_FALSE(bridge.IsPermissionGranted("android.permission.CAMERA")) << "no answer inside the call";
  EXPECT_EQ(focus, std::vector<bool>{false});
  bridge.Update();
  EXPECT_TRUE(bridge.HasFocus());
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_TRUE(bridge.IsPermissionGranted("android.permission.CAMERA"));
  EXPECT_FALSE(bridge.IsPermissionGranted("android.permission.WRITE_EXTERNAL_STORAGE"));
  // A second Update finds no open request, so the focus list keeps its two entries.
  bridge.Update();
  EXPECT_EQ(focus.size(), 2u) << "one answer per request";

  bridge.OpenAppDetailsSettings();
  bridge.Grant("android.permission.WRITE_EXTERNAL_STORAGE");  // the user grants it in settings
  EXPECT_TRUE(bridge.IsPermissionGranted("android.permission.WRITE_EXTERNAL_STORAGE"));
  EXPECT_EQ(bridge.settings_pages_opened, 1);
  // Setting up scripts is not recorded, but queries are: entry 0 is SdkVersion, entry 1 the CAMERA
  // query, entry 2 the request with its permissions joined by spaces.
  EXPECT_EQ(bridge.calls[0], "SdkVersion");
  EXPECT_EQ(bridge.calls[2], "RequestPermissions android.permission.CAMERA android.permission.WRITE_EXTERNAL_STORAGE");
}

TEST(RecordingAndroidBridge, RecordsInsertionsSharesAndPrintsWithScriptedResults) {
  RecordingAndroidBridge bridge;
  const std::vector<std::uint8_t> png = SmallPng();
  EXPECT_EQ(bridge.InsertImage(png, "Kestralon_20250203090507", "Kestralon_20250203090507"),
            std::optional<std::string>("content://media/external/images/media/1"));
  // From here on insertions fail, yet each attempt is still recorded with its missing location, so
  // a test can see what the app tried to save.
  bridge.SetInsertImageResult(std::nullopt);
  EXPECT_EQ(bridge.InsertImage(png, "second", "second"), std::nullopt);
  ASSERT_EQ(bridge.inserted_images.size(), 2u);
  EXPECT_EQ(bridge.inserted_images[0].png, png);
  EXPECT_EQ(bridge.inserted_images[1].location, std::nullopt);

  ShareRequest share;
  share.subject = "Kestralon Screenshot 20250203090507";
  share.attachment = "content://media/external/images/media/1";
  EXPECT_TRUE(bridge.StartShare(share));
  bridge.SetPrintResult(false);
  EXPECT_FALSE(bridge.StartPrint({"job", "content://media/external/images/media/1", true, true}));
  ASSERT_EQ(bridge.shares.size(), 1u);
  // The request above never sets a type, so this is the default of ShareRequest.
  EXPECT_EQ(bridge.shares[0].type, "plain/text");
  EXPECT_TRUE(bridge.shares[0].grant_read_access);
  // The print that was scripted to fail is recorded as well.
  ASSERT_EQ(bridge.prints.size(), 1u);
  EXPECT_EQ(bridge.prints[0].job_name, "job");
}

// Toasts queue up rather than replace each other. Short ones last 2 s and the long one 3.5 s, so
// the three are shown from 0 to 2, 2 to 4 and 4 to 7.5 s of simulated time.
TEST(AndroidToasts, EachRequestShowsItsOwnTextOneAfterAnother) {
  SimulatedClock clock;
  RecordingAndroidBridge bridge(&clock);
  // Created before the first toast so that the log line of each one can be found in it.
  MemoryLogSink log;
  bridge.ShowToast("first");
  bridge.ShowToast("second");
  bridge.ShowToast("long one", ToastLength::Long);
  auto texts = [&bridge] {
    std::vector<std::string> out;
    for (const Toast& t : bridge.ActiveToasts()) out.push_back(t.text);
    return out;
  };
  EXPECT_EQ(texts(), std::vector<std::string>{"first"});
  // The end of a toast is exclusive: at 1.999 s the first is still up, and at exactly 2 s the
  // second has taken its place.
  clock.AdvanceSeconds(1.999);
  EXPECT_EQ(texts(), std::vector<std::string>{"first"});
  clock.AdvanceSeconds(0.001);
  EXPECT_EQ(texts(), std::vector<std::string>{"second"});
  clock.AdvanceSeconds(2.0);
  ASSERT_EQ(bridge.ActiveToasts().size(), 1u);
  EXPECT_EQ(bridge.ActiveToasts()[0].text, "long one");
  EXPECT_EQ(bridge.ActiveToasts()[0].shown_until - bridge.ActiveToasts()[0].shown_from, TicksFromSeconds(3.5));
  clock.AdvanceSeconds(3.5);
  EXPECT_TRUE(bridge.ActiveToasts().empty());
  EXPECT_EQ(bridge.ToastHistory(), (std::vector<std::string>{"first", "second", "long one"}));
  EXPECT_TRUE(log.Contains("toast: second"));
  bridge.ShowToast("later");
  EXPECT_EQ(texts(), std::vector<std::string>{"later"}) << "an idle queue shows at once";
}

// Runs the same steps for a user who allows and one who denies. The focus events are the same in
// both, so only the permission itself tells the answers apart.
TEST(DesktopAndroidBridge, AnswersPermissionsBySettingAfterTheDialogTime) {
  for (bool grant : {true, false}) {
    SimulatedClock clock;
    DesktopAndroidSettings settings;
    settings.grant_permissions = grant;
    // Granted before any request, and so held even in the pass where requests are denied.
    settings.granted_at_start = {"android.permission.CAMERA"};
    settings.sdk_version = 32;
    DesktopAndroidBridge bridge(settings, &clock);
    EXPECT_EQ(bridge.SdkVersion(), 32);
    EXPECT_TRUE(bridge.IsPermissionGranted("android.permission.CAMERA"));
    std::vector<bool> focus;
    bridge.on_focus_changed = [&focus](bool has) { focus.push_back(has); };
    bridge.RequestPermissions({"android.permission.READ_MEDIA_IMAGES"});
    // No simulated time has passed yet, so the dialog still counts as open and this Update must
    // not answer.
    bridge.Update();
    EXPECT_FALSE(bridge.HasFocus());
    clock.AdvanceSeconds(0.3);
    bridge.Update();
    EXPECT_TRUE(bridge.HasFocus());
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(bridge.IsPermissionGranted("android.permission.READ_MEDIA_IMAGES"), grant);
  }
}

// Follows a picture onto the disk: the title becomes the file name, and the title and description
// go into the PNG as text entries without changing its pixels.
TEST(DesktopAndroidBridge, SavesPngsWithTitleAndDescriptionInsideThePicturesFolder) {
  TempDir dir;
  DesktopAndroidSettings settings;
  settings.pictures_folder = (dir.path() / "Pictures").string();
  DesktopAndroidBridge bridge(settings);
  const std::vector<std::uint8_t> png = SmallPng();

  const auto first = bridge.InsertImage(png, "Kestralon_20250203090507", "Kestralon_20250203090507");
  ASSERT_TRUE(first.has_value());
  const fs::path path = LocalPathOfLocation(*first);
  EXPECT_EQ(path, dir.path() / "Pictures" / "Kestralon_20250203090507.png");
  const cv::Mat saved = cv::imread(path.string(), cv::IMREAD_COLOR);
  ASSERT_FALSE(saved.empty()) << "the text entries keep the file a valid PNG";
  EXPECT_EQ(saved.at<cv::Vec3b>(2, 3), cv::Vec3b(200, 100, 50));
  const std::string bytes = ReadAll(path);
  // The length is passed explicitly because the text holds zero bytes, and a plain C string would
  // end at the first of them, right after the keyword.
  EXPECT_NE(bytes.find(std::string("iTXtTitle\0\0\0\0\0Kestralon_20250203090507", 33)), std::string::npos);
  EXPECT_NE(bytes.find("iTXtDescription"), std::string::npos);

  // A title already in use gets a number added to the file name, so saving twice in the same
  // second keeps both pictures.
  const auto again = bridge.InsertImage(png, "Kestralon_20250203090507", "again");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(fs::path(LocalPathOfLocation(*again)).filename(), "Kestralon_20250203090507_1.png");
  EXPECT_FALSE(cv::imread(path.string()).empty()) << "the first picture is not replaced";

  // A title cannot choose the folder. The expected name is the title without its leading dots and
  // with each slash and space turned into an underscore, which leaves a single file name inside
  // Pictures.
  const auto hostile = bridge.InsertImage(png, "../../escape me", "x");
  ASSERT_TRUE(hostile.has_value());
  EXPECT_EQ(fs::path(LocalPathOfLocation(*hostile)).parent_path(), dir.path() / "Pictures");
  EXPECT_EQ(fs::path(LocalPathOfLocation(*hostile)).filename(), "_.._escape_me.png");

  EXPECT_EQ(bridge.InsertImage({1, 2, 3}, "bad", "bad"), std::nullopt);
  // An ordinary file stands where a parent folder is needed, so the pictures folder cannot be
  // made. This fails even for root, which a folder without write permission would not.
  std::ofstream(dir.path() / "file") << "x";
  DesktopAndroidSettings blocked;
  blocked.pictures_folder = (dir.path() / "file" / "Pictures").string();
  EXPECT_EQ(DesktopAndroidBridge(blocked).InsertImage(png, "t", "d"), std::nullopt);
}

// A command that writes its arguments, one per line, next to itself.
fs::path RecordingCommand(const fs::path& dir, const std::string& name) {
  const fs::path script = dir / name;
  // The script collects its arguments in a .tmp file and renames it when done, so a reader that
  // sees the .args file sees all of it. The file is emptied first, so it exists even for a call
  // without arguments.
  std::ofstream(script) << "#!/bin/sh\n"
                           ": > \"$0.tmp\"\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.tmp\"; done\n"
                           "mv \"$0.tmp\" \"$0.args\"\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

// Waits for a started command, since the bridge may return before the command has finished. After
// ten seconds without the file it returns an empty list, so the caller's comparison fails instead
// of the test hanging.
std::vector<std::string> WaitForArgs(const fs::path& script) {
  const fs::path args = script.string() + ".args";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(args) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::vector<std::string> lines;
  std::istringstream in(ReadAll(args));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DesktopAndroidBridge, HandsShareAndPrintToCommandsAsArgumentVectors) {
  TempDir dir;
  DesktopAndroidSettings settings;
  settings.pictures_folder = (dir.path() / "Pictures").string();
  settings.mail_command = RecordingCommand(dir.path(), "mail").string();
  settings.print_command = RecordingCommand(dir.path(), "print").string();
  settings.open_command = "";
  DesktopAndroidBridge bridge(settings);
  const auto location = bridge.InsertImage(SmallPng(), "shot", "shot");
  ASSERT_TRUE(location.has_value());
  const std::string file = LocalPathOfLocation(*location);

  ShareRequest share;
  // Full of shell syntax: if a shell ever parsed this subject, the substitution would create a
  // file named pwned. It must reach the command as one unchanged argument.
  share.subject = "Kestralon Screenshot $(touch pwned); \"quoted\" 'single'";
  share.attachment = *location;
  ASSERT_TRUE(bridge.StartShare(share));
  EXPECT_EQ(WaitForArgs(dir.path() / "mail"), (std::vector<std::string>{"--subject", share.subject, "--attach", file}));

  ASSERT_TRUE(bridge.StartPrint({"Kestralon Screenshot 1", *location, true, true}));
  // The job name follows -t, and the local path, not the location, comes last.
  EXPECT_EQ(WaitForArgs(dir.path() / "print"),
            (std::vector<std::string>{"-t", "Kestralon Screenshot 1", "-o", "orientation-requested=3", "-o",
                                      "fit-to-page", file}));
  // A shell could have run in the working folder or in the test's folder, so both are checked.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
}

TEST(DesktopAndroidBridge, FallsBackToTheOpenCommandThenToTheLog) {
  TempDir dir;
  DesktopAndroidSettings settings;
  settings.pictures_folder = (dir.path() / "Pictures").string();
  // No such program exists, so starting it fails and the share moves on to the open command, still
  // reporting success.
  settings.mail_command = (dir.path() / "no-such-mailer").string();
  settings.open_command = RecordingCommand(dir.path(), "open").string();
  settings.print_command = "";
  DesktopAndroidBridge bridge(settings);
  const auto location = bridge.InsertImage(SmallPng(), "shot", "shot");
  ASSERT_TRUE(location.has_value());
  ShareRequest share;
  share.subject = "subject";
  share.attachment = *location;
  ASSERT_TRUE(bridge.StartShare(share));
  // The open command gets just the file; the subject has no place in it.
  EXPECT_EQ(WaitForArgs(dir.path() / "open"), std::vector<std::string>{LocalPathOfLocation(*location)});

  MemoryLogSink log;
  EXPECT_FALSE(bridge.StartPrint({"job", *location, true, true}));
  EXPECT_TRUE(log.Contains("print request \"job\""));
  EXPECT_FALSE(bridge.StartPrint({"job", "content://elsewhere/1", true, true}));
  DesktopAndroidSettings none = settings;
  none.open_command = "";
  DesktopAndroidBridge quiet(none);
  share.attachment = "";
  EXPECT_FALSE(quiet.StartShare(share));
  EXPECT_TRUE(log.Contains("share request (plain/text): subject \"subject\""));
  quiet.OpenAppDetailsSettings();
  EXPECT_TRUE(log.Contains("app details settings of com.kestralon.app"));
}

TEST(LocalPathOfLocation, AcceptsOnlyLocalAbsolutePaths) {
  EXPECT_EQ(LocalPathOfLocation("file:///tmp/a%20b.png"), "/tmp/a b.png");
  EXPECT_EQ(LocalPathOfLocation("/tmp/x.png"), "/tmp/x.png");
  EXPECT_EQ(LocalPathOfLocation("content://media/external/images/media/1"), "");
  EXPECT_EQ(LocalPathOfLocation("relative.png"), "");
  // %00 would decode to a zero byte, where C file calls end a path, so the name checked and the
  // name opened could differ.
  EXPECT_EQ(LocalPathOfLocation("file:///tmp/a%00b"), "");
}

}  // namespace
