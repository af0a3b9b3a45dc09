#include "engine/lattice_filter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Counting sort of item indices into cells: items[start[c] .. start[c + 1]) are cell c's.
template <typename CellFn>
void Bucket(int count, int cells, CellFn cellOf, std::vector<int>& start, std::vector<int>& items,
            std::vector<int>& next) {
  start.assign(static_cast<std::size_t>(cells) + 1, 0);
  for (int i = 0; i < count; ++i) ++start[cellOf(i) + 1];
  for (int c = 0; c < cells; ++c) start[c + 1] += start[c];
  items.resize(static_cast<std::size_t>(count));
  next.assign(start.begin(), start.end() - 1);
  for (int i = 0; i < count; ++i) items[next[cellOf(i)]++] = i;
}

// A lattice corner has at least this many neighbouring sites (a checker's edge row has five, its
// inside eight).
constexpr int kLatticeNeighbours = 3;
constexpr double kComparable = 0.7;
constexpr int kMaxNeighbours = 8;

}  // namespace

void LatticeFilter::SetGrid(double cell) {
  m_cell = std::max(cell, 1e-6);
  // At most about a million cells, however small the cell asked for.
  while (true) {
    m_cellsX = static_cast<int>(std::min((m_maxX - m_minX) / m_cell, 1e7)) + 1;
    m_cellsY = static_cast<int>(std::min((m_maxY - m_minY) / m_cell, 1e7)) + 1;
    if (static_cast<long long>(m_cellsX) * m_cellsY <= (1 << 20)) break;
    m_cell *= 2;
  }
}

int LatticeFilter::CellOf(double x, double y) const {
  const int cx = std::clamp(static_cast<int>((x - m_minX) / m_cell), 0, m_cellsX - 1);
  const int cy = std::clamp(static_cast<int>((y - m_minY) / m_cell), 0, m_cellsY - 1);
  return cy * m_cellsX + cx;
}

void LatticeFilter::GroupSites(double clusterRadius) {
  const int n = static_cast<int>(m_candidates.size());
  m_minX = m_minY = 1e300;
  double maxX = -1e300, maxY = -1e300;
  for (const Candidate& c : m_candidates) {
    m_minX = std::min(m_minX, c.x);
    m_minY = std::min(m_minY, c.y);
    maxX = std::max(maxX, c.x);
    maxY = std::max(maxY, c.y);
  }
  m_maxX = maxX;
  m_maxY = maxY;
  // Assignment looks at neighbouring cells one cluster radius wide. The candidates are copied in
  // cell order so that the neighbourhood scans read memory in sequence.
  SetGrid(clusterRadius);
  m_cellOf.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) m_cellOf[i] = CellOf(m_candidates[i].x, m_candidates[i].y);
  Bucket(
      n, m_cellsX * m_cellsY, [&](int i) { return m_cellOf[i]; }, m_cellStart, m_cellItems, m_next);
  m_byCell.resize(static_cast<std::size_t>(n));
  m_cellPos.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const Candidate& c = m_candidates[m_cellItems[k]];
    m_byCell[k] = {c.x, c.y, -1};
    m_cellPos[m_cellItems[k]] = k;
  }

  // Strongest first, the earlier of equal grades first: a counting sort on whole grades (the
  // scans' grades are whole numbers; finer differences only reorder within one).
  constexpr int kGradeKeys = 1024;
  auto key = [&](int i) {
    return kGradeKeys - 1 - std::clamp(static_cast<int>(m_candidates[i].grade), 0, kGradeKeys - 1);
  };
  Bucket(n, kGradeKeys, key, m_gradeStart, m_order, m_next);
  m_sites.clear();
  const double r2 = clusterRadius * clusterRadius;
  for (int seed : m_order) {
    CellEntry& s = m_byCell[m_cellPos[seed]];
    if (s.site >= 0) continue;
    const int site = static_cast<int>(m_sites.size());
    m_sites.push_back({s.x, s.y, m_candidates[seed].grade, false});
    s.site = site;
    const int cell = m_cellOf[seed];
    const int cx = cell % m_cellsX, cy = cell / m_cellsX;
    for (int y = std::max(0, cy - 1); y <= std::min(m_cellsY - 1, cy + 1); ++y) {
      const int first = y * m_cellsX + std::max(0, cx - 1);
      const int last = y * m_cellsX + std::min(m_cellsX - 1, cx + 1);
      // The cells of one grid row are neighbours in the cell order too.
      for (int k = m_cellStart[first]; k < m_cellStart[last + 1]; ++k) {
        CellEntry& m = m_byCell[k];
        if (m.site >= 0) continue;
        const double dx = m.x - s.x, dy = m.y - s.y;
        if (dx * dx + dy * dy <= r2) m.site = site;
      }
    }
  }
  for (int i = 0; i < n; ++i) m_candidates[i].site = m_byCell[m_cellPos[i]].site;
}

void LatticeFilter::MarkLattice(double clusterRadius, double latticeRadius) {
  const int sites = static_cast<int>(m_sites.size());
  SetGrid(latticeRadius);
  m_cellOf.resize(static_cast<std::size_t>(sites));
  for (int i = 0; i < sites; ++i) m_cellOf[i] = CellOf(m_sites[i].x, m_sites[i].y);
  Bucket(
      sites, m_cellsX * m_cellsY, [&](int i) { return m_cellOf[i]; }, m_siteStart, m_siteItems, m_next);
  // The sites in cell order, read in sequence by the neighbourhood scans.
  m_sitesByCell.resize(static_cast<std::size_t>(sites));
  for (int k = 0; k < sites; ++k) m_sitesByCell[k] = m_sites[m_siteItems[k]];
  // Sites nearer than two cluster radii are taken for parts of one corner.
  const double near2 = 4 * clusterRadius * clusterRadius;
  const double far2 = latticeRadius * latticeRadius;
  constexpr double kCos45Squared = 0.5;
  for (int i = 0; i < sites; ++i) {
    Site& s = m_sites[i];
    double ux[kMaxNeighbours], uy[kMaxNeighbours];
    int found = 0;
    bool spread = false;  // two neighbours at least 45 degrees apart
    const int cell = m_cellOf[i];
    const int cx = cell % m_cellsX, cy = cell / m_cellsX;
    for (int y = std::max(0, cy - 1); y <= std::min(m_cellsY - 1, cy + 1); ++y) {
      // The cells of one grid row are neighbours in the cell order too.
      const int first = y * m_cellsX + std::max(0, cx - 1);
      const int last = y * m_cellsX + std::min(m_cellsX - 1, cx + 1);
      for (int k = m_siteStart[first]; k < m_siteStart[last + 1] && found < kMaxNeighbours; ++k) {
        const Site& o = m_sitesByCell[k];
        const double dx = o.x - s.x, dy = o.y - s.y;
        const double d2 = dx * dx + dy * dy;
        if (d2 <= near2 || d2 > far2) continue;
        // A lattice repeats one corner: only neighbours of comparable strength count, not the
        // weak echoes a mark or a face feature leaves around itself.
        if (std::min(o.grade, s.grade) < kComparable * std::max(o.grade, s.grade)) continue;
        for (int j = 0; j < found && !spread; ++j) {
          const double dot = dx * ux[j] + dy * uy[j];
          spread = dot * dot < kCos45Squared * d2 * (ux[j] * ux[j] + uy[j] * uy[j]);
        }
        ux[found] = dx;
        uy[found] = dy;
        ++found;
      }
    }
    s.lattice = spread && found >= kLatticeNeighbours;
  }
}

int LatticeFilter::Flush(CSearchPoint& list, double clusterRadius, double latticeRadius) {
  m_nDropped = 0;
  const int capacity = list.GetMax();
  if (capacity <= 0) return list.GetPointNumber();
  // First as the scan adds them, until the list fills: a list that never fills lost nothing.
  std::size_t next = 0;
  while (next < m_candidates.size() && list.GetGrade(capacity - 1) == 0) {
    const Candidate& c = m_candidates[next++];
    list.SetPointSkip(c.x, c.y, c.grade);
  }
  const bool usable = clusterRadius > 0 && latticeRadius > clusterRadius;
  bool any = false;
  if (list.GetGrade(capacity - 1) != 0 && next < m_candidates.size() && usable) {
    GroupSites(clusterRadius);
    MarkLattice(clusterRadius, latticeRadius);
    for (const Site& s : m_sites) any = any || s.lattice;
  }
  if (!any) {  // no lattice: the rest as the scan adds them
    for (; next < m_candidates.size(); ++next)
      list.SetPointSkip(m_candidates[next].x, m_candidates[next].y, m_candidates[next].grade);
    return list.GetPointNumber();
  }
  list.ClearAll();
  for (const Candidate& c : m_candidates) {
    if (m_sites[c.site].lattice) {
      ++m_nDropped;
      continue;
    }
    list.SetPointSkip(c.x, c.y, c.grade);
  }
  return list.GetPointNumber();
}
