/*
 * Builds the result page's widgets in code and hands references to them to the JigUIControl and
 * the JigDistanceResult, which drive them afterwards. BuildPrescriptionForm is the entry point: it
 * finds the page among the control's steps, then adds the top bar, values box, form and keypad as
 * children of that page. Taps go to handlers of the control, a value button passing its own object
 * and a keypad key its text. The parts that depend on the form being open start hidden. The final
 * reset needs the slots that BuildForm fills, so the build order matters.
 */
#include "scenes/jig/build_prescription_form.h"

#include <string>

#include "app/button_resource.h"
#include "app/label_build.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/panels/build_share_buttons.h"
#include "scenes/panels/panel_build.h"
#include "scenes/result/jig_distance_result.h"

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;
namespace UiBuild = platform::UiBuild;
using namespace PanelBuild;

using TextList = std::vector<platform::Ref<platform::Text>>;

// Heights from the screen's bottom edge: the action row, then the values box or the form.
constexpr float kBoxBottom = 200;
// The box spans 200 to 600 units above the bottom edge. Panels are placed by their centre, hence
// kBoxBottom + kBoxHeight / 2 = 400 as the y of both the values box and the form.
constexpr float kBoxHeight = 400;
// The keypad covers 0 to 500 from the bottom edge, so it overlaps the form's resting place at 200
// to 600.
constexpr float kKeypadHeight = 500;

// A label, a value text that joins `values` (the result screen fills it) and its unit.
void ValueRow(platform::Scene& scene, SceneObject* box, const std::string& name, const std::string& key, Vec2 at,
              TextList& values, int fontSize) {
  // Offsets are centres: the label covers at.x to at.x + 220, the value 220 to 380 and the unit
  // 385 to 475. A row at x 20 thus ends at 495, short of the second column at 520, whose unit ends
  // at 995 inside the 1040 wide box.
  LabelBuild::MakeLabel(scene, box, name + "_Label", key, fontSize - 8, {0, 1}, {at.x + 110, at.y}, {220, 80},
                        platform::TextAnchor::MiddleLeft, Color::White());
  platform::Text* value = UiBuild::MakeText(scene, box, name, "--.-", fontSize, {0, 1}, {at.x + 300, at.y}, {160, 80},
                                            platform::TextAnchor::MiddleRight, Color::White());
  // The text is appended, not assigned, so `values` keeps any texts that other layouts have
  // already put there.
  values.push_back(value);
  LabelBuild::MakeLabel(scene, box, name + "_Unit", "LABEL_UNIT_MM", fontSize - 12, {0, 1}, {at.x + 430, at.y},
                        {90, 80}, platform::TextAnchor::MiddleLeft, Color(1, 1, 1, 0.7f));
}

SceneObject* BuildValuesBox(platform::Scene& scene, SceneObject* page, JigUIControl& ui, JigDistanceResult& result) {
  SceneObject* box =
      JigLayout::MakePanel(scene, page, "ParamBox", kBottom, {0, kBoxBottom + kBoxHeight / 2}, {1040, kBoxHeight});
  // The rows' object names and label keys differ for the last two: the texts in text_ROH and
  // text_LOH are labelled with the RFH and LFH keys.
  ValueRow(scene, box, "Value_PD", "LABEL_RESULT_PD", {20, -60}, result.text_PD, 56);
  ValueRow(scene, box, "Value_RPD", "LABEL_RESULT_RPD", {20, -160}, result.text_RPD, 48);
  ValueRow(scene, box, "Value_LPD", "LABEL_RESULT_LPD", {520, -160}, result.text_LPD, 48);
  ValueRow(scene, box, "Value_ROH", "LABEL_RESULT_RFH", {20, -250}, result.text_ROH, 48);
  ValueRow(scene, box, "Value_LOH", "LABEL_RESULT_LFH", {520, -250}, result.text_LOH, 48);
  // Add opens the form; with the form open the same place closes it.
  platform::Button* add = LabelBuild::MakeButton(scene, box, "Button_AddPrescription", "BTN_ADD_PRESCRIPTION",
                                                 {0.5f, 0}, {0, 60}, {600, 90}, kAction, 38);
  platform::Button* edit = LabelBuild::MakeButton(scene, box, "Button_EditPrescription", "BTN_CLOSE_PRESCRIPTION",
                                                  {0.5f, 0}, {0, 60}, {600, 90}, kLight, 38);
  // Only one of the two overlapping buttons may be active at a time. The form starts closed, so
  // Add is the one left showing.
  edit->sceneObject().SetActive(false);
  OnClick(add, &ui, &JigUIControl::OnClicked_Result_AddPrescription);
  OnClick(edit, &ui, &JigUIControl::Closed_Result_Prescription);
  ui.go_result_btn_addPrescription = add->sceneObject().ref();
  ui.go_result_btn_editPrescription = edit->sceneObject().ref();
  ui.rt_result_paramBox = platform::RectOf(box);
  return box;
}

// One value of the form: a button whose skin's first text holds the value (filled by the reset).
platform::Text* ValueButton(platform::Scene& scene, SceneObject* row, const std::string& name, float x, float width,
                            JigUIControl& ui) {
  // The caption is empty here, and the size and 40 point font are shared by all ten values; only x
  // and width vary.
  platform::Button* button =
      UiBuild::MakeButton(scene, row, name, "", {0.5f, 0.5f}, {x, 0}, {width, 80}, Color::White(), 40);
  auto* skin = button->sceneObject().AddComponent<ButtonResource>();
  // Relies on MakeButton creating a child named "Text" that carries the Text component; the result
  // is used without a check.
  platform::Text* text = button->sceneObject().FindChild("Text")->GetComponent<platform::Text>();
  skin->button = button;
  skin->texts = {text};
  // Both lists are parallel pairs indexed by the same state. The text is black in both states, so
  // the selected one differs only by its background.
  skin->colors_text = {Color::Black(), Color::Black()};
  skin->imagesBg = {button->GetComponent<platform::Image>()};
  skin->colors_imageBg = {Color::White(), kSelected};
  // The handler receives the button's own object, which lets one handler serve every value. The
  // pointer is captured raw because the click comes from a button on that same object.
  SceneObject* object = &button->sceneObject();
  OnClickDo(button, &ui, [object](JigUIControl& c) { c.OnClicked_Result_Prescription_Item(object); });
  return text;
}

// Column centres, 210 apart, shared by the headers and both eye rows so they line up. With 190
// wide buttons this leaves gaps of 20, and the last column ends at 380 + 95 = 475, inside the half
// width of 520.
constexpr float kColumnX[4] = {-250, -40, 170, 380};

SceneObject* BuildForm(platform::Scene& scene, SceneObject* page, JigUIControl& ui) {
  // Opaque: while a value is typed the form rises over the values box, whose texts would show
  // through a see-through ground.
  SceneObject* form = JigLayout::MakePanel(scene, page, "Prescription", kBottom, {0, kBoxBottom + kBoxHeight / 2},
                                           {1040, kBoxHeight}, Color(0.06f, 0.06f, 0.07f, 1));
  const char* headers[4] = {"LABEL_SPH", "LABEL_CYL", "LABEL_AXIS", "LABEL_ADD"};
  for (int c = 0; c < 4; ++c)
    LabelBuild::MakeLabel(scene, form, std::string("Header") + std::to_string(c), headers[c], 34, kTop,
                          {kColumnX[c], -35}, {190, 60}, platform::TextAnchor::MiddleCenter, Color(1, 1, 1, 0.7f));
  const char* eyes[2] = {"LABEL_EYE_R", "LABEL_EYE_L"};
  // Runs on across both rows instead of restarting: the right eye fills slots 0 to 3 and the left
  // eye 4 to 7. For example, r = 1 and c = 2 gives slot 6, the left eye's axis.
  size_t index = 0;
  for (int r = 0; r < 2; ++r) {
    // The row centres are at -115 and -210, so the 90 high rows cover -70 to -160 and -165 to
    // -255, below the headers and above the frame row at -320.
    SceneObject* row = UiBuild::MakeRect(scene, form, kPrescriptionRows[r], kTop, {0, -115.0f - 95.0f * r}, {1040, 90});
    LabelBuild::MakeLabel(scene, row, "Eye", eyes[r], 40, kCentre, {-440, 0}, {120, 80},
                          platform::TextAnchor::MiddleCenter, Color::White());
    for (int c = 0; c < 4; ++c, ++index)
      ui.result_prescription[index] = ValueButton(scene, row, kPrescriptionColumns[c], kColumnX[c], 190, ui);
  }
  // From left to right the frame row holds the box A label and button, the DBL label and button,
  // then the text field, which ends at 290 + 220 = 510, just inside the edge at 520.
  SceneObject* frame = UiBuild::MakeRect(scene, form, "Row_Frame", kTop, {0, -320}, {1040, 90});
  LabelBuild::MakeLabel(scene, frame, "BoxA_Label", "LABEL_BOX_A", 34, kCentre, {-470, 0}, {80, 80},
                        platform::TextAnchor::MiddleCenter, Color::White());
  // Slots 8 and 9 are fixed and follow the eight eye values; adding a column or an eye row would
  // need these indices moved.
  ui.result_prescription[8] = ValueButton(scene, frame, "Button_BoxA", -335, 170, ui);
  LabelBuild::MakeLabel(scene, frame, "DBL_Label", "LABEL_DBL", 34, kCentre, {-185, 0}, {110, 80},
                        platform::TextAnchor::MiddleCenter, Color::White());
  ui.result_prescription[9] = ValueButton(scene, frame, "Button_DBL", -30, 170, ui);
  platform::InputField* input =
      UiBuild::MakeInputField(scene, frame, "Input_FrameData", "", kCentre, {290, 0}, {440, 80}, 36);
  if (SceneObject* hint = input->sceneObject().FindChild("Placeholder"))
    LabelBuild::Localize(hint->GetComponent<platform::Text>(), "LABEL_FRAME_DATA");
  // The handlers capture Refs and test them at each event, so an event whose control or field Ref
  // is empty does nothing.
  platform::Ref<JigUIControl> target(&ui);
  platform::Ref<platform::InputField> field(input);
  // The free text does not go through the keypad: a tap on the field is relayed with the field
  // itself, and the finished text arrives separately through onEndEdit.
  input->sceneObject().AddComponent<ClickRelay>()->onClick = [target, field] {
    if (target && field) target->OnClicked_Result_Prescription_WithKeyboard(field.get());
  };
  input->onEndEdit.AddListener([target](const std::string& text) {
    if (target) target->OnEndEdit_Result_Prescription_WithKeyboard(text);
  });
  ui.if_result_prescription_frame_data = input;
  ui.go_result_prescription = form->ref();
  ui.rt_result_prescription = platform::RectOf(form);
  form->SetActive(false);
  return form;
}

// The keypad: digits, sign, point, Back and Done; each key passes its text.
SceneObject* BuildKeypad(platform::Scene& scene, SceneObject* page, JigUIControl& ui) {
  SceneObject* keypad =
      JigLayout::MakePanel(scene, page, "Keypad", kBottom, {0, kKeypadHeight / 2}, {1080, kKeypadHeight});
  // The grid fills the panel exactly in height: 15 keys in 4 columns make 4 rows, and 4 * 110 + 3
  // * 10 + 2 * 15 = 500. In width, 4 * 255 + 3 * 10 + 2 * 10 = 1070 of 1080. Changing the key
  // count or size means changing kKeypadHeight too.
  auto* grid = keypad->AddComponent<platform::GridLayoutGroup>();
  grid->cellSize = {255, 110};
  grid->spacing = {10, 10};
  grid->padding = {10, 10, 15, 15};
  grid->constraint = platform::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 4;
  struct Key {
    const char* text;   // what the key passes
    const char* label;  // localized label of a word key; null: the text itself
  };
  // The order here is the order on screen, four to a row, so Back, + and - form the right-hand
  // column and the last row holds three keys.
  const Key keys[] = {{"1", nullptr},
                      {"2", nullptr},
                      {"3", nullptr},
                      {"Back", "BTN_KEYPAD_BACK"},
                      {"4", nullptr},
                      {"5", nullptr},
                      {"6", nullptr},
                      {"+", nullptr},
                      {"7", nullptr},
                      {"8", nullptr},
                      {"9", nullptr},
                      {"-", nullptr},
                      {".", nullptr},
                      {"0", nullptr},
                      {"Done", "BTN_KEYPAD_DONE"}};
  for (const Key& k : keys) {
    // Copied into a string that the click handler owns. Word keys show a localized label but still
    // pass "Back" or "Done", so the handler sees the same text in every language.
    const std::string text = k.text;
    const std::string name = "Key_" + text;
    // The position and size given here are placeholders for the grid, which arranges the keys
    // itself.
    platform::Button* button =
        k.label ? LabelBuild::MakeButton(scene, keypad, name, k.label, kCentre, {0, 0}, {255, 110}, kLight, 44)
                : UiBuild::MakeButton(scene, keypad, name, text, kCentre, {0, 0}, {255, 110}, kLight, 52);
    OnClickDo(button, &ui, [text](JigUIControl& c) { c.OnClicked_Result_Keypad(text); });
  }
  keypad->SetActive(false);
  ui.go_result_keypad = keypad->ref();
  return keypad;
}

}  // namespace

// The control's Go_Steps must already hold the mode panels. Without a Result panel the function
// returns before building anything, including the Detect panel's button.
void BuildPrescriptionForm(platform::Scene& scene, JigUIControl& ui, JigDistanceResult& result) {
  constexpr size_t kResult = static_cast<size_t>(UIControl::MODE::Result);
  constexpr size_t kDetect = static_cast<size_t>(UIControl::MODE::Detect);
  if (ui.Go_Steps.size() <= kResult || !ui.Go_Steps[kResult]) return;
  SceneObject* page = ui.Go_Steps[kResult].get();
  platform::RectOf(page)->SetSizeDelta({1080, 1920});

  // The Detect panel leads here once the markers sit right.
  if (SceneObject* detect = ui.Go_Steps[kDetect].get())
    OnClick(LabelBuild::MakeButton(scene, detect, "Button_Result", "BTN_RESULT", {1, 1}, {-170, 80}, {300, 120},
                                   kAction, 44),
            &ui, &UIControl::CameraResult);

  SceneObject* top = JigLayout::MakePanel(scene, page, "TopBar", kTop, {0, -80}, {1080, 160}, JigLayout::kShade);
  LabelBuild::MakeLabel(scene, top, "Title", "TITLE_RESULT", 52, kCentre, {0, 0}, {500, 100},
                        platform::TextAnchor::MiddleCenter, Color::White());
  // Back: to the markers without the form, closing the form with it.
  platform::Button* back =
      LabelBuild::MakeButton(scene, top, "Button_Back", "BTN_BACK", {0, 0.5f}, {130, 0}, {220, 100}, kLight, 40);
  // Two buttons share one place so that each keeps a single action: the first leaves the result,
  // the second only closes the form, through the same handler as the values box's close button.
  platform::Button* backForm =
      LabelBuild::MakeButton(scene, top, "Button_BackForm", "BTN_BACK", {0, 0.5f}, {130, 0}, {220, 100}, kLight, 40);
  backForm->sceneObject().SetActive(false);
  OnClick(back, &ui, &UIControl::BacktoDetection);
  OnClick(backForm, &ui, &JigUIControl::Closed_Result_Prescription);
  // The order matters to whoever indexes the pair: 0 is the plain back button, 1 the one for the
  // open form.
  ui.go_result_back = {back->sceneObject().ref(), backForm->sceneObject().ref()};

  BuildDayNightSwitch(scene, page, ui, {1, 1}, {-305, -230});
  BuildValuesBox(scene, page, ui, result);
  BuildShareButtons(scene, page, ui, kBottom, {0, 100});
  // Created after the top bar, values box and share buttons but before the form and keypad. With
  // later siblings drawn on top, an active blocker covers the former and leaves the form and
  // keypad usable.
  SceneObject* block = MakeBlocker(scene, page, "Block");
  block->SetActive(false);
  ui.go_result_prescription_block = block->ref();
  BuildForm(scene, page, ui);
  BuildKeypad(scene, page, ui);
  // Must stay last: it writes the starting values into the ten texts, which exist only once
  // BuildForm has filled result_prescription.
  ui.Reset_Result_Prescription();
}
