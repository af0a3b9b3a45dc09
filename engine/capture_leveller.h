// Levels a captured picture by the jig's roll: rotates it about its centre (W / 2, H / 2, integer
// halves) by the angle of the bar from the Left to the Right mark of the last preview frame, so
// the bar lies level for the precise search. Shared by the jig scene's capture and the measure
// command. Buffers live in the object; the rotation matrix is kept for mapping points.
#pragma once

#include <opencv2/core.hpp>

#include <utility>

#include "engine/log_sink.h"

class CaptureLeveller {
 public:
  // Roll of the bar from the Left (p0) to the Right (p4) mark, degrees, as the capture computes
  // it; positive when the Right mark lies lower in the picture.
  static float RollDegrees(cv::Point2f p0, cv::Point2f p4);

  // Prepares the rotation of a frame of the given size by dAngleDeg degrees (counter-clockwise on
  // the screen for a positive angle, which levels a bar falling to the right). False for an empty
  // size or an angle that is not finite.
  bool Prepare(cv::Size frameSize, double dAngleDeg);
  // Rotates the whole frame into levelled (bilinear, black corners). False when not prepared, for
  // a frame of another size, or when OpenCV refuses; levelled is then left as it was.
  bool Level(const cv::Mat& frame, cv::Mat& levelled);
  // Rotates only the pixels of area (frame pixels, clamped to the frame) into the same place of
  // levelled, which becomes a frame-sized picture whose other pixels are not written. The pixels
  // of the area equal those of Level. False as for Level, or for an area outside the frame.
  bool LevelArea(const cv::Mat& frame, cv::Rect area, cv::Mat& levelled);
  // A point of the picture as taken, in the levelled picture's pixels (the rotation of Level).
  cv::Point2f MapToLevelled(cv::Point2f p) const;
  // A point of the levelled picture back in the picture as taken.
  cv::Point2f MapToCaptured(cv::Point2f p) const;

  // Where a refusal by OpenCV is reported; empty: discarded.
  void SetLogSink(LogSink sink) { m_log = std::move(sink); }

  bool isPrepared() const { return m_bPrepared; }
  double angleDegrees() const { return m_dAngleDeg; }
  const cv::Mat& rotation() const { return m_rotation; }
  // The mapping of MapToCaptured as a matrix (levelled -> as taken); the identity when not prepared.
  cv::Matx23d levelledToTaken() const;

 private:
  bool m_bPrepared = false;
  cv::Size m_frameSize;    // frame size the rotation was prepared for
  double m_dAngleDeg = 0;  // rotation, degrees
  cv::Mat m_rotation;      // 2 x 3, picture as taken -> levelled
  cv::Mat m_inverse;       // 2 x 3, levelled -> picture as taken
  cv::Mat m_shifted;       // 2 x 3, reused for LevelArea
  LogSink m_log;
};
