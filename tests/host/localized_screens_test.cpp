// Every language of the app as an operator picks it on the first launch: the language panel
// relabels itself at the tap, and the jig scene that follows reads in that language (one
// language of each script and direction). Every
// localized label on screen shows its key's cell of the shipped table (English where the cell
// is empty; Arabic reversed and shaped as drawn), none is empty, no text on screen is cut, and
// no character on screen lacks a font (Hangul and Kana included). The measuring scenes go
// through every language as well, switched from their settings popup's language list.
#include <gtest/gtest.h>

#include <algorithm>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "app/language_codes.h"
#include "app/text_language.h"
#include "platform/l10n/arabic_shaper.h"
#include "platform/l10n/localization_table.h"
#include "platform/render/texture.h"
#include "platform/ui/text_layout.h"
#include "tests/host/app_runner.h"

namespace {

const platform::LocalizationTable& ShippedTable() {
  static platform::LocalizationTable table;
  static const bool loaded = table.LoadFile(std::string(KESTRALON_SOURCE_DIR) + "/assets/localization/strings.tsv") > 0;
  EXPECT_TRUE(loaded);
  return table;
}

bool HasArabicLetters(const std::string& s) {
  for (unsigned char c : s) {
    if (c >= 0xD8 && c <= 0xDB) return true;
  }
  return false;
}

// A joining Arabic letter (U+0622 to U+064A; the hamza never joins) left in reading form:
// drawn, it would stand unjoined.
bool HasUnshapedArabicLetters(const std::string& s) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    if ((a == 0xD8 && b >= 0xA2) || (a == 0xD9 && b <= 0x8A)) return true;
  }
  return false;
}

// What a label shows for a cell: Arabic (the language, or a text in Arabic script) as drawn.
std::string Drawn(const std::string& cell, const std::string& code) {
  const bool arabic = code == "ARABIC" || code == "MA_AR" || HasArabicLetters(cell);
  return arabic ? platform::ArabicShaper::Shape(TextLanguage::FixArabText(cell)) : cell;
}

// Checks every element of a dump; returns how many localized labels it holds.
int CheckScreen(const nlohmann::json& dump, const std::string& code, const std::string& screen) {
  platform::LocalizationTable table = ShippedTable();
  table.SetLanguage(code);
  int labels = 0;
  for (const nlohmann::json& e : dump["elements"]) {
    const std::string path = e.value("path", "");
    if (e.contains("missing_glyphs")) {
      EXPECT_EQ(e["missing_glyphs"], 0) << screen << " " << path << " " << e["text"];
      EXPECT_FALSE(e.value("cut", false)) << screen << " " << path << " does not show whole: " << e["text"];
      EXPECT_FALSE(HasUnshapedArabicLetters(e.value("text", ""))) << screen << " " << path << " " << e["text"];
    }
    if (!e.contains("key")) continue;
    ++labels;
    const std::string key = e["key"];
    const std::string* cell = table.Find(key);
    if (cell == nullptr) {
      ADD_FAILURE() << screen << " " << path << ": key " << key << " has no text in the table";
      continue;
    }
    EXPECT_FALSE(e.value("text", "").empty()) << screen << " " << path;
    if (cell->find("\xC2\xAE") != std::string::npos || cell->find("(MC)") != std::string::npos) continue;  // marks
    EXPECT_EQ(e.value("text", ""), Drawn(*cell, code)) << screen << " " << path << " (" << key << ")";
  }
  return labels;
}

TEST(LocalizedScreens, EachLanguageTappedOnTheLanguagePanelRelabelsItAtOnce) {
  AppRunner app("localized_panel");
  std::vector<std::string> lines = {R"({"frame": 160, "tap": "Terms/ButtonTermsContinue"})"};
  constexpr int kFirstTap = 186;  // the language panel shows by frame 185
  for (size_t i = 0; i < kLanguageCodeCount; ++i) {
    const int frame = kFirstTap + 2 * static_cast<int>(i);
    const std::string code = kLanguageCodes[i];
    lines.push_back(R"({"frame": )" + std::to_string(frame) + R"(, "tap": "Languages/)" + code + R"("})");
    lines.push_back(R"({"frame": )" + std::to_string(frame + 1) + R"(, "dump": ")" +
                    (app.dir() / (code + ".json")).string() + R"("})");
  }
  const int frames = kFirstTap + 2 * static_cast<int>(kLanguageCodeCount);
  ASSERT_EQ(app.Run("run --scene StartUp --frames " + std::to_string(frames) + " --data " + app.Quoted("data") +
                    " --input " + app.Script(lines)),
            0)
      << app.output();
  for (const char* code : kLanguageCodes) {
    // The frame of the click already shows the panel in the new language.
    const nlohmann::json panel = app.Json(std::string(code) + ".json");
    ASSERT_TRUE(panel.is_object()) << code;
    const nlohmann::json title = AppRunner::Element(panel, "Language/Title");
    ASSERT_TRUE(title.is_object()) << code;
    EXPECT_EQ(title["key"], "TITLE_LANGUAGE");
    EXPECT_GE(CheckScreen(panel, code, std::string(code) + " language panel"),
              static_cast<int>(kLanguageCodeCount) + 2);
  }
}

// The whole first launch in a language of each script and direction: the jig scene after it.
class LocalizedJigScene : public ::testing::TestWithParam<const char*> {};

TEST_P(LocalizedJigScene, AfterTheLanguagePanelTheJigSceneReadsInTheLanguage) {
  const std::string code = GetParam();
  AppRunner app("localized_jig_" + code);
  const std::string script = app.Script({
      R"({"frame": 160, "tap": "Terms/ButtonTermsContinue"})",
      R"({"frame": 180, "tap": "Languages/)" + code + R"("})",
      R"({"frame": 190, "tap": "Language/ButtonLanguageContinue"})",
      R"({"frame": 200, "dump": ")" + (app.dir() / "jig.json").string() + R"("})",
  });
  ASSERT_EQ(app.Run("run --scene StartUp --frames 200 --data " + app.Quoted("data") + " --input " + script), 0)
      << app.output();
  const nlohmann::json jig = app.Json("jig.json");
  ASSERT_TRUE(jig.is_object());
  EXPECT_EQ(jig["scene"], "JigDetector_Android");
  CheckScreen(jig, code, "jig scene");
}

INSTANTIATE_TEST_SUITE_P(Scripts, LocalizedJigScene, ::testing::Values("DE", "RS", "ARABIC", "KR", "JP"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A script built as the operator goes: each step a few frames after the last.
class Tour {
 public:
  // `start`: the frame before the first step.
  Tour(const AppRunner& app, int start) : app_(app), frame_(start) {}
  void Tap(const std::string& path, int after = 2) {
    frame_ += after;
    lines_.push_back(R"({"frame": )" + std::to_string(frame_) + R"(, "tap": ")" + path + R"("})");
  }
  void Wait(int frames) { frame_ += frames; }
  // A dump of the screen named `name` in language `code`.
  void Dump(const std::string& code, const std::string& name) {
    ++frame_;
    const std::string file = code + "_" + name + ".json";
    lines_.push_back(R"({"frame": )" + std::to_string(frame_) + R"(, "dump": ")" + (app_.dir() / file).string() +
                     R"("})");
    dumps_.push_back({code, name, file});
  }
  // Picks `code` in the settings popup's language list and folds the list again; the popup
  // stays open.
  void ChooseLanguage(const std::string& code) {
    OpenLanguageList();
    Tap("Languages/" + code);
    Tap("Toggle_Language");
  }
  // Opens the settings popup with its language list unfolded; a tap on a language there
  // relabels the screen and leaves the list open.
  void OpenLanguageList() {
    Tap("Button_Settings");
    Tap("Toggle_Language");
  }
  std::string Script() const { return app_.Script(lines_); }
  int frames() const { return frame_ + 2; }
  // Checks every dump; returns how many localized labels they held.
  int CheckAll() const {
    int labels = 0;
    for (const auto& d : dumps_) {
      const nlohmann::json dump = app_.Json(d.file);
      if (!dump.is_object()) {
        ADD_FAILURE() << d.code << " " << d.name << ": no dump";
        continue;
      }
      labels += CheckScreen(dump, d.code, d.code + " " + d.name);
    }
    return labels;
  }

 private:
  struct Dumped {
    std::string code, name, file;
  };
  const AppRunner& app_;
  int frame_;
  std::vector<std::string> lines_;
  std::vector<Dumped> dumps_;
};

// The languages in groups of five, one run each.
constexpr size_t kShard = 5;
constexpr size_t kShards = (kLanguageCodeCount + kShard - 1) / kShard;

std::vector<std::string> ShardCodes(size_t shard) {
  std::vector<std::string> codes;
  for (size_t i = shard * kShard; i < std::min(kLanguageCodeCount, (shard + 1) * kShard); ++i)
    codes.push_back(kLanguageCodes[i]);
  return codes;
}

std::string ShardName(const ::testing::TestParamInfo<size_t>& info) {
  std::string name;
  for (const std::string& code : ShardCodes(info.param)) name += (name.empty() ? "" : "_") + code;
  return name;
}

// Each language chosen in the jig scene's settings popup: after a capture the result screen with
// the prescription form and the popup over it; then, back at the camera, the popup over the
// capture screen, the five notice pages and the first tutorial pages.
class LocalizedJigPanels : public ::testing::TestWithParam<size_t> {};

TEST_P(LocalizedJigPanels, EveryPanelReadsInTheLanguageChosenInTheSettingsPopup) {
  const std::vector<std::string> codes = ShardCodes(GetParam());
  AppRunner app("localized_panels_" + std::to_string(GetParam()));
  Tour tour(app, 78);  // the capture button shows at frame 80
  tour.Tap("CaptureButton");
  tour.Wait(40);
  tour.Tap("Button_Result");
  tour.Tap("Button_AddPrescription");
  tour.OpenLanguageList();
  for (const std::string& code : codes) {
    tour.Tap("Languages/" + code);
    tour.Dump(code, "result");
  }
  tour.Tap("Menu_Home/Button");  // back to the camera
  for (const std::string& code : codes) {
    tour.ChooseLanguage(code);
    tour.Dump(code, "settings");
    tour.Tap("Button_Notice");
    tour.Dump(code, "notice1");
    for (int page = 2; page <= 5; ++page) {
      tour.Tap("Panel_Notice/Button_Continue");
      tour.Dump(code, "notice" + std::to_string(page));
    }
    tour.Tap("Panel_Notice/Button_Continue");
    tour.Tap("Button_Settings");
    tour.Tap("Menu_Tutorial/Button");
    tour.Dump(code, "tutorial0");
    tour.Tap("Tutorial_Step0/Bar/Button_Next");
    tour.Dump(code, "tutorial0a");
    tour.Tap("Tutorial_Step0A/Card/Button_Quit");
  }
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames " + std::to_string(tour.frames()) + " --data " +
                    app.Quoted("data") + " --input " + tour.Script()),
            0)
      << app.output();
  EXPECT_GT(tour.CheckAll(), static_cast<int>(codes.size()) * 100);
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalizedJigPanels, ::testing::Range<size_t>(0, kShards), ShardName);

// The iris scene after a capture (candidate pickers, size inputs, try-on) with its settings
// popup, in every language chosen there.
TEST(LocalizedScreens, TheIrisSceneReadsInEveryLanguageChosenInItsSettingsPopup) {
  AppRunner app("localized_iris");
  Tour tour(app, 38);
  tour.Tap("CaptureButton");
  tour.Tap("[BTN] Button_summit", 40);
  tour.Wait(10);
  tour.OpenLanguageList();
  for (const char* code : kLanguageCodes) {
    tour.Tap(std::string("Languages/") + code);
    tour.Dump(code, "iris");
  }
  ASSERT_EQ(app.Run("run --scene Detector_Android --frames " + std::to_string(tour.frames()) + " --data " +
                    app.Quoted("data") + " --input " + tour.Script()),
            0)
      << app.output();
  EXPECT_GT(tour.CheckAll(), static_cast<int>(kLanguageCodeCount) * 10);
}

// Ink of `text` drawn as the language panel's title (bold 64 in 960 x 100, centred), top row
// first, as a mask of the given size.
cv::Mat TitleInk(const std::string& text, int width, int height) {
  platform::TextSettings s;
  s.fontSize = 64;
  s.fontStyle = platform::FontStyle::Bold;
  s.alignment = platform::TextAnchor::MiddleCenter;
  s.width = static_cast<float>(width);
  s.height = static_cast<float>(height);
  auto target = platform::Texture::Create(width, height);
  platform::TextLayoutEngine::Draw(*target, platform::TextLayoutEngine::Layout(text, s), s, 0, 0, 1,
                                   platform::Color::White());
  cv::Mat ink(height, width, CV_8U, cv::Scalar(0));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) ink.at<uint8_t>(height - 1 - y, x) = target->GetPixel32(x, y).a > 96 ? 255 : 0;
  return ink;
}

double Overlap(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat both, either;
  cv::bitwise_and(a, b, both);
  cv::bitwise_or(a, b, either);
  return static_cast<double>(cv::countNonZero(both)) / std::max(1, cv::countNonZero(either));
}

TEST(LocalizedScreensArabic, TheTitleOnScreenIsTheJoinedRightToLeftForm) {
  AppRunner app("localized_arabic_picture");
  const std::string script = app.Script({
      R"({"frame": 160, "tap": "Terms/ButtonTermsContinue"})",
      R"({"frame": 180, "tap": "Languages/ARABIC"})",
      R"({"frame": 182, "dump": ")" + (app.dir() / "language.json").string() + R"("})",
      R"({"frame": 182, "screenshot": ")" + (app.dir() / "language.png").string() + R"("})",
  });
  ASSERT_EQ(app.Run("run --scene StartUp --frames 185 --data " + app.Quoted("data") + " --input " + script), 0)
      << app.output();
  const nlohmann::json title = AppRunner::Element(app.Json("language.json"), "Language/Title");
  ASSERT_TRUE(title.is_object());
  // "اللغة" as drawn, left to right: teh marbuta final, ghain medial, lam medial, lam initial,
  // alef isolated.
  const std::string drawn = "\xEF\xBA\x94\xEF\xBB\x90\xEF\xBB\xA0\xEF\xBB\x9F\xEF\xBA\x8D";
  EXPECT_EQ(title["text"], drawn);

  const cv::Mat screen = cv::imread((app.dir() / "language.png").string(), cv::IMREAD_GRAYSCALE);
  ASSERT_FALSE(screen.empty());
  const auto& r = title["rect"];
  const cv::Rect box(static_cast<int>(r[0].get<double>() + 0.5), static_cast<int>(r[1].get<double>() + 0.5),
                     static_cast<int>(r[2].get<double>() + 0.5), static_cast<int>(r[3].get<double>() + 0.5));
  ASSERT_EQ(box.width, 960);
  ASSERT_EQ(box.height, 100);
  cv::Mat ink;
  cv::threshold(screen(box), ink, 128, 255, cv::THRESH_BINARY_INV);  // dark letters on the light panel
  const double joined = Overlap(ink, TitleInk(drawn, box.width, box.height));
  EXPECT_GT(joined, 0.9) << "the screen shows the joined letters in drawn order";
  // The same letters unjoined in reading order, or joined but not mirrored, draw elsewhere.
  EXPECT_LT(Overlap(ink, TitleInk("\xD8\xA7\xD9\x84\xD9\x84\xD8\xBA\xD8\xA9", box.width, box.height)), joined - 0.3);
  const std::string unmirrored = "\xEF\xBA\x8D\xEF\xBB\x9F\xEF\xBB\xA0\xEF\xBB\x90\xEF\xBA\x94";
  EXPECT_LT(Overlap(ink, TitleInk(unmirrored, box.width, box.height)), joined - 0.3);
}

}  // namespace
