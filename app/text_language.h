#pragma once
// A localized label: the component on a text element that fetches its text by key from the
// localization table of the current language (or, with a catalog key, the product catalog's
// name) and lays it out: trademark marks go to overlay texts (MarkOverlays), and Arabic is laid
// out in a hidden layout text, reversed line by line and shaped before it reaches the visible
// text. Labels register with SingletonSettings while they live, so a language change reaches
// them all (RefreshTextLanguage). Each pass is followed by one more pass at the end of the
// frame (LateUpdate), which lets sizes settle after the text has been rebuilt.
// FixArabText gives code that sets texts itself (toasts, guidance lines) the same reversal.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/transform.h"
#include "platform/ui/text_layout.h"

namespace platform {
class RectTransform;
class SceneObject;
class Text;
}  // namespace platform
class ArabicTextShaper;

class TextLanguage : public platform::Component {
 public:
  // ---- set by the scene (before the label wakes) ----
  std::string KEY_BACKOFFICE;           // catalog key whose name the label shows; "" none
  bool bUnusedBackoffice = false;       // true: never use the catalog name
  std::string KEY;                      // localization key; "" leaves the scene's text
  bool bAdjustSizeDelta = false;        // widen the rectangle to the text, never narrower
  bool bForcedAdjustSizeDelta = false;  // size the rectangle to the text both ways
  std::vector<platform::Ref<platform::SceneObject>> gameobjects_textR;  // mark overlays
  std::string replace_target_string;                                    // part of the text to replace; "" none
  std::string replace_chnage_string;                                    // what replaces it
  bool bArabicTextAlign = false;                                        // mirror the horizontal alignment in Arabic
  platform::Ref<platform::RectTransform> rt_target;                     // rectangle sized instead of the own one
  float fArabicOffsetWidth = 0.0f;                      // width taken off the rectangle in Arabic, units
  bool bArabicTextAdjustSizeDelta = false;              // in Arabic the width follows the text
  platform::Ref<platform::Text> text;                   // the visible text; the own object's when unset
  platform::Ref<platform::Text> text_preferred;         // hidden layout text for Arabic
  platform::Ref<platform::Text> arabic_text_preferred;  // second layout text with its shaper

  // Re-applies the label for the current language.
  void SetLanguage();
  // Hides every mark overlay / shows overlay `index` with `mark` (nothing past the list).
  void SetUnactiveAllTextR();
  void SetActiveTextR(int index, const std::string& mark);
  // On first use finds the Arabic shaper on the label's object and switches it off.
  void InitArabicText();
  // Writes the right-to-left reversal of `_rawText` into `_text`.
  static void FixForArab(const std::string& _rawText, platform::Text& _text);
  // The characters of `s` in reverse order, by code point (a multi-byte character stays whole).
  static std::string ReverseChars(const std::string& s);
  // Lines in reverse order, each line's characters reversed, joined by newlines ("" stays "").
  static std::string FixArabText(const std::string& _rawText);
  // True when the UTF-8 text holds a letter of the Arabic blocks (such a text reads right to
  // left in every language).
  static bool ContainsArabicLetters(std::string_view text);
  // True when the selected language is written in Arabic script ("ARABIC", and Moroccan Arabic
  // "MA_AR"): texts that code sets itself are then reversed and shaped as a label's are.
  static bool WritesArabicScript();

  // True while one more pass is requested for the end of the frame.
  bool refreshRequested() const { return bRefresh; }
  // The rectangle the label sizes (rt_target or its own) and its size at creation.
  platform::RectTransform* sizedRect() const;
  platform::Vec2 sizeAtCreation() const { return sizeDeltaOrg; }

  std::unique_ptr<platform::Component> Clone() const override;
  void OnCloned(const platform::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void ApplySize(platform::Vec2 size);
  void SetLanguageArabic(const std::string& shown);
  void SetLanguageOther(std::string shown);

  platform::Ref<ArabicTextShaper> arabicText;
  bool arabicTextLooked = false;  // the shaper was looked for (it may be absent)
  std::string strBackupArabic;
  platform::Ref<platform::RectTransform> rectTransform;
  platform::Vec2 sizeDeltaOrg;
  platform::TextAnchor textAnchorOrg = platform::TextAnchor::UpperLeft;
  bool bRefresh = false;
  platform::Vec2 _sizeDelta;
};
