// JigHypothesisVerifier: turns a list of clustered candidate corners into jig hypotheses, the
// last step of both mark detectors. Every left-right candidate pair is tried as the jig's end
// marks: all candidates are rotated and scaled so that the pair lies at (0, 0) and (600, 0), and
// the sub marks and the Center mark are looked for where the jig's geometry puts them (LeftSub
// near x 200, Center at (300, 0), RightSub near x 400). Accepted hypotheses are appended to a
// DetectionElements list in the order found. PreviewDetection and PreciseDetection each own one,
// built with their limits (JigVerifyLimits::Preview() / Precise()), and forward their
// VerifyFrontPoint2 / VerifyFrontRuler2 / VerifySidePoint2 to it.
// Working lists live in the object and are reused: verifying allocates nothing once warm.
#pragma once

#include <limits>

#include "engine/c_search_point.h"
#include "engine/detection_elements.h"
#include "engine/tag_pattern.h"

// The windows of one verifier; every window includes its ends unless noted.
struct JigVerifyLimits {
  double pairDistanceMin = 0;  // |R - L|, candidate pixels
  double pairDistanceMax = 0;  // |R - L|, candidate pixels (infinity for no limit)
  double rotationMin = 0;      // pair rotation rho, degrees
  double rotationMax = 0;
  double leftSubMinX = 0;  // LeftSub x window, normalised frame
  double leftSubMaxX = 0;
  double rightSubMinX = 0;  // RightSub x window, normalised frame
  double rightSubMaxX = 0;
  double subLineDistanceMax = 9;   // largest sub-mark distance from the pair line, normalised
  double centerRadius = 0;         // Center candidates strictly closer to (300, 0), normalised
  bool gradeWithSubMarks = true;   // hypothesis grade sums the sub marks' grades too
  double sidePairDistanceMin = 0;  // side Top-Bottom distance, candidate pixels
  double sidePairDistanceMax = 0;
  double sideAngleMin = 0;  // side pair angle, degrees (180 for Bottom straight below Top)
  double sideAngleMax = 0;

  // The preview's limits (300-pixel-wide grey crop).
  static constexpr JigVerifyLimits Preview() {
    JigVerifyLimits l;
    l.pairDistanceMin = 100;
    l.pairDistanceMax = 600;
    l.rotationMin = -150;
    l.rotationMax = 15;
    l.leftSubMinX = 188;
    l.leftSubMaxX = 212;
    l.rightSubMinX = 388;
    l.rightSubMaxX = 412;
    l.centerRadius = 60;
    l.gradeWithSubMarks = true;
    l.sidePairDistanceMin = 37;
    l.sidePairDistanceMax = 100;
    l.sideAngleMin = 168;
    l.sideAngleMax = 200;
    return l;
  }

  // The capture-time limits (camera-frame pixels).
  static constexpr JigVerifyLimits Precise() {
    JigVerifyLimits l;
    l.pairDistanceMin = 200;
    l.pairDistanceMax = std::numeric_limits<double>::infinity();
    l.rotationMin = -22;
    l.rotationMax = 22;
    l.leftSubMinX = 184;
    l.leftSubMaxX = 216;
    l.rightSubMinX = 384;
    l.rightSubMaxX = 416;
    l.centerRadius = 70;
    l.gradeWithSubMarks = false;
    l.sidePairDistanceMin = 55;
    l.sidePairDistanceMax = std::numeric_limits<double>::infinity();
    l.sideAngleMin = 167;
    l.sideAngleMax = 200;
    return l;
  }
};

class JigHypothesisVerifier {
 public:
  // The work of the latest VerifyFrontPoint2 or VerifySidePoint2 call, counted.
  struct Work {
    long long pairs = 0;       // end-mark pairs tested
    long long normalised = 0;  // pairs whose candidates were rotated and scaled
    long long hypotheses = 0;  // hypotheses offered to the list (a full list keeps the best)
  };

  explicit JigHypothesisVerifier(const JigVerifyLimits& limits = JigVerifyLimits::Preview());

  const JigVerifyLimits& limits() const { return m_limits; }
  const Work& work() const { return m_work; }

  // Divisor of a hypothesis grade by the Center candidate's distance g from (300, 0),
  // normalised pixels: 3 up to 10, 3.5 up to 20, 4.5 up to 30, 6 up to 40, 8.5 up to 50, else 10.5.
  static double CenterDivisor(double g);

  // Optional extra receivers of every accepted front hypothesis: pOrg gets a copy, pProcess a
  // copy with its ten mark coordinates truncated toward zero (the precise detector's own
  // lists). Null (the default) for none; the lists must outlive the verifier's use of them.
  void SetCopyTargets(DetectionElements* pOrg, DetectionElements* pProcess);

  // Pairs the left and right halves of pCheck (candidate pixels; nWidth the image width used
  // by the spread test; nHeight unused). Returns the number of hypotheses added to objSearch,
  // -1 without pCheck, -2 for fewer than 5 graded points, -3 when the candidates do not spread
  // over the left and right four sevenths.
  int VerifyFrontPoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int nWidth, int nHeight);
  // Tests one pair as the end marks; returns the hypotheses added (one per Center candidate),
  // -1 pair distance outside the window, -2 rotation outside the window, -3 a sub mark missing.
  int VerifyFrontRuler2(DetectionElements& objSearch, const tagPattern& pLeft, const tagPattern& pRight,
                        const CSearchPoint& pCheck);
  // Side mode: Top-Bottom pairs with a sub mark above the Top; returns the hypotheses added,
  // -1 without pCheck, -2 for fewer than 3 graded points. nWidth and nHeight are unused.
  int VerifySidePoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int nWidth, int nHeight);

 private:
  JigVerifyLimits m_limits;
  Work m_work;
  DetectionElements* m_pOrg = nullptr;      // extra receiver of copies; not owned
  DetectionElements* m_pProcess = nullptr;  // extra receiver of truncated copies; not owned
  CSearchPoint m_left;                      // left half of the candidates, reused
  CSearchPoint m_right;                     // right half, reused
  CSearchPoint m_normalised;                // candidates in the pair's normalised frame, reused
};
