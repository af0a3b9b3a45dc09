/*
 * Builds the widget tree of the lens try-on and connects its buttons to the screen flow, the
 * catalog, the filter popup and the snapshot keeper. BuildLensTryOnView runs the steps in order:
 * hidden templates first, then the slot strip, the button row and the lens panel, then the popup,
 * and last the Compare panel. Steps store their objects in fields of those components and later
 * steps read some of them back, so the order matters. Click handlers that call a component hold a
 * Ref and test it first, so a press does nothing when the Ref is empty. Slot number i means the
 * same snapshot throughout.
 */
#include "scenes/panels/build_lens_tryon.h"

#include <opencv2/imgproc.hpp>

#include <functional>
#include <memory>
#include <string>

#include "app/label_build.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/flow/ui_control.h"
#include "scenes/lens/lens_panel_active.h"
#include "scenes/lens/lens_sort_popup.h"
#include "scenes/lens/load_db.h"
#include "scenes/lens/load_db_img.h"
#include "scenes/lens/popup_buttons.h"
#include "scenes/slots/screenshot_save.h"
#include "scenes/widgets/bottom_color_ui.h"
#include "scenes/widgets/button_i_pointer.h"
#include "scenes/widgets/buttons_click.h"
#include "scenes/widgets/check_zoom_image.h"
#include "scenes/widgets/display_factor.h"

namespace {

using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
namespace UiBuild = platform::UiBuild;

const Vec2 kCentre{0.5f, 0.5f};
const Color kPanel(0.08f, 0.09f, 0.12f, 0.85f);
const Color kAccent(58 / 255.f, 165 / 255.f, 253 / 255.f, 1);
// Multiplied into a button's colour: the three colour channels drop to 0.75 while the factor 1
// keeps alpha, so a see-through button stays as see-through when pressed.
const Color kPressed(0.75f, 0.75f, 0.75f, 1);

// A button whose click runs `action`; labelled by a localization key.
platform::Button* Action(platform::Scene& scene, SceneObject* parent, const std::string& name, const std::string& key,
                         Vec2 anchor, Vec2 position, Vec2 size, std::function<void()> action,
                         Color background = Color::White(), int fontSize = 34) {
  platform::Button* b = LabelBuild::MakeButton(scene, parent, name, key, anchor, position, size, background, fontSize);
  b->onClick.AddListener(std::move(action));
  return b;
}

// Press-state skin: the button's image darkens while pressed.
void PressSkin(platform::Button* button) {
  auto* skin = button->sceneObject().AddComponent<ButtonIPointer>();
  skin->image = button->sceneObject().GetComponent<platform::Image>();
  // The normal colour is read from the image at this moment, so the background has to be set
  // before this call; a button without an image falls back to white.
  const Color normal = skin->image ? skin->image->color : Color::White();
  skin->colors_image = {normal, normal * kPressed};
}

// Rect anchored and pivoted at the same point of its parent.
SceneObject* Pinned(platform::Scene& scene, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                    Vec2 size) {
  SceneObject* o = UiBuild::MakeRect(scene, parent, name, anchor, position, size);
  // The third argument is the pivot. With it equal to the anchor, position 0 lies flush with the
  // parent's edge: anchor {0.5, 1} at y -160 puts the top edge 160 px below the parent's top.
  o->GetComponent<platform::RectTransform>()->Set(anchor, anchor, anchor, position, size);
  return o;
}

// A mode panel of the flow stretched over the whole canvas.
SceneObject* FullScreen(const Ref<SceneObject>& step) {
  auto* rect = step->GetComponent<platform::RectTransform>();
  // Anchors at opposite corners with zero offset and size make the panel follow the canvas at any
  // size. The step must already be set and carry a RectTransform.
  rect->Set({0, 0}, {1, 1}, kCentre, {0, 0}, {0, 0});
  return step.get();
}

// Layout is a platform layout group with spacing, expansion and alignment fields, such as
// HorizontalLayoutGroup. The row stands on its parent's bottom edge, and with expansion off its
// children gather in the middle instead of being spread over the whole width.
template <class Layout>
Layout* Row(platform::Scene& scene, SceneObject* parent, const std::string& name, Vec2 position, Vec2 size,
            float spacing) {
  SceneObject* row = Pinned(scene, parent, name, {0.5f, 0}, position, size);
  auto* layout = row->AddComponent<Layout>();
  layout->spacing = spacing;
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  layout->childAlignment = platform::TextAnchor::MiddleCenter;
  return layout;
}

// Templates the catalog browser and the popup copy: under an inactive root, never shown.
struct Templates {
  SceneObject* swatch = nullptr;
  SceneObject* brandButton = nullptr;
  SceneObject* colorButton = nullptr;
};

Templates BuildTemplates(platform::Scene& scene, SceneObject* canvas) {
  SceneObject* root = UiBuild::MakeRect(scene, canvas, "TryOnTemplates", kCentre, {0, 0}, {10, 10});
  // The root is switched off before any template goes in. The templates' own active flags are left
  // alone, so only the parent hides them.
  root->SetActive(false);
  Templates t;
  t.swatch = UiBuild::MakeRect(scene, root, "Swatch", kCentre, {0, 0}, {70, 70});
  auto* swatch = t.swatch->AddComponent<BottomColorUI>();
  t.swatch->AddComponent<platform::Image>()->color = Color::White();
  swatch->img_Logo = UiBuild::MakeImage(scene, t.swatch, "Logo", kCentre, {0, 0}, {58, 58});
  swatch->_button = t.swatch->AddComponent<platform::Button>();

  t.brandButton = UiBuild::MakeRect(scene, root, "PopupBrand", kCentre, {0, 0}, {420, 90});
  t.brandButton->AddComponent<platform::Image>()->color = Color::White();
  auto* brand = t.brandButton->AddComponent<PopupBrandButton>();
  brand->img_RadioButton = UiBuild::MakeImage(scene, t.brandButton, "Radio", {0, 0.5f}, {45, 0}, {44, 44});
  brand->img_Logo = UiBuild::MakeImage(scene, t.brandButton, "Logo", kCentre, {30, 0}, {290, 70});
  brand->_button = t.brandButton->AddComponent<platform::Button>();

  t.colorButton = UiBuild::MakeRect(scene, root, "PopupColor", kCentre, {0, 0}, {420, 90});
  t.colorButton->AddComponent<platform::Image>()->color = Color::White();
  auto* colour = t.colorButton->AddComponent<PopupColorButton>();
  colour->img_Logo = UiBuild::MakeImage(scene, t.colorButton, "Logo", {0, 0.5f}, {50, 0}, {60, 60});
  colour->_text = UiBuild::MakeText(scene, t.colorButton, "Text", "", 36, kCentre, {40, 0}, {300, 80},
                                    platform::TextAnchor::MiddleLeft, Color::Black());
  colour->_button = t.colorButton->AddComponent<platform::Button>();
  return t;
}

// The catalog browser in the lens panel: header, grid, colour swatches and brand bar.
platform::SceneObject* BuildLensPanel(platform::Scene& scene, SceneObject* resultPanel, UIControl& ui, LoadDB& db,
                                      const Templates& templates, LensTryOnObjects& made) {
  Ref<UIControl> flow(&ui);
  Ref<LoadDB> catalog(&db);
  // At y -650 the 800 px panel shows just its top 150 px, the height of the header, so the handle
  // and buttons can be reached while it is down. From the bottom up it holds the brand bar (20 to
  // 130), the colour bar (150 to 240), the grid view (250 to 640) and the header (650 to 800).
  SceneObject* panel = Pinned(scene, resultPanel, "LensPanel", {0.5f, 0}, {0, -650}, {1080, 800});
  panel->AddComponent<platform::Image>()->color = kPanel;
  // Stored in the flow first, since the slide component below and BuildLensTryOnView read the
  // panel from there.
  ui.RT_Lenspanel = panel->GetComponent<platform::RectTransform>();

  // Header: the slide handle, the panel toggle, the filter and the line-up choice.
  SceneObject* header = Pinned(scene, panel, "Header", {0.5f, 1}, {0, 0}, {1080, 150});
  auto* slide = header->AddComponent<LensPanelActive>();
  slide->panel = ui.RT_Lenspanel;
  Ref<LensPanelActive> slideRef(slide);
  Action(
      scene, header, "[BTN] LensHandle", "BTN_LENS_HANDLE", {0.5f, 1}, {0, -30}, {220, 44},
      [slideRef] {
        if (slideRef) slideRef->PanelActive();
      },
      Color(1, 1, 1, 0.4f), 24);
  Action(scene, header, "[BTN] Lens", "BTN_LENS_PANEL", {0, 0.5f}, {110, -20}, {190, 80}, [flow] {
    if (flow) flow->LensPanelShow();
  });
  // The click is empty here because the popup does not exist yet. BuildLensTryOnView adds the
  // opening listener to the object this method returns.
  platform::Button* filter = Action(
      scene, header, "[BTN] Filter", "BTN_LENS_FILTER", {1, 0.5f}, {-110, -20}, {190, 80}, [] {}, kAccent);
  platform::Text* title = UiBuild::MakeText(scene, header, "Text_Title_Brand", "", 34, kCentre, {-40, -20}, {300, 70},
                                            platform::TextAnchor::MiddleCenter, Color::White());
  platform::Text* title1 = UiBuild::MakeText(scene, header, "Text_Title_Brand1", "", 24, kCentre, {-40, -65}, {300, 36},
                                             platform::TextAnchor::MiddleCenter, Color(1, 1, 1, 0.7f));
  platform::Image* titleColor = UiBuild::MakeImage(scene, header, "Image_Title_Color", kCentre, {150, -20}, {50, 50});
  db.Text_Title_Brand = title;
  db.Text_Title_Brand1 = title1;
  db.Image_Title_Color = titleColor;

  // The line-up toggle shows the line-ups of "Lindova" and clears the colour choice.
  platform::Toggle* lineUps = LabelBuild::MakeToggle(scene, header, "Toggle_LineUp", "TOGGLE_LINE_UP", {1, 0.5f},
                                                     {-330, -20}, {220, 80}, nullptr, false, 28);
  // Stands 820 px above the bottom, 20 px clear of the 800 px lens panel when that is fully up.
  // Four 75 px buttons, three gaps of 10 and 20 of padding need 350 of its 360 px.
  SceneObject* list = Pinned(scene, resultPanel, "LineUpList", {1, 0}, {-20, 820}, {260, 360});
  list->AddComponent<platform::Image>()->color = kPanel;
  auto* listLayout = list->AddComponent<platform::VerticalLayoutGroup>();
  listLayout->spacing = 10;
  listLayout->padding = {10, 10, 10, 10};
  listLayout->childForceExpandHeight = false;
  for (const char* line : {"ALL", "Daily", "Monthly", "Natural"}) {
    const std::string name = line;
    // The text is a plain word, not a localization key: the same word is the label and the
    // argument to the catalog, so changing one changes the other.
    platform::Button* b = UiBuild::MakeButton(scene, list, std::string("LineUp_") + line, name, kCentre, {0, 0},
                                              {240, 75}, Color::White(), 30);
    b->onClick.AddListener([catalog, name] {
      if (catalog) catalog->Lindova_Choice_Brand(name);
    });
  }
  auto* clicked = lineUps->sceneObject().AddComponent<ButtonsClick>();
  clicked->OBJ_Clicked = list->ref();
  clicked->loaddb = &db;
  clicked->String_fn = "BottomMenu_Change_Brand";
  Ref<ButtonsClick> clickedRef(clicked);
  // The new value is ignored: Clicked runs on each change, whether the toggle went on or off.
  lineUps->onValueChanged.AddListener([clickedRef](bool) {
    if (clickedRef) clickedRef->Clicked();
  });

  // Grid of the catalog's lenses in a scroll view.
  // A light ground: the catalog writes the lens names in black.
  SceneObject* view = Pinned(scene, panel, "LensGridView", {0.5f, 1}, {0, -160}, {1060, 390});
  view->AddComponent<platform::Image>()->color = Color(0.93f, 0.94f, 0.96f, 1);
  view->AddComponent<platform::RectMask2D>();
  auto* scroll = view->AddComponent<platform::ScrollRect>();
  scroll->horizontal = false;
  SceneObject* content = Pinned(scene, view, "LensGrid", {0.5f, 1}, {0, 0}, {1060, 390});
  auto* grid = content->AddComponent<platform::GridLayoutGroup>();
  // Across, 1060 less 80 of padding leaves 980 px. Four columns need 4 x 150 + 3 x 60 = 780 and a
  // fifth would need 990, so four fit.
  grid->cellSize = {150, 150};
  grid->spacing = {60, 80};
  grid->padding = {40, 40, 30, 100};
  // The height follows the rows: three rows need 30 + 3 x 150 + 2 x 80 + 100 = 740 px, of which
  // the view shows 390. The content is pinned at its top, so it grows downwards.
  content->AddComponent<platform::ContentSizeFitter>()->verticalFit =
      platform::ContentSizeFitter::FitMode::PreferredSize;
  scroll->content = content->GetComponent<platform::RectTransform>();
  auto* img = content->AddComponent<LoadDBimg>();
  img->_loadDB = &db;
  img->str_brandName = "Catalog";
  img->targetOBJ = &ui;
  img->ColorTemplate = templates.swatch->ref();
  img->go_Color =
      Row<platform::HorizontalLayoutGroup>(scene, panel, "ColorBar", {0, 150}, {1060, 90}, 16)->sceneObject().ref();
  img->Parent_Btn =
      Row<platform::HorizontalLayoutGroup>(scene, panel, "BrandBar", {0, 20}, {1060, 110}, 10)->sceneObject().ref();
  // Closes the loop: the builder already has the catalog in _loadDB, and now the catalog can reach
  // the builder.
  db._LoadContactLens = img;
  made.grid = img;
  return &filter->sceneObject();
}

// The filter popup: brand, colour and diameter pages with "Next"; its component sits in the
// Result panel, so it opens when the try-on first shows.
LensSortPopup* BuildFilterPopup(platform::Scene& scene, SceneObject* resultPanel, LoadDB& db,
                                const Templates& templates) {
  SceneObject* canvas = UiBuild::MakeCanvas(scene, "Canvas_LensPopup", {1080, 1920}, 10);
  auto* factor = canvas->AddComponent<DisplayFactorCustom>();
  factor->fCustomHeight = 1920;
  factor->bApplyUpdate = true;
  SceneObject* popup = UiBuild::MakeStretched(scene, canvas, "LensSortPopup");
  popup->AddComponent<platform::Image>()->color = Color(0, 0, 0, 0.6f);
  SceneObject* box = UiBuild::MakeRect(scene, popup, "Box", kCentre, {0, 0}, {900, 1200});
  box->AddComponent<platform::Image>()->color = Color(0.95f, 0.95f, 0.97f, 1);

  // The control is not a child of the popup it opens, so switching the popup off, as is done at
  // the end here, does not switch off the control.
  auto* sort = scene.CreateObject("LensSortPopupControl", resultPanel)->AddComponent<LensSortPopup>();
  sort->go_Popup = popup->ref();
  sort->_LoadDB = &db;
  sort->BrandTemplate = templates.brandButton->ref();
  sort->ColorTemplate = templates.colorButton->ref();
  db._LensSortPopup = sort;

  // The two Ref pointers lead to fields of the popup component, so one loop can fill all six of
  // them.
  struct Page {
    const char* name;
    const char* title;
    Ref<SceneObject>* page;
    Ref<SceneObject>* container;
  };
  for (const Page& p : {Page{"Page_Brand", "TITLE_LENS_BRAND", &sort->go_Parent_Brand, &sort->go_Brand},
                        Page{"Page_Color", "TITLE_LENS_COLOR", &sort->go_Parent_Color, &sort->go_Color},
                        Page{"Page_Diameter", "TITLE_LENS_DIAMETER", &sort->go_Parent_Diameter, &sort->go_Diameter}}) {
    // The pages cover the same area of the box and leave its lowest 160 px free for the Next
    // button, which reaches from 35 to 145.
    SceneObject* page = UiBuild::MakeStretched(scene, box, p.name, {0, 160}, {0, 0});
    LabelBuild::MakeLabel(scene, page, "Title", p.title, 48, {0.5f, 1}, {0, -70}, {860, 90});
    SceneObject* buttons = Pinned(scene, page, "Buttons", {0.5f, 1}, {0, -140}, {860, 860});
    // Rows stack from the top without being stretched: eight rows of 90 px with seven gaps of 14
    // take 818 of the 860 px.
    auto* layout = buttons->AddComponent<platform::VerticalLayoutGroup>();
    layout->spacing = 14;
    layout->childForceExpandHeight = false;
    layout->childForceExpandWidth = false;
    layout->childAlignment = platform::TextAnchor::UpperCenter;
    *p.page = page->ref();
    *p.container = buttons->ref();
  }
  // The diameter radio buttons: a choice that filters nothing.
  Ref<LensSortPopup> sortRef(sort);
  const char* diameters[3] = {"LABEL_DIAMETER_140", "LABEL_DIAMETER_142", "LABEL_DIAMETER_145"};
  for (int i = 0; i < 3; ++i) {
    SceneObject* button =
        UiBuild::MakeRect(scene, sort->go_Diameter.get(), "Diameter" + std::to_string(i), kCentre, {0, 0}, {420, 90});
    button->AddComponent<platform::Image>()->color = Color::White();
    button->AddComponent<PopupBrandDiameter>()->img_RadioButton =
        UiBuild::MakeImage(scene, button, "Radio", {0, 0.5f}, {45, 0}, {44, 44});
    LabelBuild::MakeLabel(scene, button, "Text", diameters[i], 36, kCentre, {40, 0}, {300, 80});
    // The index is copied into the handler, so each button reports its own number, the same one it
    // has in copyObj_Diameter below.
    button->AddComponent<platform::Button>()->onClick.AddListener([sortRef, i] {
      if (sortRef) sortRef->Onclick_Diameter(i);
    });
    sort->copyObj_Diameter[static_cast<size_t>(i)] = button->ref();
  }
  // Radio marks: an empty ring and a filled dot.
  cv::Mat off(44, 44, CV_8UC4, cv::Scalar(0, 0, 0, 0)), on;
  cv::circle(off, {22, 22}, 19, cv::Scalar(90, 90, 90, 255), 3, cv::LINE_AA);
  // The clone copies the pixels. A plain assignment of a cv::Mat shares them, and the dot drawn
  // next would then appear in the empty ring as well.
  on = off.clone();
  // The values are those of kAccent (58, 165, 253) in OpenCV's blue, green, red order. The dot's
  // radius of 11 leaves a gap to the ring, whose inner edge is at 17.5.
  cv::circle(on, {22, 22}, 11, cv::Scalar(253, 165, 58, 255), cv::FILLED, cv::LINE_AA);
  sort->spr_Radio = {platform::Sprite::Create(platform::Texture::FromMat(off, true)),
                     platform::Sprite::Create(platform::Texture::FromMat(on, true))};
  platform::Button* next = Action(
      scene, box, "[BTN] Next", "BTN_NEXT", {0.5f, 0}, {0, 90}, {400, 110},
      [sortRef] {
        if (sortRef) sortRef->OnClick_Next();
      },
      kAccent, 44);
  PressSkin(next);
  popup->SetActive(false);
  return sort;
}

// Snapshot slots in a strip that slides down from the top.
void BuildSlots(platform::Scene& scene, SceneObject* resultPanel, UIControl& ui, ScreenshotSave& slots,
                LensTryOnObjects& made) {
  // Pinned by its top edge and raised by its own height of 235, the strip starts just above the
  // screen. At y 0 it is fully in view.
  SceneObject* strip = Pinned(scene, resultPanel, "SlotPanel", {0.5f, 1}, {0, 235}, {1080, 235});
  strip->AddComponent<platform::Image>()->color = kPanel;
  ui.RT_Comparepanel = strip->GetComponent<platform::RectTransform>();
  made.slotPanel = strip;
  Ref<ScreenshotSave> keeper(&slots);
  for (int i = 0; i < kSnapshotSlots; ++i) {
    const std::string n = std::to_string(i);
    // Cells are 250 px wide at a step of 265, so the last one spans 815 to 1065 of the 1080 px
    // strip.
    SceneObject* cell =
        Pinned(scene, strip, "Slot" + n, {0, 0.5f}, {20.0f + 265.0f * static_cast<float>(i), 0}, {250, 215});
    platform::Button* save = Action(
        scene, cell, "[BTN] SlotSave" + n, "BTN_SLOT_SAVE", {1, 1}, {-30, -30}, {60, 60},
        [keeper, i] {
          if (keeper) keeper->ClickScreenShot(i);
        },
        kAccent, 40);
    PressSkin(save);
    SceneObject* frame = Pinned(scene, cell, "SlotFrame" + n, {0, 0.5f}, {5, 0}, {180, 205});
    frame->AddComponent<platform::Image>()->color = Color(1, 1, 1, 0.25f);
    platform::Image* favourite = UiBuild::MakeImage(scene, frame, "Favorite" + n, kCentre, {0, 0}, {150, 150});
    favourite->sceneObject().AddComponent<platform::Button>()->onClick.AddListener([keeper, i] {
      if (keeper) keeper->ButtonClicked(i);
    });
    Action(
        scene, frame, "[BTN] SlotErase" + n, "BTN_SLOT_ERASE", {1, 0}, {-25, 25}, {50, 50},
        [keeper, i] {
          if (keeper) keeper->EraseSlotImages(i);
        },
        Color(0.9f, 0.3f, 0.3f, 1), 30);
    // Starts hidden, so a cell first shows just its save button. The picture and the erase button
    // are children of the frame and come and go with it.
    frame->SetActive(false);
    // Appended in loop order, so position i in both lists belongs to slot i, the number the
    // handlers pass on.
    slots.FavoritesImages.push_back(favourite);
    // Each slot gets a material of its own; with a shared one, a texture set for one slot would
    // show in all four.
    slots.SaveMat.push_back(std::make_shared<platform::Material>("Unlit/Texture"));
  }
}

// The try-on's buttons under the slot strip and below the settings button (y 242..338); Back
// runs `back`.
constexpr float kTryOnRowY = -400;
void BuildTryOnButtons(platform::Scene& scene, SceneObject* resultPanel, UIControl& ui, std::function<void()> back) {
  Ref<UIControl> flow(&ui);
  Action(scene, resultPanel, "[BTN] Back", "BTN_BACK", {0.5f, 1}, {-450, kTryOnRowY}, {165, 90}, std::move(back));
  struct Step {
    const char* name;
    const char* key;
    void (UIControl::*op)();
  };
  const Step steps[] = {{"[BTN] Slots", "BTN_SLOTS", &UIControl::ComparePanelShow},
                        {"[BTN] Compare", "BTN_COMPARE", &UIControl::CameraCompare},
                        {"[BTN] Day", "BTN_DAY", &UIControl::SetLight_Day},
                        {"[BTN] Night", "BTN_NIGHT", &UIControl::SetLight_Night},
                        {"[BTN] Home", "BTN_HOME", &UIControl::Home}};
  // Back sits at -450 and these five follow at -270, -90, 90, 270 and 450. The step of 180 leaves
  // 15 px between buttons, and the last ends at 532.5 of the 540 px half-width.
  float x = -270;
  for (const Step& s : steps) {
    // The handler keeps a copy of the member pointer. Holding a reference to s would tie it to the
    // local table, which is gone when this method returns.
    auto op = s.op;
    Action(scene, resultPanel, s.name, s.key, {0.5f, 1}, {x, kTryOnRowY}, {165, 90}, [flow, op] {
      if (flow) (flow.get()->*op)();
    });
    x += 180;
  }
}

// The Compare panel: the four snapshots, each opening its enlarged view, and sharing.
void BuildComparePanel(platform::Scene& scene, SceneObject* comparePanel, UIControl& ui, ScreenshotSave& slots) {
  Ref<UIControl> flow(&ui);
  Ref<ScreenshotSave> keeper(&slots);
  comparePanel->AddComponent<platform::Image>()->color = Color(0.05f, 0.05f, 0.07f, 1);
  // Two by two in the screen's proportions, below the settings button (down to 338 px).
  for (int i = 0; i < kSnapshotSlots; ++i) {
    // Slots 0 and 1 form the upper row, 2 and 3 the lower one, with even numbers on the left: slot
    // 2 lands at {-222, -545}. The columns are 16 px apart and the rows 14.
    const float x = i % 2 == 0 ? -222.0f : 222.0f;
    const float y = i < 2 ? 230.0f : -545.0f;
    platform::Image* image = UiBuild::MakeImage(scene, comparePanel, "CompareSlot" + std::to_string(i), kCentre, {x, y},
                                                {428, 761}, Color::White());
    auto* button = image->sceneObject().AddComponent<platform::Button>();
    button->onClick.AddListener([flow, i] {
      if (flow) flow->ShowCompareZoom(i);
    });
    auto* check = image->sceneObject().AddComponent<CheckZoomImage>();
    check->CS_UIControl = &ui;
    check->SlotImageButton = button;
    check->SlotImage = image;
    check->SlotNum = i;
    slots.ComparesImages.push_back(image);
  }
  // A second loop, so that the enlarged views come after all four small ones and lie over them.
  // The options and buttons built further down lie over the views in turn.
  for (int i = 0; i < kSnapshotSlots; ++i) {
    platform::Image* zoom = UiBuild::MakeImage(scene, comparePanel, "CompareZoom" + std::to_string(i), kCentre, {0, 0},
                                               {1080, 1920}, Color::White());
    zoom->sceneObject().SetActive(false);
    // Both lists take view i at position i, so the flow and the slot keeper refer to a view by the
    // same number.
    ui.GO_Compare_Zoom.push_back(zoom->sceneObject().ref());
    slots.ComparesZoomImages.push_back(zoom);
  }
  SceneObject* options = Pinned(scene, comparePanel, "CompareZoomOptions", {0.5f, 0}, {0, 40}, {1080, 130});
  struct Step {
    const char* name;
    const char* key;
    float x;
    void (UIControl::*op)();
  };
  for (const Step& s : {Step{"[BTN] ZoomPrev", "BTN_PREVIOUS", -330, &UIControl::Slide_Minus_CompareZoom},
                        Step{"[BTN] ZoomClose", "BTN_CLOSE", 0, &UIControl::HideCompareZoom},
                        Step{"[BTN] ZoomNext", "BTN_NEXT", 330, &UIControl::Slide_plus_CompareZoom}}) {
    auto op = s.op;
    Action(scene, options, s.name, s.key, kCentre, {s.x, 0}, {260, 110}, [flow, op] {
      if (flow) (flow.get()->*op)();
    });
  }
  options->SetActive(false);
  ui.GO_Compare_zoom_options = options->ref();

  // Back to the try-on, and the view shared or kept as "shared img.png".
  Action(scene, comparePanel, "[BTN] CompareBack", "BTN_BACK", {0, 1}, {120, -60}, {200, 90}, [flow] {
    if (flow) flow->CameraResult();
  });
  platform::Button* share =
      Action(scene, comparePanel, "[BTN] Share", "BTN_SHARE", {1, 1}, {-120, -60}, {200, 90}, [keeper] {
        if (keeper) keeper->TakeSSAndShare();
      });
  Action(scene, comparePanel, "[BTN] Keep", "BTN_KEEP", {1, 1}, {-340, -60}, {200, 90}, [keeper] {
    if (keeper) keeper->TakeSSAndSave();
  });
  slots.target = share->sceneObject().ref();
  platform::Image* preview = UiBuild::MakeImage(scene, comparePanel, "SharePreview", {1, 1}, {-560, -60}, {50, 90});
  preview->raycastTarget = false;
  slots.ShareImage = preview;
}

}  // namespace

// Uses step 3 of the flow, stretched over the canvas, as the view. Go_Steps needs at least five
// entries, since BuildLensTryOnView goes on to use index 4.
LensTryOnObjects BuildLensTryOn(platform::Scene& scene, SceneObject* canvas, UIControl& ui, IrisDetector& detector,
                                platform::Camera& mainCamera) {
  Ref<UIControl> flow(&ui);
  return BuildLensTryOnView(scene, canvas, ui, detector, mainCamera, FullScreen(ui.Go_Steps[3]), [flow] {
    if (flow) flow->BacktoDetection();
  });
}

// The view is used as it is given, without being stretched here, while the Compare step is
// stretched. The Back action is moved into its button, so it cannot be used again further down.
LensTryOnObjects BuildLensTryOnView(platform::Scene& scene, SceneObject* canvas, UIControl& ui, IrisDetector& detector,
                                    platform::Camera& mainCamera, SceneObject* resultPanel,
                                    std::function<void()> back) {
  LensTryOnObjects made;
  made.view = resultPanel;
  SceneObject* comparePanel = FullScreen(ui.Go_Steps[4]);
  made.comparePanel = comparePanel;

  // The catalog opens with the scene; its views live in the Result panel.
  auto* db = scene.CreateObject("LensCatalog")->AddComponent<LoadDB>();
  made.catalog = db;
  const Templates templates = BuildTemplates(scene, canvas);
  // It sits on the flow's object, outside both panels that use it, so hiding one of them does not
  // switch it off.
  auto* slots = ui.sceneObject().AddComponent<ScreenshotSave>();
  slots->camera = &mainCamera;
  slots->Sharecamera = &mainCamera;
  slots->targetOBJ = ui.sceneObject().ref();
  made.slots = slots;

  BuildSlots(scene, resultPanel, ui, *slots, made);
  BuildTryOnButtons(scene, resultPanel, ui, std::move(back));
  SceneObject* filter = BuildLensPanel(scene, resultPanel, ui, *db, templates, made);
  // BuildLensPanel has just set RT_Lenspanel, so this must come after it. Without a panel the
  // pointer stays null and the detector gets an empty Ref at the end.
  made.lensPanel = ui.RT_Lenspanel ? &ui.RT_Lenspanel->sceneObject() : nullptr;
  made.popup = BuildFilterPopup(scene, resultPanel, *db, templates);
  Ref<LensSortPopup> sortRef(made.popup);
  if (filter)
    filter->GetComponent<platform::Button>()->onClick.AddListener([sortRef] {
      if (sortRef) sortRef->OpenPopup_Init();
    });
  BuildComparePanel(scene, comparePanel, ui, *slots);

  // The lens panel belongs to a captured picture: the detection controller shows it.
  detector.goLensListPanel = made.lensPanel ? made.lensPanel->ref() : Ref<SceneObject>();
  return made;
}
