// Boxing detection on small synthetic edge pictures with known lines: the search areas placed
// from the jig marks, the run grading, the per-lens line search with its snapping, and the box
// selection from graded spans.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/boxing_selector.h"
#include "engine/simple_boxing_detection.h"

namespace {

// A level jig: marks at x 100, 200, 250, 300, 400 on row 100, so k = 150 / 54 px per mm.
tagRulerExInfo LevelMarks(double shiftX = 0) {
  tagRulerExInfo r;
  const double x[5] = {100, 200, 250, 300, 400};
  for (int i = 0; i < 5; ++i) r.dbX[i] = x[i] + shiftX, r.dbY[i] = 100;
  r.bReady = true;
  return r;
}

struct Pictures {
  MyImageEx rgb, edge;
  explicit Pictures(int w = 640, int h = 480) {
    rgb.create(w, h, 32);
    edge.create(w, h, 8);
  }
  void Row(int y, int x0, int x1, std::uint8_t v = 200) {
    for (int x = x0; x <= x1; ++x) edge.bits()[y * edge.pitch() + x] = v;
  }
  void Column(int x, int y0, int y1, std::uint8_t v = 200) {
    for (int y = y0; y <= y1; ++y) edge.bits()[y * edge.pitch() + x] = v;
  }
  // One line on every edge of both lenses, inside the areas of LevelMarks.
  void AllEdges() {
    Row(125, 320, 370);     // mark-4 lens top
    Row(220, 320, 370);     // bottom
    Column(270, 130, 180);  // inner
    Column(420, 130, 180);  // outer
    Row(124, 130, 180);     // mark-0 lens top
    Row(221, 130, 180);
    Column(228, 130, 180);
    Column(80, 130, 180);
  }
};

TEST(SimpleBoxingDetection, SearchAreasLieBesideTheMarksForEachEdgeAndLens) {
  struct Case {
    bool left;
    int edge, l, t, r, b;
  } cases[] = {
      {true, 0, 331, 117, 358, 133},  {true, 1, 331, 183, 358, 267},  {true, 2, 258, 142, 286, 169},
      {true, 3, 394, 142, 433, 169},  {false, 0, 142, 117, 169, 133}, {false, 1, 142, 183, 169, 267},
      {false, 2, 214, 142, 242, 169}, {false, 3, 67, 142, 106, 169},
  };
  Pictures p;
  const tagRulerExInfo marks = LevelMarks();
  SimpleBoxingDetection d;
  for (const Case& c : cases) {
    ASSERT_TRUE(d.Alloc(&p.rgb, &p.edge, &marks, c.left, 0, 0, c.edge)) << c.left << c.edge;
    const MERect& a = d.searchArea();
    EXPECT_EQ(a.left, c.l) << c.left << c.edge;
    EXPECT_EQ(a.top, c.t) << c.left << c.edge;
    EXPECT_EQ(a.right, c.r) << c.left << c.edge;
    EXPECT_EQ(a.bottom, c.b) << c.left << c.edge;
  }
  // The bottom area ends 10 rows above the picture's last row at the lowest.
  Pictures shallow(640, 250);
  ASSERT_TRUE(d.Alloc(&shallow.rgb, &shallow.edge, &marks, true, 0, 0, 1));
  EXPECT_EQ(d.searchArea().bottom, 240);
  // A hint near the area narrows it to 15 px either side; one far away leaves it.
  ASSERT_TRUE(d.Alloc(&p.rgb, &p.edge, &marks, true, 0, 200, 1));
  EXPECT_EQ(d.searchArea().top, 185);
  EXPECT_EQ(d.searchArea().bottom, 215);
  ASSERT_TRUE(d.Alloc(&p.rgb, &p.edge, &marks, true, 0, 400, 1));
  EXPECT_EQ(d.searchArea().top, 183);
  EXPECT_EQ(d.searchArea().bottom, 267);
}

TEST(SimpleBoxingDetection, RefusesInputsItCannotSearchSafely) {
  Pictures p;
  const tagRulerExInfo marks = LevelMarks();
  tagRulerExInfo notReady = marks;
  notReady.bReady = false;
  MyImageEx empty, grey32, small;
  grey32.create(640, 480, 32);
  small.create(320, 480, 8);
  Pictures narrow(430, 480);                       // the mark-4 outer window reaches column 434
  const tagRulerExInfo offLeft = LevelMarks(-90);  // the mark-0 outer area starts left of column 0
  struct Case {
    const char* what;
    const MyImageEx* rgb;
    const MyImageEx* edge;
    const tagRulerExInfo* marks;
    bool left;
    int edge_code;
  } cases[] = {
      {"no colour picture", nullptr, &p.edge, &marks, true, 0},
      {"empty colour picture", &empty, &p.edge, &marks, true, 0},
      {"no marks", &p.rgb, &p.edge, nullptr, true, 0},
      {"marks not ready", &p.rgb, &p.edge, &notReady, true, 0},
      {"edge code 4", &p.rgb, &p.edge, &marks, true, 4},
      {"edge code -1", &p.rgb, &p.edge, &marks, true, -1},
      {"no edge picture", &p.rgb, nullptr, &marks, true, 0},
      {"edge picture not 8-bit", &p.rgb, &grey32, &marks, true, 0},
      {"edge picture of another size", &p.rgb, &small, &marks, true, 0},
      {"window past the right edge", &narrow.rgb, &narrow.edge, &marks, true, 3},
      {"window past the left edge", &p.rgb, &p.edge, &offLeft, false, 3},
  };
  SimpleBoxingDetection d;
  for (const Case& c : cases) {
    EXPECT_FALSE(d.Alloc(c.rgb, c.edge, c.marks, c.left, 0, 0, c.edge_code)) << c.what;
    EXPECT_EQ(d.SearchLine(), -1) << c.what;
    int x = 7, y = 7;
    EXPECT_FALSE(d.GetSearchBoxing(0, x, y)) << c.what;
    EXPECT_EQ(x, 7);
  }
}

TEST(SimpleBoxingDetection, OnlyRunsLongerThanFivePixelsGrade) {
  const tagRulerExInfo marks = LevelMarks();
  struct Case {
    int run;
    int found;
  } cases[] = {{5, 0}, {6, 1}, {20, 1}};
  for (const Case& c : cases) {
    Pictures p;
    p.Row(125, 335, 335 + c.run - 1, 20);
    SimpleBoxingDetection d;
    ASSERT_TRUE(d.Alloc(&p.rgb, &p.edge, &marks, true, 0, 0, 0));
    EXPECT_EQ(d.SearchLine(), c.found) << c.run;
  }
  // Values of 10 are not strong: a long run of them grades nothing.
  Pictures weak;
  weak.Row(125, 320, 370, 10);
  SimpleBoxingDetection d;
  ASSERT_TRUE(d.Alloc(&weak.rgb, &weak.edge, &marks, true, 0, 0, 0));
  EXPECT_EQ(d.SearchLine(), 0);
}

TEST(SimpleBoxingDetection, AThickEdgeCollapsesIntoOneCandidateAndAreasTooSmallFindNothing) {
  const tagRulerExInfo marks = LevelMarks();
  Pictures p;
  for (int y = 124; y <= 126; ++y) p.Row(y, 320, 370);
  SimpleBoxingDetection d;
  ASSERT_TRUE(d.Alloc(&p.rgb, &p.edge, &marks, true, 0, 0, 0));
  ASSERT_EQ(d.SearchLine(), 1);
  int x = 0, y = 0;
  ASSERT_TRUE(d.GetSearchBoxing(0, x, y));
  EXPECT_EQ(y, 126);  // rows 124..126 centred at 125.5
  EXPECT_EQ(x, 345);  // the area's middle
  EXPECT_FALSE(d.GetSearchBoxing(1, x, y));
  EXPECT_FALSE(d.GetSearchBoxing(-1, x, y));

  // A jig so small that the top area is under 12 px wide and the inner one under 12 px high.
  tagRulerExInfo tiny;
  const double tx[5] = {300, 310, 315, 320, 330};
  for (int i = 0; i < 5; ++i) tiny.dbX[i] = tx[i], tiny.dbY[i] = 100;
  tiny.bReady = true;
  Pictures q;
  q.Row(102, 290, 360);
  q.Column(313, 95, 130);
  ASSERT_TRUE(d.Alloc(&q.rgb, &q.edge, &tiny, true, 0, 0, 0));
  EXPECT_EQ(d.SearchLine(), 0);
  ASSERT_TRUE(d.Alloc(&q.rgb, &q.edge, &tiny, true, 0, 0, 2));
  EXPECT_EQ(d.SearchLine(), 0);
}

// Exposes the lens records so that snapping and selection can be fed known lines.
struct TestSelector : BoxingSelector {
  tagSearchBoxingInfo& Record(int lens) { return m_stBoxing[lens]; }
};

TEST(BoxingManager, FindsOneLinePerEdgeOfBothLenses) {
  Pictures p;
  p.AllEdges();
  const tagRulerExInfo marks = LevelMarks();
  BoxingManager m;
  EXPECT_EQ(m.SearchDefaultBoxing(), -1);
  tagRulerExInfo notReady;
  m.Init(&p.rgb, &p.edge, &notReady);
  EXPECT_EQ(m.SearchDefaultBoxing(), -2);
  ASSERT_TRUE(m.Init(&p.rgb, &p.edge, &marks));
  ASSERT_EQ(m.SearchDefaultBoxing(), 0);
  tagSearchBoxingInfo left, right;
  ASSERT_TRUE(m.GetSearchInfo(left, true));
  ASSERT_TRUE(m.GetSearchInfo(right, false));
  for (int e = 0; e < 4; ++e) EXPECT_EQ(left.nSearch[e], 1) << e;
  for (int e = 0; e < 4; ++e) EXPECT_EQ(right.nSearch[e], 1) << e;
  EXPECT_EQ(left.ptLines[BoxingManager::BM_SA_TOP][0].y, 126);
  EXPECT_EQ(left.ptLines[BoxingManager::BM_SA_BOTTOM][0].y, 221);
  EXPECT_EQ(left.ptLines[BoxingManager::BM_SA_IN][0].x, 271);
  EXPECT_EQ(left.ptLines[BoxingManager::BM_SA_OUT][0].x, 421);
  EXPECT_EQ(right.ptLines[BoxingManager::BM_SA_TOP][0].y, 125);
  EXPECT_EQ(right.ptLines[BoxingManager::BM_SA_OUT][0].x, 81);
}

TEST(BoxingManager, ARefusedEdgeDoesNotCancelLinesOfTheOtherEdges) {
  Pictures p(430, 480);  // the mark-4 lens's outer window leaves the picture
  p.Row(125, 320, 370);
  const tagRulerExInfo marks = LevelMarks();
  BoxingManager m;
  m.Init(&p.rgb, &p.edge, &marks);
  ASSERT_EQ(m.SearchDefaultBoxing(), 0);
  tagSearchBoxingInfo left;
  EXPECT_TRUE(m.GetSearchInfo(left, true));
  EXPECT_EQ(left.nSearch[BoxingManager::BM_SA_TOP], 1);
  EXPECT_EQ(left.nSearch[BoxingManager::BM_SA_OUT], 0);
  // The other lens has no line at all.
  tagSearchBoxingInfo right;
  EXPECT_FALSE(m.GetSearchInfo(right, false));
}

TEST(BoxingManager, KeepsTheBestThreeOfMoreCandidates) {
  Pictures p;
  p.Row(118, 331, 358);  // longest
  p.Row(122, 333, 356);
  p.Row(127, 335, 354);
  p.Row(131, 337, 352);  // shortest
  const tagRulerExInfo marks = LevelMarks();
  BoxingManager m;
  m.Init(&p.rgb, &p.edge, &marks);
  ASSERT_EQ(m.SearchDefaultBoxing(), 0);
  tagSearchBoxingInfo left;
  ASSERT_TRUE(m.GetSearchInfo(left, true));
  ASSERT_EQ(left.nSearch[BoxingManager::BM_SA_TOP], 3);
  EXPECT_EQ(left.ptLines[BoxingManager::BM_SA_TOP][0].y, 119);
  EXPECT_EQ(left.ptLines[BoxingManager::BM_SA_TOP][1].y, 123);
  EXPECT_EQ(left.ptLines[BoxingManager::BM_SA_TOP][2].y, 128);
}

TEST(BoxingManager, SnapsACornerToTheNearestLineWithinTheLimit) {
  TestSelector m;
  tagSearchBoxingInfo& r = m.Record(BoxingManager::BM_SS_RIGHT);
  r.bReady = true;
  r.nSearch[BoxingManager::BM_SA_TOP] = 2;
  r.ptLines[BoxingManager::BM_SA_TOP][0].SetPoint(0, 100);
  r.ptLines[BoxingManager::BM_SA_TOP][1].SetPoint(0, 110);
  r.nSearch[BoxingManager::BM_SA_OUT] = 1;
  r.ptLines[BoxingManager::BM_SA_OUT][0].SetPoint(50, 0);
  struct Case {
    int id;
    double x, y, limit;
    bool result;
    double outX, outY;
  } cases[] = {
      {0, 48, 103, 10, false, 48, 103},                                    // no such corner
      {5, 48, 103, 10, false, 48, 103}, {3, 48, 103, 10, false, 48, 103},  // the other lens has no lines
      {1, 48, 103, 10, true, 50, 100},                                     // both snap
      {1, 48, 103, 1, true, 48, 103},                                      // nearer than the limit: nothing moves
      {1, 48, 105, 10, true, 50, 100},                                     // equally near: the better-ranked line wins
      {1, 48, 108, 2, true, 50, 110},   {2, 48, 103, 10, true, 48, 103},   // bottom and inner edges have no lines
  };
  for (const Case& c : cases) {
    double x = c.x, y = c.y;
    EXPECT_EQ(m.BoxingAutomatch(c.id, x, y, c.limit), c.result) << c.id << " " << c.y;
    EXPECT_EQ(x, c.outX) << c.id << " " << c.y;
    EXPECT_EQ(y, c.outY) << c.id << " " << c.y;
  }
}

TEST(BoxingSelector, SelectsTheSearchedLinesOfBothLenses) {
  Pictures p;
  p.AllEdges();
  const tagRulerExInfo marks = LevelMarks();
  BoxingSelector s;
  ASSERT_TRUE(s.Init(&p.rgb, &p.edge, &marks));
  ASSERT_EQ(s.SearchDefaultBoxing(), 0);
  ASSERT_EQ(s.SelectBoxing(), 0);
  MERect box;
  ASSERT_TRUE(s.GetSelectBoxing(true, box));
  EXPECT_EQ(box.top, 126);
  EXPECT_EQ(box.bottom, 221);
  EXPECT_EQ(box.left, 271);
  EXPECT_EQ(box.right, 421);
  ASSERT_TRUE(s.GetSelectBoxing(false, box));
  EXPECT_EQ(box.top, 125);
  EXPECT_EQ(box.bottom, 222);
  EXPECT_EQ(box.left, 81);
  EXPECT_EQ(box.right, 229);
  s.Remove();
  EXPECT_FALSE(s.GetSelectBoxing(true, box));
  EXPECT_EQ(s.SearchDefaultBoxing(), -1);
}

// Marks of LevelMarks: k = 100 / 36, expected box left -74, top 21, right 58, bottom 97; default
// points (350, 100) for the mark-4 lens and (150, 100) for the mark-0 lens.
TEST(BoxingSelector, MissingEdgesTakeTheExpectedBoxAndAgreeingLensesWin) {
  const tagRulerExInfo marks = LevelMarks();
  TestSelector s;
  s.Init(nullptr, nullptr, &marks);
  EXPECT_EQ(s.SelectBoxing(), -1);
  MERect box;
  EXPECT_FALSE(s.GetSelectBoxing(true, box));
  for (int lens : {0, 1}) s.Record(lens).bReady = true;
  // Mark-4 lens: one top line at the expected place, nothing else.
  tagSearchBoxingInfo& l = s.Record(BoxingManager::BM_SS_LEFT);
  l.nSearch[BoxingManager::BM_SA_TOP] = 1;
  l.ptLines[BoxingManager::BM_SA_TOP][0].SetPoint(0, 121);
  ASSERT_EQ(s.SelectBoxing(), 0);
  const MERect& e = s.recommendBoxing();
  EXPECT_EQ(e.left, -74);
  EXPECT_EQ(e.top, 21);
  EXPECT_EQ(e.right, 58);
  EXPECT_EQ(e.bottom, 97);

  ASSERT_TRUE(s.GetSelectBoxing(true, box));
  EXPECT_EQ(box.top, 121);
  EXPECT_EQ(box.bottom, 197);
  EXPECT_EQ(box.left, 276);   // inner
  EXPECT_EQ(box.right, 408);  // outer
  ASSERT_TRUE(s.GetSelectBoxing(false, box));
  EXPECT_EQ(box.top, 121);
  EXPECT_EQ(box.bottom, 197);
  EXPECT_EQ(box.left, 92);    // outer
  EXPECT_EQ(box.right, 224);  // inner
  // One top, one default bottom: rank 4, perfect fit 4, and the other lens's identical span 8.
  ASSERT_EQ(s.verticalSpans(true).GetSize(), 1);
  EXPECT_DOUBLE_EQ(s.verticalSpans(true).GetAt(0)->dbGrade, 16);
}

TEST(BoxingSelector, GradesByRankFitAndPairing) {
  // Three tops and three bottoms: ranks from 8 (best pair) down to 4 (worst).
  const tagRulerExInfo marks = LevelMarks();
  TestSelector s;
  s.Init(nullptr, nullptr, &marks);
  for (int lens : {0, 1}) s.Record(lens).bReady = true;
  tagSearchBoxingInfo& l = s.Record(BoxingManager::BM_SS_LEFT);
  l.nSearch[0] = 3;
  l.nSearch[1] = 3;
  for (int g = 0; g < 3; ++g) l.ptLines[0][g].SetPoint(0, 50 + g), l.ptLines[1][g].SetPoint(0, 400 + g);  // fit 0
  tagSearchBoxingInfo& r = s.Record(BoxingManager::BM_SS_RIGHT);
  r.nSearch[0] = 1;
  r.ptLines[0][0].SetPoint(0, 1000);  // far from every left span: no pair bonus
  r.nSearch[1] = 1;
  r.ptLines[1][0].SetPoint(0, 2000);
  ASSERT_EQ(s.SelectBoxing(), 0);
  const MEPtrArray<tagSideBoxing>& v = s.verticalSpans(true);
  ASSERT_EQ(v.GetSize(), 9);
  EXPECT_DOUBLE_EQ(v.GetAt(0)->dbGrade, 8);
  EXPECT_DOUBLE_EQ(v.GetAt(8)->dbGrade, 4);

  struct Fit {
    int space, length;
    double grade;
  } fits[] = {{21, 76, 4}, {23, 74, 1.2 + 2}, {25, 72, 0.4 + 2}, {26, 71, 0 + 2}, {21, 85, 2 + 0.2}, {21, 86, 2}};
  MERect expected;
  expected.SetRect(-74, 21, 58, 97);
  for (const Fit& f : fits) {
    tagSideBoxing span;
    span.nSpace = f.space;
    span.nLength = f.length;
    EXPECT_NEAR(BoxingSelector::ComputeDefaultGrade(&span, expected, true), f.grade, 1e-9)
        << f.space << " " << f.length;
  }
  EXPECT_EQ(BoxingSelector::ComputeDefaultGrade(nullptr, expected, true), 0);
}

TEST(BoxingSelector, PairBonusFallsWithTheLensesDisagreement) {
  const tagRulerExInfo marks = LevelMarks();
  struct Case {
    int offset;
    double bonus;
  } cases[] = {{0, 8}, {3, 1 + 4}, {4, 0 + 4}};
  for (const Case& c : cases) {
    TestSelector s;
    s.Init(nullptr, nullptr, &marks);
    for (int lens : {0, 1}) s.Record(lens).bReady = true;
    // Both lenses have one top and one bottom line 76 px apart; the mark-0 lens sits lower.
    tagSearchBoxingInfo& l = s.Record(BoxingManager::BM_SS_LEFT);
    l.nSearch[0] = l.nSearch[1] = 1;
    l.ptLines[0][0].SetPoint(0, 121);
    l.ptLines[1][0].SetPoint(0, 197);
    tagSearchBoxingInfo& r = s.Record(BoxingManager::BM_SS_RIGHT);
    r.nSearch[0] = r.nSearch[1] = 1;
    r.ptLines[0][0].SetPoint(0, 121 + c.offset);
    r.ptLines[1][0].SetPoint(0, 197 + c.offset);
    ASSERT_EQ(s.SelectBoxing(), 0);
    const double fit = 4;  // the mark-4 lens's span matches the expected box
    EXPECT_NEAR(s.verticalSpans(true).GetAt(0)->dbGrade, 4 + fit + c.bonus, 1e-9) << c.offset;
  }
}

TEST(BoxingSelector, RefusesMarksOutOfOrderAndGivesNoBoxWithoutSpans) {
  TestSelector s;
  tagRulerExInfo swapped = LevelMarks();
  std::swap(swapped.dbX[3], swapped.dbX[4]);
  s.Init(nullptr, nullptr, &swapped);
  for (int lens : {0, 1}) s.Record(lens).bReady = true;
  EXPECT_EQ(s.SelectBoxing(), -2);
  MERect box;
  EXPECT_FALSE(s.GetSelectBoxing(true, box));
  EXPECT_FALSE(s.GetSelectBoxing(false, box));

  // Marks 3 and 4 half a pixel apart: the expected box is null, so no lens gets a span.
  tagRulerExInfo squeezed = LevelMarks();
  squeezed.dbX[4] = squeezed.dbX[3] + 0.5;
  TestSelector t;
  t.Init(nullptr, nullptr, &squeezed);
  for (int lens : {0, 1}) t.Record(lens).bReady = true;
  EXPECT_EQ(t.SelectBoxing(), 0);
  EXPECT_FALSE(t.GetSelectBoxing(true, box));
  EXPECT_FALSE(t.GetSelectBoxing(false, box));
}

}  // namespace
