#include "app/text_language.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string_view>

#include "app/arabic_text_shaper.h"
#include "app/mark_overlays.h"
#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "platform/l10n/arabic_shaper.h"
#include "platform/log/log.h"
#include "platform/runtime/clone_map.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using platform::TextAnchor;

// Left and centre alignments become right ones, row kept; right alignments stay.
TextAnchor MirroredForArabic(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
      return TextAnchor::UpperRight;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
      return TextAnchor::MiddleRight;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
      return TextAnchor::LowerRight;
    default:
      return anchor;
  }
}

// The layout properties a layout text takes over from the visible text.
void CopyLayoutProperties(const platform::Text& from, platform::Text& to) {
  to.font = from.font;
  to.fontStyle = from.fontStyle;
  to.fontSize = from.fontSize;
  to.lineSpacing = from.lineSpacing;
  to.alignment = from.alignment;
  to.resizeTextForBestFit = from.resizeTextForBestFit;
  to.resizeTextMinSize = from.resizeTextMinSize;
  to.resizeTextMaxSize = from.resizeTextMaxSize;
  to.shrinkToFit = from.shrinkToFit;
}

void SizeRectOf(platform::Text& element, platform::Vec2 size) {
  if (platform::RectTransform* rect = platform::RectOf(&element.sceneObject())) rect->SetSizeDelta(size);
}

// Byte length of the UTF-8 sequence at `at`; 1 for a byte that starts no whole sequence.
size_t SequenceLength(std::string_view s, size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  const size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (at + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

// Logs a key that the loaded table has no text for, once for the process.
void LogMissingKey(const std::string& key) {
  static std::mutex mutex;
  static std::set<std::string> logged;
  std::lock_guard<std::mutex> lock(mutex);
  if (logged.insert(key).second) platform::LogWarning("localization: no text for key " + key + "; the key is shown");
}

}  // namespace

platform::RectTransform* TextLanguage::sizedRect() const {
  return rectTransform.get();
}

void TextLanguage::Awake() {
  if (rectTransform) return;
  if (!text) text = platform::Ref<platform::Text>(GetComponent<platform::Text>());
  rectTransform = rt_target ? rt_target : platform::Ref<platform::RectTransform>(platform::RectOf(&sceneObject()));
  if (platform::RectTransform* rect = rectTransform.get()) sizeDeltaOrg = rect->sizeDelta();
  if (platform::Text* visible = text.get()) textAnchorOrg = visible->alignment;
  SetLanguage();
  SingletonSettings::getInstance().AddTextLanguage(this);
}

void TextLanguage::OnEnable() {
  SetLanguage();
}

void TextLanguage::OnDestroy() {
  SingletonSettings::getInstance().RemoveTextLanguage(this);
}

void TextLanguage::LateUpdate() {
  if (!bRefresh) return;
  SetLanguage();
  bRefresh = false;
}

void TextLanguage::SetUnactiveAllTextR() {
  MarkOverlays::HideAll(gameobjects_textR);
}

void TextLanguage::SetActiveTextR(int index, const std::string& mark) {
  MarkOverlays::Show(gameobjects_textR, index, mark);
}

void TextLanguage::InitArabicText() {
  if (arabicTextLooked) return;
  arabicTextLooked = true;
  arabicText = platform::Ref<ArabicTextShaper>(GetComponent<ArabicTextShaper>());
  if (ArabicTextShaper* shaper = arabicText.get()) shaper->SetEnabled(false);
}

void TextLanguage::ApplySize(platform::Vec2 size) {
  _sizeDelta = size;
  if (platform::RectTransform* rect = rectTransform.get()) rect->SetSizeDelta(size);
}

void TextLanguage::SetLanguage() {
  SingletonSettings& settings = SingletonSettings::getInstance();
  std::string shown;
  if (!bUnusedBackoffice && !KEY_BACKOFFICE.empty()) {
    if (ProductNameSource* catalog = settings.backofficeProductManager().get()) {
      shown = catalog->GetProductName(KEY_BACKOFFICE);
    }
  }
  if (shown.empty()) {
    if (KEY.empty()) return;
    const platform::LocalizationTable& table = settings.localization();
    if (const std::string* found = table.Find(KEY)) {
      shown = *found;
    } else if (table.KeyCount() > 0) {
      // A loaded table without a text for the key: the key itself says what is missing.
      LogMissingKey(KEY);
      shown = KEY;
    }
  }
  if (shown.empty()) {
    bRefresh = true;  // the table is not loaded yet: try again at the end of the frame
    return;
  }
  if (!text) return;

  shown = MarkOverlays::ReplaceAll(std::move(shown), "\\n", "\n");
  shown = MarkOverlays::Apply(std::move(shown), gameobjects_textR);

  InitArabicText();
  const bool arabic = PrefsDefines::IsArabicLanguage();
  if (ArabicTextShaper* shaper = arabicText.get()) shaper->SetEnabled(arabic);
  if (arabic) {
    SetLanguageArabic(shown);
  } else {
    SetLanguageOther(std::move(shown));
  }
  bRefresh = true;
}

void TextLanguage::SetLanguageArabic(const std::string& shown) {
  platform::Text& visible = *text;
  visible.text = strBackupArabic;
  // A text without Arabic letters (a language's own name in the list) keeps reading left to
  // right, also when it wraps.
  visible.rightToLeft = ContainsArabicLetters(shown);
  if (bArabicTextAlign) visible.alignment = MirroredForArabic(visible.alignment);

  platform::Vec2 size = sizeDeltaOrg;
  if (!bArabicTextAdjustSizeDelta && !rt_target) size.x -= fArabicOffsetWidth;
  ApplySize(size);

  // The text is laid out right to left in the hidden layout text; without one, in place.
  std::string laidOut;
  if (platform::Text* layout = text_preferred.get()) {
    SizeRectOf(*layout, size);
    CopyLayoutProperties(visible, *layout);
    layout->rightToLeft = true;
    FixForArab(shown, *layout);
    if (!replace_target_string.empty()) {
      layout->text = MarkOverlays::ReplaceAll(layout->text, replace_target_string, replace_chnage_string);
    }
    laidOut = layout->text;
  } else {
    laidOut = FixArabText(shown);
    if (!replace_target_string.empty()) {
      laidOut = MarkOverlays::ReplaceAll(laidOut, replace_target_string, replace_chnage_string);
    }
  }

  if (ArabicTextShaper* shaper = arabicText.get()) {
    shaper->SetText(laidOut);  // enabled for Arabic: writes the shaped text into `visible`
  } else {
    visible.text = laidOut;
  }

  if (platform::Text* second = arabic_text_preferred.get()) {
    if (!visible.text.empty()) {
      if (ArabicTextShaper* shaper = arabicText.get()) shaper->SetEnabled(false);
    }
    SizeRectOf(*second, size);
    CopyLayoutProperties(visible, *second);
    second->text = !visible.text.empty() ? visible.text : laidOut;
    if (auto* secondShaper = second->GetComponent<ArabicTextShaper>()) {
      secondShaper->SetText(laidOut);
      secondShaper->Shape();
      secondShaper->SetEnabled(visible.text.empty());
    }
    if (visible.text.empty()) {
      visible.text = second->text;
      strBackupArabic = visible.text;
    }
  }

  if (bArabicTextAdjustSizeDelta) ApplySize({visible.preferredWidth(), sizeDeltaOrg.y});
}

void TextLanguage::SetLanguageOther(std::string shown) {
  platform::Text& visible = *text;
  if (platform::Text* second = arabic_text_preferred.get()) {
    if (auto* secondShaper = second->GetComponent<ArabicTextShaper>()) secondShaper->SetEnabled(false);
  }
  ApplySize(sizeDeltaOrg);
  if (!replace_target_string.empty()) {
    shown = MarkOverlays::ReplaceAll(std::move(shown), replace_target_string, replace_chnage_string);
  }
  if (bArabicTextAlign) visible.alignment = textAnchorOrg;
  // A text in Arabic script (the Arabic language's own name in the language list) reads right
  // to left in every language.
  visible.rightToLeft = ContainsArabicLetters(shown);
  if (visible.rightToLeft) shown = platform::ArabicShaper::Shape(FixArabText(shown));
  visible.text = std::move(shown);

  if (bForcedAdjustSizeDelta) {
    ApplySize({visible.preferredWidth() + 2.0f, visible.preferredHeight() + 2.0f});
  } else if (bAdjustSizeDelta) {
    const float width = visible.preferredWidth();
    ApplySize({width > sizeDeltaOrg.x ? width + 2.0f : sizeDeltaOrg.x, sizeDeltaOrg.y});
  }
}

void TextLanguage::FixForArab(const std::string& _rawText, platform::Text& _text) {
  _text.text = FixArabText(_rawText);
}

std::string TextLanguage::ReverseChars(const std::string& s) {
  std::string reversed(s.size(), '\0');
  size_t write = s.size();
  for (size_t at = 0; at < s.size();) {
    const size_t n = SequenceLength(s, at);
    write -= n;
    std::copy_n(s.begin() + static_cast<std::ptrdiff_t>(at), n, reversed.begin() + static_cast<std::ptrdiff_t>(write));
    at += n;
  }
  return reversed;
}

// True when the UTF-8 text holds a letter of the Arabic blocks (U+0600 to U+06FF, U+0750 to
// U+077F, U+08A0 to U+08FF): their lead bytes are 0xD8 to 0xDB, 0xDD and 0xE0 0xA2/0xA3.
bool TextLanguage::WritesArabicScript() {
  const std::string code = PrefsDefines::getPrefsLanguageCode();
  return code == "ARABIC" || code == "MA_AR";
}

bool TextLanguage::ContainsArabicLetters(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c >= 0xD8 && c <= 0xDB) || c == 0xDD) return true;
    if (c == 0xE0 && i + 1 < s.size()) {
      const auto d = static_cast<unsigned char>(s[i + 1]);
      if (d == 0xA2 || d == 0xA3) return true;
    }
  }
  return false;
}

std::string TextLanguage::FixArabText(const std::string& _rawText) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = _rawText.find('\n'); end != std::string::npos; end = _rawText.find('\n', start)) {
    lines.push_back(_rawText.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(_rawText.substr(start));

  std::string fixed;
  fixed.reserve(_rawText.size());
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line != lines.rbegin()) fixed += '\n';
    fixed += ReverseChars(*line);
  }
  return fixed;
}

std::unique_ptr<platform::Component> TextLanguage::Clone() const {
  // A copy is a new label: it measures its own rectangle and registers when it wakes.
  auto copy = std::unique_ptr<TextLanguage>(new TextLanguage(*this));
  copy->rectTransform.Reset();
  copy->arabicText.Reset();
  copy->arabicTextLooked = false;
  copy->bRefresh = false;
  return copy;
}

void TextLanguage::OnCloned(const platform::CloneMap& map) {
  for (auto& overlay : gameobjects_textR) overlay = map.Map(overlay);
  rt_target = map.Map(rt_target);
  text = map.Map(text);
  text_preferred = map.Map(text_preferred);
  arabic_text_preferred = map.Map(arabic_text_preferred);
}
