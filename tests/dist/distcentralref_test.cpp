// A single transformed central atom named by a reference with a symmetry part.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/variants.h"
#include "dist/dist.h"
#include "dist/distat.h"
#include "dist/inm40.h"
#include "dist/nactidist.h"
#include "dist_scratch.h"
#include "files/m50/iom50.h"
#include "crystal/model/symm.h"

using namespace vorn;
using namespace disttest;

namespace {

// C1's image under operator 2 (gemmi, tools/ref/em40transform_ref.py).
std::vector<float> reference() {
  std::ifstream f(std::string(VORN_TEST_DATA) + "/editm40/em40transform_ref.txt");
  std::string line;
  // The first line with the tag wins; 12 is the length of the tag with its blank.
  while (std::getline(f, line))
    if (line.rfind("dist_centre ", 0) == 0) {
      std::istringstream s(line.substr(12));
      std::vector<float> v(3);
      s >> v[0] >> v[1] >> v[2];
      return v;
    }
  // Also reached when the file can't be opened. The caller checks for three values before it
  // indexes the result.
  return {};
}

class DistCentralRef : public DistScratch {};

// Runs the steps separately instead of calling dist(), because the central reference and the atom
// flags have to be set between reading the model and the search itself.
TEST_F(DistCentralRef, ImageOfTheReferenceIsTheCentre) {
  const std::vector<float> centre = reference();
  ASSERT_EQ(centre.size(), 3u);
  use("p21c");
  defaultdist();
  nactidist();
  iom50(0, 0);
  // The number of operators without centring: a centre of symmetry doubles the NSymm stored ones.
  kliced.NOpDist = symm.ICentro == 1 ? 2 * symm.NSymm : symm.NSymm;
  int withsu = 0;
  inm40(withsu);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // Position and atom count are copied before the search, so that the end of the test can tell
  // whether distat left the model unchanged.
  const float x1[3] = {cm4.AtX(1, 1), cm4.AtX(2, 1), cm4.AtX(3, 1)};
  const int natall = cm4.NAtAll;
  for (int i = 1; i <= cm4.NAtAll; ++i) {
    // Only atom 1 is central, in agreement with the reference below, while all atoms may be
    // neighbours.
    kliced.CentralFlag(i) = i == 1;
    kliced.NeighbourFlag(i) = 1;
  }
  kliced.DistRun = 0;
  kliced.CentralAtomRef = tofield("C1#s2", 80);
  distat();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  int neighbours = 0;
  for (const DistRecord& r : records(".l61")) {
    if (r.Tag == "#1") {
      EXPECT_EQ(usedpart(r.Name), "C1");
      const std::string text(usedpart(r.Text));
      // The record has to describe the image: its triplet isn't the identity and the part after
      // the hash repeats the operator that was asked for.
      EXPECT_NE(text, "x,y,z#");
      EXPECT_EQ(text.substr(text.find('#')), "#s2");
      continue;
    }
    ASSERT_EQ(r.Tag, "#2");
    ++neighbours;
    const std::string text(usedpart(r.Text));
    int ia = 0, isym = 0, ierr = 0;
    float x[3], dx4[3], tz[3];
    atsym(std::string(usedpart(r.Name)) + text.substr(text.find('#')), ia, x, dx4, tz, isym, ierr);
    ASSERT_EQ(ierr, 0) << text;
    // Measured from the independent reference centre, not from C1 in the model. Neighbours built
    // around the untransformed atom would fail here even if their texts looked right.
    const float d[3] = {x[0] - centre[0], x[1] - centre[1], x[2] - centre[2]};
    EXPECT_NEAR(fractlength(d, 1), r.R[1], 1e-4f) << r.Name << text;
  }
  // Guards against a search that finds nothing and so skips the checks in the loop.
  EXPECT_GT(neighbours, 0);
  // The model is as it was.
  EXPECT_EQ(cm4.NAtAll, natall);
  // Exact equality is meant: the coordinates must be the same numbers, not merely close.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(cm4.AtX(k + 1, 1), x1[k]);
  EXPECT_EQ(usedpart(cm4.Atom(1)), "C1");
}

TEST_F(DistCentralRef, WrongReferenceIsAnError) {
  use("p21c");
  defaultdist();
  nactidist();
  iom50(0, 0);
  int withsu = 0;
  inm40(withsu);
  // The flag must be clear here, so that the error expected below can only come from distat.
  ASSERT_EQ(units.ErrFlag, 0);
  for (int i = 1; i <= cm4.NAtAll; ++i) kliced.CentralFlag(i) = kliced.NeighbourFlag(i) = 1;
  kliced.DistRun = 0;
  // The atom exists and only the symmetry part is wrong, which is what the message must say.
  kliced.CentralAtomRef = tofield("C1#s9", 80);
  distat();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(messages().find("incorrect symmetry part"), std::string::npos);
}

}  // namespace
