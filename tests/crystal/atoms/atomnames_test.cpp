// Element of an atom type, removal of a coordinate part, renaming after the types.
#include <gtest/gtest.h>

#include <string>

#include "crystal/atoms/atomnames.h"
#include "crystal/atoms.h"
#include "crystal/basic.h"

using namespace vorn;

namespace {

TEST(GetPureAtType, LeadingPartBeforeChargeOrDigit) {
  const struct {
    const char* type;
    const char* pure;
  } cases[] = {{"Fe3+", "Fe     "}, {"O2-", "O      "}, {"3d", "       "}, {"Cval", "Cval   "},
               {"Si4+", "Si     "}, {"H#1", "H      "}, {"C.v", "C      "}, {"Na+", "Na     "}};
  for (const auto& c : cases) {
    std::string pure(7, 'x');
    getpureattype(c.type, pure);
    EXPECT_EQ(pure, c.pure) << c.type;
  }
  std::string whole;
  getpureattype("Fe3+   ", whole);
  EXPECT_EQ(whole, "Fe");
}

TEST(DeleteXyzFromAtomName, CoordinatePartRemoved) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"C1#x,y+1/2,z#s2", "C1#s2"}, {"C1#x,y,z#", "C1"}, {"C1#s2", "C1#s2"},
               {"O2#-x,y,z", "O2"},         {"O3", "O3"},         {"N1#X+1,Y,Z", "N1"},
               {"C1#s2c1t1,0,0", "C1#s2c1t1,0,0"}};
  for (const auto& c : cases) {
    std::string name = std::string(c.in) + std::string(20, ' ');
    const std::size_t size = name.size();
    deletexyzfromatomname(name);
    EXPECT_EQ(name.size(), size);
    EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), c.out) << c.in;
  }
}

// Two phases; only the atoms of the current phase are counted and renamed, independent and
// model atoms sharing one counter per type.
TEST(RenameAtomsAccordingToAtomType, CurrentPhaseOnly) {
  resetcm4();
  resetatomy();
  resetmetrics();
  metrics.KPhase = 2;
  atomy.AtTypeName(1, 2) = "Fe";
  atomy.AtTypeName(2, 2) = "O ";
  atomy.AtTypeName(1, 1) = "Si";
  const int phase[] = {1, 2, 2, 2, 1, 2};
  const int type[] = {1, 2, 1, 2, 1, 2};
  for (int i = 1; i <= 6; ++i) {
    cm4.Atom(i) = "X" + std::to_string(i) + "      ";
    cm4.AtPhase(i) = phase[i - 1];
    cm4.AtType(i) = type[i - 1];
  }
  cm4.NAtInd = 5;
  cm4.NAtAll = 6;  // slot 6 is a generated atom and keeps its name
  cm4.Atom(501) = "M1      ";
  cm4.AtPhase(501) = 2;
  cm4.AtType(501) = 1;
  cm4.NAtMol = 1;
  renameatomsaccordingtoatomtype(501);
  const char* expected[] = {"X1      ", "O1      ", "Fe1     ", "O2      ", "X5      ", "X6      "};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(cm4.Atom(i), expected[i - 1]) << i;
  EXPECT_EQ(cm4.Atom(501), "Fe2     ");
}

}  // namespace
