/*
 * Solves the jig's pose in millimetres in the camera frame, using the camera model to turn picture
 * points into space points. Compute runs its steps in a fixed order, as later ones read members
 * that earlier ones fill: levelled marks, distance and bar centre, the two angles, then marks and
 * supports turned by RA. Start and DelayComputeStep only postpone that same run.
 */
#include "engine/simple_angle_check2.h"

#include <cmath>

#include "engine/float_math.h"
#include "engine/jig_correct_perfix.h"

using namespace FloatMath;

void SimpleAngleCheck2::Init() {
  m_fMmDistanceToTheSubject = 0;
  m_fTA = 0;
  m_fIA = 0;
  m_fRA = 0;
  m_bComputed = false;
}

// Only the depth of the turned point is kept. The picture point is projected again at that depth,
// and once more after the IA correction, so the result still belongs to p in the picture.
cv::Point3f SimpleAngleCheck2::PlaceTurnedPoint(cv::Point2f p, float fDepthMM) const {
  const CameraAngleManager& camera = *m_angleManager;
  const cv::Point3f& c = m_vt3CenterPointMM;
  const cv::Point3f q = camera.GetScreenTo3D(p, fDepthMM);
  const cv::Point2f q1 = CameraAngleManager::Vector2Rotation({c.x, c.z}, {q.x, q.z}, m_fRA);
  const float d = q1.y;
  const float y = camera.GetScreenTo3D(p, d).y;
  return camera.GetScreenTo3D(p, d + (y - c.y) * Sin(m_fIA * kDegToRad));
}

void SimpleAngleCheck2::Start() {
  Init();
  m_bDelayCompute = true;
}

// The flag drops before Compute runs, so one Start leads to one run even when no pose comes out.
// Ask isComputed whether it succeeded.
bool SimpleAngleCheck2::DelayComputeStep() {
  if (!m_bDelayCompute) return false;
  m_bDelayCompute = false;
  Compute();
  return true;
}

bool SimpleAngleCheck2::Compute() {
  Init();
  if (m_angleManager == nullptr || !m_angleManager->isReady()) return false;
  const float fov = m_angleManager->cameraAngle();
  // Without a usable angle there is no distance: refuse instead of reporting 0 as a solution.
  if (!std::isfinite(fov) || fov < 1.f) return false;
  CorrectTA();
  GetJigDistance();
  GetSubjectAngle();
  ComputeJigVector3();
  ComputeSupporterPosition();
  m_bComputed = true;
  return true;
}

void SimpleAngleCheck2::CorrectTA() {
  const cv::Point2f& j0 = m_vt2JigPoints[0];
  const cv::Point2f& j4 = m_vt2JigPoints[4];
  m_fTA = 90.f - kRadToDeg * Atan2(j4.x - j0.x, j4.y - j0.y);
  const cv::Point2f size = m_angleManager->cameraPixels();
  const cv::Point2f centre(size.x / 2.f, size.y / 2.f);
  // Turning about the picture centre keeps each mark's distance from that centre, as a roll of the
  // camera would.
  for (int i = 0; i < 5; ++i)
    m_vt2JigCorrectTA[i] = CameraAngleManager::Vector2Rotation(centre, m_vt2JigPoints[i], m_fTA);
}

float SimpleAngleCheck2::GetJigDistance() {
  const float d = GetSimpleRulerDistance();
  m_fMmDistanceToTheSubject = d;
  m_vt3CenterPointMM = GetSimpleRulerSlope(d);
  for (int i : {0, 1, 3, 4}) m_vt3JigPointsMM[i] = m_angleManager->GetScreenTo3D(m_vt2JigCorrectTA[i], d);
  m_vt3JigPointsMM[2] =
      m_angleManager->GetScreenTo3D(m_vt2JigCorrectTA[2], d - JigCorrectPerfix::_JIG_CENTER_PROTRUSION_MM);
  return d;
}

float SimpleAngleCheck2::GetSimpleRulerDistance() const {
  const float w = m_angleManager->cameraPixels().x;
  const float fov = m_angleManager->cameraAngle();
  const float span = Distance(m_vt2JigCorrectTA[0], m_vt2JigCorrectTA[4]);
  // The picture is size * w / span millimetres wide at the bar; half of that over the tangent of
  // half the angle is the distance. With 108 mm, w = 720, span = 240 and 60 degrees: 324 mm wide,
  // 162 / 0.577 = about 281 mm.
  return JigCorrectPerfix::_JIG_SIZE_MM * w / span * 0.5f / Tan(fov * 0.5f * kDegToRad);
}

cv::Point3f SimpleAngleCheck2::GetSimpleRulerSlope(float fDistanceMM) const {
  const cv::Point2f* j = m_vt2JigCorrectTA.data();
  const float q = Distance(j[0], j[1]) / Distance(j[3], j[4]);
  const float f = q * 0.5f;
  const cv::Point2f p(j[3].x - f * (j[3].x - j[1].x), j[3].y - f * (j[3].y - j[1].y));
  return m_angleManager->GetScreenTo3D(p, fDistanceMM);
}

bool SimpleAngleCheck2::GetSubjectAngle() {
  const cv::Point3f s = m_vt3JigPointsMM[2] - m_vt3CenterPointMM;
  m_vt3ProtrusionSeparationMM = s;
  m_fIA = kRadToDeg * Asin(s.y / JigCorrectPerfix::_JIG_CENTER_PROTRUSION_MM);
  // The sign is opposite to SimpleAngleCheck: a Center mark to the right gives a negative turn
  // here.
  m_fRA = -(kRadToDeg * Asin(s.x / JigCorrectPerfix::_JIG_CENTER_PROTRUSION_MM));
  return true;
}

void SimpleAngleCheck2::ComputeJigVector3() {
  const cv::Point2f c(m_vt3CenterPointMM.x, m_vt3CenterPointMM.z);
  const cv::Point2f a1 = CameraAngleManager::Vector2Rotation(c, {c.x - 100.f, c.y}, m_fRA);
  const cv::Point2f a2 = CameraAngleManager::Vector2Rotation(c, {c.x + 100.f, c.y}, m_fRA);
  // These marks start at one common depth. In the top view each slides along its ray from the
  // camera to the turned bar line; doubling the mark carries the ray past that line. y is kept,
  // and without a crossing the mark stays as it was.
  for (int i : {0, 1, 3, 4}) {
    cv::Point3f& mark = m_vt3JigPointsMM[i];
    cv::Point2f hit;
    if (CameraAngleManager::GetIntersectPoint(hit, a1, a2, {0.f, 0.f}, {2.f * mark.x, 2.f * mark.z})) {
      mark.x = hit.x;
      mark.z = hit.y;
    }
  }
}

void SimpleAngleCheck2::ComputeSupporterPosition() {
  const cv::Point2f c(m_vt3CenterPointMM.x, m_vt3CenterPointMM.z);
  const cv::Point2f c2 =
      CameraAngleManager::Vector2Rotation(c, {c.x, c.y + JigCorrectPerfix::_DIST_JIG_TO_SUBJECT}, m_fRA);
  const float half = JigCorrectPerfix::_JIG_SUPPORT_SPACING * 0.5f;
  const cv::Point2f s0 = CameraAngleManager::Vector2Rotation(c2, {c2.x - half, c2.y}, m_fRA);
  // Using the same angle as for c2 keeps the line of the supports parallel to the bar. IA is not
  // applied to their height.
  const cv::Point2f s1 = CameraAngleManager::Vector2Rotation(c2, {c2.x + half, c2.y}, m_fRA);
  m_vt3SupporterMM[0] = {s0.x, m_vt3CenterPointMM.y, s0.y};
  m_vt3SupporterMM[1] = {s1.x, m_vt3CenterPointMM.y, s1.y};
}
