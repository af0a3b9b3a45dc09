#pragma once
// The screen-flow controller of the jig scene: UIControl with the automatic-capture listener in
// the capture mode, the check of a capture (face and jig found, or no face with the wearing-mask
// option on, passes to Detect; otherwise the mask or light panel leads to a retake), the
// five-page notice, the settings popup, home, the debug switch and the result screen's
// prescription form with its keypad. The jig preview reads the mode through previewFlow().

#include <array>
#include <string>
#include <vector>

#include "app/button_resource.h"
#include "app/settings_language.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "scenes/flow/ui_control.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "scenes/jig/jig_preview_flow.h"

class JigUIControl : public UIControl {
 public:
  static constexpr int TIMER_SEC_NUMBER_MAX = 10;

  JigUIControl();

  // The flow the jig preview reads (its ui_control); valid while this component lives.
  JigPreviewFlow* previewFlow() { return &flow_; }

  // Automatic-capture listener: the countdown's end is a capture.
  void cbAutoCapture();
  // Check of the capture: pass to Detect, else the mask or the light panel (mode stays Check).
  void cbCheckFaceDetectedDone() override;

  void OnClicked_MainNotice_Continue();
  void OnClicked_MainNotice_Page(int idxPage);
  void OnClicked_Check_Mask_Yes() {}
  void OnClicked_Check_Mask_No() {}
  // Stores the wearing-mask option through the preview and shows the ensure panel.
  void OnClicked_Check_Mask_Ok();
  // Both retake.
  void OnClicked_Check_Ensure_Ok();
  void OnClicked_Check_Light_Ok();
  void OnClicked_Toggle_Settings();
  void OnClicked_Home();
  void OnClicked_Tutorial();
  // Closes, in this order, the settings popup, the notice, the instructions, the keypad's value,
  // the prescription form, then the base controller's popups; true when one was open.
  bool ClosePopup() override;
  // Also true while the jig scene's settings popup, the notice or the instructions are open.
  bool IsPopupOpen() const override;
  // Third tap toggles the diagnostic panel.
  void OnClicked_Debug();

  void OnClicked_Result_AddPrescription();
  // Selects the value of the button's skin for the keypad; a button without a skin is ignored.
  void OnClicked_Result_Prescription_Item(platform::SceneObject* button);
  void OnClicked_Result_Prescription_WithKeyboard(platform::InputField* input);
  void OnEndEdit_Result_Prescription_WithKeyboard(const std::string& text);
  // One keypad key ("Ignore", "Done", "Back", "+", "-", "." or a digit) on the selected value.
  void OnClicked_Result_Keypad(const std::string& key);
  void Closed_Result_Prescription();
  void Reset_Result_Prescription();
  void Done_Result_Keypad();
  // The result screen as the jig result screen; null when absent or of another type.
  JigResultScreen* _distanceResultInstance() const;

  // Scene references (missing ones are skipped).
  ObjectRef go_mainNotice;
  std::array<ObjectRef, 5> gos_page;
  std::array<platform::Ref<platform::Image>, 5> images_page;
  std::array<platform::SpritePtr, 2> sprites_page;  // [0] current page, [1] the others
  ObjectRef go_panelCheckMask, go_panelCheckEnsure, go_panelCheckLight;
  ObjectRef go_result_btn_addPrescription, go_result_btn_editPrescription;
  platform::Ref<platform::RectTransform> rt_result_paramBox, rt_result_prescription;
  platform::Vec3 _result_paramBox_position{}, _result_prescription_position{};
  std::array<ObjectRef, 2> go_result_back;  // [0] without, [1] with the form open
  ObjectRef go_result_prescription_block, go_result_prescription, go_result_keypad;
  std::array<platform::Ref<platform::Text>, 10> result_prescription;
  platform::Ref<platform::InputField> if_result_prescription_frame_data;
  platform::Ref<ButtonResource> buttonResource;  // the value being edited; none
  std::vector<platform::Ref<platform::Image>> images_companyLogo;
  std::array<platform::SpritePtr, 8> sprites_companyLogo;
  platform::Ref<JigDetectCameraPreview> CS_jigdetectcamerapreview;
  ObjectRef go_settings_block, go_settings_popup;
  platform::Ref<platform::RectTransform> rt_settings_popup, rt_settings_menu, rt_settings_language;
  std::array<ObjectRef, 3> gos_settings_menu;
  platform::Ref<SettingsLanguage> settingsLanguage;
  platform::Vec2 _settings_popup_sizeDelta{};
  platform::Vec3 _settings_language_position{};
  bool bTutorialDelay = false;
  // The guided tutorial's step checks (set by JigTutorial while it lives); none: never done.
  JigPreviewFlow* tutorial = nullptr;
  bool bFirstRunKeypad = false;
  ObjectRef go_debug_text;
  int nClickedCount = 0;

 protected:
  void _Start() override;
  void _ChangeMode(MODE mode) override;

 private:
  class Flow : public JigPreviewFlow {
   public:
    explicit Flow(JigUIControl& owner) : owner_(owner) {}
    int currentMode() const override { return static_cast<int>(owner_.currentMode); }
    bool bTutorialDelay() const override { return owner_.bTutorialDelay; }
    bool IsTutorialDone(int mode) const override { return owner_.tutorial && owner_.tutorial->IsTutorialDone(mode); }
    void CheckTutorialStep(int mode, bool bDone, bool bForce) override {
      if (owner_.tutorial) owner_.tutorial->CheckTutorialStep(mode, bDone, bForce);
    }
    void _CheckTutorialStep(int mode, bool bDone) override {
      if (owner_.tutorial) owner_.tutorial->_CheckTutorialStep(mode, bDone);
    }

   private:
    JigUIControl& owner_;
  };
  static const std::array<const char*, 10> kPrescriptionStart;
  void MovePrescription(float dy);
  Flow flow_{*this};
};
