/*
 * Turns a picture with one endless routine, keeping its handle so that a restart can stop the
 * earlier one.
 */
#include "scenes/widgets/processing_ui.h"

void ProcessingUI::StartProcessRoutine() {
  StopProcessRoutine();
  processRoutine = StartRoutine(Turn());
}

void ProcessingUI::StopProcessRoutine() {
  if (!processRoutine) return;
  StopRoutine(processRoutine);
  processRoutine = {};
}

platform::Routine ProcessingUI::Turn() {
  for (;;) {
    if (transform_process) {
      platform::Transform& t = transform_process->transform();
      // Steps add to the current rotation: at 6 degrees, 60 steps make a full turn.
      t.localRotation = t.localRotation * platform::Quaternion::AngleAxis(rotateScale_perFrame, {0, 0, 1});
    }
    co_await platform::WaitSeconds(0.02);
  }
}
