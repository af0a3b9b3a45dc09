/*
 * Runs the jig scene's screen flow: mode changes with automatic capture, the check after a
 * capture, the notice pages, the settings popup and the prescription panel with its keypad. _Start
 * records the resting layout, and later moves are offsets from it, so it has to run before a panel
 * is moved or closed. The prescription item being edited is held in buttonResource. Selecting an
 * item sets it, OnClicked_Result_Keypad edits that item's text in place, and Done_Result_Keypad
 * completes the text and clears the reference. Opening another item, closing the panel and
 * entering Capture mode all pass through Done_Result_Keypad first.
 */
#include "scenes/flow/jig_ui_control.h"

#include <algorithm>

#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "app/startup/company_logo_index.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace {
const std::string kDegree = "\xC2\xBA";  // "º"

void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}
// An absent object counts as hidden, so the popup tests simply pass over it.
bool IsShown(const platform::Ref<platform::SceneObject>& object) {
  return object && object->activeSelf();
}
const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

platform::Vec3 LocalPos(const platform::Ref<platform::RectTransform>& rt) {
  return rt ? rt->sceneObject().localPosition() : platform::Vec3{};
}
void SetLocalPos(const platform::Ref<platform::RectTransform>& rt, platform::Vec3 p) {
  if (rt) rt->sceneObject().SetLocalPosition(p);
}
bool IsDigit(const std::string& key) {
  return key.size() == 1 && key[0] >= '0' && key[0] <= '9';
}
// "1.25" gives 4 - 1 - 1 = 2; both "1." and "1" give 0, so callers look for the point themselves
// where that matters.
size_t DecimalsAfterPoint(const std::string& t) {
  const size_t dot = t.find('.');
  return dot == std::string::npos ? 0 : t.size() - dot - 1;
}
// The degree sign takes two bytes in UTF-8, so it is compared and cut off as a whole suffix;
// removing one char would leave a broken character.
bool EndsWithDegree(const std::string& t) {
  return t.size() >= kDegree.size() && t.compare(t.size() - kDegree.size(), kDegree.size(), kDegree) == 0;
}
// The digits of an axis value ("19º" gives "19").
std::string AxisDigits(const std::string& t) {
  return EndsWithDegree(t) ? t.substr(0, t.size() - kDegree.size()) : t;
}
}  // namespace

// Matched by index with result_prescription, so both must keep the same order. The entries with a
// degree sign are the axis values, whose text carries the sign while it is edited.
const std::array<const char*, 10> JigUIControl::kPrescriptionStart = {"0.00", "0.00",      "0\xC2\xBA", "0.00", "0.00",
                                                                      "0.00", "0\xC2\xBA", "0.00",      "0",    "0"};

JigUIControl::JigUIControl() = default;

void JigUIControl::_Start() {
  _result_paramBox_position = LocalPos(rt_result_paramBox);
  _result_prescription_position = LocalPos(rt_result_prescription);
  _settings_language_position = LocalPos(rt_settings_language);
  if (rt_settings_popup) _settings_popup_sizeDelta = rt_settings_popup->sizeDelta();
  const int logo = GetCompanyLogoIndex();
  for (const auto& image : images_companyLogo) {
    if (!image) continue;
    // A logo index outside the table falls back to the first or last sprite.
    image->sprite = sprites_companyLogo[static_cast<size_t>(std::clamp(logo, 0, kCompanyLogoCount - 1))];
    image->SetNativeSize();
  }
}

// Without a camera preview nothing happens here, not even the reset of the prescription.
void JigUIControl::_ChangeMode(MODE mode) {
  if (!CS_jigdetectcamerapreview) return;
  // The instructions belong to the screen they were opened on.
  SetActive(CS_jigdetectcamerapreview->go_panelInstructions, false);
  if (mode == MODE::Capture) {
    // The listener holds a Ref and tests it before the call instead of relying on a bare this
    // pointer.
    platform::Ref<JigUIControl> self(this);
    CS_jigdetectcamerapreview->SetListenerAutoCapture([self] {
      if (self) self->cbAutoCapture();
    });
    SetActive(go_panelCheckMask, false);
    SetActive(go_panelCheckEnsure, false);
    SetActive(go_panelCheckLight, false);
    // Closing first ends an open keypad edit, so the start values are written to items that are no
    // longer being edited.
    Closed_Result_Prescription();
    Reset_Result_Prescription();
  } else {
    CS_jigdetectcamerapreview->ResetListenerAutoCapture(true);
  }
}

void JigUIControl::cbAutoCapture() {
  CameraCapture();
}

JigResultScreen* JigUIControl::_distanceResultInstance() const {
  return dynamic_cast<JigResultScreen*>(CS_distanceresult.get());
}

// With a face the jig decides; without one the stored mask setting decides, so a masked capture
// passes even if no jig was found. On failure, the mask panel comes up only when the jig was found
// but no face was, with the mask setting off; a missing jig leads to the light panel.
void JigUIControl::cbCheckFaceDetectedDone() {
  const bool face = Face() != nullptr && Face()->faceDetected();
  const bool jig = CS_jigdetectcamerapreview && CS_jigdetectcamerapreview->isJigSearchResult(true);
  platform::LogDebug(std::string("faceDetected = ") + TrueFalse(face));
  platform::LogDebug(std::string("isJigSearchResult = ") + TrueFalse(jig));
  const bool pass = face ? jig : PrefsDefines::getWearingMask();
  JigResultScreen* result = _distanceResultInstance();
  if (pass) {
    ChangeMode(MODE::Detect);
    if (result) result->SetActiveDetectObjects(true);
    return;
  }
  if (result) result->SetActiveDetectObjects(false);
  SetActive(jig ? go_panelCheckMask : go_panelCheckLight, true);
}

void JigUIControl::OnClicked_Check_Mask_Ok() {
  if (CS_jigdetectcamerapreview) CS_jigdetectcamerapreview->OnClicked_WearMask();
  SetActive(go_panelCheckMask, false);
  SetActive(go_panelCheckEnsure, true);
}

void JigUIControl::OnClicked_Check_Ensure_Ok() {
  CameraRetake();
}
void JigUIControl::OnClicked_Check_Light_Ok() {
  CameraRetake();
}

// Sprite 0 marks the current page and sprite 1 the others. An index outside the pages hides them
// all.
void JigUIControl::OnClicked_MainNotice_Page(int idxPage) {
  for (size_t i = 0; i < gos_page.size(); ++i) {
    SetActive(gos_page[i], static_cast<int>(i) == idxPage);
    if (images_page[i]) images_page[i]->sprite = sprites_page[static_cast<int>(i) == idxPage ? 0 : 1];
  }
}

void JigUIControl::OnClicked_MainNotice_Continue() {
  for (int i = 0; i < 4; ++i) {
    if (IsShown(gos_page[static_cast<size_t>(i)])) {
      // The return after the first shown page matters: page i + 1 is now shown, and going on would
      // run through to the last page in one click.
      OnClicked_MainNotice_Page(i + 1);
      return;
    }
  }
  if (!IsShown(gos_page[4])) return;
  SetActive(go_mainNotice, false);
  if (CS_jigdetectcamerapreview) CS_jigdetectcamerapreview->SettingsWearingMask();
  runtime().releaseUnusedResources.Invoke();
}

// The layout is set only on opening. Modes Check to Compare show all three entries at height 480;
// other modes drop one entry, giving 320, with the language row 160 higher and the popup 160
// shorter. This relies on the order of the MODE values. Offsets start from the recorded layout, so
// repeated opening does not add up.
void JigUIControl::OnClicked_Toggle_Settings() {
  const bool shown = IsShown(go_settings_popup);
  if (shown) {
    if (settingsLanguage) settingsLanguage->Toggle_Language(false);
  } else {
    const int mode = static_cast<int>(currentMode);
    const bool full = mode >= static_cast<int>(MODE::Check) && mode <= static_cast<int>(MODE::Compare);
    const bool tutorial = mode >= static_cast<int>(MODE::Tutorial_Step0);
    SetActive(gos_settings_menu[0], full || tutorial);
    SetActive(gos_settings_menu[1], full || !tutorial);
    SetActive(gos_settings_menu[2], true);
    const float shift = full ? 0.f : 160.f;
    platform::Vec3 p = _settings_language_position;
    p.y += shift;
    SetLocalPos(rt_settings_language, p);
    if (rt_settings_popup)
      rt_settings_popup->SetSizeDelta({_settings_popup_sizeDelta.x, _settings_popup_sizeDelta.y - shift});
    if (rt_settings_menu) rt_settings_menu->SetSizeDelta({rt_settings_menu->sizeDelta().x, full ? 480.f : 320.f});
  }
  SetActive(go_settings_popup, !shown);
  SetActive(go_settings_block, !shown);
}

// Expects the settings popup to be open, since the toggle would otherwise open it. Tutorial modes
// return by a plain mode change, the others through a retake.
void JigUIControl::OnClicked_Home() {
  OnClicked_Toggle_Settings();
  if (static_cast<int>(currentMode) < static_cast<int>(MODE::Tutorial_Step0))
    CameraRetake();
  else
    ChangeMode(MODE::Capture);
  if (CS_jigdetectcamerapreview) CS_jigdetectcamerapreview->SettingsWearingMask();
}

void JigUIControl::OnClicked_Tutorial() {
  OnClicked_Toggle_Settings();
  if (currentMode != MODE::Capture) CameraRetake();
  ChangeMode(MODE::Tutorial_Step0);
}

// Closes one layer per call and returns true once something was closed. The keypad comes before
// the prescription panel, so the first call ends the edit and the next one closes the panel.
bool JigUIControl::ClosePopup() {
  if (IsShown(go_settings_popup)) {
    OnClicked_Toggle_Settings();
    return true;
  }
  if (IsShown(go_mainNotice)) {
    SetActive(go_mainNotice, false);
    if (CS_jigdetectcamerapreview) CS_jigdetectcamerapreview->SettingsWearingMask();
    return true;
  }
  if (CS_jigdetectcamerapreview && IsShown(CS_jigdetectcamerapreview->go_panelInstructions)) {
    SetActive(CS_jigdetectcamerapreview->go_panelInstructions, false);
    return true;
  }
  if (buttonResource) {
    Done_Result_Keypad();
    return true;
  }
  if (IsShown(go_result_prescription)) {
    Closed_Result_Prescription();
    return true;
  }
  return UIControl::ClosePopup();
}

bool JigUIControl::IsPopupOpen() const {
  if (UIControl::IsPopupOpen() || IsShown(go_settings_popup) || IsShown(go_mainNotice)) return true;
  return CS_jigdetectcamerapreview && IsShown(CS_jigdetectcamerapreview->go_panelInstructions);
}

// Every third click toggles the debug text; there is no time limit between clicks.
void JigUIControl::OnClicked_Debug() {
  if (++nClickedCount < 3) return;
  SetActive(go_debug_text, !IsShown(go_debug_text));
  nClickedCount = 0;
}

// Measured from the resting position, so calling it twice with 510 still leaves the panel 510 up.
void JigUIControl::MovePrescription(float dy) {
  platform::Vec3 p = _result_prescription_position;
  p.y += dy;
  SetLocalPos(rt_result_prescription, p);
}

void JigUIControl::OnClicked_Result_AddPrescription() {
  if (auto tracking = SingletonSettings::getInstance().backOfficeTrackingManager())
    tracking->UseMenu_Result_AddPrescription();
  SetActive(go_result_btn_addPrescription, false);
  SetActive(go_result_btn_editPrescription, true);
  if (rt_result_paramBox) {
    platform::Vec3 p = LocalPos(rt_result_paramBox);
    p.y = _result_paramBox_position.y + 400;
    SetLocalPos(rt_result_paramBox, p);
  }
  SetActive(go_result_prescription, true);
  SetActive(go_result_back[0], false);
  SetActive(go_result_back[1], true);
}

void JigUIControl::Closed_Result_Prescription() {
  // Must come before the panel is hidden, so that a half-typed value such as "-1." is completed to
  // "-1.00".
  Done_Result_Keypad();
  SetActive(go_result_btn_addPrescription, true);
  SetActive(go_result_btn_editPrescription, false);
  SetActive(go_result_prescription, false);
  // Needed as well, because Done_Result_Keypad returns early when no item is selected.
  SetActive(go_result_keypad, false);
  SetLocalPos(rt_result_paramBox, _result_paramBox_position);
  SetLocalPos(rt_result_prescription, _result_prescription_position);
  SetActive(go_result_back[0], true);
  SetActive(go_result_back[1], false);
}

void JigUIControl::Reset_Result_Prescription() {
  for (size_t i = 0; i < result_prescription.size(); ++i)
    if (result_prescription[i]) result_prescription[i]->text = kPrescriptionStart[i];
  if (if_result_prescription_frame_data) if_result_prescription_frame_data->SetText("");
}

// The previous item is finished first, since that step also hides the keypad and lowers the panel,
// which are then set up again for the new item. A button without a ButtonResource leaves nothing
// selected.
void JigUIControl::OnClicked_Result_Prescription_Item(platform::SceneObject* button) {
  Done_Result_Keypad();
  ButtonResource* skin = button != nullptr ? button->GetComponent<ButtonResource>() : nullptr;
  if (skin == nullptr) return;
  buttonResource = skin;
  skin->SetSelectedColor(true);
  SetActive(go_result_prescription_block, true);
  MovePrescription(510);
  SetActive(go_result_keypad, true);
  bFirstRunKeypad = true;
}

// Text input by keyboard: buttonResource stays empty after the first call, so keypad digits have
// no target. OnEndEdit_Result_Prescription_WithKeyboard lowers the panel again.
void JigUIControl::OnClicked_Result_Prescription_WithKeyboard(platform::InputField* input) {
  Done_Result_Keypad();
  SetActive(go_result_prescription_block, true);
  MovePrescription(510);
  SetActive(go_result_keypad, false);
  if (input != nullptr) input->ActivateInputField();
}

void JigUIControl::OnEndEdit_Result_Prescription_WithKeyboard(const std::string& text) {
  (void)text;
  SetActive(go_result_prescription_block, false);
  SetLocalPos(rt_result_prescription, _result_prescription_position);
}

// Brings the typed text into its final form by the button's object name: whole numbers for
// Button_BoxA and Button_DBL, a degree sign for Button_Axis, two decimals for the rest. Does
// nothing when no item is selected.
void JigUIControl::Done_Result_Keypad() {
  if (!buttonResource || buttonResource->texts.empty() || !buttonResource->texts[0]) return;
  buttonResource->SetSelectedColor(false);
  std::string& t = buttonResource->texts[0]->text;
  const std::string& name = buttonResource->sceneObject().name();
  if (name == "Button_BoxA" || name == "Button_DBL") {
    if (t.empty()) t = "0";
  } else if (name == "Button_Axis") {
    if (t.empty() || t == kDegree) t = "0" + kDegree;
  } else {
    if (t.empty()) t = "0";
    // A lone "-" becomes "-0", then "-0.00", and the last step turns that into "0.00".
    if (t == "+" || t == "-") t += "0";
    const size_t dot = t.find('.');
    // "-2" becomes "-2.00", "-2." gets two zeros and "-2.5" gets one.
    if (dot == std::string::npos)
      t += ".00";
    else
      t.append(DecimalsAfterPoint(t) < 2 ? 2 - DecimalsAfterPoint(t) : 0, '0');
    if (t == "+0.00" || t == "-0.00") t = "0.00";
  }
  SetActive(go_result_prescription_block, false);
  SetLocalPos(rt_result_prescription, _result_prescription_position);
  SetActive(go_result_keypad, false);
  buttonResource = nullptr;
}

void JigUIControl::OnClicked_Result_Keypad(const std::string& key) {
  if (key == "Ignore") return;
  if (key == "Done") {
    Done_Result_Keypad();
    return;
  }
  if (!buttonResource || buttonResource->texts.empty() || !buttonResource->texts[0]) return;
  std::string& t = buttonResource->texts[0]->text;
  const std::string& name = buttonResource->sceneObject().name();
  const bool sign = key == "+" || key == "-";
  // The first key after selecting a value replaces it.
  auto clearIfFirst = [&](const std::string& cleared) {
    if (!bFirstRunKeypad) return;
    t = cleared;
    bFirstRunKeypad = false;
  };

  if (key == "Back") {
    // The digit before the degree sign goes, not the sign: "19º" becomes "1º", then "º", then
    // empty.
    if (name == "Button_Axis") {
      const std::string digits = AxisDigits(t);
      if (!digits.empty())
        t = digits.substr(0, digits.size() - 1) + kDegree;
      else
        t.clear();
    } else {
      if (!t.empty()) t.pop_back();
      if (t == "+" || t == "-") t.clear();
    }
    return;
  }
  if (name == "Button_BoxA" || name == "Button_DBL") {
    if (sign || key == ".") return;
    // Cleared before the length test, or a finished two-digit value would refuse the first new
    // key.
    clearIfFirst("");
    if (t.size() >= 2) return;
    if (t == "0") t.clear();
    t += key;
    return;
  }
  if (name == "Button_Axis") {
    if (sign || key == "." || !IsDigit(key)) return;
    clearIfFirst(kDegree);
    const std::string digits = AxisDigits(t);
    // The length limit keeps the number small enough for std::stoi, and the minimum below caps it:
    // "19" and "5" make 195, stored as "180º". Conversion also drops a leading zero, so "0" and
    // "7" give "7º".
    if (digits.size() + 1 > 4) return;
    const int n = std::stoi(digits + key);
    t = std::to_string(std::min(n, 180)) + kDegree;
    return;
  }
  if (name == "Button_Add") {
    if (key == ".") {
      if (t.find('.') == std::string::npos && !t.empty()) t += key;
      return;
    }
    if (sign || !IsDigit(key)) return;
    // Has to precede the decimals test: a finished "0.00" already has two decimals and would
    // refuse every digit.
    clearIfFirst("");
    if (t.find('.') != std::string::npos && DecimalsAfterPoint(t) >= 2) return;
    t += key;
    // The new digit is removed again where it does not fit: "05" goes back to "0", which needs a
    // point to continue, and "123" goes back to "12". "12.5" stays, as its point is at index 2.
    if (t.size() >= 2) {
      if (t[0] == '0' && t[1] != '.')
        t.erase(1, 1);
      else if (t.size() > 2 && t[0] != '.' && t[1] != '.' && t[2] != '.')
        t.erase(2, 1);
    }
    return;
  }
  // Signed values: sign first, at most two integer digits and two decimals.
  if (sign) {
    clearIfFirst("");
    // The same sign again changes nothing; the other one replaces it, so "-1.25" becomes "+1.25"
    // during an edit.
    if (t.find(key[0]) != std::string::npos) return;
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '+' || c == '-'; }), t.end());
    t.insert(0, key);
    return;
  }
  if (key == ".") {
    // Two characters mean a sign and a digit, so a lone "-" takes no point.
    if (t.find('.') == std::string::npos && t.size() >= 2) t += key;
    return;
  }
  if (!IsDigit(key)) return;
  clearIfFirst("");
  if (t.find('.') != std::string::npos && DecimalsAfterPoint(t) >= 2) return;
  t += key;
  // A value typed without a sign is taken as negative: "2" becomes "-2".
  if (t[0] != '+' && t[0] != '-') t.insert(0, "-");
  // The same trimming as for Button_Add, one index later because of the sign: "-05" goes back to
  // "-0" and "-123" to "-12".
  if (t.size() >= 3) {
    if (t[1] == '0' && t[2] != '.')
      t.erase(2, 1);
    else if (t.size() > 3 && t[1] != '0' && t[2] != '.' && t[3] != '.')
      t.erase(3, 1);
  }
}
