#pragma once
// An empty component placed in the scenes; it does nothing.

#include "platform/runtime/component.h"

class NewBehaviourScript : public platform::Component {};
