#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/pattern_search_result.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A level front jig: Left at (left, row), length px long, the Center splitting it by the given
// Left-to-Center / Center-to-Right ratio and standing centerDrop px below the bar.
PatternSearchResult levelJig(float left, float row, float length, float ratio, float centerDrop) {
  PatternSearchResult r;
  r.isSearch = true;
  const float centerToRight = length / (1.0f + ratio);
  r.setAtIndex(0, left, row);
  r.setAtIndex(1, left + length / 3.0f, row);
  r.setAtIndex(2, left + length - centerToRight, row + centerDrop);
  r.setAtIndex(3, left + 2.0f * length / 3.0f, row);
  r.setAtIndex(4, left + length, row);
  return r;
}

TEST(PatternSearchResult, NotFoundIsBadAndClearsOnlyTheRoll) {
  PatternSearchResult r = levelJig(100, 500, 380, 1.027f, 5);
  r.isSearch = false;
  r.ta = 12;
  r.distance = 41;
  r.picStatus = Definition::positionGood;
  r.calculate();
  EXPECT_EQ(r.picStatus, Definition::positionBad);
  EXPECT_EQ(r.ta, 0);
  EXPECT_EQ(r.distance, 41);
  EXPECT_FALSE(r.bDistanceAreaCheck);
  EXPECT_EQ(r.getSearchedCount(), 0);
}

TEST(PatternSearchResult, DistanceFromJigLength) {
  struct Case {
    float length;
    float distance;
  };
  const Case cases[] = {{392, 40}, {371, 45}, {350, 50}, {349, 50}, {100, 50}, {380, 40 + 12 / 4.2f}, {400, 0}};
  for (const Case& c : cases) {
    PatternSearchResult r;
    r.setAtIndex(0, 10, 20);
    r.setAtIndex(4, 10 + c.length, 20);
    r.calDistance();
    EXPECT_NEAR(r.distance, c.distance, 1e-4) << c.length;
    EXPECT_EQ(r.lenth, r.distance);
  }
  // A jig nearer than 40 cm keeps the last distance.
  PatternSearchResult r;
  r.distance = 43;
  r.setAtIndex(4, 500, 0);
  r.calDistance();
  EXPECT_EQ(r.distance, 43);
}

TEST(PatternSearchResult, TurnFromTheHalfLengthRatio) {
  struct Case {
    float ratio;
    float ra;
  };
  const Case cases[] = {{1.027f, 0}, {1.0355f, -0.5f}, {1.044f, -1}, {1.3f, -8},   {1.205f, -8},
                        {0.85f, 8},  {0.893f, 8},      {1.013f, 1},  {0.9f, 7.3f}, {1.17f, -6.423f}};
  for (const Case& c : cases) {
    PatternSearchResult r = levelJig(100, 200, 300, c.ratio, 0);
    r.calRA();
    EXPECT_NEAR(r.ra, c.ra, 2e-3) << c.ratio;
    EXPECT_TRUE(r.bDistanceAreaCheck);
  }

  // No marks (Left at x = 0): RA 0 and the area flag is not touched.
  PatternSearchResult none;
  none.ra = 3;
  none.calRA();
  EXPECT_EQ(none.ra, 0);
  EXPECT_FALSE(none.bDistanceAreaCheck);

  // A ratio that is not a number (Center on the Right mark: 0 / 0 is avoided, x / 0 is -8;
  // NaN marks give NaN) leaves RA as it was.
  PatternSearchResult nan = levelJig(100, 200, 300, 1.027f, 0);
  nan.ra = 2.5f;
  nan.setAtIndex(2, kNaN, 200);
  nan.calRA();
  EXPECT_EQ(nan.ra, 2.5f);
}

TEST(PatternSearchResult, RollAndInclination) {
  // Right mark lower: positive roll; 45 degrees through the short pi.
  PatternSearchResult r;
  r.setAtIndex(0, 0, 0);
  r.setAtIndex(4, 100, 100);
  r.calTA();
  EXPECT_NEAR(r.ta, 45.0f, 1e-4);
  r.setAtIndex(4, 100, 0);
  r.calTA();
  EXPECT_EQ(r.ta, 0);

  // The Center mark below the bar gives positive limitIa and IA; above, negative.
  struct Case {
    float drop;
    float limitIa;
  };
  const Case cases[] = {{5, 5}, {-6, -6}, {0, 0}};
  for (const Case& c : cases) {
    PatternSearchResult j = levelJig(100, 500, 380, 1.027f, c.drop);
    j.calIA();
    EXPECT_NEAR(j.limitIa, c.limitIa, 1e-3) << c.drop;
    // IA: atan2(drop, two thirds of the sub-mark spacing), divided by the short 3.1415.
    const double expected = static_cast<float>(std::atan2(c.drop, 2.0 * (380.0f / 3.0f) / 3.0)) * 180.0f / 3.1415;
    EXPECT_NEAR(j.ia, expected, 1e-3) << c.drop;
  }

  // limitIa does not depend on the roll: turn the whole jig by 8 degrees.
  PatternSearchResult tilted = levelJig(100, 500, 380, 1.027f, 5);
  const double a = 8 * M_PI / 180;
  for (int i = 0; i < 5; ++i) {
    const double dx = tilted.x[i] - 100, dy = tilted.y[i] - 500;
    tilted.setAtIndex(i, static_cast<float>(100 + dx * std::cos(a) - dy * std::sin(a)),
                      static_cast<float>(500 + dx * std::sin(a) + dy * std::cos(a)));
  }
  tilted.calIA();
  EXPECT_NEAR(tilted.limitIa, 5.0f, 2e-2);

  // The two thirds of the sub-mark spacing are taken in single precision: these spacings give
  // an IA one float step away from the one a double-precision two thirds would give.
  struct Exact {
    float leftSubX, rightSubX;
    float ia;
  };
  const Exact exact[] = {
      {460.1f, 620.0f, -3.38228416f}, {460.2f, 620.0f, -3.38439536f}, {460.3f, 620.0f, -3.38650918f}};
  for (const Exact& c : exact) {
    PatternSearchResult j;
    j.setAtIndex(1, c.leftSubX, 961.3f);
    j.setAtIndex(2, 540.0f, 955.0f);
    j.setAtIndex(3, c.rightSubX, 961.9f);
    j.calIA();
    EXPECT_EQ(j.ia, c.ia) << c.leftSubX;
  }
}

TEST(PatternSearchResult, FrontStatusWindows) {
  struct Case {
    float distance, ra, ia, limitIa;
    Definition::CapturedPictureStatus status;
  };
  const Case cases[] = {
      {45.0f, 5.0f, 20.0f, -5.0f, Definition::positionGood},
      {40.0f, -5.0f, -5.0f, 0.0f, Definition::positionGood},
      {45.01f, 0, 0, 0, Definition::positionInaccuracy},
      {39.99f, 0, 0, 0, Definition::positionInaccuracy},
      {42, 5.01f, 0, 0, Definition::positionInaccuracy},
      {42, 0, 20.01f, 0, Definition::positionInaccuracy},
      {42, 0, -5.01f, 0, Definition::positionInaccuracy},
      {42, 0, 0, -6.0f, Definition::positionBad},
      {42, 0, 0, kNaN, Definition::positionBad},
      {kNaN, 0, 0, 0, Definition::positionInaccuracy},
      {42, kNaN, 0, 0, Definition::positionInaccuracy},
      {42, 0, kNaN, 0, Definition::positionInaccuracy},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PatternSearchResult::frontStatus(c.distance, c.ra, c.ia, c.limitIa), c.status)
        << c.distance << " " << c.ra << " " << c.ia << " " << c.limitIa;
  }
}

TEST(PatternSearchResult, FrontEvaluationEndToEnd) {
  PatternSearchResult good = levelJig(100, 500, 380, 1.027f, 5);
  good.calculate();
  EXPECT_TRUE(good.bDistanceAreaCheck);
  EXPECT_NEAR(good.distance, 42.857f, 1e-3);
  EXPECT_NEAR(good.ra, 0.0f, 1e-2);  // the Center's drop lengthens its halves slightly
  EXPECT_NEAR(good.ta, 0.0f, 1e-5);
  EXPECT_GT(good.ia, 0.0f);
  EXPECT_EQ(good.picStatus, Definition::positionGood);
  EXPECT_EQ(good.getSearchedCount(), 5);

  // The Center mark 6 px above the bar is bad whatever the rest says.
  PatternSearchResult raised = levelJig(100, 500, 380, 1.027f, -6);
  raised.calculate();
  EXPECT_EQ(raised.picStatus, Definition::positionBad);

  // Turned head and too far away: inaccurate.
  PatternSearchResult turned = levelJig(100, 500, 380, 1.2f, 5);
  turned.calculate();
  EXPECT_EQ(turned.picStatus, Definition::positionInaccuracy);
  PatternSearchResult far = levelJig(100, 500, 300, 1.027f, 5);
  far.calculate();
  EXPECT_EQ(far.distance, 50);
  EXPECT_EQ(far.picStatus, Definition::positionInaccuracy);
}

TEST(PatternSearchResult, NaNMarksAreBadInEveryMode) {
  for (int slot = 0; slot < 5; ++slot) {
    for (bool inX : {true, false}) {
      PatternSearchResult r = levelJig(100, 500, 380, 1.027f, 5);
      if (inX) {
        r.x[slot] = std::numeric_limits<double>::quiet_NaN();
      } else {
        r.y[slot] = std::numeric_limits<double>::quiet_NaN();
      }
      // Evaluate a sound frame first so that stale values would pass the windows.
      PatternSearchResult sound = levelJig(100, 500, 380, 1.027f, 5);
      sound.calculate();
      ASSERT_EQ(sound.picStatus, Definition::positionGood);
      for (Definition::DetectionType t :
           {Definition::detectionTypeDistance, Definition::detectionTypeSide, Definition::detectionTypeNear}) {
        PatternSearchResult stale = sound;
        stale.x[slot] = r.x[slot];
        stale.y[slot] = r.y[slot];
        stale.type = t;
        stale.calculate();
        if (t != Definition::detectionTypeSide || slot < 3) {
          EXPECT_EQ(stale.picStatus, Definition::positionBad) << "slot " << slot << " type " << t;
          EXPECT_EQ(stale.distance, sound.distance);
        }
      }
    }
  }
}

TEST(PatternSearchResult, SlotsAndCounts) {
  PatternSearchResult r;
  r.setAtIndex(4, 3.5f, 4.5f);
  EXPECT_EQ(r.prePt5, cv::Point2f(3.5f, 4.5f));
  r.setAtIndex(6, 7, 8);
  EXPECT_EQ(r.getXAtIndex(6), 7);
  EXPECT_EQ(r.getPreviewZigPoint(6), cv::Point2f(7, 8));
  for (int bad : {-1, 7, 1000}) {
    r.setAtIndex(bad, 9, 9);  // ignored
    EXPECT_EQ(r.getXAtIndex(bad), 0);
    EXPECT_EQ(r.getYAtIndex(bad), 0);
    EXPECT_EQ(r.getPreviewZigPoint(bad), cv::Point2f(0, 0));
  }
  EXPECT_EQ(r.x[0], 0);
  EXPECT_EQ(r.prePt1, cv::Point2f(0, 0));

  r.ffaTopX = 1;
  r.ffaBtmY = 2;
  EXPECT_EQ(r.getFfaTopPoint(), cv::Point2f(1, 0));
  EXPECT_EQ(r.getFfaBottomPoint(), cv::Point2f(0, 2));

  r.isSearch = true;
  struct Case {
    int type;
    int count;
  };
  const Case counts[] = {{0, 5}, {1, 3}, {2, 5}, {7, 0}};
  for (const Case& c : counts) {
    r.setMode(static_cast<Definition::DetectionType>(c.type));
    EXPECT_EQ(r.getSearchedCount(), c.count) << c.type;
  }
  r.calculate();  // an unknown type evaluates nothing
  EXPECT_EQ(r.picStatus, Definition::positionBad);
  EXPECT_TRUE(r.distanceAreaCheck());
  EXPECT_TRUE(r.bDistanceAreaCheck);
  EXPECT_TRUE(r.nearAreaCheck());
}

TEST(PatternSearchResult, NearAndSideDistanceTables) {
  struct Case {
    float length, distance;
  };
  const Case nearCases[] = {{700, 20}, {660, 20}, {445, 30}, {335, 40}, {300, 40 + 35 / 6.8f}, {267, 50}, {100, 50}};
  for (const Case& c : nearCases) {
    PatternSearchResult r;
    r.setAtIndex(0, 10, 10);
    r.setAtIndex(4, 10 + c.length, 10);
    r.calNearDistance();
    EXPECT_NEAR(r.distance, c.distance, 1e-4) << c.length;
    EXPECT_EQ(r.lenth, r.distance);
  }
  const Case sideCases[] = {{200, 30}, {134, 30}, {101, 40}, {91, 45}, {81, 50},
                            {68, 60},  {59, 70},  {52, 80},  {20, 80}};
  for (const Case& c : sideCases) {
    PatternSearchResult r;
    r.setAtIndex(0, 10, 10);
    r.setAtIndex(1, 10, 10 + c.length);
    r.calSideDistance();
    EXPECT_NEAR(r.distance, c.distance, 1e-4) << c.length;
  }
}

TEST(PatternSearchResult, SideTurnMeasure) {
  struct Case {
    float subX;
    float sideRa;
    Definition::CapturedPictureStatus status;
  };
  // Top (100, 100), Bottom (100, 180): the sub mark is expected straight above the Top.
  const Case cases[] = {{100, 0, Definition::positionGood},
                        {110, 12.5f, Definition::positionInaccuracy},
                        {90, -12.5f, Definition::positionInaccuracy},
                        {104, 5.0f, Definition::positionGood}};
  for (const Case& c : cases) {
    PatternSearchResult r;
    r.isSearch = true;
    r.type = Definition::detectionTypeSide;
    r.setAtIndex(0, 100, 100);
    r.setAtIndex(1, 100, 180);
    r.setAtIndex(2, c.subX, 68);
    r.calculate();
    EXPECT_NEAR(r.mSideRa, c.sideRa, 1e-3) << c.subX;
    EXPECT_NEAR(r.distance, 1 / 1.3f + 50, 1e-4);
    EXPECT_NEAR(r.pa, 90.0f, 1e-3);
    EXPECT_EQ(r.picStatus, c.status) << c.subX;
    EXPECT_EQ(r.ra, 0);
  }
}

TEST(PatternSearchResult, Helpers) {
  EXPECT_FLOAT_EQ(PatternSearchResult::twoPointDistance({0, 0}, {3, 4}), 5.0f);
  EXPECT_NEAR(PatternSearchResult::calAngle({0, 0}, {0, 10}), 90.0f, 1e-5);
  EXPECT_NEAR(PatternSearchResult::distancePoint2LineLimit({0, 0}, {10, 0}, {5, 3}), 3.0f, 1e-5);
  EXPECT_NEAR(PatternSearchResult::distancePoint2LineLimit({0, 0}, {10, 0}, {13, 4}), 5.0f, 1e-5);
  // rotatePoint turns clockwise on a y-down picture: (10, 0) by 90 degrees about the origin is (0, 10).
  const cv::Point2f turned = PatternSearchResult::rotatePoint({0, 0}, {10, 0}, 90);
  EXPECT_NEAR(turned.x, 0.0f, 1e-4);
  EXPECT_NEAR(turned.y, 10.0f, 1e-4);
  // calPoint levels E about S.
  const cv::Point2f level = PatternSearchResult::calPoint({0, 0}, {30, 40}, 123);
  EXPECT_NEAR(level.x, 50.0f, 1e-2);
  EXPECT_NEAR(level.y, 0.0f, 1e-2);
  EXPECT_NEAR(PatternSearchResult::radia2Angle(1.0f), 180.0f - 57.2957f, 1e-4);
  EXPECT_NEAR(PatternSearchResult::floatRadian2Angle(1.0f), 180.0f - 57.29578f, 1e-4);
}

}  // namespace
