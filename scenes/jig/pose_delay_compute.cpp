#include "scenes/jig/pose_delay_compute.h"

#include "platform/runtime/routine.h"

namespace {

// DelayCompute: waits for the next fixed step, then runs the solver's one delayed Compute.
platform::Routine PoseDelayCompute(SimpleAngleCheck2& pose) {
  co_await platform::FixedStep();
  pose.DelayComputeStep();
}

}  // namespace

void StartPoseSolver(platform::Component& owner, SimpleAngleCheck2& pose) {
  pose.Start();
  owner.StartRoutine(PoseDelayCompute(pose));
}
