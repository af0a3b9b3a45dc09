/*
 * Builds elements in small steps: MakeRect or MakeStretched creates the object and its rectangle,
 * MakeImage, MakeText and StretchedText add one graphic to it, and the button, toggle and input
 * field helpers put a control on top. Those three place the control on the background image's
 * object, hang the other parts below it as children and link the parts to the control.
 */
#include "platform/ui/ui_build.h"

#include "platform/runtime/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace UiBuild {

SceneObject* MakeCanvas(Scene& scene, const std::string& name, Vec2 reference, int sortingOrder) {
  SceneObject* o = scene.CreateObject(name);
  o->AddComponent<RectTransform>();
  o->AddComponent<CanvasScaler>()->referenceResolution = reference;
  o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return o;
}

SceneObject* MakeRect(Scene& scene, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                      Vec2 size) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->AddComponent<RectTransform>()->Set(anchor, anchor, {0.5f, 0.5f}, position, size);
  return o;
}

SceneObject* MakeStretched(Scene& scene, SceneObject* parent, const std::string& name, Vec2 insetMin, Vec2 insetMax) {
  SceneObject* o = scene.CreateObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  // Anchors at opposite corners with zero size first fill the parent; the two offsets then pull
  // the edges in.
  rt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  rt->SetOffsetMin(insetMin);
  // The upper right offset is negated because insets count inwards: insets of {16, 4} at both
  // corners shrink a 700 x 100 area to 668 x 92.
  rt->SetOffsetMax({-insetMax.x, -insetMax.y});
  return o;
}

Image* MakeImage(Scene& scene, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
                 Color color, SpritePtr sprite) {
  auto* image = MakeRect(scene, parent, name, anchor, position, size)->AddComponent<Image>();
  image->color = color;
  image->sprite = std::move(sprite);
  return image;
}

Text* MakeText(Scene& scene, SceneObject* parent, const std::string& name, const std::string& text, int fontSize,
               Vec2 anchor, Vec2 position, Vec2 size, TextAnchor alignment, Color color) {
  auto* t = MakeRect(scene, parent, name, anchor, position, size)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

namespace {

// Uses one inset for both corners, so the text keeps equal margins left and right, and equal ones
// above and below.
Text* StretchedText(Scene& scene, SceneObject* parent, const std::string& name, const std::string& text, int fontSize,
                    TextAnchor alignment, Color color, Vec2 inset) {
  auto* t = MakeStretched(scene, parent, name, inset, inset)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

}  // namespace

Button* MakeButton(Scene& scene, SceneObject* parent, const std::string& name, const std::string& label, Vec2 anchor,
                   Vec2 position, Vec2 size, Color background, int fontSize) {
  Image* image = MakeImage(scene, parent, name, anchor, position, size, background);
  SceneObject* o = &image->sceneObject();
  // The label takes no hits, leaving them to the background image that shares the button's object.
  StretchedText(scene, o, "Text", label, fontSize, TextAnchor::MiddleCenter, Color::Black(), {0, 0});
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = image;
  return button;
}

Toggle* MakeToggle(Scene& scene, SceneObject* parent, const std::string& name, const std::string& label, Vec2 anchor,
                   Vec2 position, Vec2 size, ToggleGroup* group, bool on, int fontSize) {
  Image* background = MakeImage(scene, parent, name, anchor, position, size, Color::White());
  SceneObject* o = &background->sceneObject();
  // With a height of 100 the box is 60 wide and centred 50 from the left edge, so it spans 20 to
  // 80; the label starts at 100, one height in.
  const float box = size.y * 0.6f;
  Image* check =
      MakeImage(scene, o, "Checkmark", {0, 0.5f}, {size.y * 0.5f, 0}, {box, box}, Color(0.2f, 0.2f, 0.2f, 1));
  check->raycastTarget = false;
  StretchedText(scene, o, "Label", label, fontSize, TextAnchor::MiddleLeft, Color::Black(), {size.y, 0});
  auto* toggle = o->AddComponent<Toggle>();
  toggle->targetGraphic = background;
  toggle->graphic = check;
  // The state is set before a group is joined, so this call involves no group. SetGroup then
  // registers the toggle if it is active and, if it is on, switches the group's others off with
  // their events.
  toggle->SetIsOnWithoutNotify(on);
  if (group) toggle->SetGroup(group);
  return toggle;
}

InputField* MakeInputField(Scene& scene, SceneObject* parent, const std::string& name, const std::string& placeholder,
                           Vec2 anchor, Vec2 position, Vec2 size, int fontSize) {
  Image* background = MakeImage(scene, parent, name, anchor, position, size, Color::White());
  SceneObject* o = &background->sceneObject();
  Text* hint = StretchedText(scene, o, "Placeholder", placeholder, fontSize, TextAnchor::MiddleLeft,
                             Color(0.5f, 0.5f, 0.5f, 1), {16, 4});
  hint->fontStyle = FontStyle::Italic;
  Text* text = StretchedText(scene, o, "Text", "", fontSize, TextAnchor::MiddleLeft, Color::Black(), {16, 4});
  auto* field = o->AddComponent<InputField>();
  field->targetGraphic = background;
  field->textComponent = text;
  field->placeholder = hint;
  field->SetTextWithoutNotify("");
  return field;
}

}  // namespace UiBuild
}  // namespace platform
