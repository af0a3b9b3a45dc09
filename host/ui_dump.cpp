/*
 * Reads the running scene into a flat list of elements, which serves both to find an object's
 * place on the screen and to write a JSON dump. CollectUiElements adds the canvas graphics in draw
 * order and then the measurement markers. FindOnScreen searches that whole list, while DumpUi
 * prints the entries marked as listed and adds the measured values, read from the result
 * component. The list is built anew on each call. Boxes are worked out with y up and turned to a
 * top-left origin when they are stored in an element.
 */
#include "host/ui_dump.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <string_view>

#include "app/text_language.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_walk.h"
#include "platform/ui/collider.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "scenes/flow/ui_control.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "scenes/preview/camera_preview.h"
#include "scenes/result/distance_result.h"
#include "scenes/result/jig_distance_result.h"

namespace {

using json = nlohmann::ordered_json;
using platform::SceneObject;
using platform::Vec3;

// Bounds of screen points (y up), clipped to the clip rectangle and the screen.
struct Box {
  // The limits start inside out, so the first point added sets all four, and a box without points
  // counts as empty.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void Add(float x, float y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  // Clipping against a rectangle that does not touch the box leaves x1 below x0 or y1 below y0,
  // which empty() reports.
  void Clip(float cx0, float cy0, float cx1, float cy1) {
    x0 = std::max(x0, cx0);
    y0 = std::max(y0, cy0);
    x1 = std::min(x1, cx1);
    y1 = std::min(y1, cy1);
  }
  bool empty() const { return !(x1 > x0 && y1 > y0); }
};

// The element's rectangle from screen bounds (y up) as top-left screen pixels.
void SetRect(UiElement& e, const Box& b) {
  const float h = static_cast<float>(platform::Screen::height());
  e.x = b.x0;
  // The top edge is the larger y: on a screen 2000 high, a box from y 1500 to 1700 gets y = 300
  // and height 200.
  e.y = h - b.y1;
  // A box clipped away has a negative extent; it is stored as 0, which FindOnScreen takes as off
  // the screen.
  e.width = std::max(0.0f, b.x1 - b.x0);
  e.height = std::max(0.0f, b.y1 - b.y0);
}

// The object's own rectangle is preferred; the graphic's corners stand in when it has no
// RectTransform. Taking the bounds of four corners gives a rotated element its enclosing upright
// box. With neither source the box stays empty.
Box ScreenBox(const platform::UiDrawContext& ctx, const SceneObject& object, const platform::Graphic* fallback) {
  Box box;
  cv::Point2f q[4];
  if (const platform::RectTransform* rt = platform::RectOf(&object)) {
    Vec3 w[4];
    rt->GetWorldCorners(w);
    for (int k = 0; k < 4; ++k) q[k] = ctx.ToPixels(w[k]);
  } else if (fallback) {
    fallback->PixelCorners(ctx, q);
  } else {
    return box;
  }
  for (const cv::Point2f& p : q) box.Add(p.x, p.y);
  if (ctx.clip.enabled) {
    const platform::RectInt& c = ctx.clip.rect;
    box.Clip(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.x + c.width),
             static_cast<float>(c.y + c.height));
  }
  box.Clip(0, 0, static_cast<float>(platform::Screen::width()), static_cast<float>(platform::Screen::height()));
  return box;
}

bool HasVisibleText(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return !std::isspace(c); });
}

// The localization key of a text that is a localized label; "" otherwise.
std::string KeyOf(const platform::Text& text) {
  const auto* label = text.GetComponent<TextLanguage>();
  return label ? label->KEY : std::string();
}

// The label of a button or toggle: its first shown text.
const platform::Text* LabelOf(const platform::Selectable& s) {
  return s.sceneObject().GetComponentInChildren<platform::Text>(false);
}

// True when `g` draws part of the selectable `s` (its own graphics, target, check mark,
// input texts or label), so it is not listed on its own.
bool PartOf(const platform::Graphic& g, const platform::Selectable& s) {
  if (&g.sceneObject() == &s.sceneObject()) return true;
  if (s.targetGraphic.get() == &g) return true;
  if (auto* t = dynamic_cast<const platform::Toggle*>(&s); t && t->graphic.get() == &g) return true;
  if (auto* f = dynamic_cast<const platform::InputField*>(&s)) {
    // An input field is settled here without asking LabelOf: another text beneath it is not part
    // of it and gets an entry of its own.
    return f->textComponent.get() == &g || f->placeholder.get() == &g;
  }
  return LabelOf(s) == &g;
}

// `drawn` is the graphic through which the control was first met; it serves as the source of the
// rectangle if the control has no RectTransform.
UiElement SelectableElement(const platform::Selectable& s, const platform::UiDrawContext& ctx,
                            const platform::Graphic& drawn) {
  UiElement e;
  e.object = &s.sceneObject();
  e.path = s.sceneObject().path();
  e.interactable = s.IsInteractable();
  if (auto* field = dynamic_cast<const platform::InputField*>(&s)) {
    e.type = "input";
    e.text = field->displayText();
  } else {
    e.type = "button";
    if (auto* t = dynamic_cast<const platform::Toggle*>(&s)) {
      e.type = "toggle";
      e.isToggle = true;
      e.on = t->isOn();
    }
    // Glyph count and cut are taken from a label, so an input field or a button without a text
    // keeps the defaults for them.
    if (const platform::Text* label = LabelOf(s)) {
      e.text = label->text;
      e.key = KeyOf(*label);
      e.missingGlyphs = label->missingGlyphs();
      e.cut = label->isCut();
    }
  }
  const Box box = ScreenBox(ctx, s.sceneObject(), &drawn);
  SetRect(e, box);
  // Colour plays no part here: a control whose graphics are fully transparent is listed as long as
  // its box is on the screen.
  e.listed = !box.empty();
  return e;
}

// Entries are appended in draw order, so of two elements the later one is drawn on top.
// FindOnScreen relies on this.
void CollectCanvasElements(platform::Runtime& runtime, std::vector<UiElement>& out) {
  for (auto& [canvas, camera] : platform::CanvasWalk::CanvasesInDrawOrder(runtime)) {
    platform::UiDrawContext ctx;
    ctx.canvas = canvas;
    ctx.camera = camera;
    // A control may own several graphics; this list lets it enter `out` once per canvas.
    std::vector<const platform::Selectable*> emitted;
    platform::CanvasWalk::Visit(canvas->sceneObject(), ctx,
                                [&](platform::Graphic& g, const platform::UiDrawContext& c) {
                                  if (!g.isActiveAndEnabled()) return;
                                  const SceneObject& object = g.sceneObject();
                                  // A graphic whose control is inactive or disabled skips this
                                  // block and is treated as a plain text or image.
                                  if (const auto* owner = object.GetComponentInParent<platform::Selectable>();
                                      owner && owner->isActiveAndEnabled()) {
                                    // The control takes its place in the list at the first enabled
                                    // graphic met beneath it, even when that graphic is not one of
                                    // its parts.
                                    if (std::find(emitted.begin(), emitted.end(), owner) == emitted.end()) {
                                      emitted.push_back(owner);
                                      out.push_back(SelectableElement(*owner, c, g));
                                    }
                                    if (PartOf(g, *owner)) {
                                      if (&object != &owner->sceneObject()) {
                                        // A part on an object of its own still gets an entry, so
                                        // that a script can aim at its path. It is left unlisted
                                        // because the control's entry already stands for it in the
                                        // dump.
                                        UiElement part;
                                        part.object = &object;
                                        part.path = object.path();
                                        part.type = dynamic_cast<const platform::Text*>(&g) ? "text" : "image";
                                        SetRect(part, ScreenBox(c, object, &g));
                                        part.listed = false;
                                        out.push_back(std::move(part));
                                      }
                                      return;
                                    }
                                  }
                                  // Reached by graphics without an active control above them, and
                                  // by those under a control that are not part of it, such as a
                                  // second text inside a button.
                                  UiElement e;
                                  e.object = &object;
                                  e.path = object.path();
                                  const Box box = ScreenBox(c, object, &g);
                                  SetRect(e, box);
                                  // A transparent graphic or a blank text is kept in the list but
                                  // not listed: the dump leaves it out, while FindOnScreen can
                                  // still reach it.
                                  bool visible = !box.empty() && g.color.a > 0;
                                  if (const auto* text = dynamic_cast<const platform::Text*>(&g)) {
                                    e.type = "text";
                                    e.text = text->text;
                                    e.key = KeyOf(*text);
                                    e.missingGlyphs = text->missingGlyphs();
                                    e.cut = text->isCut();
                                    visible = visible && HasVisibleText(text->text);
                                  } else {
                                    e.type = "image";
                                  }
                                  e.listed = visible;
                                  out.push_back(std::move(e));
                                });
  }
}

template <typename T>
T* FindComponent(platform::Runtime& runtime) {
  // The active scene goes before the kept one, and the first match in root order wins. The result
  // is null when neither has a match, so callers must test it.
  for (platform::Scene* scene : {&runtime.activeScene(), &runtime.keptScene()}) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      if (T* t = scene->root(i)->GetComponentInChildren<T>(true)) return t;
    }
  }
  return nullptr;
}

// Size of the captured picture the result overlay maps (0 x 0 when unknown).
void PictureSize(platform::Runtime& runtime, const DistanceResult& result, int& width, int& height) {
  // Zero is the answer when there is neither a jig result nor a preview; CollectMarkers then gives
  // its markers no picture position.
  width = height = 0;
  if (auto* jig = dynamic_cast<const JigDistanceResult*>(&result)) {
    width = jig->nScreenWidth;
    height = jig->nScreenHeight;
  } else if (const CameraPreview* preview = FindComponent<CameraPreview>(runtime)) {
    width = preview->width;
    height = preview->height;
  }
}

// Adds nothing without a result component and a main camera. Markers are placed through the
// camera, not through a canvas, so they need their own path into the list.
void CollectMarkers(platform::Runtime& runtime, std::vector<UiElement>& out) {
  const DistanceResult* result = FindComponent<DistanceResult>(runtime);
  const platform::Camera* camera = platform::Camera::main();
  if (!result || !camera) return;
  int width = 0, height = 0;
  PictureSize(runtime, *result, width, height);
  struct Role {
    const std::vector<DistanceResult::ObjectRef>* list;
    size_t index;
    const char* name;
  };
  // The index is the place in the result's list. For IrisPoint the right eye is entry 1 and the
  // left eye entry 0, the reverse of the ZigPoint lists' reading order. The order of this table is
  // the order in the dump.
  const Role roles[] = {{&result->IrisPoint, 1, "right_eye"},         {&result->IrisPoint, 0, "left_eye"},
                        {&result->ZigPointR, 0, "right_upper_outer"}, {&result->ZigPointR, 1, "right_lower_inner"},
                        {&result->ZigPointL, 0, "left_upper_outer"},  {&result->ZigPointL, 1, "left_lower_inner"}};
  const float screenH = static_cast<float>(platform::Screen::height());
  for (const Role& r : roles) {
    // The lists may be shorter than the table expects or hold empty references; such roles are
    // left out.
    if (r.index >= r.list->size()) continue;
    const SceneObject* marker = (*r.list)[r.index].get();
    if (!marker || !marker->activeInHierarchy()) continue;
    const Vec3 world = marker->worldPosition();
    const Vec3 screen = camera->WorldToScreenPoint(world);
    // A marker parked off the screen (before a capture, after a retake) is not shown.
    if (screen.x < 0 || screen.y < 0 || screen.x > platform::Screen::width() || screen.y > screenH) continue;
    UiElement e;
    e.object = marker;
    e.path = marker->path();
    e.type = "marker";
    e.role = r.name;
    Box box;
    // The box starts as a single point, so a marker without an active handle has zero width and
    // height. FindOnScreen lets markers through its size test for this reason.
    box.Add(screen.x, screen.y);
    // A drag handle's box gives the marker its rectangle and makes it interactable.
    for (const platform::BoxCollider* handle : marker->GetComponentsInChildren<platform::BoxCollider>(false)) {
      if (!handle->isActiveAndEnabled()) continue;
      e.interactable = true;
      const SceneObject& o = handle->sceneObject();
      for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
          // The corners lie half a size to either side of the centre: centre x 0 and size x 40
          // give -20 and 20. They are transformed one by one, so a turned or scaled handle still
          // gets its enclosing box. Depth is ignored.
          const Vec3 local{handle->center.x + sx * handle->size.x, handle->center.y + sy * handle->size.y,
                           handle->center.z};
          const Vec3 p = camera->WorldToScreenPoint(o.TransformPoint(local));
          box.Add(p.x, p.y);
        }
    }
    // Unlike canvas elements, this box is not clipped, so a handle reaching over the screen's edge
    // keeps its full size and x may be negative.
    e.x = box.x0;
    e.y = screenH - box.y1;
    e.width = box.x1 - box.x0;
    e.height = box.y1 - box.y0;
    if (width > 0 && height > 0) {
      e.hasPosition = true;
      // World coordinates have their origin at the picture's centre with y up; the picture's start
      // at its top left. For a picture of 1000 x 800, world (100, 50) becomes (600, 350).
      e.px = world.x + width / 2.0f;
      e.py = height / 2.0f - world.y;
    }
    out.push_back(std::move(e));
  }
}

// The mode's numeric value is the index, so the names must stay in step with UIControl::MODE. A
// value past the table, or a negative one, which turns into a huge size_t, gives null.
const char* ModeName(UIControl::MODE mode) {
  static const char* const kNames[] = {
      "Capture",         "Check",           "Detect",         "Result",         "Compare",        "Tutorial_Step0",
      "Tutorial_Step0A", "Tutorial_Step1",  "Tutorial_Step2", "Tutorial_Step3", "Tutorial_Step4", "Tutorial_Step5",
      "Tutorial_Step6A", "Tutorial_Step6B", "Tutorial_Step7", "Tutorial_Step8", "Tutorial_Step9", "Tutorial_Step10",
      "Tutorial_Step11", "Tutorial_Step12", "Tutorial_Step13"};
  const auto i = static_cast<size_t>(mode);
  return i < std::size(kNames) ? kNames[i] : nullptr;
}

// True when one of the texts is shown and holds a number (not the "--.-" of no answer).
bool ShowsNumber(const std::vector<DistanceResult::TextRef>& texts) {
  for (const DistanceResult::TextRef& t : texts) {
    if (!t || !t->isActiveAndEnabled()) continue;
    // One digit in one active text is enough: "63.5" counts and "--.-" does not.
    if (std::any_of(t->text.begin(), t->text.end(), [](unsigned char c) { return std::isdigit(c); })) return true;
  }
  return false;
}

// A value as the screen shows it, to 0.1.
json Shown(float v, bool shown) {
  // A hidden value becomes null, and so does NaN or infinity, which JSON numbers cannot express.
  if (!shown || !std::isfinite(v)) return nullptr;
  // A float 63.4 widened to double is 63.4000015..., so the tenth is taken once more in double and
  // prints as 63.4.
  return std::round(static_cast<double>(DistanceResult::RoundTenth(v)) * 10.0) / 10.0;
}

json Values(platform::Runtime& runtime) {
  static const char* const kKeys[] = {
      "distance_mm", "roll_deg",   "inclination_deg", "turn_deg",      "pd_right_mm",    "pd_left_mm",    "pd_total_mm",
      "fh_right_mm", "fh_left_mm", "box_a_right_mm",  "box_a_left_mm", "box_b_right_mm", "box_b_left_mm", "dbl_mm"};
  json values;
  // Entering the keys as null first puts the full set in each dump, in a fixed order; later
  // assignments replace the value and keep the place.
  for (const char* k : kKeys) values[k] = nullptr;
  const DistanceResult* result = FindComponent<DistanceResult>(runtime);
  if (!result) return values;
  // What the texts show decides, not the numbers held in the result, so values left there from
  // before are not reported while the screen shows none.
  const bool pdShown = ShowsNumber(result->text_PD) || ShowsNumber(result->text_RPD) || ShowsNumber(result->text_LPD);
  const bool fhShown = ShowsNumber(result->text_ROH) || ShowsNumber(result->text_LOH);
  if (!pdShown && !fhShown) return values;  // no result on screen
  const auto* jig = dynamic_cast<const JigDistanceResult*>(result);
  // A jig result must also have computed the matching step of its chain; for a plain result the
  // texts alone decide.
  const bool pd = pdShown && (!jig || jig->chain.pd.isComputed());
  const bool fh = fhShown && (!jig || jig->chain.oh.isComputed());
  values["pd_right_mm"] = Shown(result->RPD, pd);
  values["pd_left_mm"] = Shown(result->LPD, pd);
  values["pd_total_mm"] = Shown(result->correctPD, pd);
  values["fh_right_mm"] = Shown(result->ROH, fh);
  values["fh_left_mm"] = Shown(result->LOH, fh);
  // A plain result has no chain, so pose and box values stay null for it.
  if (!jig) return values;
  const MeasurementChain& c = jig->chain;
  const bool pose = c.pose.isComputed();
  // Box values count only together with a computed pose.
  const bool box = pose && c.box.isComputed();
  values["distance_mm"] = Shown(c.pose.m_fMmDistanceToTheSubject, pose);
  // The roll as the measure command gives it: the capture's levelling plus what the pose leaves.
  if (const JigDetectCameraPreview* preview = jig->cameraPreview.get(); preview && preview->leveller.isPrepared())
    values["roll_deg"] = Shown(static_cast<float>(preview->leveller.angleDegrees()) + c.pose.m_fTA, pose);
  values["inclination_deg"] = Shown(c.pose.m_fIA, pose);
  values["turn_deg"] = Shown(c.pose.m_fRA, pose);
  values["box_a_right_mm"] = Shown(c.box.SideBoxA(0), box);
  values["box_a_left_mm"] = Shown(c.box.SideBoxA(1), box);
  values["box_b_right_mm"] = Shown(c.box.SideBoxB(0), box);
  values["box_b_left_mm"] = Shown(c.box.SideBoxB(1), box);
  values["dbl_mm"] = Shown(c.box.m_fDBL, box);
  return values;
}

// Pixels to 0.1.
double Tenth(float v) {
  // Dividing in double gives the short decimal: 12.34 becomes 123, then 12.3.
  return std::round(static_cast<double>(v) * 10.0) / 10.0;
}

// True when `path` is `full` or its last names.
bool PathMatches(std::string_view full, std::string_view path) {
  if (path.empty() || full.size() < path.size()) return false;
  if (full.size() == path.size()) return full == path;
  // The tail must begin at a name: "Button" matches "Panel/Button" but not "Panel/OkButton". Equal
  // lengths were dealt with above, so there is a character before the tail to look at.
  return full.substr(full.size() - path.size()) == path && full[full.size() - path.size() - 1] == '/';
}

}  // namespace

// Markers come last and so count as lying above the canvas elements when FindOnScreen picks the
// topmost match.
std::vector<UiElement> CollectUiElements(platform::Runtime& runtime) {
  std::vector<UiElement> out;
  CollectCanvasElements(runtime, out);
  CollectMarkers(runtime, out);
  return out;
}

// Searches unlisted elements too, so a script can name a button's label or a transparent graphic.
// The centre is given in pixels from the top left; x and y are left alone when nothing matches.
bool FindOnScreen(platform::Runtime& runtime, const std::string& path, float& x, float& y) {
  const std::vector<UiElement> elements = CollectUiElements(runtime);
  const UiElement* best = nullptr;
  bool bestExact = false;
  for (const UiElement& e : elements) {
    if (!PathMatches(e.path, path)) continue;
    if (e.type != "marker" && (e.width <= 0 || e.height <= 0)) continue;  // off screen or clipped away
    const bool exact = e.path == path;
    // Among equal matches the later one replaces the earlier; a shortened match never replaces an
    // exact one. For "A/OK", an element "A/OK" stays chosen although "B/A/OK" follows it.
    if (!best || exact || !bestExact) {  // the topmost, an exact path before a shortened one
      best = &e;
      bestExact = exact;
    }
  }
  if (!best) return false;
  x = best->x + best->width / 2;
  y = best->y + best->height / 2;
  return true;
}

json DumpUi(platform::Runtime& runtime, int frame) {
  json doc;
  doc["scene"] = runtime.activeScene().name();
  doc["frame"] = frame;
  const UIControl* ui = FindComponent<UIControl>(runtime);
  const char* mode = ui ? ModeName(ui->currentMode) : nullptr;
  // The mode is null when there is no UIControl or its mode has no name in the table.
  doc["mode"] = mode ? json(mode) : json(nullptr);
  json elements = json::array();
  for (const UiElement& e : CollectUiElements(runtime)) {
    if (!e.listed) continue;
    json item;
    item["path"] = e.path;
    item["type"] = e.type;
    item["text"] = e.text;
    if (!e.key.empty()) item["key"] = e.key;
    // A negative count means there is no glyph information, so "cut", which is set along with it,
    // is left out too.
    if (e.missingGlyphs >= 0) {
      item["missing_glyphs"] = e.missingGlyphs;
      item["cut"] = e.cut;
    }
    item["rect"] = {Tenth(e.x), Tenth(e.y), Tenth(e.width), Tenth(e.height)};
    item["interactable"] = e.interactable;
    if (e.isToggle) item["on"] = e.on;
    if (!e.role.empty()) {
      item["role"] = e.role;
      // Markers alone carry a role. Their position is null while the picture's size is unknown,
      // which keeps it apart from a real position at 0, 0.
      item["position"] = e.hasPosition ? json{Tenth(e.px), Tenth(e.py)} : json(nullptr);
    }
    elements.push_back(std::move(item));
  }
  doc["elements"] = std::move(elements);
  doc["values"] = Values(runtime);
  return doc;
}

bool WriteScreenPng(const std::string& file) {
  // The picture is encoded before the file is opened, so a failed encoding does not truncate an
  // existing file.
  const std::vector<std::uint8_t> png = platform::Screen::image().EncodeToPNG();
  if (png.empty()) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A failed open or write leaves the stream in a failed state, so this one test after the flush
  // covers them as well.
  return static_cast<bool>(out.flush());
}

bool WriteUiDump(platform::Runtime& runtime, int frame, const std::string& file, std::string& error) {
  // One element a line, so dumps read and compare line by line.
  const json doc = DumpUi(runtime, frame);
  // The outer layout is put together by hand, as dump() would give either a single line or full
  // indentation. Keys sit two spaces in and elements four, with each separator written before its
  // item so that no comma trails.
  std::string text = "{";
  const char* separator = "\n  ";
  for (const auto& [key, value] : doc.items()) {
    text += separator + json(key).dump() + ": ";
    separator = ",\n  ";
    // An empty element list goes this way too and prints as [] on its key's line.
    if (key != "elements" || value.empty()) {
      text += value.dump();
      continue;
    }
    text += "[";
    const char* itemSeparator = "\n    ";
    for (const json& item : value) {
      text += itemSeparator + item.dump();
      itemSeparator = ",\n    ";
    }
    text += "\n  ]";
  }
  text += "\n}\n";
  std::ofstream out(file, std::ios::trunc);
  out << text;
  // Flushing first brings out errors that buffering would hide until the stream is closed, when no
  // one could report them.
  if (!out.flush()) {
    error = "cannot write the UI dump " + file;
    return false;
  }
  return true;
}
