// The rate of right cells on 140 simulated tables (cctbx, tools/ref/indexing_sim.py): the
// filter above the spurious peaks, the optimal triplet preferring the larger volume, the
// supercell of all vectors when offered, the refinement and the reduction, as the window's
// buttons do them. A right lattice: UB_true^-1 UB integral within 0.02, determinant +-1.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "diffractometer/drkumaindex.h"
#include "diffractometer/drkumaindexselect.h"
#include "diffractometer/drkumaindexwindow.h"
#include "diffractometer/drkumatransform.h"
#include "diffractometer/drpeaks.h"
#include "files/reflfiles/ormat.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"

using namespace vorn;

namespace {

// A peak holds three coordinates in units of 1e-6 and its intensity as the fourth number.
struct Table {
  std::string name;
  double ub[9];  // rows
  std::vector<std::array<double, 4>> peaks;
};

// The ub and p lines belong to the latest table line, which must therefore come first. If the file
// cannot be opened the list is empty, and the test stops at its check for 140 tables.
std::vector<Table> tables() {
  std::vector<Table> out;
  gzFile f = gzopen(VORN_TEST_DATA "/diffractometer/indexing_sim.txt.gz", "rb");
  if (f == nullptr) return out;
  std::string text;
  char buf[65536];
  // gzread returns 0 at the end and a negative number on an error; both end the loop.
  for (int n; (n = gzread(f, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  gzclose(f);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string w;
    s >> w;
    if (w == "table") {
      out.emplace_back();
      out.back().name = line;
    } else if (w == "ub") {
      for (double& v : out.back().ub) s >> v;
    } else if (w == "p") {
      std::array<double, 4> p{};
      for (double& v : p) s >> v;
      out.back().peaks.push_back(p);
    }
  }
  return out;
}

// Runs the road on one table; true when the lattice is right.
bool road(const Table& t, int mode, bool spurious) {
  // Peaks, options and matrix are global, so whatever the previous table left must be cleared
  // first.
  drpeaks.NPeak = 0;
  resetdrkumaindexstate();
  resetdrkumaindexopt();
  resetormat();
  resetmodul();
  resetmetrics();
  drkumaindexopt.IndexMode = mode;
  for (const auto& p : t.peaks) {
    // The 500 is also the lower limit given to the filter below: one run drops the weak peaks
    // here, the other leaves them to the filter.
    if (!spurious && p[3] < 500) continue;
    const float x[4] = {float(p[0] * 1e-6), float(p[1] * 1e-6), float(p[2] * 1e-6), 0.f};
    drpeakadd(x, int(p[3]), nullptr);
  }
  drpeakderived();
  drkumapeakfilter(500, drkumaindexopt.FilterIntMax);
  if (!drkumapeakoptimal()) return false;
  // The chosen peaks are those with state 10 or more, and their vectors become the columns of UB.
  // This relies on the choice marking exactly three.
  int k = 0;
  for (int i = 1; i <= drpeaks.NPeak; i++)
    if (drpeaks.PeakState(i) >= 10) {
      for (int r = 1; r <= 3; r++) ormat.UB(r, k + 1) = drpeaks.PeakX(r, i);
      k++;
    }
  Drkumaindexstate& st = drkumaindexstate;
  // The refresh must follow each change of UB, because NSuper, SuperVec and NIndexed are read from
  // the state afterwards.
  drkumaindexrefresh();
  auto keep = [&] { std::copy(ormat.UB.data(), ormat.UB.data() + 9, st.StepBack); };
  // The supercell step is skipped when three vectors are held and the fourth entry of each is 1.
  bool units = st.NSuper == 3;
  for (int i = 0; i < 3; i++) units = units && st.SuperVec[i][3] == 1;
  float p[9];
  if (!units) {
    keep();
    bool all[MaxSuperVec];
    std::fill(all, all + MaxSuperVec, true);
    drkumasupercellbest(all, p);
    drkumatransformapply(p);
    drkumaindexrefresh();
  }
  // Three peaks give nine equations for the nine matrix elements, so a fourth is the first to
  // overdetermine the fit.
  if (st.NIndexed >= 4) {
    keep();
    drkumaindexrefine();
    drkumaindexrefresh();
  }
  keep();
  if (drkumareduce(p)) drkumatransformapply(p);
  drkumaindexrefresh();
  float truth[9], ti[9], det = 0.f, m[9];
  // t.ub is by rows and matinv gets columns: t.ub[1] goes to truth[3].
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) truth[i + 3 * j] = float(t.ub[3 * i + j]);
  matinv(truth, ti, det, 3);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      double s = 0.;
      for (int l = 0; l < 3; l++) s += double(ti[i + 3 * l]) * ormat.UB(l + 1, j + 1);
      m[i + 3 * j] = float(s);
    }
  for (float v : m)
    if (std::fabs(v - std::round(v)) > 0.02f) return false;
  float mi[9], dm = 0.f;
  // Integral elements alone are not enough: diag(1, 1, 2) passes the test above, but its
  // determinant 2 means a different lattice. A sign of -1 is accepted as a change of handedness of
  // the axes.
  matinv(m, mi, dm, 3);
  return std::fabs(std::fabs(dm) - 1.f) < 0.02f;
}

TEST(IndexingRate, RightCells) {
  const std::vector<Table> all = tables();
  ASSERT_EQ(all.size(), 140u);
  int larger = 0, plain = 0;
  std::string wrong;
  for (const Table& t : all) {
    ASSERT_EQ(t.peaks.size(), 90u) << t.name;
    if (road(t, 1, true)) larger++;
    else wrong += " [" + t.name + "]";
    if (road(t, 2, false)) plain++;
  }
  std::cout << "right cells: prefer larger volume with spurious peaks " << larger << "/140 ("
            << 100. * larger / 140. << " %), default mode without them " << plain << "/140 (" << 100. * plain / 140.
            << " %)" << std::endl;
  if (!wrong.empty()) std::cout << "wrong:" << wrong << std::endl;
  // The bounds are floors, so a better rate still passes: four wrong tables are allowed here and
  // 28 in the other mode.
  EXPECT_GE(larger, 136);  // 97 %
  EXPECT_GE(plain, 112);   // 80 %
}

}  // namespace
