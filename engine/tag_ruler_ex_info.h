// tagRulerExInfo: the jig's marks in camera-frame pixels as the screens and the boxing and
// face-form-angle detectors see them, filled by the detectors' GetRuler.
// Front modes: slot 0 Left, 1 LeftSub, 2 Center, 3 RightSub, 4 Right; side: 0 Top, 1 Bottom, 2 sub.
#pragma once

struct tagRulerExInfo {
  static constexpr int SLOT_COUNT = 7;

  bool bReady = false;          // dbX/dbY hold valid marks
  double dbX[SLOT_COUNT] = {};  // mark columns, frame pixels; slots 5 and 6 stay 0
  double dbY[SLOT_COUNT] = {};  // mark rows, frame pixels
  double dbCameraAngle = 0;     // camera angle; only copied and cleared
  double dbRealDistance = 0;    // real distance; only copied and cleared
  int dwCameraType = 0;         // camera type; only copied and cleared
  int nClipDistance = 0;        // clip distance; only copied and cleared

  // Clears the flag, all fourteen coordinates and the four camera fields.
  void Reset();
  // Copies everything.
  void Set(const tagRulerExInfo& info);
};
