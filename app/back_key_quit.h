#pragma once
// The Android back key where it would quit the app (the first-run screens, the live screen):
// the first press only asks, with the toast "DESC_BACK_AGAIN_TO_QUIT"; a second press while
// that toast is up (2 s) quits. Owners read the key each frame and call Press.

class BackKeyQuit {
 public:
  static constexpr double kConfirmSeconds = 2.0;  // the short toast's time on screen

  // A back-key press at frame time `now` (s): true when it confirms a press of the last
  // kConfirmSeconds (the caller quits); otherwise shows the toast and returns false.
  bool Press(double now);

 private:
  double askedAt_ = -1.0;  // frame time of the press that asked; < 0 none
};
