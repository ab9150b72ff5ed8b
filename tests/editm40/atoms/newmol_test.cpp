// New molecules through the editor's dialogs on scripted events, on the P2_1 structure of
// tests/data/editm40/newh_p21: a model file with its own cell (coordinates and positions
// against tools/ref/newmol_numpy.py), the model file's errors, degenerate points, the limit of
// positions, and a molecule made of six atoms of the atomic part with its coincidences.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/model/keys.h"
#include "crystal/molec.h"
#include "crystal/model/waves.h"
#include "editm40/editm40.h"
#include "editm40/records/em40steps.h"
#include "editm40/atoms/newmol.h"
#include "files/m40/iom40.h"
#include "files/m50/m50calls.h"
#include "files/reset/resetstructureblocks.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "platform/messages/shownerrors.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

std::string readbytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Six ring atoms, N1 on C1 moved by a/2 and N2 0.016 a beside C2 moved by a/2.
const char* const Ring =
    "    8    0    0    0\n"
    " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
    " 0.000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n";
const char* const RingAtoms[8][4] = {{"C1", "1", "0.300000", "0.250000"}, {"C2", "1", "0.250000", "0.400000"},
                                     {"C3", "1", "0.150000", "0.400000"}, {"C4", "1", "0.100000", "0.250000"},
                                     {"C5", "1", "0.150000", "0.100000"}, {"C6", "1", "0.250000", "0.100000"},
                                     {"N1", "2", "0.800000", "0.250000"}, {"N2", "2", "0.766000", "0.400000"}};

struct Reference {
  std::map<std::string, std::vector<double>> rows;  // "model M1", "placed M2", "rotation"
};
Reference reference() {
  Reference r;
  std::ifstream in(VORN_TEST_DATA "/editm40/newmol_numpy.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string tag, name;
    s >> tag;
    if (tag != "rotation") s >> name;
    std::vector<double> v;
    for (double x; s >> x;) v.push_back(x);
    r.rows[tag == "rotation" ? tag : tag + " " + name] = v;
  }
  return r;
}

std::string point(const std::vector<double>& x) {
  char b[80];
  std::snprintf(b, sizeof b, "%.7f %.7f %.7f", x[0], x[1], x[2]);
  return b;
}

// Distance in A between fractional points of the structure's cell.
double distance(const float* a, const std::vector<double>& b) {
  double d[3], c[3] = {0., 0., 0.};
  for (int i = 0; i < 3; ++i) d[i] = a[i] - b[static_cast<std::size_t>(i)];
  for (int r = 1; r <= 3; ++r)
    for (int k = 1; k <= 3; ++k) c[r - 1] += metrics.OrthoMat(r, k, 1, 1) * d[k - 1];
  return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

class NewMolecule : public DialogTest {
 protected:
  NewMolecule() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vornnewmol").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    unitcloseall();
    resetstructureblocks();
    resetzakl();
    newmoldistance = 0.3f;
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    fs::copy_file(VORN_TEST_DATA "/editm40/newh_p21/s.m50", "s.m50");
    fs::copy_file(VORN_TEST_DATA "/editm40/newmol/model.m45", "model.m45");
    std::ofstream m40("s.m40");
    m40 << Ring;
    for (const auto& a : RingAtoms)
      m40 << tofield(a[0], 8) << "  " << a[1] << "  1     1.000000 " << a[2] << " " << a[3] << " 0.250000\n"
          << " 3.000000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n";
    m40.close();
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    baskeys.GraphicsOn = true;
    prelimeditm40();
    ASSERT_EQ(units.ErrFlag, 0);
    ASSERT_EQ(cm4.NAtInd, 8);
    // The file as the program writes it, so that a written model compares byte by byte.
    iom40only(1, 0);
    ASSERT_TRUE(em40stepsopen());
    m40_ = readbytes("s.m40");
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    dllscriptreset();
    em40stepsclose();
    unitcloseall();
    resetzakl();
    resetm50calls();
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
  }
  int run(std::vector<std::function<void()>> s) {
    printdialogtest::script(std::move(s));
    int ich = -1;
    newmol(ich);
    EXPECT_TRUE(printdialogtest::steps.empty()) << printdialogtest::steps.size() << " steps left";
    EXPECT_EQ(quest.QuestLast, 0);
    dllscriptreset();
    printdialogtest::steps.clear();
    return ich;
  }
  // The model written now, compared with the file at the start.
  bool writtenasbefore() {
    iom40only(1, 0);
    return readbytes("s.m40") == m40_;
  }
  static void reload() {
    resetstructureblocks();
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    baskeys.GraphicsOn = true;
    prelimeditm40();
  }
  static int local(int g) { return g - edw.EdwFr + 1; }
  // A number field typed over, as the user does (its value is taken when it is left).
  static void retype(const std::string& label, const char* text) {
    const int g = findedw(label);
    if (g <= 0) return;
    click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
    key(KeyEnd);
    for (int i = 0; i < 12; ++i) key(KeyBackspace);
    type(text);
  }
  static void field(const std::string& label, const std::string& text) {
    const int g = findedw(label);
    if (g > 0) fequeststringedwopen(local(g), text);
  }
  static void box(const std::string& label) {
    const int i = findbox(label);
    if (i > 0) click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
  }
  static std::function<void()> enter() {
    return [] { key(KeyEnter); };
  }
  static std::function<void()> no() {
    return [] {
      key(KeyTab);
      key(KeyEnter);
    };
  }
  static std::function<void()> esc() {
    return [] { key(KeyEsc); };
  }
  // The opening dialog for a molecule from the model file (the source chosen first, which
  // shows the file name), reference point text ref.
  static std::function<void()> frommodel() {
    return [] { box("Model %file"); };
  }
  static std::function<void()> modelfields(const std::string& file, const std::string& ref) {
    return [file, ref] {
      field("%Name of the molecule", "mol");
      field("Model %filename", file);
      field("%Reference point", ref);
      key(KeyEnter);
    };
  }
  // The position dialog: model atoms and points (empty: as they stand), inversion box pressed.
  static std::function<void()> position(std::vector<std::string> atoms, std::vector<std::string> points,
                                        bool invert = false) {
    return [atoms, points, invert] {
      // Windows: occupancy, then model atom and point of each line.
      for (std::size_t k = 0; k < atoms.size(); ++k) fequeststringedwopen(2 + 2 * static_cast<int>(k), atoms[k]);
      for (std::size_t k = 0; k < points.size(); ++k) fequeststringedwopen(3 + 2 * static_cast<int>(k), points[k]);
      if (invert) box("Apply %inversion");
      key(KeyEnter);
    };
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
  std::string m40_;
};

TEST_F(NewMolecule, ModelFileTwoTypesAndTwoPositionsAgainstNumpy) {
  const Reference ref = reference();
  const char* names[5] = {"M1", "M2", "M3", "M4", "M5"};
  std::vector<std::string> placed, inverted;
  for (int k = 0; k < 3; ++k) {
    placed.push_back(point(ref.rows.at(std::string("placed ") + names[k])));
    inverted.push_back(point(ref.rows.at(std::string("inverted ") + names[k])));
  }
  console();
  // (The report boxes and messages come on the console here.)
  const int ich = run({frommodel(), modelfields(dir_ + "/model.m45", "m1"),
                       enter(),                                 // model type 1: C
                       [] { printdialogtest::menuchoose(3); },  // model type 3: H (no panel for 2)
                       position({"m1", "M2", "m3"}, placed), enter(), enter(),
                       position({}, inverted, true), enter(), no()});
  const std::string text = console();
  ASSERT_EQ(ich, 0) << shownerrors().line1;
  ASSERT_EQ(molecp.NMolec, 1);
  EXPECT_EQ(usedpart(molecp.MolName(1)), "Mol");
  ASSERT_EQ(molecp.NMolAt(1), 5);
  ASSERT_EQ(molecp.NMolPos(1), 2);
  const int types[5] = {1, 1, 3, 1, 3};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(names[k]);
    const int s = 501 + k;
    EXPECT_EQ(usedpart(cm4.Atom(s)), names[k]);
    EXPECT_EQ(cm4.AtType(s), types[k]);
    const std::vector<double>& x = ref.rows.at(std::string("model ") + names[k]);
    for (int l = 0; l < 3; ++l) EXPECT_NEAR(cm4.AtX(l + 1, s), x[static_cast<std::size_t>(l)], 1e-5);
    EXPECT_EQ(cm4.AdpType(s), 1);
    EXPECT_FLOAT_EQ(cm4.Beta(1, s), 3.f);
    EXPECT_EQ(cm4.MultOrder(s), 0);
    for (int e = 0; e < cm4.AtParCount(s); ++e) EXPECT_EQ(keys.Key(cm4.AtParFirst(s) + e), 0);
  }
  EXPECT_FLOAT_EQ(cm4.Ai(503), 0.5f);
  EXPECT_EQ(usedpart(molecp.MolRefAtom(1)), "M1");
  for (int l = 1; l <= 3; ++l) EXPECT_FLOAT_EQ(molecp.MolRefPoint(l, 1), cm4.AtX(l, 501));
  // The rotation rebuilt from the stored angles is numpy's: O RotMol O^-1 (times the sign).
  const std::vector<double>& R = ref.rows.at("rotation");
  for (int J = 1; J <= 2; ++J) {
    SCOPED_TRACE(J);
    EXPECT_EQ(molecp.PosSign(J), J == 1 ? 1 : -1);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double r = 0.;
        for (int a = 1; a <= 3; ++a)
          for (int b = 1; b <= 3; ++b)
            r += metrics.OrthoMat(i, a, 1, 1) * molecd.RotMol(a, b, J) * metrics.OrthoMatInv(b, j, 1, 1);
        EXPECT_NEAR(r * molecp.PosSign(J), R[static_cast<std::size_t>(3 * (j - 1) + i - 1)], 1e-5) << i << j;
      }
    EXPECT_EQ(molecp.PosParCount(J) > 0 ? keys.Key(molecp.PosParFirst(J)) : 0, 0);
  }
  EXPECT_EQ(molecp.PosParFirst(1), 127040);
  EXPECT_EQ(molecp.PosParFirst(2), molecp.PosParFirst(1) + molecp.PosParCount(1));
  // The generated atoms (after the eight of the atomic part) are numpy's.
  ASSERT_EQ(cm4.NAtAll, 8 + 10);
  for (int J = 1; J <= 2; ++J)
    for (int k = 0; k < 5; ++k) {
      const std::vector<double>& x = ref.rows.at(std::string(J == 1 ? "placed " : "inverted ") + names[k]);
      EXPECT_LT(distance(&cm4.AtX(1, 8 + 5 * (J - 1) + k + 1), x), 1e-4) << J << names[k];
    }
  const std::size_t second = text.find("Molecular position # 2");
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_NE(text.substr(0, second).find("determinant = 1"), std::string::npos) << text;
  EXPECT_NE(text.substr(second).find("determinant =-1"), std::string::npos) << text;
  EXPECT_NE(text.find("Individual atomic positions"), std::string::npos) << text;
  EXPECT_EQ(text.find("coincides with"), std::string::npos) << text;  // none from a model file
  // What was built reads back from the structure file.
  iom40only(1, 0);
  reload();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(molecp.NMolec, 1);
  EXPECT_EQ(molecp.NMolPos(1), 2);
  EXPECT_EQ(cm4.NAtInd, 8);
}

TEST_F(NewMolecule, ModelFileRecords) {
  struct Case {
    const char* what;
    const char* text;  // "" no file
    bool ok;
    const char* error;
    const char* record;
    int atoms;
  };
  const Case cases[] = {
      {"only the cell", "10 10 10 90 90 90\n\n", false, "the file M45 doesn't contain any atom", "", 0},
      {"a wrong atom record", "10 10 10 90 90 90\nC1 1 1 0 0 0\nC2 x 1 0 0 0\n", false,
       "the wrong record on M45 file", "C2 x 1 0 0 0", 0},
      {"a short cell", "10 10 10\nC1 1 1 0 0 0\n", false, "the wrong record on M45 file", "10 10 10", 0},
      {"blank records", "10 10 10 90 90 90\n\nC1 1 1 0.1 0.2 0.3\n  \n\nO2 2 0.5 0 0 0\n", true, "", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream("t.m45") << c.text;
    float cell[6];
    std::vector<M45Atom> atoms;
    std::string error, record;
    EXPECT_EQ(readm45("t.m45", cell, atoms, error, record), c.ok);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(record, c.record);
    EXPECT_EQ(static_cast<int>(atoms.size()), c.atoms);
  }
  // The same cell as the structure's: T is the identity.
  float same[6] = {7.1f, 8.3f, 9.2f, 90.f, 104.f, 90.f}, t[9];
  m45matrix(same, 1, t);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(t[k], k % 4 == 0 ? 1.f : 0.f, 1e-6) << k;

  // The command with a file of the cell only: the error, nothing left of the molecule.
  std::ofstream("cell.m45") << "10 10 10 90 90 90\n";
  EXPECT_NE(run({frommodel(), modelfields("cell.m45", "0 0 0")}), 0);
  EXPECT_NE(shownerrors().line1.find("the file M45 doesn't contain any atom"), std::string::npos);
  EXPECT_EQ(molecp.NMolec, 0);
  EXPECT_TRUE(writtenasbefore());
}

TEST_F(NewMolecule, FramesOfThreePoints) {
  // The actual points are the model turned by 90 degrees about z: R is that turn.
  const float m[9] = {0, 0, 0, 1, 0, 0, 0, 2, 0}, a[9] = {5, 5, 5, 5, 6, 5, 3, 5, 5};
  float r[9];
  ASSERT_TRUE(molframerotation(m, a, r));
  const float want[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(r[k], want[k], 1e-6) << k;
  const float collinear[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2}, equal[9] = {1, 1, 1, 1, 1, 1, 0, 2, 0};
  EXPECT_FALSE(molframerotation(collinear, a, r));
  EXPECT_FALSE(molframerotation(m, equal, r));

  // In the dialog: collinear actual points are refused; Esc then cancels the command and the
  // model written is the file as it was.
  const int ich = run({frommodel(), modelfields("model.m45", "M1"), enter(), enter(),
                       position({"M1", "M2", "M3"}, {"0.1 0.1 0.1", "0.2 0.2 0.2", "0.3 0.3 0.3"}), esc()});
  EXPECT_NE(ich, 0);
  EXPECT_NE(shownerrors().line1.find("collinear"), std::string::npos) << shownerrors().line1;
  EXPECT_EQ(molecp.NMolec, 0);
  EXPECT_EQ(cm4.NAtMol, 0);
  EXPECT_TRUE(writtenasbefore());
}

TEST_F(NewMolecule, TwentyPositionsAtMost) {
  const Reference ref = reference();
  std::vector<std::string> placed;
  for (const char* n : {"M1", "M2", "M3"}) placed.push_back(point(ref.rows.at(std::string("placed ") + n)));
  std::vector<std::function<void()>> s = {frommodel(), modelfields("model.m45", "M1"), enter(), enter(), position({"M1", "M2", "M3"}, placed)};
  for (int p = 1; p <= 20; ++p) {
    if (p > 1) s.push_back(position({}, {}));  // the values of the position before
    for (int k = 0; k < 2; ++k) s.push_back(enter());  // accept, add another
  }
  EXPECT_EQ(run(s), 0);
  EXPECT_EQ(molecp.NMolPos(1), 20);
  EXPECT_NE(shownerrors().line1.find("Maximum number of 20 different"), std::string::npos) << shownerrors().line1;
  EXPECT_NE(shownerrors().line2.find("molecular positions reached"), std::string::npos);
  EXPECT_EQ(molecp.PosParFirst(20), molecp.PosParFirst(19) + molecp.PosParCount(19));
}

TEST_F(NewMolecule, SixAtomsOfTheAtomicPartLeaveItWithTheCoincidingOnes) {
  for (const bool removed : {true, false}) {
    SCOPED_TRACE(removed ? "coinciding removed" : "coinciding kept");
    console();
    const int ich = run({[] {
                           field("%Name of the molecule", "ring");
                           retype("Maximum coincidence %distance", "0.25");
                           box("Ge%om. center");
                           key(KeyEnter);
                         },
                         [] {
                           type("C*");
                           key(KeyEnter);
                         },
                         enter(), enter(),  // the model itself accepted, another one
                         position({"C1", "C2", "C3"}, {"0.8 0.25 0.25", "0.75 0.4 0.25", "0.65 0.4 0.25"}),
                         enter(), removed ? enter() : no(), no()});
    const std::string text = console();
    ASSERT_EQ(ich, 0) << shownerrors().line1;
    EXPECT_FLOAT_EQ(newmoldistance, 0.25f);
    ASSERT_EQ(molecp.NMolec, 1);
    EXPECT_EQ(molecp.NMolAt(1), 6);
    EXPECT_EQ(molecp.NMolPos(1), 2);
    // The six moved into the molecule; N1 and N2 go too when removed.
    ASSERT_EQ(cm4.NAtInd, removed ? 0 : 2);
    if (!removed) {
      EXPECT_EQ(usedpart(cm4.Atom(1)), "N1");
      EXPECT_EQ(cm4.AtType(1), 2);
      EXPECT_EQ(cm4.AtType(2), 2);
    }
    // The geometric centre of the ring, the second position a shift by a/2.
    EXPECT_NEAR(molecp.MolRefPoint(1, 1), 0.2f, 1e-6);
    EXPECT_NEAR(molecp.MolRefPoint(2, 1), 0.25f, 1e-6);
    for (int l = 1; l <= 3; ++l) {
      EXPECT_NEAR(molecp.PosAngles(l, 2), 0.f, 1e-3);
      EXPECT_NEAR(molecp.PosTrans(l, 2), l == 1 ? 0.5f : 0.f, 1e-5);
      EXPECT_FLOAT_EQ(molecp.PosAngles(l, 1), 0.f);
    }
    // The box of the second position: console lines with a leading blank.
    const std::size_t at = text.find("           Individual atomic positions");
    ASSERT_NE(at, std::string::npos) << text;
    std::istringstream lines(text.substr(at - 1));
    std::string header, c1, c2, c3;
    std::getline(lines, header);
    header = header.substr(1);
    std::getline(lines, c1);
    std::getline(lines, c2);
    std::getline(lines, c3);
    c1 = c1.substr(1);
    c2 = c2.substr(1);
    c3 = c3.substr(1);
    EXPECT_EQ(header.substr(11), std::string("Individual atomic positions") + std::string(2, ' ') + "coincides with");
    EXPECT_EQ(header.find("coincides with"), 40u);
    EXPECT_EQ(c1.substr(0, 38), "C1        0.800000  0.250000  0.250000");
    EXPECT_EQ(c1.substr(38), "0.000 to N1");
    EXPECT_EQ(c2.substr(38), "0.114 to N2");
    EXPECT_EQ(c3.substr(42), "------------");
    for (int i = 1; i <= cm4.NAtInd; ++i) EXPECT_GT(cm4.AtType(i), 0);
    // The next case starts from the file again.
    reload();
    ASSERT_EQ(cm4.NAtInd, 8);
  }
}


// A further position of a molecule named in another case; an unknown name changes nothing.
TEST_F(NewMolecule, NewPositionOfAMoleculeByName) {
  const Reference ref = reference();
  std::vector<std::string> placed;
  for (const char* n : {"M1", "M2", "M3"}) placed.push_back(point(ref.rows.at(std::string("placed ") + n)));
  ASSERT_EQ(run({frommodel(), modelfields("model.m45", "M1"), enter(), enter(), position({"M1", "M2", "M3"}, placed),
                 enter(), no()}),
            0);
  ASSERT_EQ(molecp.NMolPos(1), 1);
  auto byname = [](const char* name) {
    return [name] {
      const int g = findedw("%Name of the molecule");  // the field of the new-position items
      if (g > 0) fequeststringedwopen(g - edw.EdwFr + 1, name);
      key(KeyEnter);
    };
  };
  EXPECT_NE(run({[] { box("New %position"); }, byname("nothing")}), 0);
  EXPECT_NE(shownerrors().line1.find("The molecule \"nothing\" doesn't exist."), std::string::npos)
      << shownerrors().line1;
  EXPECT_EQ(molecp.NMolPos(1), 1);
  // The second position: the dialog starts empty; the atomic part is searched for coincidences.
  console();
  EXPECT_EQ(run({[] { box("New %position"); }, byname("MOL"), position({"M1", "M2", "M3"}, placed), enter(), no()}),
            0);
  EXPECT_EQ(molecp.NMolPos(1), 2);
  EXPECT_EQ(molecp.NMolec, 1);
  EXPECT_EQ(molecp.NMolAt(1), 5);
  EXPECT_NE(console().find("coincides with"), std::string::npos);
  for (int l = 1; l <= 3; ++l) EXPECT_NEAR(molecp.PosTrans(l, 2), molecp.PosTrans(l, 1), 1e-5);
}


// In a (3+1) structure the model atom's waves are referred to the reference point, given here
// as three numbers: with x4(ref) - x4(atom) = 1/4 a first harmonic turns by 90 degrees,
// (S, C) -> (C, -S), a second by 180.
TEST_F(NewMolecule, WavesReferredToTheReferencePoint) {
  fs::copy_file(VORN_TEST_DATA "/m50/modulated.m50", "s.m50", fs::copy_options::overwrite_existing);
  fs::copy_file(VORN_TEST_DATA "/m40/modulated.m40", "s.m40", fs::copy_options::overwrite_existing);
  reload();
  ASSERT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(usedpart(cm4.Atom(2)), "O1");
  ASSERT_EQ(cm4.NWave(2, 1), 1);
  ASSERT_EQ(cm4.NWave(2, 2), 2);
  const float s0 = cm4.OccSin(1, 2), c0 = cm4.OccCos(1, 2);
  float ps[3][2], pc[3][2];
  for (int k = 0; k < 3; ++k)
    for (int w = 0; w < 2; ++w) {
      ps[k][w] = cm4.PosSin(k + 1, w + 1, 2);
      pc[k][w] = cm4.PosCos(k + 1, w + 1, 2);
    }
  // q = (0, 0, 1/3): the reference point's z gives x4(ref).
  static std::string ref;
  char b[80];
  std::snprintf(b, sizeof b, "%.6f %.6f %.6f", cm4.AtX(1, 2), cm4.AtX(2, 2), 3.f * (cm4.AtX4(1, 2) + 0.25f));
  ref = b;
  ASSERT_EQ(run({[] {
                   field("%Name of the molecule", "omol");
                   field("%Reference point", ref);
                   key(KeyEnter);
                 },
                 [] {
                   type("O1");
                   key(KeyEnter);
                 },
                 enter(), no()}),
            0)
      << shownerrors().line1;
  ASSERT_EQ(molecp.NMolAt(1), 1);
  EXPECT_EQ(usedpart(molecp.MolRefAtom(1)), "");
  const int t = 501;
  ASSERT_EQ(usedpart(cm4.Atom(t)), "O1");
  ASSERT_EQ(waves.KWave(1, 1, 1), 1);
  ASSERT_EQ(waves.KWave(1, 2, 1), 2);
  EXPECT_NEAR(cm4.OccSin(1, t), c0, 1e-5);
  EXPECT_NEAR(cm4.OccCos(1, t), -s0, 1e-5);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(cm4.PosSin(k + 1, 1, t), pc[k][0], 1e-5) << k;
    EXPECT_NEAR(cm4.PosCos(k + 1, 1, t), -ps[k][0], 1e-5) << k;
    EXPECT_NEAR(cm4.PosSin(k + 1, 2, t), -ps[k][1], 1e-5) << k;
    EXPECT_NEAR(cm4.PosCos(k + 1, 2, t), -pc[k][1], 1e-5) << k;
  }
}

}  // namespace
