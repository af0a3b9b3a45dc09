#pragma once
// The usage-tracking facade as the screens see it. The back-office start-up component creates
// the facade (a scene component of the back-office client) and hands it to the settings object,
// which keeps it as a platform::Ref<TrackingReporter>; a screen reports an action only while
// that Ref reads alive, and skips the report otherwise (the facade dies with its scene).

#include "platform/runtime/component.h"

class TrackingReporter : public platform::Component {
 public:
  // Each call counts one use of that action on the current day of the running month; it does
  // nothing while tracking is stopped or paused.
  virtual void UseMenu_PhotoTaking_Auto() = 0;
  virtual void UseMenu_PhotoTaking_Menual() = 0;
  virtual void UseMenu_AdjustMarkers_Right() = 0;
  virtual void UseMenu_AdjustMarkers_Left() = 0;
  virtual void UseMenu_Result_AddPrescription() = 0;
  virtual void UseMenu_Result_SendToEmail() = 0;
  virtual void UseMenu_Result_SaveIntoPhone() = 0;
  virtual void UseMenu_Result_Printing() = 0;
};
