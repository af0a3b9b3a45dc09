// The guided tutorial's pages of the jig scene: one panel per tutorial mode (Tutorial_Step0 to
// Tutorial_Step13) over the live preview, each with its title and text, the paging buttons, and
// on the task pages the task and its done state. The live-preview pages carry the preview's
// tutorial copies of the distance guide, the cross-hair and the ring; two pages are exercises
// (arrow pad, dragging); one is the customer form whose answers later pages repeat.
#include <array>
#include <string>
#include <vector>

#include "app/label_build.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "scenes/jig/jig_layout.h"
#include "scenes/jig/scene_panels.h"
#include "scenes/panels/panel_build.h"
#include "scenes/tutorial/jig_tutorial.h"
#include "scenes/tutorial/tutorial_fine_tuning.h"
#include "scenes/widgets/pad_arrow.h"
#include "scenes/tutorial/tutorial_drag_test.h"
#include "scenes/tutorial/tutorial_fine_tuning.h"

namespace {

using JigLayout::kBottom;
using JigLayout::kCentre;
using JigLayout::kTop;
using MODE = UIControl::MODE;
using PanelBuild::OnClick;
using platform::Color;
using platform::SceneObject;
using platform::Vec2;
namespace UiBuild = platform::UiBuild;

// These two bounds drive the page loop, the index into kPageNames, the page counter and the choice
// of paging buttons. The modes between them must be consecutive and in the table's order, with one
// name for each.
constexpr int kFirstPage = static_cast<int>(MODE::Tutorial_Step0);
constexpr int kLastPage = static_cast<int>(MODE::Tutorial_Step13);
const Color kDone{0.45f, 0.85f, 0.3f, 1};

// Page names and their text keys, by mode value.
const char* const kPageNames[] = {"0",  "0A", "1", "2", "3",  "4",  "5",  "6A",
                                  "6B", "7",  "8", "9", "10", "11", "12", "13"};

// The name is found by the mode's distance from kFirstPage, so a mode eight above it gives "6B".
// There is no range check: a mode outside kFirstPage to kLastPage would read beyond the table, and
// the loop in BuildTutorialPages keeps to those bounds.
std::string PageName(int mode) {
  return kPageNames[mode - kFirstPage];
}

// One page: its panel (no ground in the middle, so the live picture shows through), the text
// card at the top and the paging bar at the bottom.
struct Page {
  // Root of the page, which BuildTutorialPages stores in Go_Steps and to which step-specific
  // objects are attached.
  SceneObject* panel = nullptr;
  // Text card inside the panel; MakeTask puts the task and done lines at its lower edge.
  SceneObject* card = nullptr;
};

// Builds the frame common to the tutorial pages and returns its panel and card, so that the caller
// can add what a single step needs. The buttons are bound to the tutorial here, which is why the
// JigTutorial component has to exist before the first page is made.
Page MakePage(platform::Scene& scene, SceneObject* canvas, JigTutorial& tutorial, int mode) {
  const std::string name = PageName(mode);
  Page page;
  page.panel = UiBuild::MakeRect(scene, canvas, "Tutorial_Step" + name, kCentre, {0, 0}, {1080, 1920});
  page.card = JigLayout::MakePanel(scene, page.panel, "Card", kTop, {0, -540}, {1040, 380});
  // The text keys are put together from the page name, for example "TITLE_TUTORIAL_STEP6B" and
  // "DESC_TUTORIAL_STEP6B". Renaming an entry of kPageNames therefore also changes the keys looked
  // up for its title and text.
  LabelBuild::MakeLabel(scene, page.card, "Title", "TITLE_TUTORIAL_STEP" + name, 54, kTop, {-120, -60}, {760, 90},
                        platform::TextAnchor::MiddleLeft, Color::White());
  LabelBuild::MakeLabel(scene, page.card, "Text", "DESC_TUTORIAL_STEP" + name, 38, kTop, {0, -170}, {980, 160},
                        platform::TextAnchor::UpperLeft, Color::White());
  // The counter shows the position in the sequence, not the step's name: page "6B" is at offset 8
  // and reads "9 / " followed by the total. Names such as "0A" and "6B" make the two differ.
  UiBuild::MakeText(scene, page.card, "PageNumber",
                    std::to_string(mode - kFirstPage + 1) + " / " + std::to_string(kLastPage - kFirstPage + 1), 32,
                    {1, 1}, {-110, -60}, {160, 60}, platform::TextAnchor::MiddleRight, Color(1, 1, 1, 0.7f));

  // MakeTask looks this panel up again by the name "Bar" to add the repeat button, so the two
  // names must stay the same.
  SceneObject* bar = JigLayout::MakePanel(scene, page.panel, "Bar", kBottom, {0, 110}, {1080, 220}, JigLayout::kShade);
  // The first page has no page before it, so it gets no back button.
  if (mode > kFirstPage)
    OnClick(LabelBuild::MakeButton(scene, bar, "Button_Back", "BTN_BACK", kCentre, {-360, 0}, {300, 140},
                                   PanelBuild::kLight, 44),
            &tutorial, &JigTutorial::OnClicked_Tutorial_Back);
  // The last page shows the finish button at the place of the next button. It calls the same
  // handler as the quit button on the card, so finishing and quitting take one path through
  // JigTutorial.
  if (mode < kLastPage)
    OnClick(LabelBuild::MakeButton(scene, bar, "Button_Next", "BTN_NEXT", kCentre, {360, 0}, {300, 140},
                                   PanelBuild::kAction, 44),
            &tutorial, &JigTutorial::OnClicked_Tutorial_Next);
  else
    OnClick(LabelBuild::MakeButton(scene, bar, "Button_Finish", "BTN_TUTORIAL_FINISH", kCentre, {360, 0}, {300, 140},
                                   PanelBuild::kAction, 44),
            &tutorial, &JigTutorial::OnClicked_Tutorial_Quit);
  OnClick(LabelBuild::MakeButton(scene, page.card, "Button_Quit", "BTN_TUTORIAL_QUIT", {1, 0}, {-120, 60}, {200, 80},
                                 PanelBuild::kLight, 34),
          &tutorial, &JigTutorial::OnClicked_Tutorial_Quit);
  // Pages are built hidden; otherwise the full-size panels would lie on top of one another from
  // the start.
  page.panel->SetActive(false);
  return page;
}

// A task page's two states in its card, [0] the task and [1] done, and the repeat button.
std::array<platform::Ref<SceneObject>, 2> MakeTask(platform::Scene& scene, const Page& page, JigTutorial& tutorial,
                                                   int mode) {
  // The page name selects the task's own text key, as in "DESC_TUTORIAL_TASK6B", while the done
  // line uses one key shared by the task pages.
  const std::string name = PageName(mode);
  SceneObject* task = UiBuild::MakeRect(scene, page.card, "Task", kBottom, {-120, 60}, {760, 90});
  LabelBuild::MakeLabel(scene, task, "Text", "DESC_TUTORIAL_TASK" + name, 34, kCentre, {0, 0}, {760, 90},
                        platform::TextAnchor::MiddleLeft, PanelBuild::kSelected);
  // The done line has exactly the same place and size as the task line, so at most one of them
  // should be active at a time.
  SceneObject* done = UiBuild::MakeRect(scene, page.card, "Done", kBottom, {-120, 60}, {760, 90});
  LabelBuild::MakeLabel(scene, done, "Text", "DESC_TUTORIAL_DONE", 40, kCentre, {0, 0}, {760, 90},
                        platform::TextAnchor::MiddleLeft, kDone);
  done->SetActive(false);
  // The repeat button fills the gap between back and next: it spans -150 to 150, back ends at -210
  // and next begins at 210. Widening a button by more than 60 on the facing side would make them
  // overlap.
  OnClick(LabelBuild::MakeButton(scene, page.panel->FindChild("Bar"), "Button_Repeat", "BTN_TUTORIAL_REPEAT", kCentre,
                                 {0, 0}, {300, 140}, PanelBuild::kLight, 44),
          &tutorial, &JigTutorial::OnClicked_Tutorial_Repeat);
  // The order is part of the contract: the gos_tutorial_step fields receive the task at index 0
  // and the done state at index 1.
  return {task->ref(), done->ref()};
}

// The cross-hair and ring copy `index` of the preview on a page.
void PlaceNavigatorCopy(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview, size_t index) {
  // Cross and ring go into the preview's arrays under the same index, because the preview updates
  // them as a pair. It stops moving copy 0 once the current mode's tutorial step is done, whereas
  // copy 1 keeps following the measurement.
  const NavigatorParts parts = MakeNavigator(scene, parent, "Navigator", {0.5f, 0}, {0, 560});
  preview.rts_navigatorCross[index] = parts.cross;
  preview.images_guideCircle2[index] = parts.ring;
}

// An exercise: objects (a marker with a fixed centre dot) and their guides, with drag tests
// for the selection (and the drag where `drag`) and the arrow pad where `pad`.
TutorialFineTuning* MakeExercise(platform::Scene& scene, SceneObject* parent, JigTutorial& tutorial,
                                 const std::vector<std::pair<Vec2, Vec2>>& objectsAndGuides, bool pad) {
  // The area covers the whole page, so marker and guide positions are offsets from the page
  // centre, with y pointing up.
  SceneObject* area = UiBuild::MakeRect(scene, parent, "Exercise", kCentre, {0, 0}, {1080, 1920});
  auto* exercise = area->AddComponent<TutorialFineTuning>();
  exercise->ui_control = &tutorial;
  // The first point of a pair is where the marker starts and the second is where its guide lies.
  // The guide is created before the marker, so a marker moved onto its guide is drawn over it.
  for (size_t i = 0; i < objectsAndGuides.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    platform::Image* guide = JigLayout::MakeDecoration(scene, area, "Guide" + n, kCentre, objectsAndGuides[i].second,
                                                       {120, 120}, Color(1, 1, 1, 0.9f));
    guide->sprite = PanelBuild::FaceSprite("tutorial_guide", Color(1, 0.8f, 0.2f, 0.6f));
    // The guide starts hidden; the marker's drag test gets a reference to it below.
    guide->sceneObject().SetActive(false);
    platform::Image* object = UiBuild::MakeImage(scene, area, "Object" + n, kCentre, objectsAndGuides[i].first,
                                                 {100, 100}, JigLayout::kMarker);
    object->sprite = PanelBuild::FaceSprite("tutorial_marker");
    JigLayout::MakeDecoration(scene, &object->sceneObject(), "Centre(Lock)", kCentre, {0, 0}, {12, 12}, Color::White());
    // The drag test sits on the marker itself and links the three parties: the exercise it reports
    // to, the marker as parentsOBJ and the guide as childOBJ.
    auto* drag = object->sceneObject().AddComponent<TutorialDragTest>();
    drag->targetObj = exercise;
    drag->parentsOBJ = object->sceneObject().ref();
    drag->childOBJ = guide->sceneObject().ref();
    // Marker and guide are appended in the same pass, so equal indices in OBJ_LIST and GUIDE_LIST
    // belong together. Adding to one list alone would break the pairing.
    exercise->OBJ_LIST.push_back(object->sceneObject().ref());
    exercise->GUIDE_LIST.push_back(guide->sceneObject().ref());
  }
  if (pad) {
    // The pad just holds its keys: a key centred 115 from the middle and 110 wide reaches 115 + 55
    // = 170, half of 340.
    SceneObject* keys = UiBuild::MakeRect(scene, area, "ArrowPad", kBottom, {0, 460}, {340, 340});
    struct Key {
      const char* name;
      Vec2 at;
      PadDirection direction;
      const char* glyph;
    };
    const Key all[4] = {{"Arrow_Up", {0, 115}, PadDirection::Up, "\xE2\x96\xB2"},
                        {"Arrow_Down", {0, -115}, PadDirection::Down, "\xE2\x96\xBC"},
                        {"Arrow_Left", {-115, 0}, PadDirection::Left, "\xE2\x97\x80"},
                        {"Arrow_Right", {115, 0}, PadDirection::Right, "\xE2\x96\xB6"}};
    for (const Key& k : all) {
      platform::Image* key = UiBuild::MakeImage(scene, keys, k.name, kCentre, k.at, {110, 110}, Color(1, 1, 1, 0.85f));
      UiBuild::MakeText(scene, &key->sceneObject(), "Glyph", k.glyph, 56, kCentre, {0, 0}, {110, 110},
                        platform::TextAnchor::MiddleCenter, Color(0.1f, 0.1f, 0.1f, 1));
      // The arrow component acts on the exercise, not on a particular marker, so the pad needs no
      // knowledge of which marker is being moved.
      auto* arrow = key->sceneObject().AddComponent<PadArrow<TutorialFineTuning>>();
      arrow->pad = exercise;
      arrow->direction = k.direction;
    }
  }
  return exercise;
}

// Frame-type toggles of the customer form and its copies, named as the form reports the choice.
struct FrameType {
  const char* name;
  const char* key;
};
// The order sets the place in the two-by-two grid of MakeFrameTypes. The names become the toggles'
// object names and the keys their captions, so a caption can change without touching the reported
// name.
const FrameType kFrameTypes[] = {{"Rimless", "TOGGLE_FRAME_RIMLESS"},
                                 {"HalfRimless", "TOGGLE_FRAME_HALF_RIMLESS"},
                                 {"Metal", "TOGGLE_FRAME_METAL"},
                                 {"Plastic", "TOGGLE_FRAME_PLASTIC"}};

// A tutorial in `wired` makes the row editable and reports changes to it; null gives a read-only
// copy with the same layout.
platform::ToggleGroup* MakeFrameTypes(platform::Scene& scene, SceneObject* parent, float y, JigTutorial* wired) {
  SceneObject* row = UiBuild::MakeRect(scene, parent, "FrameTypes", kCentre, {0, y}, {1000, 200});
  auto* group = row->AddComponent<platform::ToggleGroup>();
  // Lets the group stand without a choice, so a customer form can be empty and a chosen type can
  // be taken back.
  group->allowSwitchOff = true;
  int i = 0;
  for (const FrameType& type : kFrameTypes) {
    // Even entries go left and the first two go in the upper row: entry 1 lands at (250, 50) and
    // entry 2 at (-250, -50). This holds four entries; a fifth would fall on the third, so a
    // longer table needs a new row rule.
    const Vec2 at{i % 2 == 0 ? -250.0f : 250.0f, i < 2 ? 50.0f : -50.0f};
    ++i;
    platform::Toggle* toggle =
        LabelBuild::MakeToggle(scene, row, type.name, type.key, kCentre, at, {480, 90}, group, false, 36);
    // The toggle's mark is switched off at build for the form and the copies alike, and nothing in
    // this function switches it on again.
    if (toggle->graphic) toggle->graphic->SetEnabled(false);
    if (wired) {
      platform::Ref<JigTutorial> self(wired);
      // The listener passes the toggle itself and ignores the new value, so the handler has to
      // read the state from the toggle. The tutorial is held by a checked reference, which turns
      // the call into nothing once the component is gone.
      toggle->onValueChanged.AddListener([self, toggle](bool) {
        if (self) self->ToggleValueChanged(toggle);
      });
    } else {
      toggle->SetInteractable(false);
    }
  }
  return group;
}

// As with the frame types, a null `wired` gives a field that can't be edited. The label spans -490
// to -170 and the field -160 to 480, which leaves a gap of 10 between them.
platform::InputField* MakeFormInput(platform::Scene& scene, SceneObject* parent, const std::string& name,
                                    const std::string& labelKey, float y, JigTutorial* wired) {
  LabelBuild::MakeLabel(scene, parent, name + "_Label", labelKey, 38, kCentre, {-330, y}, {320, 90},
                        platform::TextAnchor::MiddleLeft, Color::White());
  platform::InputField* field =
      LabelBuild::MakeInputField(scene, parent, name, labelKey, kCentre, {160, y}, {640, 100}, 40);
  if (wired) {
    platform::Ref<JigTutorial> self(wired);
    // The typed text is dropped here, and the handlers aren't told which field fired. They can
    // reach the fields through the pointers the form builder stores in the tutorial.
    field->onEndEdit.AddListener([self](const std::string&) {
      if (self) self->InputFieldEndEdit();
    });
    field->onValueChanged.AddListener([self](const std::string&) {
      if (self) self->InputFieldValueChange();
    });
  } else {
    field->SetInteractable(false);
  }
  return field;
}

// The customer form of step 8, with the blocker shown over it once it is complete.
void BuildCustomerForm(platform::Scene& scene, const Page& page, JigTutorial& tutorial) {
  // The ground is almost opaque, since the live picture behind the page would make the entries
  // hard to read.
  SceneObject* form = JigLayout::MakePanel(scene, page.panel, "Form", kCentre, {0, -160}, {1040, 620},
                                           Color(0.08f, 0.09f, 0.1f, 0.97f));
  tutorial.if_customer_name = MakeFormInput(scene, form, "Input_CustomerName", "LABEL_CUSTOMER_NAME", 230, &tutorial);
  tutorial.if_customer_RefNo =
      MakeFormInput(scene, form, "Input_CustomerRefNo", "LABEL_CUSTOMER_REFNO", 110, &tutorial);
  LabelBuild::MakeLabel(scene, form, "FrameType_Label", "LABEL_FRAME_TYPE", 38, kCentre, {0, 10}, {1000, 70},
                        platform::TextAnchor::MiddleLeft, Color::White());
  tutorial.togglegroup_tutorial_frameType = MakeFrameTypes(scene, form, -170, &tutorial);
  // The blocker covers the form's full 1040 x 620 and is created last so that it lies over the
  // inputs. Anything added to the form after it would be drawn above it.
  platform::Image* block =
      UiBuild::MakeImage(scene, form, "Block", kCentre, {0, 0}, {1040, 620}, Color(0.1f, 0.3f, 0.1f, 0.25f));
  block->sceneObject().SetActive(false);
  tutorial.go_tutorial_step8_block = block->sceneObject().ref();
}

// A later page's read-only copy of the customer's answers.
void BuildCustomerSummary(platform::Scene& scene, const Page& page, JigTutorial& tutorial) {
  SceneObject* form = JigLayout::MakePanel(scene, page.panel, "Form", kCentre, {0, -160}, {1040, 520},
                                           Color(0.08f, 0.09f, 0.1f, 0.97f));
  // Each call appends one entry to each of the three lists, so entries with the same index
  // describe the same page. The copies start empty; the tutorial has to fill them in from the
  // form's fields.
  tutorial.ifs_customer_name.push_back(
      MakeFormInput(scene, form, "Input_CustomerName", "LABEL_CUSTOMER_NAME", 180, nullptr));
  tutorial.ifs_customer_RefNo.push_back(
      MakeFormInput(scene, form, "Input_CustomerRefNo", "LABEL_CUSTOMER_REFNO", 60, nullptr));
  tutorial.togglegroups_tutorial_frameType.push_back(MakeFrameTypes(scene, form, -130, nullptr));
}

}  // namespace

// The tutorial component is added to the UI control's scene object, which owns it; the returned
// pointer is only a handle. The function also writes into the preview and Go_Steps, so both must
// exist beforehand. It isn't meant to be called twice on the same UI, as that would add a second
// component.
JigTutorial* BuildTutorialPages(platform::Scene& scene, SceneObject* canvas, JigDetectCameraPreview& preview,
                                JigUIControl& ui) {
  auto* tutorial = ui.sceneObject().AddComponent<JigTutorial>();
  tutorial->ui_control = &ui;
  // The pages are the panels of the tutorial modes, after the measuring modes' five.
  if (ui.Go_Steps.size() <= static_cast<size_t>(kLastPage)) ui.Go_Steps.resize(static_cast<size_t>(kLastPage) + 1);
  // A mode without a case below still gets its panel, texts and paging buttons from MakePage; the
  // cases only add to that.
  for (int mode = kFirstPage; mode <= kLastPage; ++mode) {
    const Page page = MakePage(scene, canvas, *tutorial, mode);
    // The index is the mode's own value, not the page offset, so the tutorial panels follow the
    // measuring panels in the same list.
    ui.Go_Steps[static_cast<size_t>(mode)] = page.panel->ref();
    switch (static_cast<MODE>(mode)) {
      case MODE::Tutorial_Step1:
        tutorial->gos_tutorial_step1 = MakeTask(scene, page, *tutorial, mode);
        // Distance guide copy 0 belongs to this page and copy 1 to step 4. The preview treats them
        // differently, so the indices can't be swapped freely.
        preview.distance_guides[0] = MakeDistanceGuide(scene, page.panel, "DistanceGuide", {1, 0.5f}, {-90, 0});
        break;
      case MODE::Tutorial_Step2: {
        tutorial->gos_tutorial_step2 = MakeTask(scene, page, *tutorial, mode);
        // The text starts at the timer's full value, so the page already shows the right number
        // before the first tick.
        tutorial->text_tutorial_step2_Timer =
            UiBuild::MakeText(scene, page.panel, "Timer", std::to_string(JigTutorial::TIMER_SEC_NUMBER_MAX), 260,
                              kCentre, {0, -420}, {600, 300}, platform::TextAnchor::MiddleCenter, Color::White());
        break;
      }
      case MODE::Tutorial_Step3:
        tutorial->gos_tutorial_step3 = MakeTask(scene, page, *tutorial, mode);
        PlaceNavigatorCopy(scene, page.panel, preview, 0);
        break;
      // This page combines the distance guide and the navigator, both as copy 1, which the preview
      // keeps updating whether or not the step is done.
      case MODE::Tutorial_Step4:
        tutorial->gos_tutorial_step4 = MakeTask(scene, page, *tutorial, mode);
        preview.distance_guides[1] = MakeDistanceGuide(scene, page.panel, "DistanceGuide", {1, 0.5f}, {-90, 0});
        PlaceNavigatorCopy(scene, page.panel, preview, 1);
        break;
      case MODE::Tutorial_Step6B:
        tutorial->gos_tutorial_step6 = MakeTask(scene, page, *tutorial, mode);
        // One marker starts 60 left of and 40 above its guide at the centre, with the arrow pad to
        // move it.
        tutorial->tft_tutorial_step6 = MakeExercise(scene, page.panel, *tutorial, {{{-60, 40}, {0, 0}}}, true);
        break;
      case MODE::Tutorial_Step7:
        // Two markers mirror each other and there is no arrow pad. The left one has to travel from
        // (-300, -200) to (-160, 60), which is 140 to the right and 260 up.
        tutorial->gos_tutorial_step7 = MakeTask(scene, page, *tutorial, mode);
        tutorial->tft_tutorial_step7 =
            MakeExercise(scene, page.panel, *tutorial, {{{-300, -200}, {-160, 60}}, {{300, -200}, {160, 60}}}, false);
        break;
      case MODE::Tutorial_Step8:
        tutorial->gos_tutorial_step8 = MakeTask(scene, page, *tutorial, mode);
        BuildCustomerForm(scene, page, *tutorial);
        break;
      // This page has nothing to complete, so it gets the read-only answers without a task, a done
      // line or a repeat button.
      case MODE::Tutorial_Step9:
        BuildCustomerSummary(scene, page, *tutorial);
        break;
      default:
        break;
    }
  }
  return tutorial;
}
