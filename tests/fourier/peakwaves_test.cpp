// Displacement waves from the peaks of the sections of (3+1)-dimensional maps made here from a
// Gaussian atom that moves with the internal coordinate.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fourier/fouprelim.h"
#include "fourier/m81file.h"
#include "fourier_scratch.h"
#include "platform/blocks/control.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"

using namespace vorn;
using namespace fourtest;

namespace {

// P1 in (3+1) dimensions, q = (0.3, 0, 0).
const std::string basic4 =
    "title waves\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5 6 7 90 90 90\n"
    "ndim 4 ncomp 1\nqi 0.3 0 0\nqr 0 0 0\nspgroup P1(abg) 1 1\nlattice P\n"
    "symmetry x1 x2 x3 x4\nunitsnumb 1\nend\n";
const std::string m40 =
    "    0    0    0    0\n 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
    " 0.000000\n 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n";

const double Cell[3] = {5, 6, 7};
const double Q[3] = {0.3, 0, 0};

struct Atom {
  double x0[3];
  double sine[3];  // amplitudes of sin(2 pi x4bar), fractions
  double height;
  int sections;    // present in the first `sections` sections only
};

// The atom's position in section x4: r = x0 + u(x4 - q.(r - x0)), solved by iteration.
void position(const Atom& a, double x4, double* r) {
  for (int k = 0; k < 3; ++k) r[k] = a.x0[k];
  for (int it = 0; it < 50; ++it) {
    double qu = 0;
    for (int k = 0; k < 3; ++k) qu += Q[k] * (r[k] - a.x0[k]);
    const double s = std::sin(kTwoPi * (x4 - qu));
    for (int k = 0; k < 3; ++k) r[k] = a.x0[k] + a.sine[k] * s;
  }
}

// Sections of n[0] x n[1] x n[2] points, steps 1/n, from xfirst along x and 0 along y and z,
// at x4 = 0, 1/nt, ...; periodic Gaussians of 0.45 A.
void writemap(const std::vector<Atom>& atoms, const int* n, int nt, float xfirst = 0.f, int nx = 0) {
  M81Header h;
  for (int i = 0; i < 3; ++i) {
    h.MapPoints[i] = n[i];
    h.MapStep[i] = 1.f / n[i];
    h.MapLast[i] = static_cast<float>(n[i] - 1) / n[i];
  }
  if (nx > 0) {
    h.MapPoints[0] = nx;
    h.MapFirst[0] = xfirst;
    h.MapLast[0] = xfirst + static_cast<float>(nx - 1) / n[0];
  }
  const int n0 = h.MapPoints[0];
  h.MapPoints[3] = nt;
  h.MapStep[3] = 1.f / nt;
  h.MapLast[3] = static_cast<float>(nt - 1) / nt;
  h.SectionPoints = n0 * n[1];
  h.SectionCount = n[2] * nt;
  h.MapType = 4;
  m81create(81, "s.m81", h);
  ASSERT_EQ(units.ErrFlag, 0);
  std::vector<float> sec(static_cast<std::size_t>(h.SectionPoints));
  float greatest = 0, least = 0;
  int record = 0;
  for (int t = 0; t < nt; ++t) {
    std::vector<std::array<double, 3>> at;
    std::vector<double> hs;
    for (const Atom& a : atoms) {
      if (t >= a.sections) continue;
      std::array<double, 3> r;
      position(a, double(t) / nt, r.data());
      at.push_back(r);
      hs.push_back(a.height);
    }
    for (int k = 0; k < n[2]; ++k) {
      for (int j = 0; j < n[1]; ++j)
        for (int i = 0; i < n0; ++i) {
          const double p[3] = {xfirst + double(i) / n[0], double(j) / n[1], double(k) / n[2]};
          double sum = 0;
          for (std::size_t a = 0; a < at.size(); ++a) {
            double d2 = 0;
            for (int c = 0; c < 3; ++c) {
              double d = p[c] - at[a][c];
              d -= std::round(d);
              d2 += (d * Cell[c]) * (d * Cell[c]);
            }
            sum += hs[a] * std::exp(-d2 / (2 * 0.45 * 0.45));
          }
          sec[static_cast<std::size_t>(j * n0 + i)] = static_cast<float>(sum);
          greatest = std::max(greatest, static_cast<float>(sum));
        }
      m81writesection(81, ++record, sec.data(), h.SectionPoints);
    }
  }
  m81writeextremes(81, h.SectionCount, greatest, least);
  unitclose(81);
}

struct Record {
  std::string name;
  double x[3];
  std::vector<std::array<double, 6>> waves;
};

// The positive records of the peaks section of .m40 with their wave lines.
std::vector<Record> maxima() {
  std::istringstream in(readbytes("s.m40"));
  std::vector<std::string> l;
  for (std::string s; std::getline(in, s);) l.push_back(s);
  std::vector<Record> out;
  std::size_t i = 0;
  while (i < l.size() && l[i].compare(0, 10, std::string(10, '*')) != 0) ++i;
  for (i += 2; i < l.size() && l[i].compare(0, 3, "max") == 0;) {
    Record r;
    r.name = l[i].substr(0, l[i].find(' '));
    for (int k = 0; k < 3; ++k) r.x[k] = std::stod(l[i].substr(27 + 9 * k, 9));
    const int nh = std::stoi(l[i].substr(l[i].size() - 6, 3));
    i += 2;
    for (int w = 0; w < nh; ++w, ++i) {
      std::array<double, 6> v{};
      for (int k = 0; k < 6; ++k) v[k] = std::stod(l[i].substr(9 * k, 9));
      r.waves.push_back(v);
    }
    if (nh > 0) ++i;  // the 0.0 line
    out.push_back(r);
  }
  return out;
}

class PeakWaves : public FourierTest {
 protected:
  void run(const std::vector<Atom>& atoms, int harmonic, float xfirst = 0.f, int nx = 0) {
    use(basic4, m40, "",
        "title\nmaptype 4 calc 0 peaks 1 positive 5 negative 0 harmonic " + std::to_string(harmonic) + "\n");
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    const int n[3] = {40, 48, 56};
    writemap(atoms, n, 10, xfirst, nx);
    control.FourierFromRefine = 1;
    fourier();
    ASSERT_EQ(units.ErrFlag, 0) << messages();
  }
};

TEST_F(PeakWaves, OneAtomGivesItsMeanPositionAndWave) {
  const Atom a{{0.31, 0.42, 0.23}, {0.02, 0.01, 0}, 10, 10};
  run({a}, 1);
  const std::vector<Record> r = maxima();
  ASSERT_EQ(r.size(), 1u) << readbytes("s.m40");
  EXPECT_EQ(r[0].name, "max1");
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[0].x[k], a.x0[k], 0.002) << k;
  ASSERT_EQ(r[0].waves.size(), 1u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(r[0].waves[0][k], a.sine[k], 0.002) << k;
    EXPECT_NEAR(r[0].waves[0][k + 3], 0.0, 0.002) << k;
  }
  EXPECT_NE(readbytes("s.fou").find("These peaks were successfully interpreted with 1 harmonic wave(s)"),
            std::string::npos);
}

TEST_F(PeakWaves, AChainAcrossTheCellEdgeIsFollowed) {
  // x wanders from 0.98 - 0.03 to 0.98 + 0.03: the peaks lie on both sides of x = 0.
  // The map runs from x = -0.25 to 1.225, so both sides of the edge lie inside it.
  const Atom a{{0.98, 0.5, 0.5}, {0.03, 0, 0}, 10, 10};
  run({a}, 1, -0.25f, 60);
  const std::vector<Record> r = maxima();
  ASSERT_EQ(r.size(), 1u) << readbytes("s.m40");
  double d = r[0].x[0] - a.x0[0];
  d -= std::round(d);
  EXPECT_NEAR(d, 0.0, 0.002);
  EXPECT_NEAR(r[0].waves[0][0], 0.03, 0.002);
}

TEST_F(PeakWaves, ShortChainsAreRejectedAndNoHarmonicsWriteNoWaves) {
  // The second atom shows in 4 of 10 sections only.
  const Atom a{{0.31, 0.42, 0.23}, {0.02, 0.01, 0}, 10, 10}, b{{0.7, 0.1, 0.8}, {0, 0, 0}, 8, 4};
  run({a, b}, 0);
  const std::vector<Record> r = maxima();
  ASSERT_EQ(r.size(), 1u) << readbytes("s.m40");
  // Without harmonics the mean position of the peaks is kept, and no wave lines follow.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[0].x[k], a.x0[k], 0.003) << k;
  EXPECT_TRUE(r[0].waves.empty());
}

}  // namespace
