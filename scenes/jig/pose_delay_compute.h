// The start of the jig pose solver inside the scene components that own one (the jig preview and
// the jig result screen): the solver's outputs cleared, then its routine DelayCompute, which
// computes once after the next fixed step on the marks the solver holds by then.
#pragma once

#include "engine/simple_angle_check2.h"
#include "platform/runtime/component.h"
#include "platform/runtime/routine.h"

// DelayCompute: waits for the next fixed step, then runs the solver's one delayed Compute.
inline platform::Routine PoseDelayCompute(SimpleAngleCheck2& pose) {
  co_await platform::FixedStep();
  pose.DelayComputeStep();
}

// Called from the owner's Start: pose must live as long as owner (a member of it).
inline void StartPoseSolver(platform::Component& owner, SimpleAngleCheck2& pose) {
  pose.Start();
  owner.StartRoutine(PoseDelayCompute(pose));
}
