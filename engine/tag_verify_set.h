// tagVerifySet: one verified jig hypothesis, the five mark positions in the pixels of the
// candidates they came from (the preview's grey crop or the camera frame). In side mode the
// Left fields hold the Top mark, the Right fields the Bottom mark, the Center fields the sub mark.
#pragma once

struct tagVerifySet {
  bool bReady = false;  // the record holds a usable ruler
  double dbLeftX = 0;   // Left mark, pixels
  double dbLeftY = 0;
  double dbCenterX = 0;  // Center mark, pixels
  double dbCenterY = 0;
  double dbRightX = 0;  // Right mark, pixels
  double dbRightY = 0;
  double dbLeftSubX = 0;  // LeftSub mark, pixels
  double dbLeftSubY = 0;
  double dbRightSubX = 0;  // RightSub mark, pixels
  double dbRightSubY = 0;
  double dbGrade = 0;  // hypothesis grade
  double dbAngle = 0;  // rotation of the Left-Right pair, degrees (0 .. 360 after wrapping)
  double dbDist = 0;   // front: Center offset from its ideal place (normalised frame); side: Top-Bottom pixels

  // All fields false or 0.
  void Init();
  // Copies all fourteen fields.
  void Set(const tagVerifySet& other);
};
