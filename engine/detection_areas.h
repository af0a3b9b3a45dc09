// DetectionAreas: where the jig preview searches a camera frame of a given size, laid out as the
// jig scene lays them out: the preview detector's rectangle across the middle of the picture and
// the capture rectangle, one and a half times as wide and taller, for the precise detector.
// Used by the detect command and the jig scene. Layout scale s = frame height / 720; every layout
// value is a float product truncated toward zero.
#pragma once

#include "engine/me_rect.h"

struct DetectionAreas {
  float scale = 0;  // layout scale, frame height / 720; 0 when the frame size is not positive
  MERect preview;   // preview detector rectangle, frame pixels; inside the frame
  MERect capture;   // precise detector rectangle, frame pixels; may reach past the frame's
                    // sides on narrow portrait frames (the precise detector clamps it)

  // The two rectangles for a frame of nWidth x nHeight pixels; all zero for a size that is not
  // positive.
  static DetectionAreas ForFrame(int nWidth, int nHeight);
};
