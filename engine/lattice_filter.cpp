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

int LatticeFilter::CellOf(double x, double y) const {
  const int cx = std::clamp(static_cast<int>((x - m_minX) / m_cell), 0, m_cellsX - 1);
  const int cy = std::clamp(static_cast<int>((y - m_minY) / m_cell), 0, m_cellsY - 1);
  return cy * m_cellsX + cx;
}

void LatticeFilter::GroupSites(double clusterRadius, double latticeRadius) {
  const int n = static_cast<int>(m_candidates.size());
  m_minX = m_minY = 1e300;
  double maxX = -1e300, maxY = -1e300;
  for (const Candidate& c : m_candidates) {
    m_minX = std::min(m_minX, c.x);
    m_minY = std::min(m_minY, c.y);
    maxX = std::max(maxX, c.x);
    maxY = std::max(maxY, c.y);
  }
  m_cell = std::max(latticeRadius, 1e-6);
  m_cellsX = std::clamp(static_cast<int>((maxX - m_minX) / m_cell) + 1, 1, 4096);
  m_cellsY = std::clamp(static_cast<int>((maxY - m_minY) / m_cell) + 1, 1, 4096);
  Bucket(
      n, m_cellsX * m_cellsY, [&](int i) { return CellOf(m_candidates[i].x, m_candidates[i].y); }, m_cellStart,
      m_cellItems, m_next);

  m_order.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) m_order[i] = i;
  // Strongest first, the earlier of equal grades first.
  std::sort(m_order.begin(), m_order.end(), [&](int a, int b) {
    const double ga = m_candidates[a].grade, gb = m_candidates[b].grade;
    return ga > gb || (ga == gb && a < b);
  });
  m_sites.clear();
  const double r2 = clusterRadius * clusterRadius;
  for (int seed : m_order) {
    Candidate& s = m_candidates[seed];
    if (s.site >= 0) continue;
    const int site = static_cast<int>(m_sites.size());
    m_sites.push_back({s.x, s.y, s.grade, false});
    s.site = site;
    const int cell = CellOf(s.x, s.y);
    const int cx = cell % m_cellsX, cy = cell / m_cellsX;
    for (int y = std::max(0, cy - 1); y <= std::min(m_cellsY - 1, cy + 1); ++y) {
      for (int x = std::max(0, cx - 1); x <= std::min(m_cellsX - 1, cx + 1); ++x) {
        const int c = y * m_cellsX + x;
        for (int k = m_cellStart[c]; k < m_cellStart[c + 1]; ++k) {
          Candidate& m = m_candidates[m_cellItems[k]];
          if (m.site >= 0) continue;
          const double dx = m.x - s.x, dy = m.y - s.y;
          if (dx * dx + dy * dy <= r2) m.site = site;
        }
      }
    }
  }
}

void LatticeFilter::MarkLattice(double clusterRadius, double latticeRadius) {
  const int sites = static_cast<int>(m_sites.size());
  Bucket(
      sites, m_cellsX * m_cellsY, [&](int i) { return CellOf(m_sites[i].x, m_sites[i].y); }, m_siteStart, m_siteItems,
      m_next);
  // Sites nearer than two cluster radii are taken for parts of one corner.
  const double near2 = 4 * clusterRadius * clusterRadius;
  const double far2 = latticeRadius * latticeRadius;
  constexpr double kCos45Squared = 0.5;
  for (int i = 0; i < sites; ++i) {
    Site& s = m_sites[i];
    double ux[kMaxNeighbours], uy[kMaxNeighbours];
    int found = 0;
    bool spread = false;  // two neighbours at least 45 degrees apart
    const int cell = CellOf(s.x, s.y);
    const int cx = cell % m_cellsX, cy = cell / m_cellsX;
    for (int y = std::max(0, cy - 1); y <= std::min(m_cellsY - 1, cy + 1); ++y) {
      for (int x = std::max(0, cx - 1); x <= std::min(m_cellsX - 1, cx + 1); ++x) {
        const int c = y * m_cellsX + x;
        for (int k = m_siteStart[c]; k < m_siteStart[c + 1] && found < kMaxNeighbours; ++k) {
          const Site& o = m_sites[m_siteItems[k]];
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
    }
    s.lattice = spread && found >= kLatticeNeighbours;
  }
}

int LatticeFilter::Flush(CSearchPoint& list, double clusterRadius, double latticeRadius) {
  m_nDropped = 0;
  // First as the scan adds them; only a list left full may have lost candidates to the lattice.
  for (const Candidate& c : m_candidates) list.SetPointSkip(c.x, c.y, c.grade);
  const int filled = list.GetPointNumber();
  if (filled < list.GetMax() || !(clusterRadius > 0) || !(latticeRadius > clusterRadius)) return filled;
  GroupSites(clusterRadius, latticeRadius);
  MarkLattice(clusterRadius, latticeRadius);
  bool any = false;
  for (const Site& s : m_sites) any = any || s.lattice;
  if (!any) return filled;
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
