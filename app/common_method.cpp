/*
 * Looks up scene objects and their components by name, and fills numbered placeholders in texts.
 * The single-result lookups share GetTransformFindObject, which filters out null or destroyed
 * targets and empty names, so a miss comes back as nullptr. The AppendStringFormat overloads pack
 * their arguments into a list for Format, which builds in one shared string; calls must therefore
 * not overlap on different threads.
 */
#include "app/common_method.h"

std::string CommonMethod::_sb;

namespace {
void Collect(platform::SceneObject* object, const std::string& name, bool includeInactive,
             std::vector<platform::SceneObject*>& out) {
  if (object == nullptr || object->IsDestroyed()) return;
  // Stopping here drops the whole subtree, which loses nothing: no object below an inactive one is
  // active in the hierarchy.
  if (!includeInactive && !object->activeInHierarchy()) return;
  // Added before the children are visited, so a parent precedes its descendants, and the search
  // goes on below a match.
  if (object->name() == name) out.push_back(object);
  for (size_t i = 0; i < object->childCount(); ++i) {
    Collect(object->child(i), name, includeInactive, out);
  }
}
}  // namespace

platform::SceneObject* CommonMethod::GetTransformFindObject(const platform::SceneObject* target,
                                                            const std::string& name) {
  if (target == nullptr || target->IsDestroyed() || name.empty()) return nullptr;
  return target->FindChild(name);
}

std::vector<platform::SceneObject*> CommonMethod::GetTransformFindObjects(platform::SceneObject* target,
                                                                          const std::string& name,
                                                                          bool includeInactive) {
  std::vector<platform::SceneObject*> out;
  Collect(target, name, includeInactive, out);
  return out;
}

platform::Image* CommonMethod::GetTransformFindImage(const platform::SceneObject* target, const std::string& name) {
  platform::SceneObject* child = GetTransformFindObject(target, name);
  return child != nullptr ? child->GetComponent<platform::Image>() : nullptr;
}

platform::Text* CommonMethod::GetTransformFindText(const platform::SceneObject* target, const std::string& name) {
  platform::SceneObject* child = GetTransformFindObject(target, name);
  return child != nullptr ? child->GetComponent<platform::Text>() : nullptr;
}

platform::Button* CommonMethod::GetTransformFindButton(const platform::SceneObject* target, const std::string& name) {
  platform::SceneObject* child = GetTransformFindObject(target, name);
  return child != nullptr ? child->GetComponent<platform::Button>() : nullptr;
}

std::vector<platform::Text*> CommonMethod::GetTransformFindTexts(const platform::SceneObject* target,
                                                                 const std::string& name) {
  std::vector<platform::Text*> out;
  if (target == nullptr || target->IsDestroyed()) return out;
  for (platform::Text* text : target->GetComponentsInChildren<platform::Text>(false)) {
    // Compares the object's plain name, so a path such as "a/b" is not followed here, unlike in
    // the single lookups.
    if (text->sceneObject().name() == name) out.push_back(text);
  }
  return out;
}

std::string CommonMethod::AppendStringFormat(const std::string& _format, const std::string& _arg0) {
  return Format(_format, {_arg0});
}

std::string CommonMethod::AppendStringFormat(const std::string& _format, const std::string& _arg0,
                                             const std::string& _arg1) {
  return Format(_format, {_arg0, _arg1});
}

std::string CommonMethod::AppendStringFormat(const std::string& _format, const std::string& _arg0,
                                             const std::string& _arg1, const std::string& _arg2) {
  return Format(_format, {_arg0, _arg1, _arg2});
}

// Scans once from left to right: "{0} of {1}" with "3" and "10" gives "3 of 10". Inserted
// arguments are not scanned again, so braces inside them stay as they are.
std::string CommonMethod::Format(const std::string& format, const std::vector<std::string>& args) {
  _sb.clear();
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // Doubled braces are handled before placeholders, so "{{0}}" comes out as "{0}" and not as the
    // argument.
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      _sb += c;
      ++i;
      continue;
    }
    if (c == '{') {
      const size_t close = format.find('}', i + 1);
      // Exactly one digit must stand between the braces. "{10}" fails because its closing brace is
      // three places on, and it is copied as written.
      if (close != std::string::npos && close == i + 2 && format[i + 1] >= '0' && format[i + 1] <= '9') {
        const size_t index = static_cast<size_t>(format[i + 1] - '0');
        if (index < args.size()) {
          _sb += args[index];
          // Moves to the closing brace; the loop's own increment then steps past it.
          i = close;
          continue;
        }
      }
    }
    _sb += c;
  }
  // Returns a copy, so clearing the builder in the next call does not touch earlier results.
  return _sb;
}
