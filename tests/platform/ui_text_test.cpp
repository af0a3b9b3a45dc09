// Text layout with the real DejaVu fonts: preferred sizes, wrapping, alignment, best fit, bold,
// the Arabic presentation forms that the shaper hands over, and the fallback fonts that draw
// Hangul and Kana (fonts-noto-cjk).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log/log.h"
#include "platform/render/texture.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"

namespace platform {
namespace {

// Shared fixture: the tests measure with the same default face, so expected sizes come from the
// font's own metrics and not from fixed pixel values.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = Font::Default();
    // A fatal failure in SetUp makes googletest skip the test body, which is why the tests use
    // font_ without checking it again.
    ASSERT_NE(font_, nullptr) << "fonts-dejavu-core missing";
  }
  FontPtr font_;
};

TEST_F(TextTest, PreferredWidthIsTheSumOfAdvancesOfTheWidestLine) {
  TextSettings s;
  s.fontSize = 20;
  const float a = font_->GetGlyph(U'a', 20, FontStyle::Normal).advance;
  const float b = font_->GetGlyph(U'b', 20, FontStyle::Normal).advance;
  EXPECT_NEAR(TextLayoutEngine::PreferredWidth("ab", s), a + b, 1e-3);
  // The second line is narrower than the first. Adding up all characters would give 2a + b, while
  // the widest line alone gives a + b.
  EXPECT_NEAR(TextLayoutEngine::PreferredWidth("ab\na", s), a + b, 1e-3);
  EXPECT_EQ(TextLayoutEngine::PreferredWidth("", s), 0.0f);
  // Only the style changes here, so a greater width shows that measuring uses the bold advances
  // and not the normal ones.
  s.fontStyle = FontStyle::Bold;
  EXPECT_GT(TextLayoutEngine::PreferredWidth("ab", s), a + b);
}

TEST_F(TextTest, PreferredHeightCountsLinesWrappedToTheRectangle) {
  TextSettings s;
  s.fontSize = 20;
  // Wide enough that nothing wraps, so in the next checks only the newline makes a second line.
  s.width = 1000;
  const float lineH = font_->GetMetrics(20, FontStyle::Normal).lineHeight;
  EXPECT_NEAR(TextLayoutEngine::PreferredHeight("one", s), lineH, 1e-3);
  EXPECT_NEAR(TextLayoutEngine::PreferredHeight("one\ntwo", s), 2 * lineH, 1e-3);
  s.lineSpacing = 1.5f;
  // The spacing factor applies to the last line as well: 2 lines * 1.5 = 3 line heights. Applied
  // only between lines it would give 2.5.
  EXPECT_NEAR(TextLayoutEngine::PreferredHeight("one\ntwo", s), 3 * lineH, 1e-3);
  // Must go back to 1 before the wrapping check, which also expects 3 line heights but for another
  // reason: three lines of normal spacing.
  s.lineSpacing = 1.0f;
  // One word plus a pixel of slack for rounding. A second word does not fit beside the first, so
  // the three words take three lines.
  s.width = TextLayoutEngine::PreferredWidth("word", s) + 1;
  EXPECT_NEAR(TextLayoutEngine::PreferredHeight("word word word", s), 3 * lineH, 1e-3);
}

// Columns count from the left and rows from the bottom, because y grows upwards: the Upper anchors
// expect row 2 and the Lower ones row 0.
TEST_F(TextTest, NineAlignmentsPlaceTheTextInTheirCorner) {
  struct Case {
    TextAnchor anchor;
    int col;
    int row;
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 2},  {TextAnchor::UpperCenter, 1, 2},  {TextAnchor::UpperRight, 2, 2},
      {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 0},  {TextAnchor::LowerCenter, 1, 0},  {TextAnchor::LowerRight, 2, 0},
  };
  for (const Case& c : cases) {
    // A new target for each anchor, otherwise the letters of earlier cases would pull the centroid
    // away.
    auto target = Texture::Create(300, 300);
    TextSettings s;
    s.fontSize = 40;
    s.width = 300;
    s.height = 300;
    s.alignment = c.anchor;
    const TextLayout l = TextLayoutEngine::Layout("H", s);
    EXPECT_GT(TextLayoutEngine::Draw(*target, l, s, 0, 0, 1, Color::White()), 0);
    // Centroid of the drawn coverage falls into the expected third of the rectangle.
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x)
        if (target->GetPixel32(x, y).a > 128) {
          sx += x;
          sy += y;
          n += 1;
        }
    // Stops the test before the divisions below if nothing was drawn.
    ASSERT_GT(n, 0);
    // The cast cuts off the fraction, so a centroid at x 285 gives 285 / 100 = 2.85 and column 2.
    EXPECT_EQ(static_cast<int>(sx / n / 100), c.col) << static_cast<int>(c.anchor);
    EXPECT_EQ(static_cast<int>(sy / n / 100), c.row) << static_cast<int>(c.anchor);
  }
}

// Best fit has to find the largest size that fits, not just one that does. The first half
// therefore checks the chosen size and also the next one up.
TEST_F(TextTest, BestFitShrinksToTheRectangleAndTruncateDropsLines) {
  TextSettings s;
  s.width = 200;
  s.height = 40;
  s.resizeTextForBestFit = true;
  s.resizeTextMinSize = 8;
  s.resizeTextMaxSize = 60;
  const TextLayout l = TextLayoutEngine::Layout("A long line of text", s);
  EXPECT_LT(l.fontSize, 60);
  EXPECT_GE(l.fontSize, 8);
  // The extra hundredth allows for float rounding in the sum of line heights.
  EXPECT_LE(l.textHeight, 40.01f);
  // The same rectangle and text one size larger, with the fitting turned off so that the given
  // fontSize is used as it stands.
  TextSettings big = s;
  big.fontSize = l.fontSize + 1;
  big.resizeTextForBestFit = false;
  // Needed for the comparison: with truncation the lines that do not fit would be dropped, and the
  // height could stay within 40 although the size is too large.
  big.verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_GT(TextLayoutEngine::Layout("A long line of text", big).textHeight, 40.01f);

  TextSettings t;
  t.fontSize = 20;
  t.width = 500;
  // Room for exactly two lines, so the third is dropped until overflow is allowed below.
  t.height = font_->GetMetrics(20, FontStyle::Normal).lineHeight * 2;
  EXPECT_EQ(TextLayoutEngine::Layout("a\nb\nc", t).lineCount, 2);
  t.verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(TextLayoutEngine::Layout("a\nb\nc", t).lineCount, 3);
}

TEST_F(TextTest, ATextIsWholeUnlessALineIsDroppedAWordIsSplitOrALineOverflows) {
  const float lineH = font_->GetMetrics(20, FontStyle::Normal).lineHeight;
  TextSettings base;
  base.fontSize = 20;
  // Two lines high, so a word broken in two still fits in height. The result false in that case
  // can come only from the split.
  base.height = lineH * 2;
  const float word = TextLayoutEngine::PreferredWidth("Einstellungen", base);
  struct Case {
    const char* text;
    float width;
    bool wrap;
    bool whole;
  };
  // Each row changes the text, the width or the wrapping against the same two-line height. The
  // Japanese row has no spaces, and a break between its characters does not count as splitting a
  // word.
  const Case cases[] = {
      {"Einstellungen", word + 1, true, true},
      {"Einstellungen", word * 0.6f, true, false},   // the word breaks over two lines
      {"Einstellungen", word * 0.6f, false, false},  // one line wider than the rectangle
      {"Tag Nacht", word, true, true},               // wraps at the space
      {"a\nb\nc", word, true, false},                // the third line is dropped
      {"a\nb\n", word, true, true},                  // only an empty line is dropped
      {"\xE6\xB8\xAC\xE5\xAE\x9A\xE3\x81\xAE\xE5\x89\x8D\xE3\x81\xAB", word * 0.5f, true, true},  // 測定の前に
      {"", 10, true, true},
  };
  for (const Case& c : cases) {
    TextSettings s = base;
    s.width = c.width;
    s.horizontalOverflow = c.wrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    EXPECT_EQ(TextLayoutEngine::Layout(c.text, s).whole, c.whole) << c.text << " in " << c.width;
  }
}

TEST_F(TextTest, JapaneseBreaksAtTheOverflowNotAtAnEarlierSpace) {
  TextSettings s;
  s.fontSize = 20;
  s.height = 400;
  // "お客様から約40 cm離してください": the line fills up to the right edge; no line ends at the
  // space before "cm" while room is left.
  const std::string text =
      "\xE3\x81\x8A\xE5\xAE\xA2\xE6\xA7\x98\xE3\x81\x8B\xE3\x82\x89\xE7\xB4\x84"
      "40 cm\xE9\x9B\xA2\xE3\x81\x97"
      "\xE3\x81\xA6\xE3\x81\x8F\xE3\x81\xA0\xE3\x81\x95\xE3\x81\x84";
  // At 0.7 of the full width the text needs a second line, and the space before "cm" comes well
  // before the right edge. That makes the two possible breaks easy to tell apart.
  s.width = TextLayoutEngine::PreferredWidth(text, s) * 0.7f;
  const TextLayout l = TextLayoutEngine::Layout(text, s);
  ASSERT_EQ(l.lineCount, 2);
  // A break at the space would leave the upper line clearly short of 90 percent, so this fails if
  // the layout prefers spaces to a break between characters.
  EXPECT_GT(l.textWidth, s.width * 0.9f);
  // Nor does a line begin with a full stop.
  s.width = TextLayoutEngine::PreferredWidth("\xE6\xB8\xAC\xE5\xAE\x9A", s) + 1;             // 測定
  const TextLayout p = TextLayoutEngine::Layout("\xE6\xB8\xAC\xE5\xAE\x9A\xE3\x80\x82", s);  // 測定。
  ASSERT_EQ(p.lineCount, 2);
  // Guards the indexing below, and shows that moving a character down neither loses nor doubles a
  // glyph.
  ASSERT_EQ(p.glyphs.size(), 3u);
  EXPECT_NE(p.glyphs[1].y, p.glyphs[0].y) << "the full stop takes the character before it along";
}

// The fields and the rectangle are changed between the checks without running a frame, so
// CurrentLayout and isCut have to answer for the present values and not for those of the last
// drawing.
TEST_F(TextTest, ShrinkToFitKeepsTheSizeThatFitsAndShrinksRatherThanSplitAWord) {
  HeadlessHost host;
  SceneObject* o = host.runtime().CreateObject("Label");
  auto* rect = o->AddComponent<RectTransform>();
  Text* t = o->AddComponent<Text>();
  t->fontSize = 36;
  t->shrinkToFit = true;
  // The literal is in two parts because a hex escape takes in every hex digit that follows, and
  // the "e" of "en" would be read as one.
  t->text =
      "Schlie\xC3\x9F"
      "en";
  TextSettings s;
  s.fontSize = 36;
  const float word = TextLayoutEngine::PreferredWidth(t->text, s);
  rect->SetSizeDelta({word + 4, 90});
  EXPECT_EQ(t->CurrentLayout().fontSize, 36);
  EXPECT_FALSE(t->isCut());
  // Width goes roughly with font size, so the word fits at about 36 * 0.7 = 25, which is above the
  // lower limit of 18.
  rect->SetSizeDelta({word * 0.7f, 90});  // two lines would fit, but only by splitting the word
  const TextLayout small = t->CurrentLayout();
  EXPECT_LT(small.fontSize, 36);
  EXPECT_GE(small.fontSize, 18);
  EXPECT_EQ(small.lineCount, 1);
  EXPECT_FALSE(t->isCut());
  t->shrinkToFit = false;
  EXPECT_TRUE(t->isCut());
  // Fitting would need about 36 * 0.2 = 7, below half of 36. The size stops at 18 and the text
  // counts as cut.
  rect->SetSizeDelta({word * 0.2f, 90});  // not even half the size fits: drawn at half, and cut
  t->shrinkToFit = true;
  EXPECT_EQ(t->CurrentLayout().fontSize, 18);
  EXPECT_TRUE(t->isCut());
}

TEST_F(TextTest, DrawsUtf8AndArabicPresentationFormsAndColour) {
  EXPECT_TRUE(font_->HasGlyph(0xFEB3, FontStyle::Normal));  // ARABIC LETTER SEEN INITIAL FORM
  // Ten...
  const std::u32string decoded = DecodeUtf8("\xC3\xA9\xEF\xBA\xB3x\xFF");
  // Seven bytes give four code points: two bytes for U+00E9, three for U+FEB3, one for x, and the
  // stray 0xFF, which becomes the replacement character.
  ASSERT_EQ(decoded.size(), 4u);
  EXPECT_EQ(decoded[0], 0xE9u);
  EXPECT_EQ(decoded[1], 0xFEB3u);
  EXPECT_EQ(decoded[3], 0xFFFDu);
  auto target = Texture::Create(200, 60);
  TextSettings s;
  s.fontSize = 30;
  s.width = 200;
  s.height = 60;
  const TextLayout l = TextLayoutEngine::Layout("\xEF\xBA\xB3\xEF\xBB\xB4", s);
  // Draw returns the number of glyphs it drew, here one for each of the two presentation forms.
  EXPECT_EQ(TextLayoutEngine::Draw(*target, l, s, 0, 0, 1, Color(1, 0, 0, 1)), 2);
  bool red = false;
  for (int y = 0; y < 60 && !red; ++y)
    for (int x = 0; x < 200; ++x) {
      const Color32 p = target->GetPixel32(x, y);
      // Looks for a fully covered pixel, because glyph edges may be only partly covered. One is
      // enough, and both loops stop at it.
      if (p.a == 255 && p.r == 255 && p.g == 0) {
        red = true;
        break;
      }
    }
  EXPECT_TRUE(red);
}

TEST_F(TextTest, RightToLeftTextWrapsFromItsRightEndSoTheReadingStartsOnTheUpperLine) {
  // Drawn order "cc bb aa": a right-to-left reader reads aa, bb, cc. Room for two words a line.
  TextSettings s;
  s.fontSize = 20;
  // Two words with their space fit into 0.8 of the full width and three do not.
  s.width = TextLayoutEngine::PreferredWidth("cc bb aa", s) * 0.8f;
  s.height = 200;
  // Collects the characters whose y lies within half a pixel of the given one, in the order of the
  // glyph list. Spaces inside a line are part of the result.
  auto lineOf = [](const TextLayout& l, float y) {
    std::u32string line;
    for (const PlacedGlyph& g : l.glyphs)
      if (std::abs(g.y - y) < 0.5f) line.push_back(g.codePoint);
    return line;
  };
  // The same text and width without the flag, for contrast: the line fills from the left, so "aa"
  // is the word that moves down.
  const TextLayout ltr = TextLayoutEngine::Layout("cc bb aa", s);
  ASSERT_EQ(ltr.lineCount, 2);
  EXPECT_EQ(lineOf(ltr, ltr.glyphs.front().y), U"cc bb");
  s.rightToLeft = true;
  const TextLayout rtl = TextLayoutEngine::Layout("cc bb aa\nee dd", s);
  ASSERT_EQ(rtl.lineCount, 3);
  // Relies on the glyph list starting with the upper line. The lines below are found by
  // subtracting line heights, as y grows upwards.
  const float top = rtl.glyphs.front().y;
  const float lineH = font_->GetMetrics(20, FontStyle::Normal).lineHeight;
  EXPECT_EQ(lineOf(rtl, top), U"bb aa") << "the reading start, aa, on the upper line, in drawn order";
  EXPECT_EQ(lineOf(rtl, top - lineH), U"cc");
  EXPECT_EQ(lineOf(rtl, top - 2 * lineH), U"ee dd") << "a hard break starts a new line";
}

// Pixels with any coverage in a target.
int Inked(const Texture& target) {
  // Counts faint edge pixels too, so the result measures the whole drawn shape.
  int n = 0;
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) n += target.GetPixel32(x, y).a > 0 ? 1 : 0;
  return n;
}

TEST_F(TextTest, CharactersTheFontLacksAreDrawnFromAFallbackFace) {
  // Hangul, Hiragana, Katakana and a kanji: DejaVu has none of them.
  const std::u32string cjk = U"\uD55C\uAD6D\u3042\u30AB\u65E5";
  for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
    for (char32_t c : cjk) {
      // HasGlyph answers for the font's own face only, while CanDraw also takes the fallback faces
      // into account. The pair shows that the glyph really comes from a fallback.
      EXPECT_FALSE(font_->HasGlyph(c, style)) << static_cast<uint32_t>(c);
      EXPECT_TRUE(font_->CanDraw(c, style)) << static_cast<uint32_t>(c);
      const Font::Glyph& g = font_->GetGlyph(c, 30, style);
      EXPECT_FALSE(g.coverage.empty()) << static_cast<uint32_t>(c);
      EXPECT_GT(g.advance, 20.0f) << "a full-width letter at 30 px";
    }
  }
  EXPECT_EQ(font_->CountMissing(cjk + U" \n\u200F", FontStyle::Normal), 0) << "spaces and marks need no glyph";
  // An unassigned code point and a noncharacter: no installed font draws them.
  EXPECT_EQ(font_->CountMissing(U"a\u0378b\U0001FFFE", FontStyle::Normal), 2);

  // Each fallback glyph is drawn in its own place: three letters ink about three times one.
  TextSettings s;
  s.fontSize = 30;
  s.width = 300;
  s.height = 60;
  auto one = Texture::Create(300, 60);
  auto three = Texture::Create(300, 60);
  TextLayoutEngine::Draw(*one, TextLayoutEngine::Layout("\xED\x95\x9C", s), s, 0, 0, 1, Color::White());
  EXPECT_EQ(TextLayoutEngine::Draw(*three, TextLayoutEngine::Layout("\xED\x95\x9C\xED\x95\x9C\xED\x95\x9C", s), s, 0, 0,
                                   1, Color::White()),
            3);
  // Letters drawn on top of one another would ink about as much as one. The tolerance is a tenth
  // of a single letter.
  EXPECT_NEAR(Inked(*three), 3 * Inked(*one), Inked(*one) * 0.1);
  EXPECT_NEAR(TextLayoutEngine::PreferredWidth("\xED\x95\x9C\xED\x95\x9C\xED\x95\x9C", s),
              3 * font_->GetGlyph(0xD55C, 30, FontStyle::Normal).advance, 1e-3);
}

TEST_F(TextTest, ATextCountsWhatNoFontDrawsAndLogsEachTextOnce) {
  // Declared before the host, so it is in place before any text is counted and is destroyed after
  // the host.
  MemoryLogSink log;
  HeadlessHost host;
  SceneObject* a = host.runtime().CreateObject("LabelA");
  SceneObject* b = host.runtime().CreateObject("LabelB");
  a->AddComponent<RectTransform>();
  b->AddComponent<RectTransform>();
  Text* first = a->AddComponent<Text>();
  Text* second = b->AddComponent<Text>();
  first->text = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 한국어 日本語
  EXPECT_EQ(first->missingGlyphs(), 0);
  first->text = "x\xCD\xB8y\xCD\xB8";  // two unassigned U+0378
  // The same string in a second component: the log has to hold back repeats by the text, not by
  // the component that shows it.
  second->text = first->text;
  EXPECT_EQ(first->missingGlyphs(), 2);
  // Counting again gives the same number. Holding back the repeated log line must not turn the
  // count into zero.
  EXPECT_EQ(first->missingGlyphs(), 2);
  EXPECT_EQ(second->missingGlyphs(), 2);
  size_t logged = 0;
  for (const auto& line : log.Lines()) logged += line.text.find("x\xCD\xB8y") != std::string::npos ? 1 : 0;
  EXPECT_EQ(logged, 1u) << "one line for the text, however often or wherever it is counted";
  first->text = "";
  EXPECT_EQ(first->missingGlyphs(), 0);
}

}  // namespace
}  // namespace platform
