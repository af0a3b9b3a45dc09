/*
 * Checks where the app puts its folders and which asset paths it will read. The folder tests
 * change the process environment through ScopedEnv, which puts the old values back, and compare
 * the result of AppFolders::FromEnvironment with the expected paths. The asset tests build a small
 * tree under the temp folder and look files up through Resources by relative path. Because the
 * environment belongs to the whole process, these tests must not run on several threads at once.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/app_folders.h"
#include "platform/fs/resources.h"
#include "platform/log/log.h"

namespace fs = std::filesystem;
using platform::AppFolders;
using platform::Resources;

namespace {

// Sets environment variables for one test and restores them after.
class ScopedEnv {
 public:
  // A null value removes the variable for the test. The old text is copied before the change,
  // because setenv may invalidate the pointer that getenv returned, and had_ keeps an empty
  // variable apart from an unset one.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
      had_ = true;
    }
    Set(name, value);
  }
  // Objects in one scope are destroyed in reverse order, so nested changes to the same variable
  // unwind to the first value.
  ~ScopedEnv() { Set(name_, had_ ? old_.c_str() : nullptr); }

 private:
  static void Set(const char* name, const char* value) {
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }

  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace

// Goes through the sources in turn: defaults under HOME, then explicit variables. The pictures
// folder comes from the user-dirs file, where $HOME must be expanded, which gives Bilder/Kestralon
// under the test's home.
TEST(AppFolders, FollowTheXdgConventions) {
  const fs::path home = fs::temp_directory_path() / ("kestralon_home_" + std::to_string(::getpid()));
  fs::create_directories(home / ".config");
  std::ofstream(home / ".config" / "user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  ScopedEnv h("HOME", home.c_str());
  // Unset so that the user-dirs file is looked for in .config under the test's HOME, not in the
  // real user's configuration.
  ScopedEnv c("XDG_CONFIG_HOME", nullptr);
  ScopedEnv p("XDG_PICTURES_DIR", nullptr);
  ScopedEnv a("KESTRALON_ASSETS", nullptr);
  {
    ScopedEnv d("XDG_DATA_HOME", nullptr);
    // The XDG rules require absolute paths, so this value is skipped and the cache falls back to
    // .cache under HOME.
    ScopedEnv k("XDG_CACHE_HOME", "relative/is/ignored");
    const AppFolders f = AppFolders::FromEnvironment("/opt/kestralon/assets");
    EXPECT_EQ(f.data, home / ".local/share/Kestralon");
    EXPECT_EQ(f.cache, home / ".cache/Kestralon");
    EXPECT_EQ(f.pictures, home / "Bilder/Kestralon");
    EXPECT_EQ(f.assets, "/opt/kestralon/assets");
  }
  {
    ScopedEnv d("XDG_DATA_HOME", "/srv/data");
    ScopedEnv k("XDG_CACHE_HOME", "/srv/cache");
    // The variable wins over the folder passed to FromEnvironment, which is why that argument is
    // named /unused below.
    ScopedEnv x("KESTRALON_ASSETS", "/srv/assets");
    const AppFolders f = AppFolders::FromEnvironment("/unused");
    EXPECT_EQ(f.data, "/srv/data/Kestralon");
    EXPECT_EQ(f.cache, "/srv/cache/Kestralon");
    EXPECT_EQ(f.assets, "/srv/assets");
  }
  const AppFolders test = AppFolders::UnderRoot(home / "root");
  EXPECT_TRUE(test.CreateWritable());
  EXPECT_TRUE(fs::is_directory(test.pictures));
  // The assets are only read, so CreateWritable leaves their folder alone.
  EXPECT_FALSE(fs::exists(test.assets));
  fs::remove_all(home);
}

// Without HOME the folders come from the user database, never from the shared temp folder where
// another user could plant settings or links; folders the app makes are the user's alone.
TEST(AppFolders, WithoutHomeTheUserDatabaseNamesTheHomeFolder) {
  const passwd* user = ::getpwuid(::getuid());
  // An assertion rather than an expectation, because the entry is dereferenced below.
  ASSERT_NE(user, nullptr);
  ScopedEnv h("HOME", nullptr);
  ScopedEnv d("XDG_DATA_HOME", nullptr);
  ScopedEnv k("XDG_CACHE_HOME", nullptr);
  ScopedEnv c("XDG_CONFIG_HOME", nullptr);
  // Given directly so that the result does not hang on the user-dirs file of whoever runs the
  // test.
  ScopedEnv p("XDG_PICTURES_DIR", "/srv/pictures");
  const AppFolders f = AppFolders::FromEnvironment("/opt/assets");
  EXPECT_TRUE(f.usable());
  EXPECT_EQ(f.data, fs::path(user->pw_dir) / ".local/share/Kestralon");
  EXPECT_EQ(f.cache, fs::path(user->pw_dir) / ".cache/Kestralon");
  // rfind from position 0 matches only at the start, so npos means that the path does not begin
  // with the temp folder.
  EXPECT_EQ(f.data.string().rfind(fs::temp_directory_path().string(), 0), std::string::npos);

  // Folders of unknown place are refused, not made relative to the working folder.
  platform::MemoryLogSink log;
  EXPECT_FALSE(AppFolders{}.usable());
  EXPECT_FALSE(AppFolders{}.CreateWritable());

  const fs::path root = fs::temp_directory_path() / ("kestralon_private_" + std::to_string(::getpid()));
  // Clears what an earlier process with the same number may have left, since an existing folder
  // could keep its old permissions.
  fs::remove_all(root);
  const AppFolders test = AppFolders::UnderRoot(root / "made");
  ASSERT_TRUE(test.CreateWritable());
  // The parent folder is checked too: an open parent would let others swap the private folders
  // inside it.
  for (const fs::path& folder : {root / "made", test.data, test.cache, test.pictures}) {
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  }
  fs::remove_all(root);
}

// The check looks at path parts, not at where the path ends up: Textures/.. is refused although it
// stays at the assets folder, while ..b is an ordinary name. Backslashes and drive letters are
// refused on each platform alike.
TEST(Resources, RefusesPathsThatLeaveTheAssetsFolder) {
  struct Case {
    const char* path;
    bool safe;
  } cases[] = {{"Textures/ContactLens/Blue", true},
               {"LensList.db", true},
               {"a/..b/c", true},
               {"", false},
               {"/etc/passwd", false},
               {"../secret", false},
               {"Textures/../../x", false},
               {"Textures/..", false},
               {"Textures\\BrandLogo", false},
               {"C:/x", false}};
  for (const Case& c : cases) EXPECT_EQ(Resources::IsSafePath(c.path), c.safe) << c.path;
}

TEST(Resources, FindsFilesWithOrWithoutExtensionAndListsFolders) {
  const fs::path root = fs::temp_directory_path() / ("kestralon_assets_" + std::to_string(::getpid()));
  fs::create_directories(root / "Textures/ContactLens");
  std::ofstream(root / "Textures/ContactLens/Blue.png") << "png";
  std::ofstream(root / "Textures/ContactLens/Green.jpg") << "jpg";
  // Lies where Textures/../secret would lead, so the failed read below comes from the path check
  // and not from a missing file.
  std::ofstream(root / "secret.txt") << "outside the folder asked for";
  Resources resources(root);

  EXPECT_EQ(resources.Find("Textures/ContactLens/Blue"), root / "Textures/ContactLens/Blue.png");
  EXPECT_EQ(resources.Find("Textures/ContactLens/Green.jpg"), root / "Textures/ContactLens/Green.jpg");
  // A file that is not there gives an empty path.
  EXPECT_TRUE(resources.Find("Textures/ContactLens/Red").empty());
  std::string bytes;
  ASSERT_TRUE(resources.ReadBytes("Textures/ContactLens/Blue", bytes));
  EXPECT_EQ(bytes, "png");
  // The names come back relative to the assets folder, with their extension, ready to be passed to
  // Find. The comparison also fixes their order, which a folder listing alone does not promise.
  EXPECT_EQ(resources.List("Textures/ContactLens/"),
            (std::vector<std::string>{"Textures/ContactLens/Blue.png", "Textures/ContactLens/Green.jpg"}));

  platform::MemoryLogSink log;
  EXPECT_FALSE(resources.ReadBytes("Textures/../secret", bytes));
  EXPECT_TRUE(resources.List("..").empty());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "refused"));
  fs::remove_all(root);
}
