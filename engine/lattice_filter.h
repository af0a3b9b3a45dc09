// LatticeFilter: collects the raw X-corner candidates of one scan (the mark detectors' first
// stage) before they go into the fixed-capacity candidate list, so that a checked shirt, scarf
// or headband cannot crowd the jig's marks out of it. The candidates go into the list in scan
// order by CSearchPoint::SetPointSkip, exactly as the scan would add them one by one; only when
// that leaves the list full (candidates may have been lost) are the corners that stand in a
// lattice left out and the rest added again: candidates are grouped into corner sites (clusterRadius around the
// strongest), and a site with two neighbouring sites within latticeRadius in directions at least 45 degrees apart is a
// texture, not a jig mark (the jig's marks neighbour each other along one line only).
// Storage lives in the object and is reused; no per-scan allocation once warm.
#pragma once

#include <vector>

#include "engine/c_search_point.h"

class LatticeFilter {
 public:
  // The detectors' lattice radius as a share of the shortest end-mark pair their verifier
  // takes: checkers up to about a sixth of it are recognised; the jig's own marks may then
  // neighbour each other, but only along the bar, which the lattice test never counts.
  static constexpr double PAIR_SHARE = 0.25;

  // Starts a scan.
  void Begin() {
    m_candidates.clear();
    m_nDropped = 0;
  }
  // Records a candidate the scan proposes, in list coordinates.
  void Offer(double x, double y, double grade) { m_candidates.push_back({x, y, grade, -1}); }
  // Adds the scan's candidates to list (which holds nothing else) in scan order and returns the
  // list's point count; lattice corners are left out only when the list would be left full.
  int Flush(CSearchPoint& list, double clusterRadius, double latticeRadius);

  int Offered() const { return static_cast<int>(m_candidates.size()); }  // proposals of the scan
  int Dropped() const { return m_nDropped; }  // lattice candidates left out by the last Flush

 private:
  struct Candidate {
    double x, y, grade;
    int site;  // index of its corner site, -1 before grouping
  };
  struct Site {
    double x, y, grade;  // of its strongest candidate
    bool lattice;
  };

  void GroupSites(double clusterRadius);
  void MarkLattice(double clusterRadius, double latticeRadius);
  // Bucket grid of cells of about the given side over the candidates' bounding box.
  void SetGrid(double cell);
  int CellOf(double x, double y) const;

  std::vector<Candidate> m_candidates;  // in scan order
  std::vector<int> m_order;             // candidate indices, strongest first
  std::vector<Site> m_sites;
  std::vector<Site> m_sitesByCell;  // the sites in cell order
  // Bucket grid over the candidates' bounding box (cluster radius, then lattice radius).
  double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0, m_cell = 1;
  int m_cellsX = 0, m_cellsY = 0;
  struct CellEntry {
    double x, y;
    int site;
  };
  std::vector<int> m_cellOf;        // per candidate: its grid cell
  std::vector<CellEntry> m_byCell;  // the candidates in cell order, with their site
  std::vector<int> m_cellPos;       // per candidate: its place in m_byCell
  std::vector<int> m_cellStart;     // per cell: first entry in m_cellItems (counting sort)
  std::vector<int> m_cellItems;     // candidate or site indices by cell
  std::vector<int> m_siteStart;
  std::vector<int> m_siteItems;
  std::vector<int> m_next;        // counting sort's running starts
  std::vector<int> m_gradeStart;  // the grade order's counting sort
  int m_nDropped = 0;
};
