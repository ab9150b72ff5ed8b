// Distances and angles of a (3+1)-dimensional structure along t against the atoms along t of
// tools/ref/dist_modulated.py (superspace operators applied to harmonic waves and a crenel).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>

#include "crystal/atoms/atsym.h"
#include "dist/dist.h"
#include "dist/distcoordinationtables.h"
#include "dist/disttorpl.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "dist_scratch.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/units.h"

using namespace vorn;
using namespace disttest;

namespace {

// The points divide t from 0 to 1 with both ends included, so the step is 1 / 20 = 0.05. Records
// number them from 1 to 21, the reference arrays from 0 to 20.
constexpr int NPoints = 21;

// One neighbour image of a central atom. x is the position by which find() recognises the image;
// for each point along t, occc and pc give occupancy and position of the central atom, occn and p
// those of the neighbour.
struct RefImage {
  std::string central, neighbour;
  double x[3];
  double occc[NPoints], occn[NPoints], pc[NPoints][3], p[NPoints][3];
};

// G is the metric tensor, row by row, so lengths and angles can be taken directly from fractional
// coordinates without a change to Cartesian axes.
struct Reference {
  double G[9];
  std::vector<RefImage> images;
  double length(const double* a, const double* b) const {
    double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]}, s = 0.;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) s += d[r] * G[3 * r + c] * d[c];
    return std::sqrt(s);
  }
  // The middle argument c is the vertex, as in a bond angle a-c-b. All three products use G, and
  // the result is in degrees.
  double angle(const double* a, const double* c, const double* b) const {
    double u[3], v[3], uv = 0., uu = 0., vv = 0.;
    for (int k = 0; k < 3; ++k) u[k] = a[k] - c[k], v[k] = b[k] - c[k];
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) {
        uv += u[r] * G[3 * r + k] * v[k];
        uu += u[r] * G[3 * r + k] * u[k];
        vv += v[r] * G[3 * r + k] * v[k];
      }
    return std::acos(uv / std::sqrt(uu * vv)) * 180. / kPi;
  }
  // Name and position must both agree, and the position isn't reduced to one cell, so the same
  // atom in a neighbouring cell is another image. The result points into images and holds as long
  // as that vector isn't changed; no match gives nullptr.
  const RefImage* find(const std::string& central, const std::string& neighbour, const float* x) const {
    for (const RefImage& im : images)
      if (im.central == central && im.neighbour == neighbour && std::fabs(im.x[0] - x[0]) < 1e-5 &&
          std::fabs(im.x[1] - x[1]) < 1e-5 && std::fabs(im.x[2] - x[2]) < 1e-5)
        return &im;
    return nullptr;
  }
};

Reference reference() {
  Reference ref;
  std::vector<std::string> l;
  for (const std::string& s : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "mod31_images.txt")))
    if (!s.empty() && s[0] != '#') l.push_back(s);
  std::istringstream g(l[0]);
  for (double& v : ref.G) g >> v;
  // The body moves the index on: each image takes a head line and NPoints lines after it.
  for (std::size_t at = 1; at < l.size();) {
    RefImage im;
    std::istringstream h(l[at++]);
    std::string word;
    int op, t[3];
    // The operation and the three shifts are read merely to reach the coordinates behind them; the
    // same goes for the point number kk below.
    h >> word >> im.central >> im.neighbour >> op >> t[0] >> t[1] >> t[2] >> im.x[0] >> im.x[1] >> im.x[2];
    for (int k = 0; k < NPoints; ++k) {
      std::istringstream s(l[at++]);
      int kk;
      s >> kk >> im.occc[k] >> im.occn[k] >> im.pc[k][0] >> im.pc[k][1] >> im.pc[k][2] >> im.p[k][0] >> im.p[k][1] >> im.p[k][2];
    }
    ref.images.push_back(im);
  }
  return ref;
}

void image(const DistRecord& r, float* x) {
  const std::string text(usedpart(r.Text));
  int ia = 0, isym = 0, ierr = 0;
  float dx4[3], tz[3];
  // Name and the part of the text from "#" on make up the atom's symmetry code, which atsym()
  // turns into coordinates. The text must contain "#": substr() would throw without it. A failing
  // ASSERT leaves this function, not the calling test.
  atsym(std::string(usedpart(r.Name)) + text.substr(text.find('#')), ia, x, dx4, tz, isym, ierr);
  ASSERT_EQ(ierr, 0) << text;
}

class DistAgainstT : public DistScratch {};

TEST_F(DistAgainstT, DistancesAndAnglesAtEveryPoint) {
  const Reference ref = reference();
  use("mod31", "dmax 2.6 angles 1 each 5\nnooft 20\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  std::string central;
  const RefImage* first = nullptr;
  const RefImage* second = nullptr;
  bool angle = false;
  int distpoints = 0, anglepoints = 0, crenelpoints = 0;
  std::map<const RefImage*, int> counted;
  // The records depend on their order: "#1" names the central atom, "#2" the distance's image,
  // "#3" the second image of an angle, and the blank-tagged points belong to the last of these.
  // first keeps the last "#2" image while the angles that follow it are read.
  for (const DistRecord& r : records(".l61")) {
    if (r.Tag == "#1") {
      central = std::string(usedpart(r.Name));
      continue;
    }
    if (r.Tag == "#2" || r.Tag == "#3") {
      float x[3];
      image(r, x);
      const RefImage* im = ref.find(central, std::string(usedpart(r.Name)), x);
      ASSERT_NE(im, nullptr) << central << " " << r.Name << " " << r.Text;
      angle = r.Tag == "#3";
      (angle ? second : first) = im;
      continue;
    }
    ASSERT_EQ(r.Tag, "  ");
    ASSERT_EQ(r.NInt, 2);
    ASSERT_EQ(r.I1, r.I2);
    // Point numbers in the records start at 1, the reference arrays at 0; the check below comes
    // before any use as an index.
    const int k = r.I1 - 1;
    ASSERT_TRUE(k >= 0 && k < NPoints);
    if (!angle) {
      ++distpoints;
      // Counting by image shows both gaps and repeats: an image whose points were written twice
      // would exceed its number of present points further down.
      ++counted[first];
      // Only points where both atoms are present are written.
      EXPECT_EQ(first->occc[k] * first->occn[k], 1.) << central << " " << r.Name << " " << k;
      EXPECT_NEAR(r.R[1], ref.length(first->p[k], first->pc[k]), 1e-4) << central << " " << r.Name << " " << k;
      EXPECT_EQ(r.R[3], first->occc[k]);
      EXPECT_EQ(r.R[4], first->occn[k]);
    } else {
      ++anglepoints;
      EXPECT_EQ(first->occc[k] * first->occn[k] * second->occn[k], 1.) << k;
      // Makes sure that angles with O3, whose occupancy changes along t, were among those
      // compared; without them the presence check would mean little.
      if (first->neighbour == "O3" || second->neighbour == "O3" || central == "O3") ++crenelpoints;
      EXPECT_NEAR(r.R[1], ref.angle(first->p[k], first->pc[k], second->p[k]), 1e-3)
          << central << " " << first->neighbour << " " << r.Name << " " << k;
      EXPECT_EQ(r.R[5], second->occn[k]);
    }
  }
  // If no record had been read, the loop would have compared nothing and passed.
  EXPECT_GT(distpoints, 0);
  EXPECT_GT(anglepoints, 0);
  EXPECT_GT(crenelpoints, 0);
  // Every image with both atoms present somewhere is followed at all its present points.
  for (const auto& [im, n] : counted) {
    int present = 0;
    // The full number of points is expected although the command has "each 5": that setting thins
    // out the listing's points in .l62, not the ones in .l61.
    for (int k = 0; k < NPoints; ++k) present += im->occc[k] * im->occn[k] > 0.5;
    EXPECT_EQ(n, present) << im->central << " " << im->neighbour;
  }
  // The summaries of the kept images: average, minimum and maximum over the present points;
  // the listing's points every fifth one.
  int summaries = 0;
  std::string c;
  const RefImage* im = nullptr;
  std::vector<int> listed;
  for (const DistRecord& r : records(".l62")) {
    if (r.Tag == "#1") c = std::string(usedpart(r.Name));
    if (r.Tag == "#2") {
      float x[3];
      image(r, x);
      im = ref.find(c, std::string(usedpart(r.Name)), x);
      ASSERT_NE(im, nullptr);
      // A new image starts with an empty list; its point numbers are collected until the "#4"
      // summary arrives.
      listed.clear();
    }
    if (r.Tag == "  " && r.NInt == 1 && listed.size() < 100) listed.push_back(r.I1);
    if (r.Tag != "#4") continue;
    ++summaries;
    double sum = 0., lo = 1e9, hi = -1e9;
    int n = 0;
    for (int k = 0; k < NPoints; ++k) {
      // Absent points take no part in the average or the extremes, so n can be smaller than 21.
      if (im->occc[k] * im->occn[k] < 0.5) continue;
      const double d = ref.length(im->p[k], im->pc[k]);
      sum += d, lo = std::min(lo, d), hi = std::max(hi, d), ++n;
    }
    // An image is kept if its shortest distance is within the limit, even where the average or the
    // longest is beyond it.
    EXPECT_LE(lo, 2.6);
    EXPECT_NEAR(r.R[1], sum / n, 1e-4);
    EXPECT_NEAR(r.R[3], lo, 1e-4);
    EXPECT_NEAR(r.R[5], hi, 1e-4);
    for (int k : listed) EXPECT_EQ((k - 1) % 5, 0) << k;
    // For the other atoms each fifth point has to be there. With O3 points can be missing, so only
    // the step is checked above.
    if (im->neighbour != "O3" && im->central != "O3") {
      EXPECT_EQ(listed, (std::vector<int>{1, 6, 11, 16, 21}));
    }
  }
  int kept = 0;
  for (const RefImage& r : ref.images) {
    double lo = 1e9;
    for (int k = 0; k < NPoints; ++k)
      if (r.occc[k] * r.occn[k] > 0.5) lo = std::min(lo, ref.length(r.p[k], r.pc[k]));
    // An image that is present nowhere keeps lo at 1e9 and isn't counted. Comparing the number of
    // summaries then finds kept images that got none.
    kept += lo <= 2.6;
  }
  EXPECT_EQ(summaries, kept);
}

TEST_F(DistAgainstT, NothingPresentAboveTheOccupancyCut) {
  // An occupancy cut of 1.5 lies above the full occupancy of 1, so no point counts as present and
  // neither distance nor angle summaries may be written.
  use("mod31", "dmax 2.6 angles 1 occcut 1.5\nnooft 20\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  for (const DistRecord& r : records(".l62")) {
    EXPECT_NE(r.Tag, "#4");
    EXPECT_NE(r.Tag, "#5");
  }
  // The cells of the dropped distances and angles are taken back.
  for (const std::string& l : lines(file(".dis"))) EXPECT_EQ(l.find("..."), std::string::npos) << l;
}

}  // namespace

namespace {

struct RefTorsion {
  std::string command;
  int present[NPoints];
  double tau[NPoints];
};

// Each torsion in the reference file is its command line followed by NPoints lines with point
// number, presence and angle. The command is kept as text, because the tests pass it on to the
// program unchanged.
std::vector<RefTorsion> reftorsions() {
  std::vector<RefTorsion> out;
  std::vector<std::string> l;
  for (const std::string& s : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "mod31_torsions.txt")))
    if (!s.empty() && s[0] != '#') l.push_back(s);
  for (std::size_t at = 0; at + NPoints < l.size() + 1; at += NPoints + 1) {
    RefTorsion t;
    t.command = l[at];
    for (int k = 0; k < NPoints; ++k) {
      int kk;
      std::istringstream(l[at + 1 + k]) >> kk >> t.present[k] >> t.tau[k];
    }
    out.push_back(t);
  }
  return out;
}

// The number of "value(su)" text: its value.
double valueof(const std::string& text) { return std::stod(text.substr(0, text.find('('))); }

TEST_F(DistAgainstT, TorsionsAlongT) {
  const std::vector<RefTorsion> ref = reftorsions();
  ASSERT_EQ(ref.size(), 2u);
  std::string block = "dmax 2.6 each 5\nnooft 20\n";
  // The commands go into the dist block in the order of the reference, so the n-th "Average" line
  // of the listing belongs to the n-th torsion.
  for (const RefTorsion& t : ref) block += t.command + "\n";
  use("mod31", block);
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::vector<std::string> dis = lines(file(".dis"));
  std::size_t found = 0;
  for (std::size_t i = 0; i < dis.size(); ++i) {
    if (dis[i].rfind("Average : ", 0) != 0) continue;
    ASSERT_LT(found, ref.size());
    const RefTorsion& t = ref[found++];
    double sum = 0., lo = 1e9, hi = -1e9;
    int n = 0, listed = 0;
    for (int k = 0; k < NPoints; ++k) {
      if (!t.present[k]) continue;
      sum += t.tau[k], lo = std::min(lo, t.tau[k]), hi = std::max(hi, t.tau[k]), ++n;
      // Counts the points that "each 5" leaves in the listing: indices 0, 5, 10, 15 and 20, as far
      // as the atoms are present there.
      listed += k % 5 == 0;
    }
    const std::string& l = dis[i];
    const std::size_t m = l.find(", Minimum : "), x = l.find(", Maximum : ");
    ASSERT_NE(x, std::string::npos) << l;
    // The label "Average : " is 10 characters long, and those for the minimum and maximum 12 each
    // with their comma; the cuts start right behind them.
    EXPECT_NEAR(valueof(l.substr(10, m - 10)), sum / n, 0.06) << l;
    EXPECT_NEAR(valueof(l.substr(m + 12, x - m - 12)), lo, 0.06) << l;
    EXPECT_NEAR(valueof(l.substr(x + 12)), hi, 0.06) << l;
    // The individual values every fifth point where all four atoms are present, 17 columns each.
    ASSERT_EQ(dis[i - 1].substr(0, 6), " 0.000");
    EXPECT_EQ(dis[i - 2], "Individual values:");
    // Trailing blanks are taken off, so the last column may be short, and adding 16 rounds up. Two
    // full columns and 12 characters give (46 + 16) / 17 = 3 values.
    EXPECT_EQ(static_cast<int>((usedpart(dis[i - 1]).size() + 16) / 17), listed) << dis[i - 1];
  }
  EXPECT_EQ(found, ref.size());

  // For the modulation graphs: one record per point in .scr, 333 where an atom is absent.
  kliced.DistRun = 0;
  for (const RefTorsion& t : ref) {
    // The file of the torsion before is removed, so the records counted below belong to this one.
    fs::remove(dir_ / "mod31.scr");
    std::istringstream s(t.command);
    std::string word, atoms[4];
    s >> word;
    for (std::string& a : atoms) {
      s >> a;
      a = tofield(a, 80);
    }
    disttorsionangle(atoms, t.command);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    unitclose(DistL61Unit);
    ASSERT_EQ(unitopen(77, "mod31.scr", UnitForm::Unformatted, "old"), UnitOk);
    std::string bytes;
    int k = 0;
    for (; unitreadbinary(77, bytes) == UnitOk; ++k) {
      // A record is a 32-bit point number, the angle and the occupancy, 4 bytes each. They are
      // copied out with memcpy, since the bytes of a string needn't be aligned for an int or a
      // float.
      ASSERT_EQ(bytes.size(), 12u);
      std::int32_t j;
      float tau, occ;
      std::memcpy(&j, bytes.data(), 4);
      std::memcpy(&tau, bytes.data() + 4, 4);
      std::memcpy(&occ, bytes.data() + 8, 4);
      // Has to come before present[k] and tau[k] are read, as a file with too many records would
      // run past both arrays.
      ASSERT_LT(k, NPoints);
      EXPECT_EQ(j, k + 1);
      if (t.present[k]) {
        EXPECT_NEAR(tau, t.tau[k], 0.01) << t.command << " " << k;
        EXPECT_EQ(occ, 1.f);
      } else {
        EXPECT_EQ(tau, 333.f);
        EXPECT_EQ(occ, 0.f);
      }
    }
    unitclose(77);
    // The loop ends at the first failed read, so a file that stops early is noticed here.
    EXPECT_EQ(k, NPoints);
  }
}

TEST_F(DistAgainstT, PlaneAlongT) {
  use("mod31", "dmax 2.6\nnooft 20\nplane Fe1 O1 O2 | O3\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::vector<std::string> dis = lines(file(".dis"));
  std::size_t head = 0;
  while (head < dis.size() && dis[head].find("Distances") != 76) ++head;
  ASSERT_LT(head, dis.size());
  // t, then A B C D at columns 8d + 8, +17, +26, +35 with d = 1.
  EXPECT_EQ(dis[head][4], 't');
  // Indices are one below the columns: A in column 8 + 8 = 16 has index 15, and D in column 8 + 35
  // = 43 has index 42.
  EXPECT_EQ(dis[head].substr(15, 1), "A");
  EXPECT_EQ(dis[head].substr(42, 1), "D");
  int rows = 0;
  for (std::size_t i = head + 1; i < dis.size(); ++i) {
    if (dis[i].empty()) continue;
    // A row of the table is known by the decimal point of t at index 4. The first line without it
    // that isn't empty ends the table; the length is tested first, so the index and the cut below
    // stay inside the line.
    if (dis[i].size() < 8 || dis[i][4] != '.') break;
    const double t = std::stod(dis[i].substr(0, 8));
    EXPECT_NEAR(t, 0.05 * rows, 1e-3);
    ++rows;
  }
  EXPECT_EQ(rows, NPoints);
}

}  // namespace

namespace {

TEST_F(DistAgainstT, CoordinationTables) {
  const Reference ref = reference();
  use("mod31", "dmax 2.6 angles 1 ttables 1 each 5\nnooft 20\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::vector<std::string> dis = lines(file(".dis"));
  std::size_t at = 0;
  while (at < dis.size() && dis[at].find("** Coordination for atom : Fe1      **") == std::string::npos) ++at;
  ASSERT_LT(at + 4, dis.size());
  // A block is 24 characters between two bars, so the first one with its bars takes 26.
  EXPECT_EQ(dis[at + 3].substr(0, 26), "|        t= 0.000        |");
  // The first block (t = 0): Fe1's neighbours present within 2.6 A, nearest first.
  std::vector<double> want;
  for (const RefImage& im : ref.images)
    if (im.central == "Fe1" && im.occn[0] > 0.5) {
      const double d = ref.length(im.p[0], im.pc[0]);
      if (d <= 2.6) want.push_back(d);
    }
  std::sort(want.begin(), want.end());
  std::vector<double> got;
  for (std::size_t i = at + 5; i < dis.size() && dis[i][0] == '|'; ++i) {
    const std::string block = dis[i].substr(1, 24);
    const std::size_t dash = block.find("--");
    // A name that starts at index 1 marks a distance row: the value follows a run of dashes and
    // ends before its s.u. in brackets. Rows that start one place further in have their decimal
    // point at index 17 and aren't collected.
    if (block[1] != ' ' && dash != std::string::npos) {
      const std::string value = block.substr(block.find_first_not_of('-', dash));
      // The decimal point stands in the block's 14th column.
      EXPECT_EQ(block[14], '.') << block;
      got.push_back(std::stod(value.substr(0, value.find('('))));
    } else if (block[1] == ' ' && block[2] != ' ') {
      EXPECT_EQ(block[17], '.') << block;
    }
  }
  // Equal sizes are required first, because the loop below uses one index for both lists.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-3);
}

TEST(DistCoordination, ThirtyNeighboursPassThirtyOneStop) {
  // Tests both sides of the limit: 30 neighbours are collected without an error, and one more
  // makes the call return false, set the flag and print the message.
  for (int n : {30, 31}) {
    units.ErrFlag = 0;
    std::vector<DistRecord> records;
    for (int i = 0; i < n; ++i) {
      DistRecord two;
      two.Tag = "#2";
      two.Name = "O" + std::to_string(i + 1);
      records.push_back(two);
      DistRecord t = two;
      t.Tag = "  ";
      t.I1 = 1;
      // R[1] is the distance, from 2.000 up to 2.030 for the 31st, so all lie within the limit of
      // 3 and none drops out before the count is made.
      t.R = {2.f, 2.f + 0.001f * static_cast<float>(i), 0.001f, 1.f, 1.f, 0.f, 0.f};
      records.push_back(t);
    }
    std::vector<DistCoordNeighbour> out;
    consolecapturestart();
    const bool ok = distcoordinationcollect(records, 0, 1, 3.f, out);
    const std::string shown = consolecapturestop();
    EXPECT_EQ(ok, n == 30) << n;
    EXPECT_EQ(units.ErrFlag, n == 30 ? 0 : 1);
    if (n == 31) {
      EXPECT_NE(shown.find("the maximum number of 30 neighbours exceeded"), std::string::npos) << shown;
    } else {
      EXPECT_EQ(out.size(), 30u);
    }
  }
  // The flag is global and was raised by the second pass; it is cleared for the tests that follow.
  units.ErrFlag = 0;
}

}  // namespace

namespace {

TEST_F(DistAgainstT, BondValenceSumsAlongT) {
  const Reference ref = reference();
  use("mod31", "dmax 2.6\nnooft 20\nbondval Fe O 1.8 0.37\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // The sum at every point from the reference positions: O neighbours of Fe1 present at the
  // point and not beyond the limit of Fe.
  double sum = 0., lo = 1e9, hi = -1e9;
  int n = 0;
  for (int k = 0; k < NPoints; ++k) {
    double v = 0.;
    for (const RefImage& im : ref.images) {
      // Fe neighbours are left out because parameters are given for Fe-O alone, and both atoms
      // have to be present at the point.
      if (im.central != "Fe1" || im.neighbour == "Fe1" || im.occc[k] * im.occn[k] < 0.5) continue;
      const double d = ref.length(im.p[k], im.pc[k]);
      // With r0 1.8 and b 0.37 from the command, an O at 2.0 A adds exp(-0.2 / 0.37) = 0.582.
      if (d <= 2.6) v += std::exp((1.8 - d) / 0.37);
    }
    // A point without any contribution is left out of the average and the minimum, so it can't
    // pull them to zero.
    if (v <= 0.) continue;
    sum += v, lo = std::min(lo, v), hi = std::max(hi, v), ++n;
  }
  ASSERT_GT(n, 0);
  std::string line;
  for (const std::string& l : lines(file(".dis")))
    if (l.rfind("Bond valence for : Fe1", 0) == 0) line = l;
  ASSERT_FALSE(line.empty());
  const std::size_t a = line.find("average : "), m = line.find(" minimum : "), x = line.find("  maximum : ");
  ASSERT_TRUE(a != std::string::npos && m != std::string::npos && x != std::string::npos) << line;
  // Each value is rounded to its s.u.: within half a unit of its last decimal.
  auto within = [](const std::string& text, double want) {
    const std::string v = text.substr(0, text.find('('));
    const std::size_t dot = v.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(v.size() - dot - 1);
    return std::fabs(std::stod(v) - want) <= 0.5 * std::pow(10., -decimals) + 1e-6;
  };
  // The cuts begin behind the labels, which are 10, 11 and 12 characters long with their leading
  // blanks.
  EXPECT_TRUE(within(line.substr(a + 10, m - a - 10), sum / n)) << line << " " << sum / n;
  EXPECT_TRUE(within(line.substr(m + 11, x - m - 11), lo)) << line << " " << lo;
  EXPECT_TRUE(within(line.substr(x + 12), hi)) << line << " " << hi;
}

}  // namespace

namespace {

TEST_F(DistAgainstT, OneColumnFormAndHeadings) {
  struct {
    const char* block;
    const char* heading;
  } cases[] = {
      {"dmax 2.6 lsttype 1 each 5\nnooft 20\n", "          Each  5th step will be printed"},
      {"dmax 2.6 each 5\nnooft 20\n", "          Print of steps supressed"},
      {"dmax 2.6 each 1\nnooft 20\n", "          Each step will be printed"},
  };
  // Each round calls use() again, so the program starts from a fresh copy of the structure with
  // the block of this case. The first two blocks differ in lsttype alone, yet the heading changes
  // with it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    use("mod31", c.block);
    dist();
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    const std::vector<std::string> dis = lines(file(".dis"));
    EXPECT_NE(std::find(dis.begin(), dis.end(), c.heading), dis.end());
    EXPECT_NE(std::find(dis.begin(), dis.end(), "          for t from the interval <0.000,1.000> at  21 equidistant steps"),
              dis.end());
  }
  // The one-column form: after each kept distance line its summary over t, as in "#4".
  use("mod31", "dmax 2.6 lsttype 1\nnooft 20\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  std::vector<float> minima;
  // R[3] of a "#4" record is the minimum over t. The values are kept in file order, and the
  // listing has to show its summary lines in the same order, as the two are compared by index.
  for (const DistRecord& r : records(".l62"))
    if (r.Tag == "#4") minima.push_back(r.R[3]);
  std::vector<double> listed;
  for (const std::string& l : lines(file(".dis")))
    if (l.rfind("  ave : ", 0) == 0) {
      const std::size_t m = l.find("  min : "), x = l.find("  max : ");
      ASSERT_TRUE(m != std::string::npos && x != std::string::npos) << l;
      listed.push_back(valueof(l.substr(m + 8, x - m - 8)));
    }
  // Without this check a missing summary line would shift the pairs or let the index run past the
  // shorter list.
  ASSERT_EQ(listed.size(), minima.size());
  for (std::size_t k = 0; k < listed.size(); ++k) EXPECT_NEAR(listed[k], minima[k], 0.0006);
}

}  // namespace
