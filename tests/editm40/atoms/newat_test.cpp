// New atoms: the peak section behind the structure file, the type guessed from a name, the
// slot at the end of a composite part, and scripted runs on a P2/m model.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editm40/atoms/newat.h"
#include "files/m40/iom40.h"
#include "crystal/model/phaseswitch.h"
#include "editm40/em40scratch.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/blocks/selw.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;

namespace {

namespace fs = std::filesystem;

// The scripted callbacks capture nothing, so titles, selected lines and button checks are handed
// to the tests through this list. A run is queued as nested callbacks, one for each dialog that
// newat opens, because a dialog's lines can be read only once it is there.
std::vector<std::string> seen;

// Two maxima (the first with one wave and its separator), then the minima.
const char* Section =
    "Fe1       1  1     1.000000 0.000000 0.000000 0.000000      000  0  0  0\n"
    "*******************************************************************************\n"
    "    2    1\n"
    "max1      1  1     1.000000 0.100000 0.200000 0.300000      000  0  1  0\n"
    "    12.50\n"
    " 0.010000 0.020000 0.030000-0.010000 0.000000 0.005000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
    "max2      1  1     1.000000 0.500000 0.250000 0.000000      000  0  0  0\n"
    "     3.25\n"
    "*******************************************************************************\n"
    "    2    1\n"
    "min1      1  1     1.000000 0.700000 0.700000 0.700000      000  0  0  0\n"
    "    -2.00\n"
    "*******************************************************************************\n";

// Every test runs in a scratch folder with the structure named s, so that newat finds its model
// and peaks in s.m40 there. The model is an empty monoclinic P2/m cell with the types C and Cl. A
// test adds atoms, writes a peak section with peakfile, queues the answers to the dialogs and then
// calls newat.
class NewAtoms : public DialogTest {
 protected:
  NewAtoms() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vornnewat");
    ASSERT_FALSE(dir_.empty());
    // Taken before the change of folder, since TearDown has to go back to it.
    old_ = fs::current_path();
    fs::current_path(dir_);
    // Files left open by an earlier test would still be tied to the old folder.
    unitcloseall();
    em40test::resetmodel();
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    metrics.KPhase = metrics.NPhase = 1;
    em40test::cell("5 6 7 90 100 90");
    modul.NDim = 3;
    // P2/m with the twofold axis along b.
    em40test::operators({{1, 0, 0, 0, 1, 0, 0, 0, 1},
                         {-1, 0, 0, 0, 1, 0, 0, 0, -1},
                         {-1, 0, 0, 0, -1, 0, 0, 0, -1},
                         {1, 0, 0, 0, -1, 0, 0, 0, 1}});
    // The order sets the type numbers used in the checks: C is 1, Cl is 2.
    atomy.NAtFormula = 2;
    atomy.AtTypeName(1, 1) = "C";
    atomy.AtTypeName(2, 1) = "Cl";
    atomy.AtTypeFull(1, 1) = tofield("C", 7);
    atomy.AtTypeFull(2, 1) = tofield("Cl", 7);
    cm4.AdpInB = 1;
    // Has to follow the settings above. Tests that add atoms or change the dimension call it again
    // before newat.
    savephase();
    seen.clear();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    // The files are closed and the old folder is current again before the scratch folder is
    // removed; some systems refuse to delete a folder that is in use.
    unitcloseall();
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
  }
  // The name is relative, so the text lands in the scratch folder and replaces any earlier one.
  // The stream ends with the statement, which writes the file out before anyone opens it.
  static void peakfile(const std::string& text) { std::ofstream("s.m40", std::ios::binary) << text; }
  // The index among the dialog's lines of the one selected, from 1.
  static std::string selectedline() {
    // The selection is asked for by the number within the dialog, the range is in the shared
    // indices, hence the shift by SelwFr. The result has the form line/lines: "4/4" is the last of
    // four.
    for (int i = selw.SelwFr; i <= selw.SelwMax; ++i)
      if (selwlogicquest(i - selw.SelwFr + 1)) return std::to_string(i - selw.SelwFr + 1) + "/" +
                                                         std::to_string(selw.SelwMax - selw.SelwFr + 1);
    return "none";
  }
  fs::path dir_, old_;
  scratchtest::ScratchFolder scratch_;
};

// The atom Fe1 in front of the first row of asterisks is no peak, and reading stops at the second
// row, so min1 does not appear. The first number behind the mark, 2, is the composite part.
TEST_F(NewAtoms, PeakSectionMaximaOnly) {
  peakfile(Section);
  openfile(units.M40Unit, "s.m40", "formatted", "old");
  std::vector<NewPeak> p;
  int part = 0;
  ASSERT_TRUE(newatreadpeaks(units.M40Unit, p, part));
  unitclose(units.M40Unit);
  EXPECT_EQ(part, 2);
  ASSERT_EQ(p.size(), 2u);
  // The file has max1; the reader makes the first letter a capital.
  EXPECT_EQ(p[0].name, "Max1");
  EXPECT_FLOAT_EQ(p[0].x[2], 0.3f);
  EXPECT_FLOAT_EQ(p[0].rho, 12.5f);
  ASSERT_EQ(p[0].waves.size(), 1u);
  // The fourth number of the wave's first line, the first cosine. It follows 0.030000 without a
  // blank, so the line can be read only by columns, not by splitting it at blanks.
  EXPECT_FLOAT_EQ(p[0].waves[0][3], -0.01f);
  EXPECT_EQ(p[1].name, "Max2");
  EXPECT_FLOAT_EQ(p[1].x[0], 0.5f);
  EXPECT_FLOAT_EQ(p[1].rho, 3.25f);
  // max2 has 0 waves in its header line, so the line behind its density already belongs to
  // something else.
  EXPECT_TRUE(p[1].waves.empty());
  // No maxima behind the mark, or no mark: no peak list.
  for (const std::string& text : {std::string("Fe1\n**********\n    1    1\nmin1  1\n    -2.00\n"), std::string("Fe1\n")}) {
    peakfile(text);
    openfile(units.M40Unit, "s.m40", "formatted", "old");
    // The first text has minima alone, the second no row of asterisks at all.
    EXPECT_FALSE(newatreadpeaks(units.M40Unit, p, part)) << text;
    unitclose(units.M40Unit);
  }
}

TEST_F(NewAtoms, TypeFromTheName) {
  const struct {
    const char* name;
    int type;
  } cases[] = {{"Cl9", 2}, {"C1", 1}, {"Cl", 2}, {"O1", 0}, {"c12", 1}};
  // Cl9 begins with C as well, but the longer symbol wins. O is not in the formula and gives 0,
  // and c12 shows that case does not matter.
  for (const auto& c : cases) EXPECT_EQ(newattype(c.name), c.type) << c.name;
}

TEST_F(NewAtoms, SlotAtTheEndOfItsCompositePart) {
  em40test::addatom(1, "A1", 1, 0, 0, {}, 1);
  em40test::addatom(2, "A2", 2, 0, 0, {}, 1);
  em40test::addatom(3, "B1", 2, 0, 0, {}, 1);
  // A1 and A2 are part 1, B1 is part 2. Atoms are stored part by part, so a new atom of part 1
  // belongs at 3, in front of B1.
  cm4.AtPart(3) = 2;
  cm4.NAtIndPart(1) = 2;
  cm4.NAtIndPart(2) = 1;
  cm4.NAtCalc = 3;
  // One 0 among ones makes B1's keys recognisable after the move.
  keys.Key(cm4.AtParFirst(3) + 4) = 0;
  const std::vector<int> b1 = em40test::keysof(3);
  // Moves B1 with its keys to 4 and raises the count of part 1; newatfill then writes the atom
  // into the gap. The two are used in this order, or B1 would be overwritten.
  newatopenslot(3, 1);
  const float x[3] = {0.1f, 0.2f, 0.3f};
  newatfill(3, "New", 1, 1, 0, x, {}, 0.5f, 3.f);
  ASSERT_EQ(cm4.NAtInd, 4);
  EXPECT_EQ(cm4.NAtIndPart(1), 3);
  EXPECT_EQ(cm4.NAtIndPart(2), 1);
  EXPECT_EQ(usedpart(cm4.Atom(3)), "New");
  EXPECT_EQ(usedpart(cm4.Atom(4)), "B1");
  EXPECT_EQ(em40test::keysof(4), b1);
  // A new atom starts with its ten static keys at 0.
  EXPECT_EQ(em40test::keysof(3), std::vector<int>(10, 0));
  // The key records have to follow one another without a gap or an overlap, also across the
  // inserted one.
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(cm4.AtParFirst(i), cm4.AtParFirst(i - 1) + cm4.AtParCount(i - 1)) << i;
  EXPECT_FLOAT_EQ(cm4.Beta(1, 3), 3.f);
  EXPECT_FLOAT_EQ(cm4.Ai(3), 0.5f);
}

TEST_F(NewAtoms, PeakNearAnAtomIsOfferedToBeSkipped) {
  // The peak 0.3 A from C1 along a: with the skip distance 0.5 the skip item comes first.
  em40test::addatom(1, "C1", 1, 0, 0);
  // The peak is at x = 0 and the a axis is 5 A long: 0.06 * 5 = 0.3 A, below the skip distance.
  cm4.AtX(1, 1) = 0.06f;
  cm4.AtX(2, 1) = 0.3f;
  cm4.NAtIndPart(1) = cm4.NAtCalc = 1;
  savephase();
  peakfile("C1\n**********\n    1    1\n"
           "max1      1  1     1.000000 0.000000 0.300000 0.000000      000  0  0  0\n     5.00\n**********\n");
  key(KeyEnter);  // the first dialog
  // Marks every peak of the list; Enter then goes on to the first of them.
  key('A', DllAlt);
  key(KeyEnter);
  dllscriptcall([] {
    seen.push_back(std::string(usedpart(quest.QuestTitle(quest.QuestLast))));
    seen.push_back(selectedline());
    // Takes the line already selected, the skip item, so the model keeps its single atom and newat
    // still ends with 0.
    key(KeyEnter);
  });
  int ich = -1;
  newat(ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "Peak : Max1    Rho : 5.000");
  // The position, C1 and its image through the twofold axis, the skip item.
  EXPECT_EQ(seen[1], "4/4");
  EXPECT_EQ(cm4.NAtInd, 1);
}

TEST_F(NewAtoms, PeakOnTheTwofoldAxis) {
  em40test::addatom(1, "C1", 1, 0, 0);
  // Far from the peak, so the list has just the position itself and the skip item, and the
  // position is selected: "1/2".
  cm4.AtX(1, 1) = 0.5f;
  cm4.AtX(2, 1) = 0.5f;
  cm4.AtX(3, 1) = 0.5f;
  cm4.NAtIndPart(1) = cm4.NAtCalc = 1;
  savephase();
  peakfile("C1\n**********\n    1    1\n"
           "max1      1  1     1.000000 0.000000 0.300000 0.001000      000  0  0  0\n     5.00\n**********\n");
  key(KeyEnter);
  key('A', DllAlt);
  key(KeyEnter);
  dllscriptcall([] {
    seen.push_back(selectedline());
    key(KeyEnter);
    dllscriptcall([] {
      // The type is taken from this name: Cl9 gives Cl, type 2.
      type("Cl9");
      key(KeyEnter);
    });
  });
  key(KeyEnter);  // accepted
  int ich = -1;
  newat(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"1/2"});
  ASSERT_EQ(cm4.NAtInd, 2);
  EXPECT_EQ(usedpart(cm4.Atom(2)), "Cl9");
  EXPECT_EQ(cm4.AtType(2), 2);
  // Site symmetry 2 of the four operators: occupancy 1/2, moved onto the axis.
  EXPECT_FLOAT_EQ(cm4.Ai(2), 0.5f);
  // The peak was at z = 0.001, which is 0.007 A off the axis along b. The coordinate along the
  // axis, y = 0.3, is free and stays.
  EXPECT_NEAR(cm4.AtX(3, 2), 0.f, 1e-6);
  EXPECT_NEAR(cm4.AtX(2, 2), 0.3f, 1e-6);
  EXPECT_FLOAT_EQ(cm4.Beta(1, 2), 3.f);
  EXPECT_EQ(em40test::keysof(2), std::vector<int>(10, 0));
}

}  // namespace

namespace {

TEST_F(NewAtoms, TypedPositionDeclinedRestoresTheModel) {
  em40test::addatom(1, "C1", 1, 0, 0);
  cm4.AtX(1, 1) = 0.5f;
  cm4.NAtIndPart(1) = cm4.NAtCalc = 1;
  savephase();
  // Cleared first, so that the check below concerns this write alone.
  units.ErrFlag = 0;
  iom40only(1, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  // The bytes of the model file before newat, compared with those after it. The lambda is called
  // on the spot and closes the file when it returns, so newat can write to it.
  const std::string before = [] {
    std::ifstream f("s.m40", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }();
  key(KeyEnter);  // no peak list: coordinates are typed
  dllscriptcall([] {
    seen.push_back(std::string(usedpart(quest.QuestTitle(quest.QuestLast))));
    type("0.25 0.3 0.1");
    key(KeyEnter);
    dllscriptcall([] {
      // The line starts with three coordinates of 9 characters each; from column 27 on comes the
      // text. A shorter line would make substr throw.
      seen.push_back(std::string(usedpart(selw.SelwText(selw.SelwFr))).substr(27));
      key(KeyEnter);
      dllscriptcall([] {
        type("Cl9");
        key(KeyEnter);
        dllscriptcall([] {
          key(KeyEsc);  // no further coordinates
          // By now Cl9 has been put into the model; No at the closing question has to take it out
          // again.
          dllscriptcall([] { pressbutton("No"); });
        });
      });
    });
  });
  int ich = -1;
  newat(ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Coordinates of new atom", " - as typed in"}));
  EXPECT_EQ(cm4.NAtInd, 1);
  EXPECT_EQ(usedpart(cm4.Atom(1)), "C1");
  std::ifstream f("s.m40", std::ios::binary);
  // Not only the model in memory but the file too is back to what it was, byte by byte.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), before);
}

}  // namespace

#include <algorithm>
#include <sstream>

#include "crystal/atoms/specpos.h"
#include "platform/blocks/konst.h"

namespace {

// Expected values from a data file: points with the order of their site symmetry, and the images
// of the peak next to the atoms of the model with their distances.
struct Reference {
  std::vector<std::array<float, 4>> sites;  // x, y, z, order
  struct Near {
    std::string atom;
    float x[3];
    float d;
  };
  std::vector<Near> near;
};

Reference readreference() {
  Reference r;
  std::ifstream f(std::string(VORN_TEST_DATA) + "/editm40/newat_p2m_ref.txt");
  // A line begins with its kind, site or near; any other line is passed over. A file that cannot
  // be opened gives two empty lists, which the size checks in the test catch.
  for (std::string line; std::getline(f, line);) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "site") {
      std::array<float, 4> v{};
      s >> v[0] >> v[1] >> v[2] >> v[3];
      r.sites.push_back(v);
    } else if (kind == "near") {
      Reference::Near n;
      s >> n.atom >> n.x[0] >> n.x[1] >> n.x[2] >> n.d;
      r.near.push_back(n);
    }
  }
  return r;
}

// The texts of the position list, copied while the dialog is open, for comparison after newat has
// returned.
std::vector<std::string> lines;

TEST_F(NewAtoms, SiteOrdersAndListedImagesAgreeWithReferences) {
  Reference ref = readreference();
  // The dialog lists the nearest image first, while the data file need not be in that order.
  std::sort(ref.near.begin(), ref.near.end(), [](const auto& a, const auto& b) { return a.d < b.d; });
  ASSERT_EQ(ref.sites.size(), 5u);
  ASSERT_EQ(ref.near.size(), 5u);
  for (const auto& s : ref.sites) {
    float x[3] = {s[0], s[1], s[2]};
    int m = 0;
    specpos(x, 1, 0.2f, m);
    // The order is the number of operators that leave the point where it is, 1 for a general
    // position. It sets the occupancy of a new atom, as in the twofold axis test.
    EXPECT_EQ(m, static_cast<int>(s[3])) << s[0] << " " << s[1] << " " << s[2];
  }
  em40test::addatom(1, "C1", 1, 0, 0);
  em40test::addatom(2, "O1", 1, 0, 0);
  // The distances of the data file belong to these two atoms and to the peak below; none of the
  // coordinates can change without new reference values.
  const float c1[3] = {0.3f, 0.35f, 0.1f}, o1[3] = {0.8f, 0.1f, 0.7f};
  for (int c = 1; c <= 3; ++c) {
    cm4.AtX(c, 1) = c1[c - 1];
    cm4.AtX(c, 2) = o1[c - 1];
  }
  cm4.NAtIndPart(1) = cm4.NAtCalc = 2;
  savephase();
  peakfile("C1\n**********\n    1    1\n"
           "max1      1  1     1.000000 0.100000 0.350000 0.050000      000  0  0  0\n     5.00\n**********\n");
  lines.clear();
  key(KeyEnter);
  key('A', DllAlt);
  key(KeyEnter);
  dllscriptcall([] {
    for (int i = selw.SelwFr; i <= selw.SelwMax; ++i) lines.push_back(std::string(usedpart(selw.SelwText(i))));
    // Leaves at the first peak: nothing is added, the two atoms remain, and newat reports no
    // error.
    key(KeyEsc);
  });
  int ich = -1;
  newat(ich);
  EXPECT_EQ(ich, 0);
  // The two extra lines are the peak's own position at the top and the skip item at the bottom.
  // That is why the loop compares from the second line on.
  ASSERT_EQ(lines.size(), ref.near.size() + 2);
  // Nearest first, each the image of the peak next to the atom named.
  for (std::size_t k = 0; k < ref.near.size(); ++k) {
    const std::string& l = lines[k + 1];
    float x[3], d = 0.f;
    std::sscanf(l.c_str(), "%9f%9f%9f%8f", &x[0], &x[1], &x[2], &d);
    const auto& n = ref.near[k];
    // The atom's name ends the line, so it is cut from the back by its length.
    EXPECT_EQ(l.substr(l.size() - n.atom.size()), n.atom) << l;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(x[c], n.x[c], 1e-5) << l;
    EXPECT_NEAR(d, n.d, 0.006) << l;
  }
  EXPECT_EQ(cm4.NAtInd, 2);
}

}  // namespace

namespace {

// An existing name replaces that atom: position, occupancy and waves; an anisotropic atom
// gives up the smearing a_p a_q of the first wave, a_j = pi |(A_j, B_j)|.
TEST_F(NewAtoms, ExistingNameReplacesTheAtom) {
  // NDimI is the number of dimensions beyond three and has to match NDim.
  modul.NDim = 4;
  modul.NDimI = 1;
  savephase();
  em40test::addatom(1, "C1", 2, 0, 0, {}, 1);
  const float beta[6] = {0.01f, 0.012f, 0.008f, 0.001f, -0.002f, 0.0005f};
  for (int k = 1; k <= 6; ++k) cm4.Beta(k, 1) = beta[k - 1];
  cm4.AtX(1, 1) = 0.5f;
  cm4.NAtIndPart(1) = cm4.NAtCalc = 1;
  savephase();
  peakfile("C1\n**********\n    1    1\n"
           "max1      1  1     1.000000 0.100000 0.350000 0.050000      000  0  1  0\n     5.00\n"
           " 0.010000 0.020000 0.030000-0.010000 0.000000 0.005000\n"
           " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n**********\n");
  key(KeyEnter);
  key('A', DllAlt);
  key(KeyEnter);
  dllscriptcall([] {
    // The first line, the position as read in, is pressed and not left to the preselection.
    press(selw.SelwXMin(selw.SelwFr), selw.SelwXMax(selw.SelwFr), selw.SelwYMin(selw.SelwFr),
          selw.SelwYMax(selw.SelwFr));
    key(KeyEnter);
    dllscriptcall([] {
      // The name of the atom already there, which is what brings up the question.
      type("C1");
      key(KeyEnter);
      dllscriptcall([] {
        // The question of the replacement, answered Yes.
        seen.push_back(findbutton("Yes") > 0 ? "asked" : "-");
        pressbutton("Yes");
        dllscriptcall([] { key(KeyEnter); });
      });
    });
  });
  int ich = -1;
  newat(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"asked"});
  EXPECT_EQ(cm4.NAtInd, 1);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 1), 0.1f);
  EXPECT_FLOAT_EQ(cm4.Ai(1), 1.f);
  ASSERT_EQ(cm4.NWave(1, 2), 1);
  EXPECT_FLOAT_EQ(cm4.PosCos(3, 1, 1), 0.005f);
  // The amplitudes come from the sine and cosine of the peak's wave: x has 0.01 and -0.01, whose
  // squares add up to 0.0002; y has 0.02 and 0; z has 0.03 and 0.005, which give 0.000925.
  const double a[3] = {kPi * std::sqrt(0.0002), kPi * 0.02, kPi * std::sqrt(0.000925)};
  // The order of the six ADPs is 11, 22, 33, 12, 13, 23. For k = 0 the expected value is 0.01 - pi
  // * pi * 0.0002, about 0.00803.
  const int p[6] = {0, 1, 2, 0, 0, 1}, q[6] = {0, 1, 2, 1, 2, 2};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(cm4.Beta(k + 1, 1), beta[k] - a[p[k]] * a[q[k]], 1e-6) << k;
  // The record grew by the six keys of the wave and the phason; the old keys stay.
  EXPECT_EQ(cm4.AtParCount(1), 17);
  EXPECT_EQ(keys.Key(cm4.AtParFirst(1)), 1);
}

}  // namespace

namespace {

// Takes the number of the line in the open dialog, from 1, and turns it into the shared index.
void pressline(int k) {
  const int g = selw.SelwFr + k - 1;
  press(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
}

// Three peaks chosen, the second skipped: the next pass offers the second alone.
TEST_F(NewAtoms, SkippedPeakIsOfferedAgain) {
  em40test::addatom(1, "C1", 1, 0, 0);
  // Kept away from the peaks, which all lie elsewhere in the cell.
  cm4.AtX(1, 1) = 0.5f;
  cm4.AtX(2, 1) = 0.5f;
  cm4.AtX(3, 1) = 0.5f;
  cm4.NAtIndPart(1) = cm4.NAtCalc = 1;
  savephase();
  peakfile("C1\n**********\n    1    1\n"
           "max1      1  1     1.000000 0.100000 0.150000 0.200000      000  0  0  0\n     5.00\n"
           "max2      1  1     1.000000 0.300000 0.250000 0.800000      000  0  0  0\n     4.00\n"
           "max3      1  1     1.000000 0.700000 0.150000 0.300000      000  0  0  0\n     3.00\n**********\n");
  key(KeyEnter);
  key('A', DllAlt);
  key(KeyEnter);
  // Each level of nesting answers one dialog: position and name for max1, position alone for the
  // skipped max2, position and name for max3. The levels have to follow the order of the peaks in
  // the file.
  dllscriptcall([] {  // max1: as read in, named C5
    pressline(1);
    key(KeyEnter);
    dllscriptcall([] {
      type("C5");
      key(KeyEnter);
      dllscriptcall([] {  // max2: skipped
        // The skip item is the last line, however many atoms are listed above it.
        pressline(selw.SelwMax - selw.SelwFr + 1);
        key(KeyEnter);
        dllscriptcall([] {  // max3: as read in, named C6
          pressline(1);
          key(KeyEnter);
          dllscriptcall([] {
            type("C6");
            key(KeyEnter);
            dllscriptcall([] {  // the next pass
              seen.push_back(std::string(usedpart(quest.QuestTitle(quest.QuestLast))));
              for (int i = selw.SelwFr; i <= selw.SelwMax; ++i)
                if (!usedpart(selw.SelwText(i)).empty()) seen.push_back(std::string(usedpart(selw.SelwText(i))));
              // Declines to choose from the remaining peak, which ends the passes and brings up
              // the closing question.
              key(KeyEsc);
              dllscriptcall([] { key(KeyEnter); });  // both accepted
            });
          });
        });
      });
    });
  });
  int ich = -1;
  newat(ich);
  EXPECT_EQ(ich, 0);
  // The list of the second pass has one line with text: max1 and max3 were used and are not
  // offered again.
  EXPECT_EQ(seen, (std::vector<std::string>{"Select peaks", "Max2"}));
  ASSERT_EQ(cm4.NAtInd, 3);
  EXPECT_EQ(usedpart(cm4.Atom(2)), "C5");
  EXPECT_EQ(usedpart(cm4.Atom(3)), "C6");
  // C6 took the x of max3, so the skipped peak did not shift the names against the positions.
  EXPECT_FLOAT_EQ(cm4.AtX(1, 3), 0.7f);
}

}  // namespace
