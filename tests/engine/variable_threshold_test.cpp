// The preview's threshold cycler: which grey level each search gets after finds and misses.
#include <vector>

#include <gtest/gtest.h>

#include "engine/variable_threshold.h"

namespace {

// Runs one search per entry: takes the level, then reports the entry's outcome.
std::vector<int> Searches(VariableThreshold& vt, const std::vector<bool>& outcomes) {
  std::vector<int> levels;
  for (bool found : outcomes) {
    levels.push_back(vt.TimeProcess());
    vt.SetResult(found);
  }
  return levels;
}

TEST(VariableThreshold, WalksTheFiveLevelsWhileSearching) {
  VariableThreshold vt;
  EXPECT_EQ(Searches(vt, std::vector<bool>(6, false)), (std::vector<int>{110, 80, 150, 60, 200, 110}));
  EXPECT_EQ(vt.GetCurrentMode(), VariableThreshold::vtSearching);
}

TEST(VariableThreshold, KeepsTheFindingLevelThenAlternatesAfterElevenMisses) {
  VariableThreshold vt;
  EXPECT_EQ(Searches(vt, {false, false, true}), (std::vector<int>{110, 80, 150}));
  EXPECT_EQ(vt.GetCurrentMode(), VariableThreshold::vtFind);
  EXPECT_EQ(Searches(vt, std::vector<bool>(11, false)), std::vector<int>(11, 150));
  EXPECT_EQ(vt.GetCurrentMode(), VariableThreshold::vtSubSearching);
  // Odd failure counts 11, 13, ... walk the levels; even ones retry the level that found.
  EXPECT_EQ(Searches(vt, std::vector<bool>(11, false)),
            (std::vector<int>{110, 150, 80, 150, 150, 150, 60, 150, 200, 150, 110}));
  // A find while sub-searching keeps the level that found (here 80, at failure count 23).
  EXPECT_EQ(Searches(vt, std::vector<bool>(1, false)), (std::vector<int>{150}));
  EXPECT_EQ(Searches(vt, {true}), (std::vector<int>{80}));
  EXPECT_EQ(vt.GetCurrentMode(), VariableThreshold::vtFind);
  EXPECT_EQ(Searches(vt, {false}), (std::vector<int>{80}));
}

TEST(VariableThreshold, ReturnsToSearchingAfter201Misses) {
  VariableThreshold vt;
  Searches(vt, {true});
  Searches(vt, std::vector<bool>(200, false));
  EXPECT_EQ(vt.GetCurrentMode(), VariableThreshold::vtSubSearching);
  Searches(vt, {false});
  EXPECT_EQ(vt.GetCurrentMode(), VariableThreshold::vtSearching);
  // Searching again: the level follows the failure count (201 -> index 1).
  EXPECT_EQ(Searches(vt, {false}), (std::vector<int>{80}));
}

TEST(VariableThreshold, FailureCountStopsGrowingWithoutBreakingTheWalk) {
  // Past the cap the count steps back by a multiple of 20: the levels keep their order and
  // the count never reaches the int limit however long the jig stays away.
  VariableThreshold vt;
  const int misses = VariableThreshold::VT_FAIL_COUNT_CAP + 45;
  int broken = 0;
  for (int i = 0; i < misses; ++i) {
    if (vt.TimeProcess() != VariableThreshold::VT_VALUE_LIST[i % 5]) ++broken;
    vt.SetResult(false);
  }
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(vt.GetCurrentMode(), VariableThreshold::vtSearching);
}

TEST(VariableThreshold, InitStartsAfresh) {
  VariableThreshold vt;
  Searches(vt, {false, false, true});
  vt.Init();
  EXPECT_EQ(vt.GetCurrentMode(), VariableThreshold::vtSearching);
  EXPECT_EQ(Searches(vt, {false}), (std::vector<int>{110}));
}

}  // namespace
