#pragma once
// Helpers for code that finds the parts of a screen by name below a scene object, and a
// composite formatter for texts ("{0} of {1}"). Absent results are nullptr or an empty list.

#include <string>
#include <vector>

#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

class CommonMethod {
 public:
  CommonMethod() = delete;

  // The descendant of target found by name or by a path "a/b"; nullptr when none.
  static platform::SceneObject* GetTransformFindObject(const platform::SceneObject* target, const std::string& name);
  // Every object of target's hierarchy (target included, depth-first) with that name; unless
  // includeInactive, only objects active in the hierarchy. Empty when none.
  static std::vector<platform::SceneObject*> GetTransformFindObjects(platform::SceneObject* target,
                                                                     const std::string& name, bool includeInactive);
  // The image, text or button component of the child found as by GetTransformFindObject;
  // nullptr when the child or the component is missing.
  static platform::Image* GetTransformFindImage(const platform::SceneObject* target, const std::string& name);
  static platform::Text* GetTransformFindText(const platform::SceneObject* target, const std::string& name);
  static platform::Button* GetTransformFindButton(const platform::SceneObject* target, const std::string& name);
  // Every text component in target's active hierarchy on an object of that name; empty when
  // none.
  static std::vector<platform::Text*> GetTransformFindTexts(const platform::SceneObject* target,
                                                            const std::string& name);

  // The format text with {0}, {1}, {2} replaced by the arguments ("{{" and "}}" are literal
  // braces; a placeholder without an argument stays as written). Each call starts from an
  // empty builder, so the result is this call's text alone.
  static std::string AppendStringFormat(const std::string& _format, const std::string& _arg0);
  static std::string AppendStringFormat(const std::string& _format, const std::string& _arg0, const std::string& _arg1);
  static std::string AppendStringFormat(const std::string& _format, const std::string& _arg0, const std::string& _arg1,
                                        const std::string& _arg2);

 private:
  static std::string Format(const std::string& format, const std::vector<std::string>& args);
  static std::string _sb;  // the shared builder, reused between calls
};
