// Distances between the parts of a two-part composite along t against a superspace search
// over lattice translations and 1000 t points (tools/ref/dist_composite.py).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "dist/dist.h"
#include "dist_scratch.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/units.h"

using namespace vorn;
using namespace disttest;

namespace {

using Key = std::tuple<std::string, std::string, int, int, int>;

class DistComposite : public DistScratch {};

TEST_F(DistComposite, MinimaBetweenPartsEqualTheSuperspaceSearch) {
  std::map<Key, std::pair<double, int>> ref;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "comp2_minima.txt"))) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    std::string c, n;
    int t[3], k;
    double d;
    s >> c >> n >> t[0] >> t[1] >> t[2] >> d >> k;
    ref[{c, n, t[0], t[1], t[2]}] = {d, k};
  }
  ASSERT_FALSE(ref.empty());
  use("comp2", "dmax 2.5 lsttype 1\nnooft 999\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  std::string central;
  int found = 0;
  for (const DistRecord& r : records(".l62")) {
    if (r.Tag == "#1") central = std::string(usedpart(r.Name));
    if (r.Tag != "#4") continue;
    // The translation from the CIF code of the image (one operator, no translation of its own).
    const std::string code(usedpart(r.Code));
    int t[3] = {0, 0, 0};
    if (code != ".")
      for (int k = 0; k < 3; ++k) t[k] = code[code.find('_') + 1 + static_cast<std::size_t>(k)] - '5';
    const Key key{central, std::string(usedpart(r.Name)), t[0], t[1], t[2]};
    const bool samepart = (central == "Fe1") == (std::get<1>(key) == "Fe1");
    if (samepart) continue;
    ASSERT_EQ(ref.count(key), 1u) << central << " " << r.Name << " " << code;
    EXPECT_NEAR(r.R[3], ref[key].first, 1e-3) << central << " " << r.Name << " " << code;
    ++found;
  }
  // No image of the search is missed.
  EXPECT_EQ(found, static_cast<int>(ref.size()));
  // Minima at an end of the grid are marked in the compact form.
  use("comp2", "dmax 2.5 each 0\nnooft 999\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  int ends = 0, marked = 0;
  for (const auto& [key, v] : ref) ends += v.second == 1 || v.second == 1000;
  for (const std::string& l : lines(file(".dis")))
    for (std::size_t at = 0; at + 13 <= l.size(); at += 32) marked += l.compare(at, 9, " min    <") == 0;
  EXPECT_GT(ends, 0);
  EXPECT_EQ(marked, ends);
}

}  // namespace

namespace {

// The images of the reference on 21 points: part 1's fractional coordinates of the central
// atom and of the image at every point.
std::map<Key, std::vector<std::array<double, 6>>> refimages() {
  std::map<Key, std::vector<std::array<double, 6>>> out;
  std::vector<std::array<double, 6>>* cur = nullptr;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "comp2_images.txt"))) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    if (l.rfind("image", 0) == 0) {
      std::string w, c, n;
      int t[3];
      s >> w >> c >> n >> t[0] >> t[1] >> t[2];
      cur = &out[{c, n, t[0], t[1], t[2]}];
      continue;
    }
    int k;
    std::array<double, 6> v;
    s >> k;
    for (double& x : v) s >> x;
    cur->push_back(v);
  }
  return out;
}

Key keyof(const std::string& central, const DistRecord& r) {
  const std::string code(usedpart(r.Code));
  int t[3] = {0, 0, 0};
  if (code != ".")
    for (int k = 0; k < 3; ++k) t[k] = code[code.find('_') + 1 + static_cast<std::size_t>(k)] - '5';
  return {central, std::string(usedpart(r.Name)), t[0], t[1], t[2]};
}

TEST_F(DistComposite, AnglesAcrossPartsAlongT) {
  const auto ref = refimages();
  use("comp2", "dmax 2.5 angles 1\nnooft 20\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const double cell[3] = {5., 5., 3.};
  std::string central;
  const std::vector<std::array<double, 6>>* first = nullptr;
  const std::vector<std::array<double, 6>>* second = nullptr;
  bool angle = false, cross = false;
  int checked = 0, crossing = 0;
  for (const DistRecord& r : records(".l61")) {
    if (r.Tag == "#1") {
      central = std::string(usedpart(r.Name));
      continue;
    }
    if (r.Tag == "#2" || r.Tag == "#3") {
      const Key k = keyof(central, r);
      ASSERT_EQ(ref.count(k), 1u) << central << " " << r.Name << " " << r.Code;
      angle = r.Tag == "#3";
      (angle ? second : first) = &ref.at(k);
      if (angle) {
        cross = (central == "Fe1") != (std::get<1>(k) == "Fe1");
        // Across parts the basic structure has no angle.
        if (cross) {
          EXPECT_EQ(r.R[1], 0.f);
        }
      }
      continue;
    }
    if (!angle) continue;
    const int k = r.I1 - 1;
    ASSERT_TRUE(k >= 0 && k < 21);
    const std::array<double, 6>& a = (*first)[static_cast<std::size_t>(k)];
    const std::array<double, 6>& b = (*second)[static_cast<std::size_t>(k)];
    double u[3], v[3], uv = 0., uu = 0., vv = 0.;
    for (int c = 0; c < 3; ++c) {
      u[c] = (a[3 + c] - a[c]) * cell[c];
      v[c] = (b[3 + c] - b[c]) * cell[c];
      uv += u[c] * v[c], uu += u[c] * u[c], vv += v[c] * v[c];
    }
    EXPECT_NEAR(r.R[1], std::acos(uv / std::sqrt(uu * vv)) * 180. / kPi, 1e-3) << central << " " << r.Name << " " << k;
    ++checked;
    crossing += cross;
  }
  EXPECT_GT(checked, 0);
  EXPECT_GT(crossing, 0);
}

}  // namespace

namespace {

TEST_F(DistComposite, TwoCoupledAxesAreAnOrdinaryError) {
  use("comp2");
  // Part 2's a axis and c axis both along part 1's internal axis: the relation couples two
  // real axes to it.
  std::string m50 = file(".m50");
  const std::string w = "wmatrix\n1 0 0 0\n0 1 0 0\n0 0 0 1\n0 0 1 0\n";
  ASSERT_NE(m50.find(w), std::string::npos);
  m50.replace(m50.find(w), w.size(), "wmatrix\n1 0 0 1\n0 1 0 0\n0 0 0 1\n0 0 1 0\n");
  std::ofstream(dir_ / "comp2.m50", std::ios::binary) << m50;
  vornreset();
  units.ErrFlag = 0;
  dist();
  EXPECT_EQ(units.ErrFlag, 1);
  const std::string shown = messages();
  EXPECT_NE(shown.find("distance calculation for such a structure not yet implemented"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Fatal"), std::string::npos) << shown;
}

}  // namespace
