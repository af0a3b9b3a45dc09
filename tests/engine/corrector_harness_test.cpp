// The corrector test harness replays stored point sets through the measuring chain: its rounded
// results match the chain run directly, sets cycle in turn, and missing sets or links are refused.
#include <gtest/gtest.h>

#include <opencv2/core/persistence.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/corrector_v2_supporter.h"
#include "engine/measurement_chain.h"

namespace {

// The picture size and field of view are shared by all sets. A Harness keeps pointers to the
// elements of sets, so a StoredSets must outlive the harness built on it and its vector must not
// grow or be reordered meanwhile.
struct StoredSets {
  cv::Point2f size;
  float fov = 0;
  std::vector<CorrectorPositionSet> sets;
};

// The file stores points as a flat x, y list, so five jig marks need ten floats. The result goes
// through a pointer because a fatal gtest assertion needs a void function. That assertion leaves
// only this function: on a wrong count out stays unwritten and LoadSets carries on.
void ReadPairs(const cv::FileNode& n, cv::Point2f* out, int count) {
  std::vector<float> v;
  n >> v;
  ASSERT_EQ(static_cast<int>(v.size()), 2 * count);
  for (int i = 0; i < count; ++i) out[i] = {v[2 * i], v[2 * i + 1]};
}

StoredSets LoadSets() {
  StoredSets s;
  cv::FileStorage fs(std::string(KESTRALON_TEST_DATA) + "/corrector_sets.yml", cv::FileStorage::READ);
  EXPECT_TRUE(fs.isOpened());
  const cv::FileNode cam = fs["camera"];
  s.size = {static_cast<float>(cam["width"]), static_cast<float>(cam["height"])};
  s.fov = static_cast<float>(cam["fov"]);
  // File order matters: the tests address sets by index and expect frontal, rolled-turned and
  // box-sides-disagree at 0, 1 and 2.
  for (const cv::FileNode& n : fs["sets"]) {
    CorrectorPositionSet p;
    p.m_strName = static_cast<std::string>(n["name"]);
    p.m_fFFA = static_cast<float>(n["ffa"]);
    ReadPairs(n["jig"], p.m_vt2JizPoints.data(), 5);
    ReadPairs(n["under_inner"], p.m_vt2BoxUnderInners.data(), 2);
    ReadPairs(n["upper_outer"], p.m_vt2BoxUpperOutters.data(), 2);
    ReadPairs(n["eyes"], p.m_vt2EyePoints.data(), 2);
    s.sets.push_back(p);
  }
  return s;
}

// A harness wired to its own four chain components, as a test scene would hold them.
struct Harness {
  CameraAngleManager camera;
  MeasurementChain parts;  // only used as the four components; the harness drives them
  CorrectorV2Supporter supporter;
  // Links the supporter to members of this same object, so a copied Harness would still drive the
  // original's parts.
  explicit Harness(const StoredSets& s) {
    camera.SetCameraInfoWideFOV(s.size, s.fov);
    parts.SetCamera(&camera);
    supporter.m_ctrAngleCheck = &parts.pose;
    supporter.m_ctrBoxValue = &parts.box;
    supporter.m_ctrPdValue = &parts.pd;
    supporter.m_ctrOhValue = &parts.oh;
    // p must be a reference, since the address of a loop copy would dangle.
    for (const CorrectorPositionSet& p : s.sets) supporter.m_corrPositionSet.push_back(&p);
  }
};

TEST(CorrectorV2Supporter, ReplayedSetsMatchTheChainRunDirectly) {
  const StoredSets s = LoadSets();
  ASSERT_EQ(s.sets.size(), 3u);
  Harness h(s);
  for (int i = 0; i < 3; ++i) {
    const CorrectorPositionSet& p = s.sets[static_cast<size_t>(i)];
    ASSERT_TRUE(h.supporter.PositionSet(i)) << i;
    // Camera and chain are new for each set while the harness is reused, so a value left over from
    // the previous set shows up as a mismatch.
    CameraAngleManager camera;
    camera.SetCameraInfoWideFOV(s.size, s.fov);
    MeasurementChain direct;
    direct.SetCamera(&camera);
    // The wrap angle is an input of the box step and must be set before Run.
    direct.box.m_fFFA = p.m_fFFA;
    // The order is eyes, upper outer, under inner, unlike the reading order above. All three are
    // point pairs, so a swap would not be caught by the types.
    direct.Run(p.m_vt2JizPoints, {p.m_vt2EyePoints, p.m_vt2BoxUpperOutters, p.m_vt2BoxUnderInners});
    const auto r = CorrectorV2Supporter::Round2;
    const CorrectorV2Supporter& o = h.supporter;
    EXPECT_EQ(o.m_strSetName, p.m_strName);
    // The pose is in millimetres and the published distance in centimetres: 430 mm reads 43.
    EXPECT_FLOAT_EQ(o.m_fDistance, r(direct.pose.m_fMmDistanceToTheSubject / 10.f)) << p.m_strName;
    EXPECT_FLOAT_EQ(o.m_fPT, r(direct.pose.m_fIA)) << p.m_strName;
    EXPECT_FLOAT_EQ(o.m_fFRA, r(direct.pose.m_fRA)) << p.m_strName;
    EXPECT_FLOAT_EQ(o.m_fBoxA, r(direct.box.m_fBoxA)) << p.m_strName;
    EXPECT_FLOAT_EQ(o.m_fBoxB, r(direct.box.m_fBoxB)) << p.m_strName;
    EXPECT_FLOAT_EQ(o.m_fDBL, r(direct.box.m_fDBL)) << p.m_strName;
    EXPECT_FLOAT_EQ(o.m_fFFA, r(p.m_fFFA)) << p.m_strName;
    EXPECT_FLOAT_EQ(o.m_fRightPD, r(direct.pd.m_fRPD)) << p.m_strName;
    EXPECT_FLOAT_EQ(o.m_fLeftPD, r(direct.pd.m_fLPD)) << p.m_strName;
    EXPECT_FLOAT_EQ(o.m_fPD, r(direct.pd.m_fPD)) << p.m_strName;
    EXPECT_FLOAT_EQ(o.m_fROH, r(direct.oh.m_fRightOH)) << p.m_strName;
    EXPECT_FLOAT_EQ(o.m_fLOH, r(direct.oh.m_fLeftOH)) << p.m_strName;
  }
  // The frontal capture was made with boxes 52 x 36 mm at 430 mm.
  ASSERT_TRUE(h.supporter.PositionSet(0));
  EXPECT_NEAR(h.supporter.m_fDistance, 43.f, 0.2f);
  EXPECT_NEAR(h.supporter.m_fBoxB, 36.f, 0.3f);
  EXPECT_GT(h.supporter.m_fPD, 60.f);
}

TEST(CorrectorV2Supporter, SidesThatDisagreePublishTheBoxButNoPdOrHeights) {
  const StoredSets s = LoadSets();
  Harness h(s);
  ASSERT_TRUE(h.supporter.PositionSet(2));
  // The box counts as not computed, yet its sizes stay published; only the steps that depend on it
  // read 0.
  EXPECT_FALSE(h.parts.box.isComputed());
  EXPECT_GT(h.supporter.m_fBoxA, 0.f);
  EXPECT_GT(h.supporter.m_fBoxB, 0.f);
  EXPECT_GT(h.supporter.m_fDBL, 0.f);
  EXPECT_EQ(h.supporter.m_fRightPD, 0.f);
  EXPECT_EQ(h.supporter.m_fPD, 0.f);
  EXPECT_EQ(h.supporter.m_fROH, 0.f);
  EXPECT_EQ(h.supporter.m_fLOH, 0.f);
}

TEST(CorrectorV2Supporter, CyclingAppliesEachSetThenRefusesOnceAndStartsAgain) {
  const StoredSets s = LoadSets();
  Harness h(s);
  const char* expected[] = {"frontal", "rolled-turned", "box-sides-disagree"};
  for (const char* name : expected) {
    // An index of -1 asks for the next set in turn.
    ASSERT_TRUE(h.supporter.PositionSet(-1));
    EXPECT_EQ(h.supporter.m_strSetName, name);
  }
  // Running off the end puts the index back to -1, so the following call applies set 0 again.
  EXPECT_FALSE(h.supporter.PositionSet(-1));
  EXPECT_EQ(h.supporter.m_nDefaultIndex, -1);
  ASSERT_TRUE(h.supporter.PositionSet(-1));
  EXPECT_EQ(h.supporter.m_strSetName, "frontal");

  // An index beyond the sets is refused and leaves the cycle where it was.
  EXPECT_FALSE(h.supporter.PositionSet(5));
  EXPECT_EQ(h.supporter.m_nDefaultIndex, 0);
}

TEST(CorrectorV2Supporter, MissingSetsAreSkippedAndMissingLinksRefused) {
  const StoredSets s = LoadSets();
  Harness h(s);
  // The empty slot keeps its place: asking for index 1 fails, while cycling goes from 0 straight
  // to 2.
  h.supporter.m_corrPositionSet = {&s.sets[0], nullptr, &s.sets[1]};
  EXPECT_FALSE(h.supporter.PositionSet(1));
  ASSERT_TRUE(h.supporter.PositionSet(-1));
  EXPECT_EQ(h.supporter.m_strSetName, "frontal");
  ASSERT_TRUE(h.supporter.PositionSet(-1));
  EXPECT_EQ(h.supporter.m_strSetName, "rolled-turned");
  EXPECT_EQ(h.supporter.m_nDefaultIndex, 2);
  EXPECT_FALSE(h.supporter.PositionSet(-1));

  h.supporter.m_corrPositionSet.clear();
  EXPECT_FALSE(h.supporter.PositionSet(-1));
  EXPECT_FALSE(h.supporter.PositionSet(0));

  Harness unlinked(s);
  // One missing link out of four is enough for a refusal, and the set's name must then stay
  // unpublished.
  unlinked.supporter.m_ctrOhValue = nullptr;
  EXPECT_FALSE(unlinked.supporter.PositionSet(0));
  EXPECT_TRUE(unlinked.supporter.m_strSetName.empty());
}

TEST(CorrectorV2Supporter, PublishesTwoDecimalsWithTiesToEven) {
  // 31.125 is exact in binary, so it is a true tie: 3112.5 hundredths go to the even 3112, where
  // rounding half up would give 31.13.
  struct Case {
    float in, out;
  } cases[] = {{31.125f, 31.12f}, {31.135f, 31.14f}, {12.3456f, 12.35f}, {-1.005f, -1.f}, {0.f, 0.f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CorrectorV2Supporter::Round2(c.in), c.out) << c.in;

  const StoredSets s = LoadSets();
  Harness h(s);
  // The fields are written by hand and no chain runs, so this checks publishing alone: 598.6049 mm
  // becomes 59.86049 cm, then 59.86.
  h.parts.pose.m_fMmDistanceToTheSubject = 598.6049f;
  h.parts.pd.m_fRPD = 31.125f;
  h.supporter.UpdateValues();
  EXPECT_FLOAT_EQ(h.supporter.m_fDistance, 59.86f);
  EXPECT_FLOAT_EQ(h.supporter.m_fRightPD, 31.12f);
}

}  // namespace
