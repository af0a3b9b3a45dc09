/*
 * Tests how a label turns its key into shown text: the settings object supplies the string for the
 * current language, marks are cut out and handed to overlay children, Arabic is reversed and
 * shaped, and the rect may be resized to fit. Waking a label applies its text at once and asks for
 * a second pass at the end of the frame; RefreshTextLanguage does the same after a language
 * change. Table and language live in the shared settings object, so the fixture sets both before
 * each of its tests.
 */
#include "app/text_language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arabic_text_shaper.h"
#include "app/singleton_settings.h"
#include "app/text_rebuild_rtm.h"
#include "platform/l10n/arabic_shaper.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store_memory.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using platform::HeadlessHost;
using platform::SceneObject;
using platform::Text;

SingletonSettings& Settings() {
  return SingletonSettings::getInstance();
}

// "مرحبا" and a second Arabic word, "عالم".
const std::string kArabicHello = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
const std::string kArabicWorld = "\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85";

// The first row names the columns. A doubled backslash leaves a backslash and an n in the cell,
// which the table turns into a line break. TITLE has Latin letters in its Arabic column, so a
// reversal can be read by eye. RTM_BARE_BOTH is split before its B because B is a hex digit and
// would be taken into the escape.
const char* kTable =
    "KEY\tEN\tDE\tARABIC\n"
    "TITLE\tMeasure\tMessen\tab cd\\nef\n"
    "GREETING\tHello\tHallo\t"
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"
    "\\n"
    "\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85"
    "\n"
    "LONG\tA rather long label text that is wide\t\t\n"
    "RTM_INLINE\tKestra\xC2\xAE Lens\t\t\n"
    "RTM_LAST\tKestra\xC2\xAE\t\t\n"
    "RTM_TWO_MC\tA\xC2\xAE B\xC2\xAE C(MC) D\t\t\n"
    "RTM_BARE_BOTH\tA\xC2\xAE"
    "B(MC)\t\t\n"
    "RTM_THREE\tA\xC2\xAE B\xC2\xAE C\xC2\xAE D\t\t\n";

class TextLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here keeps the test body from running without a table. The language is set
    // as well because the shared object keeps the last one chosen.
    ASSERT_GT(Settings().localization().LoadText(kTable), 0);
    Settings().changeLanguage("EN");
  }

  // A label object built inactive, so the fields are set before it wakes.
  SceneObject* MakeLabelObject(const std::string& name) {
    SceneObject* object = host.runtime().CreateObject(name);
    object->SetActive(false);
    // The starting size for the width checks below: 200 when nothing changes it, 170 with the
    // Arabic offset.
    object->AddComponent<platform::RectTransform>()->SetSizeDelta({200.0f, 40.0f});
    object->AddComponent<Text>()->text = "scene text";
    return object;
  }

  // Returns the label still inactive, so the caller can set more fields and then wake it with
  // SetActive(true). The overlays are children named R0, R1 and so on, and take the marks in list
  // order.
  TextLanguage* MakeLabel(const std::string& key, int overlays = 0) {
    SceneObject* object = MakeLabelObject(key);
    auto* label = object->AddComponent<TextLanguage>();
    label->KEY = key;
    for (int i = 0; i < overlays; ++i) {
      SceneObject* overlay = host.runtime().CreateObject("R" + std::to_string(i), object);
      overlay->AddComponent<Text>();
      label->gameobjects_textR.push_back(overlay->ref());
    }
    return label;
  }

  static const std::string& Shown(TextLanguage* label) { return label->GetComponent<Text>()->text; }

  platform::MemoryPreferenceStore store;
  HeadlessHost host{&store};
};

TEST(FixArabText, ReversesLineOrderAndTheCharactersOfEachLine) {
  // Reversing the line order and each line comes to reversing the whole text by character.
  // Characters of two or four UTF-8 bytes keep their bytes in order; a reversal by byte would
  // break them.
  const struct {
    std::string raw;
    std::string fixed;
  } cases[] = {
      {"", ""},
      {"abc", "cba"},
      {"ab cd\nef", "fe\ndc ba"},
      {"a\n", "\na"},
      {"x\n\ny", "y\n\nx"},
      {kArabicHello, "\xD8\xA7\xD8\xA8\xD8\xAD\xD8\xB1\xD9\x85"},  // by character, not byte
      {"caf\xC3\xA9 1",
       "1 \xC3\xA9"
       "fac"},
      {"\xF0\x9F\x98\x80"
       "a",
       "a\xF0\x9F\x98\x80"},  // a character beyond 16 bits stays whole
  };
  for (const auto& c : cases) EXPECT_EQ(TextLanguage::FixArabText(c.raw), c.fixed) << c.raw;
  EXPECT_EQ(TextLanguage::ReverseChars("ab\ncd"), "dc\nba");
}

TEST_F(TextLanguageTest, MarksGoToTheOverlaysAndLeaveBlankSpace) {
  // Before a space, ® becomes two blanks and (MC) three, and that space is kept: "Kestra® Lens"
  // gets three spaces. A closing ® leaves none, a closing (MC) its three. In RTM_BARE_BOTH the ®
  // has no space after it, so it vanishes without an overlay and MC takes the first one. RTM_THREE
  // has more marks than overlays: the third is blanked out but shown nowhere.
  const struct {
    const char* key;
    int overlays;
    std::string shown;
    std::vector<std::string> marks;  // per overlay: its text when shown, "" when hidden
  } cases[] = {
      {"RTM_INLINE", 3, "Kestra   Lens", {"\xC2\xAE", "", ""}},
      {"RTM_LAST", 3, "Kestra", {"\xC2\xAE", "", ""}},
      {"RTM_TWO_MC", 3, "A   B   C    D", {"\xC2\xAE", "\xC2\xAE", "MC"}},
      {"RTM_BARE_BOTH", 3, "AB   ", {"MC", "", ""}},
      {"RTM_THREE", 2, "A   B   C   D", {"\xC2\xAE", "\xC2\xAE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TextLanguage* label = MakeLabel(c.key, c.overlays);
    label->sceneObject().SetActive(true);
    EXPECT_EQ(Shown(label), c.shown);
    for (size_t i = 0; i < c.marks.size(); ++i) {
      SceneObject* overlay = label->gameobjects_textR[i].get();
      EXPECT_EQ(overlay->activeSelf(), !c.marks[i].empty()) << "overlay " << i;
      if (!c.marks[i].empty()) {
        EXPECT_EQ(overlay->GetComponent<Text>()->text, c.marks[i]);
      }
    }
  }
}

TEST_F(TextLanguageTest, LabelsFollowALanguageChangeAndPassOnceMoreAtTheEndOfTheFrame) {
  TextLanguage* title = MakeLabel("TITLE");
  TextLanguage* greeting = MakeLabel("GREETING");
  title->sceneObject().SetActive(true);
  greeting->sceneObject().SetActive(true);
  EXPECT_EQ(Shown(title), "Measure");
  EXPECT_EQ(Shown(greeting), "Hello");
  host.RunFrames(1);
  EXPECT_FALSE(title->refreshRequested());

  const size_t registered = Settings().textLanguageCount();
  Settings().changeLanguage("DE");
  EXPECT_EQ(Shown(title), "Measure");  // the change itself refreshes no label
  Settings().RefreshTextLanguage();
  EXPECT_EQ(Shown(title), "Messen");
  EXPECT_EQ(Shown(greeting), "Hallo");
  EXPECT_TRUE(title->refreshRequested());
  // Overwritten to prove that the second pass really writes: without it the label would still show
  // this text after the frame.
  title->GetComponent<Text>()->text = "changed meanwhile";
  host.RunFrames(1);
  EXPECT_EQ(Shown(title), "Messen");  // the end-of-frame pass re-applied it
  EXPECT_FALSE(title->refreshRequested());

  // A destroyed label leaves the registry and is not reached by a later refresh.
  host.runtime().Destroy(&greeting->sceneObject());
  EXPECT_EQ(Settings().textLanguageCount(), registered - 1);
  Settings().changeLanguage("EN");
  Settings().RefreshTextLanguage();
  EXPECT_EQ(Shown(title), "Measure");
  host.RunFrames(1);
}

TEST_F(TextLanguageTest, AKeyTheTableLacksShowsTheKeyAndIsLoggedOnce) {
  platform::MemoryLogSink log;
  TextLanguage* missing = MakeLabel("NOT_IN_TABLE");
  TextLanguage* again = MakeLabel("NOT_IN_TABLE");
  TextLanguage* noKey = MakeLabel("");
  for (TextLanguage* label : {missing, again, noKey}) label->sceneObject().SetActive(true);
  // Waking and this refresh apply the key twice for each of two labels, yet only one log line may
  // name it.
  Settings().RefreshTextLanguage();
  EXPECT_EQ(Shown(missing), "NOT_IN_TABLE");
  EXPECT_EQ(Shown(again), "NOT_IN_TABLE");
  int lines = 0;
  for (const auto& line : log.Lines()) lines += line.text.find("NOT_IN_TABLE") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(Shown(noKey), "scene text") << "a label without a key keeps the scene's text";
  EXPECT_FALSE(noKey->refreshRequested());
}

TEST_F(TextLanguageTest, BeforeTheTableIsLoadedALabelKeepsItsTextAndRetries) {
  // A table with just a header gives 0 entries and replaces the one from SetUp. This differs from
  // a missing key: the label keeps the scene text and its request, and the next frame tries again
  // without a refresh call.
  ASSERT_EQ(Settings().localization().LoadText("KEY\tEN\n"), 0);
  TextLanguage* label = MakeLabel("TITLE");
  label->sceneObject().SetActive(true);
  EXPECT_EQ(Shown(label), "scene text");
  EXPECT_TRUE(label->refreshRequested());
  ASSERT_GT(Settings().localization().LoadText(kTable), 0);
  host.RunFrames(1);
  EXPECT_EQ(Shown(label), "Measure");
}

TEST_F(TextLanguageTest, ArabicIsReversedLineByLineThenShapedAndMirrored) {
  TextLanguage* title = MakeLabel("TITLE");
  TextLanguage* greeting = MakeLabel("GREETING");
  for (TextLanguage* label : {title, greeting}) {
    // What the Arabic path uses is attached before the label wakes: the shaper, a second Text for
    // the layout, the offset and an alignment to mirror.
    label->sceneObject().AddComponent<ArabicTextShaper>();
    SceneObject* layout = host.runtime().CreateObject("Preferred", &label->sceneObject());
    layout->AddComponent<platform::RectTransform>();
    label->text_preferred = platform::Ref<Text>(layout->AddComponent<Text>());
    label->bArabicTextAlign = true;
    label->fArabicOffsetWidth = 30.0f;
    label->GetComponent<Text>()->alignment = platform::TextAnchor::MiddleLeft;
    label->sceneObject().SetActive(true);
  }
  Settings().changeLanguage("ARABIC");
  Settings().RefreshTextLanguage();

  // The layout text holds the right-to-left reversal; the shaper gives it back as drawn, so a
  // Latin text in the Arabic column still reads as written.
  EXPECT_EQ(title->text_preferred->text, "fe\ndc ba");
  EXPECT_EQ(Shown(title), "ab cd\nef");
  // The reversal puts the second word first, each with its letters turned round; the label must
  // show the shaper's result for exactly this text.
  const std::string visual = TextLanguage::FixArabText(kArabicHello + "\n" + kArabicWorld);
  EXPECT_EQ(Shown(greeting), platform::ArabicShaper::Shape(visual));
  EXPECT_NE(Shown(greeting), visual);  // the letters took their joined forms
  EXPECT_EQ(title->GetComponent<Text>()->alignment, platform::TextAnchor::MiddleRight);
  // The offset is taken off the width: 200 - 30 = 170.
  EXPECT_FLOAT_EQ(title->sizedRect()->sizeDelta().x, 170.0f);
  // Only Arabic wraps from its right end: the Latin text keeps its lines in reading order.
  EXPECT_TRUE(greeting->GetComponent<Text>()->rightToLeft);
  EXPECT_FALSE(title->GetComponent<Text>()->rightToLeft);

  Settings().changeLanguage("EN");
  Settings().RefreshTextLanguage();
  EXPECT_EQ(Shown(title), "Measure");
  EXPECT_EQ(title->GetComponent<Text>()->alignment, platform::TextAnchor::MiddleLeft);
  // Back at 200 rather than 170, so the offset must not stick or add up over language changes. The
  // shaper is switched off too, as it is for Arabic only.
  EXPECT_FLOAT_EQ(title->sizedRect()->sizeDelta().x, 200.0f);
  EXPECT_FALSE(title->GetComponent<ArabicTextShaper>()->enabled());
}

TEST_F(TextLanguageTest, AdjustedLabelsWidenToTheirTextButNeverNarrow) {
  TextLanguage* longLabel = MakeLabel("LONG");
  TextLanguage* shortLabel = MakeLabel("TITLE");
  TextLanguage* forced = MakeLabel("TITLE");
  longLabel->bAdjustSizeDelta = true;
  shortLabel->bAdjustSizeDelta = true;
  forced->bForcedAdjustSizeDelta = true;
  for (TextLanguage* label : {longLabel, shortLabel, forced}) label->sceneObject().SetActive(true);

  const Text* longText = longLabel->GetComponent<Text>();
  // Secures the test's premise: only a text wider than the rect's 200 can show widening. The new
  // width is the preferred width plus 2.
  ASSERT_GT(longText->preferredWidth(), 200.0f);
  EXPECT_FLOAT_EQ(longLabel->sizedRect()->sizeDelta().x, longText->preferredWidth() + 2.0f);
  EXPECT_FLOAT_EQ(longLabel->sizedRect()->sizeDelta().y, 40.0f);
  // This text fits into 200, so the plain flag leaves the width alone; the forced flag sets
  // preferred width plus 2 even when that is narrower.
  EXPECT_FLOAT_EQ(shortLabel->sizedRect()->sizeDelta().x, 200.0f);
  const Text* forcedText = forced->GetComponent<Text>();
  EXPECT_FLOAT_EQ(forced->sizedRect()->sizeDelta().x, forcedText->preferredWidth() + 2.0f);
  EXPECT_LT(forced->sizedRect()->sizeDelta().x, 200.0f);
}

// Knows P1 and no other key; for P2 the label falls back to the table's text for its KEY.
class Catalog : public ProductNameSource {
 public:
  std::string GetProductName(const std::string& KEY) override { return KEY == "P1" ? "Catalog Lens" : ""; }
};

TEST_F(TextLanguageTest, ARegisteredCatalogNamesTheLabelUnlessItIsSwitchedOff) {
  SceneObject* facade = host.runtime().CreateObject("BackOfficeProductManager");
  Settings().backofficeProductManager(platform::Ref<ProductNameSource>(facade->AddComponent<Catalog>()));
  TextLanguage* named = MakeLabel("TITLE");
  named->KEY_BACKOFFICE = "P1";
  TextLanguage* unknown = MakeLabel("TITLE");
  unknown->KEY_BACKOFFICE = "P2";
  TextLanguage* unused = MakeLabel("TITLE");
  unused->KEY_BACKOFFICE = "P1";
  unused->bUnusedBackoffice = true;
  for (TextLanguage* label : {named, unknown, unused}) label->sceneObject().SetActive(true);
  EXPECT_EQ(Shown(named), "Catalog Lens");
  EXPECT_EQ(Shown(unknown), "Measure");
  EXPECT_EQ(Shown(unused), "Measure");
  // The shared settings object outlives this test; with the facade destroyed, later labels do not
  // get their names from it.
  host.runtime().Destroy(facade);
}

TEST_F(TextLanguageTest, RebuiltTextShowsItsMarksAndWidens) {
  SceneObject* object = MakeLabelObject("Rebuilt");
  auto* rebuilt = object->AddComponent<TextRebuildRTM>();
  SceneObject* overlay = host.runtime().CreateObject("R0", object);
  overlay->AddComponent<Text>();
  rebuilt->gameobjects_textR.push_back(overlay->ref());
  rebuilt->bAdjustSizeDelta = true;
  object->SetActive(true);
  // The text comes straight from the call, not from a key. It fits, so the width stays at 200
  // while the mark goes to the overlay.
  rebuilt->Rebuild("Short\xC2\xAE");
  EXPECT_EQ(object->GetComponent<Text>()->text, "Short");
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_FLOAT_EQ(platform::RectOf(object)->sizeDelta().x, 200.0f);
  // This text has no mark, so the overlay left visible by the first call must be hidden again.
  rebuilt->Rebuild("A much longer text set from code that overflows");
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_FLOAT_EQ(platform::RectOf(object)->sizeDelta().x, object->GetComponent<Text>()->preferredWidth() + 2.0f);
}

}  // namespace
