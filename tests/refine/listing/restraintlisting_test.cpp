// The restraint and keep listing of a run for a block with every kind of restraint and keep
// command; the expected lines are written from the listing's formats.
#include "refine/listing/restraintlisting.h"

#include <string>
#include <vector>

#include "refine/equation_scratch.h"
#include "refine/commands/refrestraints.h"

using namespace vorn;

namespace {

// The tests share one order of calls: model() names the atoms, readblock() reads the commands that
// refer to them, openlisting() follows, and then the function under test writes what listing()
// gives back.
class RestraintListing : public eqtest::EquationTest {
 protected:
  // The listed lines from the first one that is expected on, without the page breaks' lines.
  std::vector<std::string> from(const std::string& first) {
    const std::vector<std::string> all = listing();
    std::vector<std::string> out;
    bool on = false;
    for (const std::string& l : all) {
      // The flag stays set after the first match. When no line matches, the result is empty and
      // the caller's comparison fails.
      on = on || l == first;
      if (on) out.push_back(l);
    }
    return out;
  }
};

// The block gives angles, a torsion and distances in that order, while the listing is expected to
// put distances first, then angles, then torsions. One command can hold several groups: the six
// atoms of anglefix make two angles, C1-C2-C3 and C2-C3-C4, listed in the order read.
TEST_F(RestraintListing, RestraintsByKindInFileOrder) {
  model({"C1", "C2", "C3", "C4", "O1", "H1"});
  readblock(
      "anglefix 109.5 0.5 C1 C2 C3 C2 C3 C4\n"
      "torsfix -60 2 C1 C2 C3 C4\n"
      "distfix 1.54 0.01 C1 C2 C2 C3\n"
      "keep hydro apical O1 2 C1 C2 0.96 H1\n");
  openlisting();
  listrestraints();
  const std::vector<std::string> want = {
      "The following restrains will be used :",
      "",
      "Distance C1-C2 restrained to  1.5400 with s.u. 0.0100",
      "Distance C2-C3 restrained to  1.5400 with s.u. 0.0100",
      "Angle C1-C2-C3 restrained to  109.500 with s.u. 0.500",
      "Angle C2-C3-C4 restrained to  109.500 with s.u. 0.500",
      "Torsion angle C1-C2-C3-C4 restrained to  -60.000 with s.u. 2.000",
  };
  // from() runs to the end of the listing, so an extra line fails the comparison too; the keep
  // command of the block must leave nothing here.
  const std::vector<std::string> got = from(want.front());
  EXPECT_EQ(got, want);
}

TEST_F(RestraintListing, NotModulatedTorsion) {
  model({"C1", "C2", "C3", "C4"}, 4);
  // An asterisk in place of the torsion value selects the text about modulation instead of an
  // angle.
  readblock("torsfix * 0.5 C1 C2 C3 C4\n");
  openlisting();
  listrestraints();
  const std::vector<std::string> got = from("The following restrains will be used :");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], "Torsion angle C1-C2-C3-C4 restrained to not be modulated with s.u. 0.500");
}

TEST_F(RestraintListing, KeepCommandsGroupedByType) {
  std::vector<std::string> names = {"C1", "C2", "C3", "N1", "O1", "H1", "H2",
                                    "H3", "H4", "H5", "H6", "H7", "H8"};
  std::string plane = "keep geom plane";
  // Breaking before atoms 13 and 25 gives a first line of 66 characters and two continuation lines
  // of 61 each.
  for (int i = 1; i <= 36; ++i) {
    names.push_back("Ca" + std::to_string(i));
    // Command lines hold 80 characters; the rest follows on a continuation line.
    plane += (i == 13 || i == 25 ? "\n&" : "") + std::string(" Ca") + std::to_string(i);
  }
  model(names);
  readblock(
      "keep ADP riding C1 1.2 H1 H2 H3\n"
      "keep hydro tetrahed C1 1 3 C2 0.96 H1 H2 H3\n"
      "keep hydro triang N1 2 2 C2 180 C3 0.86 H6 H7\n"
      "keep geom rigid C1 C2 C3\n"
      "keep hydro tetrahed C2 2 2 C1 C3 0.97 H4 H5\n"
      "keep hydro apical O1 2 C1 C2 0.82 H8\n" +
      plane + "\n");
  ASSERT_EQ(keepc.NKeep, 7);
  openlisting();
  listkeepcommands();
  std::string first = "Plane: ", second = "       ";
  // Rebuilds the expected wrapping at 128 characters. Ca1 to Ca26 bring the first line to 127;
  // Ca27 needs five more and opens the second line, indented by seven blanks. Once that line holds
  // a name, the comparison of second sends the later names there as well.
  for (int i = 1; i <= 36; ++i) {
    std::string& l = first.size() + 1 + std::to_string(i).size() + 2 <= 128 && second == "       "
                         ? first
                         : second;
    if (l.size() > 7) l += " ";
    l += "Ca" + std::to_string(i);
  }
  const std::string tetra =
      "The following hydrogens will be kept to make a regular tetraedr with the central and "
      "neighbor atoms";
  const std::string triang =
      "The following hydrogens will be kept to make a regular triangl with the central and "
      "neighbor atoms";
  const std::string apical =
      "The following hydrogens will be kept to be in an apical position with respect to the "
      "central and neighbor atoms";
  const std::string geometry = "The following geometry commands will be applied";
  const std::string adp = "ADP parameter of hydrogen atoms";
  // The groups do not follow the block: the ADP command is read first and listed last, and the
  // plane precedes the rigid group read before it. Within the tetrahedral group the order read is
  // kept.
  const std::vector<std::string> want = {
      tetra,
      std::string(tetra.size(), '='),
      "The central atom C1,neighbor atom C2 and hydrogens H1 H2 H3",
      "Distance to central atom set to 0.96 Angstroems",
      "The central atom C2,neighbor atoms C1 C3 and hydrogens H4 H5",
      "Distance to central atom set to 0.97 Angstroems",
      "",
      triang,
      std::string(triang.size(), '='),
      "The central atom N1,neighbor atom C2 and hydrogens H6 H7",
      "Distance to central atom set to 0.86 Angstroems; the atom C3 used as an anchor with the "
      "torsion angle 180 Degs",
      "",
      apical,
      std::string(apical.size(), '='),
      "The central atom O1,neighbor atoms C1 C2 and hydrogen H8",
      "Distance to central atom set to 0.82 Angstroems",
      "",
      geometry,
      std::string(geometry.size(), '='),
      first,
      second,
      "Rigid: C1 C2 C3",
      "",
      adp,
      std::string(adp.size(), '='),
      "ADP parameter of hydrogens H1 H2 H3 derived from that of the central atom C1 by applying of "
      "riding factor 1.2",
  };
  EXPECT_EQ(from(tetra), want);
  EXPECT_LE(first.size(), 128u);
  // A further name takes a blank and four characters, so this confirms that the first line is full
  // and the plane really wraps.
  EXPECT_GT(first.size() + 5, 128u);
}

TEST_F(RestraintListing, NoKeepCommands) {
  model({"C1"});
  readblock("");
  openlisting();
  listkeepcommands();
  const std::vector<std::string> lines = listing();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "None");
  bool titled = false;
  for (const std::string& l : lines)
    titled = titled || eqtest::shows(l, "User defined keep commands");
  EXPECT_TRUE(titled);
}

}  // namespace
