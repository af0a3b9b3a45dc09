// Pose of the clip-on jig from the centres of its five marks in one picture: the roll TA, the
// distance to the bar, the head's inclination IA and turn RA, and the marks, the bar centre and
// the two supports in the camera frame (mm). First link of the measuring chain; the jig preview
// runs it per frame for guidance and the result screen before the correctors. Single precision.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>

#include "engine/camera_angle_manager.h"

class SimpleAngleCheck2 {
 public:
  static constexpr float _EPSILON = 0.f;

  // Sets distance, TA, IA and RA to 0 and clears the computed flag.
  void Init();
  // Solves the pose from m_vt2JigPoints. False (outputs 0, flag cleared) without a ready camera
  // model or with a camera angle that is not finite or below 1 degree. An arcsine beyond 1 gives
  // NaN angles while the result is still true.
  bool Compute();

  bool isComputed() const { return m_bComputed; }

  // A picture point (px) placed in the camera frame at fDepthMM, turned about the bar centre by
  // RA in the top view and its depth corrected for IA: where the PD correctors put the pupils
  // and the frame centre. Needs the camera model; valid after a successful Compute.
  cv::Point3f PlaceTurnedPoint(cv::Point2f p, float fDepthMM) const;

  // What the component does when it starts: Init, then start the routine DelayCompute, which
  // waits for one fixed physics step and then runs Compute once.
  void Start();
  // The host's call after every fixed physics step: the first after Start runs Compute (on the
  // points as they are then) and ends the routine. True when this step ran Compute.
  bool DelayComputeStep();
  // The routine cannot be reset: a reset request is refused (false) and changes nothing.
  bool ResetDelayCompute() { return false; }
  // True while the routine started by Start still waits for its fixed step.
  bool isDelayComputePending() const { return m_bDelayCompute; }

  const CameraAngleManager* m_angleManager = nullptr;  // camera model; not owned, set by the owner
  std::array<cv::Point2f, 5> m_vt2JigPoints{};         // input: Left, LeftSub, Center, RightSub, Right, px
  std::array<cv::Point2f, 5> m_vt2JigCorrectTA{};      // the marks levelled about the picture centre by TA
  std::array<cv::Point3f, 5> m_vt3JigPointsMM{};       // the marks in the camera frame, mm
  cv::Point3f m_vt3CenterPointMM{};                    // bar centre under the Center mark, mm
  cv::Point3f m_vt3ProtrusionSeparationMM{};           // Center mark minus bar centre, mm
  float m_fMmDistanceToTheSubject = 0;                 // camera to jig bar, mm; 0 until solved
  float m_fTA = 0;                                     // roll, degrees; positive when Right is lower
  float m_fIA = 0;                                     // inclination, degrees
  float m_fRA = 0;                                     // turn, degrees
  std::array<cv::Point3f, 2> m_vt3SupporterMM{};       // supports: 0 picture left (right eye), 1 right
  bool m_bComputed = false;                            // true after a successful Compute

 private:
  bool m_bDelayCompute = false;  // DelayCompute started and waiting for its fixed step

  void CorrectTA();
  float GetJigDistance();
  float GetSimpleRulerDistance() const;
  cv::Point3f GetSimpleRulerSlope(float fDistanceMM) const;
  bool GetSubjectAngle();
  void ComputeJigVector3();
  void ComputeSupporterPosition();
};
