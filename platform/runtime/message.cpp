/*
 * Names the kind of a message argument for log lines.
 */
#include "platform/runtime/message.h"

namespace platform {

const char* MessageArgKind(const MessageArg& arg) {
  // Cases follow the order of MessageArg's alternatives; change both together.
  switch (arg.index()) {
    case 0:
      return "none";
    case 1:
      return "bool";
    case 2:
      return "int";
    case 3:
      return "float";
    case 4:
      return "string";
    case 5:
      return "texture";
    case 6:
      return "object";
  }
  return "?";
}

}  // namespace platform
