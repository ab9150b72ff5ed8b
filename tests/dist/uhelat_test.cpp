// Bond angles of the distance search on simulated structures against the pairs of images that
// tools/ref/angle_fixtures.py enumerates with gemmi and measures with cctbx.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "dist/dist.h"
#include "dist_scratch.h"
#include "platform/strings/fixedstrings.h"

using namespace vorn;
using namespace disttest;

namespace {

// One reference angle at the central atom between two neighbour images, whose coordinates are a
// and b. The flag marks rows already claimed by a record, so that two equal records cannot both
// match one row.
struct Triple {
  std::string central, first, second;
  double a[3], b[3];
  double angle, su;
  bool used = false;
};

// The fields are read by position: central atom, first neighbour with its coordinates, second
// neighbour with its coordinates, then angle and s.u.
std::vector<Triple> reference(const std::string& name) {
  std::vector<Triple> out;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / ("angles_" + name + ".txt")))) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    Triple t;
    s >> t.central >> t.first >> t.a[0] >> t.a[1] >> t.a[2] >> t.second >> t.b[0] >> t.b[1] >> t.b[2] >> t.angle >> t.su;
    out.push_back(t);
  }
  return out;
}

// The image that a record's name and symmetry text name.
void image(const DistRecord& r, double* x) {
  // Only the part of the text from # on is a symmetry code. Appended to the atom name it forms the
  // input from which atsym computes the coordinates.
  const std::string text(usedpart(r.Text));
  const std::size_t hash = text.find('#');
  ASSERT_NE(hash, std::string::npos) << text;
  int ia = 0, isym = 0, ierr = 0;
  float y[3], dx4[3], tz[3];
  atsym(std::string(usedpart(r.Name)) + text.substr(hash), ia, y, dx4, tz, isym, ierr);
  ASSERT_EQ(ierr, 0) << text;
  for (int k = 0; k < 3; ++k) x[k] = y[k];
}

// Coordinates are compared without reducing them to one cell, so images that differ by a lattice
// translation count as different neighbours.
bool near(const double* a, const double* b) {
  return std::fabs(a[0] - b[0]) < 1e-4 && std::fabs(a[1] - b[1]) < 1e-4 && std::fabs(a[2] - b[2]) < 1e-4;
}

class DistAngles : public DistScratch {};

// The records form a hierarchy read in file order: #1 sets the central atom, #2 the first
// neighbour, and each #3 gives an angle with a second neighbour under the last #1 and #2. Names
// and coordinates are therefore carried from one record to the next.
TEST_F(DistAngles, EveryPairOfImagesWithItsAngleAndUncertainty) {
  for (const char* name : {"angp21c", "angpm1", "angc2c", "angsquare"}) {
    SCOPED_TRACE(name);
    use(name);
    dist();
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    std::vector<Triple> ref = reference(name);
    std::string central, first;
    double a[3] = {0., 0., 0.};
    int n = 0;
    for (const DistRecord& r : records(".l61")) {
      if (r.Tag == "#1") {
        central = std::string(usedpart(r.Name));
      } else if (r.Tag == "#2") {
        first = std::string(usedpart(r.Name));
        image(r, a);
      } else {
        ASSERT_EQ(r.Tag, "#3");
        ASSERT_EQ(r.NInt, 1);
        EXPECT_EQ(r.Flag, 1);
        ++n;
        double b[3];
        image(r, b);
        const std::string second(usedpart(r.Name));
        Triple* match = nullptr;
        for (Triple& t : ref)
          if (!t.used && t.central == central && t.first == first && t.second == second && near(t.a, a) && near(t.b, b))
            match = &t;
        // Has to stop the test here, since the lines below dereference the match.
        ASSERT_NE(match, nullptr) << central << " " << first << " " << second << " " << r.Text;
        match->used = true;
        EXPECT_NEAR(r.R[1], match->angle, 0.01) << central << " " << first << " " << second;
        // The small absolute term keeps the tolerance above zero when the reference s.u. is zero;
        // for an s.u. of 0.2 the allowance is 0.0002 + 0.000001 = 0.000201.
        EXPECT_NEAR(r.R[2], match->su, 1e-3 * match->su + 1e-6) << central << " " << first << " " << second;
        for (int k = 3; k < 7; ++k) EXPECT_EQ(r.R[static_cast<std::size_t>(k)], 0.f);
      }
    }
    // As each record has claimed a row of its own, equal counts mean that no reference angle was
    // left out.
    EXPECT_EQ(n, static_cast<int>(ref.size()));
  }
}

}  // namespace

namespace {

// Run->Dist in batch mode on the flat fragment with the given dist block; the listing .dis.
std::string batchlisting(const std::string& block) {
  // A failed run is reported without ending the test, because ASSERT cannot be used in a function
  // that returns a value.
  const BatchDist run("angsquare", block);
  EXPECT_EQ(run.status, 0) << run.log;
  return run.file("angsquare.dis");
}

// A closing bar in the expected file marks the end of a line so that trailing blanks stay visible;
// just that one character is removed and the blanks count in the comparison.
std::vector<std::string> expected(const std::string& name) {
  std::vector<std::string> out;
  for (std::string l : lines(readtext(fs::path(VORN_TEST_DATA) / "dist" / "angsquare" / name))) {
    if (!l.empty() && l.back() == '|') l.pop_back();
    out.push_back(l);
  }
  return out;
}

TEST(DistAngleListing, OneLinePerAngle) {
  std::vector<std::string> got;
  for (const std::string& l : lines(batchlisting("dmax 1.5 angles 1 lsttype 1\n")))
    if (l.find(" 3rd: ") != std::string::npos) got.push_back(l);
  EXPECT_EQ(got, expected("expected_lsttype1.txt"));
}

TEST(DistAngleListing, CellsOfTheCompactForm) {
  std::vector<std::string> got;
  for (const std::string& l : lines(batchlisting("dmax 1.5 angles 1\n")))
    for (std::size_t at = 0; at + 13 <= l.size(); at += 32) {
      // The last cell of a line may be shorter than 32 characters, so it is padded to compare
      // equal to the full width of the expected cells.
      const std::string cell = tofield(l.substr(at, 32), 32);
      // An angle cell starts with two blanks and has dots at offsets 10 to 12, which sets it apart
      // from the distance cells that start with a name.
      if (cell.substr(0, 2) == "  " && cell.substr(10, 3) == "...") got.push_back(cell);
    }
  std::vector<std::string> want = expected("expected_lsttype0.txt");
  // Cells are collected here row by row while the listing runs down its columns, so both sides are
  // sorted and only the content is compared.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

}  // namespace
