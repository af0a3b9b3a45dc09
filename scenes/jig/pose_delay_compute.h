// The start of the jig pose solver inside the scene components that own one (the jig preview and
// the jig result screen): the solver's outputs cleared, then its routine DelayCompute, which
// computes once after the next fixed step on the marks the solver holds by then.
#pragma once

#include "engine/simple_angle_check2.h"
#include "platform/runtime/component.h"

// Called from the owner's Start; pose must live as long as owner (a member of it).
void StartPoseSolver(platform::Component& owner, SimpleAngleCheck2& pose);
