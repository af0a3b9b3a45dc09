// A message sent to scene objects by method name, with at most one argument. The receiving
// components declare which names they answer (Component::AddMessageHandler).
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "platform/runtime/ref.h"

namespace platform {

class SceneObject;
class Texture;  // platform/render/texture.h

// The one argument of a message: none, a truth value, an integer, a float, a text, a texture
// (shared with the receiver, which may keep it) or a scene object.
using MessageArg =
    std::variant<std::monostate, bool, int, float, std::string, std::shared_ptr<Texture>, Ref<SceneObject>>;

enum class MessageMode {
  ReceiverRequired,  // a message that no component answers logs an error
  NotRequired,       // a message that no component answers is dropped silently
};

// Name of the argument's kind for log lines ("none", "bool", "int", ...).
const char* MessageArgKind(const MessageArg& arg);

}  // namespace platform
