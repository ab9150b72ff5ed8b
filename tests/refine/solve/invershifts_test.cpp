// The change list of a cycle and the walks over atoms and molecules: cell texts, blocks,
// labels in the order of the parameter vector, units of the displacement parameters, the
// traceless S tensors, the switch-off of large Uiso and the final-values listing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/units.h"
#include "refine/solve/inver.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/rfact.h"
#include "refine/solve/zmena.h"
#include "refine/model_scratch.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

constexpr int ListUnit = 61;

// Cells are compared by name only, so the padding that centres a name in its ten columns is
// dropped here. A name with a blank inside would count as two words.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The refinement state lives in globals, so the fixture puts them back to a known start and sends
// the listing to a scratch file that the tests read back. Tests with a table of cases also call
// SetUp and TearDown by hand inside their loop. The framework still calls both around the test
// body, so each must bear being run twice in a row.
class WalkTest : public ::testing::Test {
 protected:
  std::filesystem::path file;
  scratchtest::ScratchFolder scratch;

  void SetUp() override {
    modeltest::resetall();
    resetinverc();
    resetzmeny();
    resetvenc();
    resetrfact();
    resetunits();
    defaultrefine();
    // D holds the shifts and S their s.u.'s, both indexed by the place in the parameter vector,
    // counted from 1. With zeros throughout, a test fills in only the places it is about.
    inverc.D.assign(KiLast, 0.);
    inverc.S.assign(KiLast, 0.);
    for (int i = 1; i <= 3; ++i) {
      metrics.OrthoMat(i, i, 1, 1) = 1.f;
      metrics.OrthoMatInv(i, i, 1, 1) = 1.f;
    }
    // The factors run from 2 for U11 to 7 for U23. They differ for each component, so a conversion
    // that took the factor of the wrong component would show in the numbers.
    for (int j = 1; j <= 6; ++j) metrics.UToBetaFactor(j, 1, 1) = static_cast<float>(j + 1);
    file = scratch.make("walk") / "s.l61";
    const std::string base = (file.parent_path() / "s").string();
    // Inside the class the plain name file means the path member, so the global of the same name
    // needs its namespace.
    vorn::file.StructureName = tofield(base, 80);
    vorn::file.StructureNameLen = static_cast<int>(base.size());
    unitopen(ListUnit, file.string(), UnitForm::Formatted, "unknown");
    units.ListingUnit = ListUnit;
    zmena(1);
  }
  void TearDown() override {
    // The units are closed before the folder goes, because some platforms refuse to delete a file
    // that is still open.
    unitcloseall();
    scratch.remove();
    resetunits();
  }

  std::vector<std::string> listing() {
    // The file is read through a second stream, which would miss text still held in the unit's
    // buffer. Reading starts at the top each time, so a later call returns the earlier lines as
    // well.
    unitflushall();
    std::vector<std::string> out;
    std::ifstream f(file);
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }

  // Names of the cells of every block (line 1 of each three), title field and " ch/su" left out.
  std::vector<std::vector<std::string>> blocks() {
    const auto l = listing();
    std::vector<std::vector<std::string>> out;
    // A block is three lines: names, values, s.u.'s. The bound k + 2 leaves out a tail shorter
    // than three lines.
    for (size_t k = 0; k + 2 < l.size(); k += 3) {
      // The length is tested first because substr throws when its start lies beyond the end of the
      // string.
      std::vector<std::string> w = words(l[k].size() > 10 ? l[k].substr(10) : std::string());
      if (!w.empty() && w.back() == "ch/su") w.pop_back();
      out.push_back(w);
    }
    return out;
  }
};

TEST(Pridej, CellTextsKeepSixFigures) {
  struct Case {
    float value;
    const char* text;
  };
  for (const Case& c : {Case{0.f, "  0.000000"}, Case{1.23456e-5f, "  0.000012"}, Case{12345.6f, "  12345.60"},
                        Case{-3.2f, " -3.200000"}, Case{0.5f, "  0.500000"}, Case{99.5f, "  99.50000"},
                        Case{123456.7f, "  123456.7"}, Case{-1234567.f, " -1234567."}}) {
    // The write column is kept in zmeny between calls. Without the reset the second case would
    // land in the next cell, and both the substring and the column checked below would be wrong.
    resetzmeny();
    std::string l2(VencLength, ' '), l3(VencLength, ' ');
    pridej(c.value, 0.f, l2, l3);
    // The first ten columns are the title field, so the first cell is columns 11 to 20, which is
    // offset 10 here. The width stays ten whatever the size: 12345.6 gives two decimals, -1234567
    // only the point.
    EXPECT_EQ(l2.substr(10, 10), c.text) << c.value;
    EXPECT_EQ(zmeny.Column, 20);
  }
}

// A text goes to the line from column pos on, the line made 128 columns long; what falls
// before column 1 or after column 128 is dropped.
TEST(Vencput, TextFromItsColumnCutAtTheLineEnds) {
  struct Case {
    int pos;
    const char* text;
    int from;            // first column written
    const char* placed;  // what stands there after
  };
  // With pos -2 the letters of "abcd" fall on columns -2, -1, 0 and 1, so only the d is kept, in
  // column 1. With pos 127 the z of "xyz" would need column 129 and is lost.
  const Case cases[] = {
      {1, "abc", 1, "abc"},   {40, "xyz", 40, "xyz"}, {127, "xyz", 127, "xy"}, {128, "xyz", 128, "x"},
      {129, "xyz", 0, ""},    {0, "abc", 1, "bc"},    {-2, "abcd", 1, "d"},    {-3, "abc", 0, ""},
      {60, "", 0, ""},
  };
  for (const Case& c : cases) {
    std::string line = "old";
    vencput(line, c.pos, c.text);
    std::string expected = "old" + std::string(VencLength - 3, ' ');
    // A from of 0 means that nothing is placed. It must skip the replace, since 0 - 1 in size_t
    // wraps to a huge position and replace would throw.
    if (c.from > 0) expected.replace(static_cast<size_t>(c.from) - 1, std::strlen(c.placed), c.placed);
    EXPECT_EQ(line, expected) << c.pos << " " << c.text;
  }
}

TEST_F(WalkTest, BlockMarksTheLargestRatio) {
  // Three cells: ratios 1.5, -4.25 (the largest), and a fixed one.
  for (int g = 1; g <= 3; ++g) keys.Key(g) = g < 3 ? 1 : 0;
  inverc.D[1] = 0.3;
  inverc.S[1] = 0.2;
  inverc.D[2] = -0.17;
  inverc.S[2] = 0.04;
  venc.Line(2) = tofield("   0", VencLength);
  // The s.u.'s start at 9 so that a value left untouched by the walk cannot pass for a computed
  // one.
  float v[3] = {1.f, 2.f, 3.f}, s[3] = {9.f, 9.f, 9.f};
  // The index goes in by reference and moves on one place per call, so the three calls meet keys
  // 1, 2 and 3. Starting at 0 makes the first call use place 1.
  int index = 0;
  for (int k = 0; k < 3; ++k) {
    std::string name = "p " + std::to_string(k + 1);
    zmena(name, v[k], s[k], 2, std::string(), index, 1.f);
  }
  tisk();
  const auto l = listing();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].substr(10, 10), "    p1    ");
  // The value before the shift, the mark after the largest cell, the ratio after the block.
  EXPECT_EQ(l[1], "   0        1.000000  2.000000* 3.000000  -4.25");
  EXPECT_EQ(l[2].substr(10, 30), "  0.200000  0.040000  0.000000");
  EXPECT_FLOAT_EQ(v[0], 1.3f);
  EXPECT_FLOAT_EQ(v[1], 1.83f);
  EXPECT_FLOAT_EQ(v[2], 3.f);
  EXPECT_FLOAT_EQ(s[2], 0.f);  // a fixed parameter has no s.u.
  // Size is compared without the sign, but the ratio is stored with it: -0.17 / 0.04 = -4.25 beats
  // 0.3 / 0.2 = 1.5.
  EXPECT_FLOAT_EQ(zmeny.Largest, -4.25f);
  EXPECT_EQ(zmeny.LargestName, "p2");
}

TEST_F(WalkTest, NegativeKeyIsShiftedWithoutSu) {
  keys.Key(1) = -1;
  keys.Key(2) = 1;
  inverc.D[1] = 5.;
  inverc.S[1] = 0.001;
  inverc.D[2] = 0.01;
  inverc.S[2] = 0.1;
  cmdref.RealValue(RefDamp) = 0.5f;
  float v[2] = {0.f, 0.f}, s[2] = {1.f, 1.f};
  int index = 0;
  for (int k = 0; k < 2; ++k) {
    std::string name = "q" + std::to_string(k);
    zmena(name, v[k], s[k], 2, std::string(), index, 1.f);
  }
  // The shift of 5 times the damping of 0.5 gives 2.5, so a negative key still moves the
  // parameter.
  EXPECT_FLOAT_EQ(v[0], 2.5f);  // damped shift
  EXPECT_FLOAT_EQ(s[0], 0.f);
  // The first parameter, with 5 / 0.001, would win by far if it counted, but a negative key keeps
  // it out of the search. The ratio uses the undamped shift: 0.01 / 0.1 = 0.1, where the damped
  // one would give 0.05.
  EXPECT_FLOAT_EQ(zmeny.Largest, 0.1f);
  EXPECT_EQ(zmeny.LargestName, "q1");
}

TEST_F(WalkTest, LabelsFollowTheParameterVector) {
  using modeltest::AtomSpec;
  struct Case {
    const char* what;
    AtomSpec atom;
    int ndim;
    std::vector<std::vector<std::string>> expected;
  };
  // Eleven cells fill one block of an anisotropic atom. The closing Uiso is an extra cell worked
  // out from the tensor, not a place in the parameter vector.
  const std::vector<std::string> aniso = {"ai", "x", "y", "z", "U11", "U22", "U33", "U12", "U13", "U23", "Uiso"};
  // Two position waves give four orthogonalised functions, xort1 to xort4, because each wave
  // brings a sine and a cosine. One displacement wave likewise gives ort1 and ort2.
  AtomSpec ortho{"Fe1", 2};
  ortho.nw[1] = 2;
  ortho.nw[2] = 1;
  ortho.ortho = 1;
  AtomSpec wavy{"Fe1", 1};
  wavy.nw[0] = 1;
  wavy.nw[1] = 1;
  const std::vector<Case> cases = {
      {"isotropic", {"C1", 1}, 3, {{"ai", "x", "y", "z", "Uiso"}}},
      {"rank 4", {"C1", 4}, 3,
       {aniso,
        {"C111", "C112", "C113", "C122", "C123", "C133", "C222", "C223", "C233", "C333"},
        {"D1111", "D1112", "D1113", "D1122", "D1123", "D1133", "D1222", "D1223", "D1233", "D1333"},
        {"D2222", "D2223", "D2233", "D2333", "D3333"}}},
      {"multipole level 3", {"C1", 2, 0, 3}, 3, {aniso, {"Pc", "Pv", "kappa", "kappa'"}, {"P00", "P10", "P11+", "P11-"}}},
      {"orthogonalised waves", ortho, 4,
       {aniso,
        {"xort1", "yort1", "zort1", "xort2", "yort2", "zort2"},
        {"xort3", "yort3", "zort3", "xort4", "yort4", "zort4"},
        {"U11ort1", "U22ort1", "U33ort1", "U12ort1", "U13ort1", "U23ort1"},
        {"U11ort2", "U22ort2", "U33ort2", "U12ort2", "U13ort2", "U23ort2", "phason"}}},
      {"isotropic with waves", wavy, 4, {{"ai", "x", "y", "z", "Uiso"}, {"o", "osin1", "ocos1"},
                                         {"xsin1", "ysin1", "zsin1", "xcos1", "ycos1", "zcos1", "phason"}}},
  };
  for (const Case& c : cases) {
    SetUp();
    modeltest::setdim(c.ndim);
    modeltest::addatom(c.atom);
    const int next = modeltest::addatom({"N2", 1});  // the walk must end where the next atom begins
    // The keys are freed for the atom and for one place more, the ai of the next atom. A walk that
    // ran one place too far would use up that shift of 0.125.
    for (int k = cm4.AtParFirst(1); k < cm4.AtParFirst(next) + 1; ++k) keys.Key(k) = 1;
    inverc.D[cm4.AtParFirst(next)] = 0.125;
    invat(1, 1, 1);
    EXPECT_EQ(blocks(), c.expected) << c.what;
    // The names agree with the parameter names of the numbering, place by place.
    std::vector<std::string> numbered;
    for (int k = cm4.AtParFirst(1); k < cm4.AtParFirst(next); ++k) {
      std::string at, par;
      float v = 0.f, s = 0.f;
      kdoco(k, at, par, 0, v, s);
      // Places to which kdoco gives no name are passed over, as the walk shows no cell for them.
      if (!usedpart(par).empty()) numbered.emplace_back(usedpart(par));
    }
    // A Uiso right after U23 is the derived cell and has no counterpart in the numbering, so it is
    // dropped. A Uiso after z is the isotropic atom's real parameter and stays.
    std::vector<std::string> walked;
    for (const auto& b : blocks())
      for (size_t k = 0; k < b.size(); ++k)
        if (!(b[k] == "Uiso" && k > 0 && b[k - 1] == "U23")) walked.push_back(b[k]);
    EXPECT_EQ(walked, numbered) << c.what;
    // The next atom's ai takes the next shift.
    invat(2, 2, 1);
    EXPECT_FLOAT_EQ(cm4.Ai(next), 0.125f) << c.what;
    TearDown();
  }
}

TEST_F(WalkTest, DisplacementShownAsUKeptAsBeta) {
  const int i = modeltest::addatom({"Fe1", 2});
  cm4.AdpInB = 0;
  // The places before U11 are ai, x, y and z, hence the offset of 4.
  const int g = cm4.AtParFirst(i) + 4;  // U11
  for (int c = 1; c <= 6; ++c) {
    cm4.Beta(c, i) = 0.01f * static_cast<float>(c + 1);  // U = 0.01 for every component
    keys.Key(g + c - 1) = 1;
    inverc.D[g + c - 1] = 0.002;  // shifts of beta
    inverc.S[g + c - 1] = 0.0004;
  }
  invat(i, i, 1);
  const auto l = listing();
  ASSERT_EQ(l.size(), 3u);
  // Values as U (0.01), s.u.'s as U (0.0004 / factor).
  EXPECT_EQ(l[1].substr(50, 10), "  0.010000");
  // The s.u. of beta, 0.0004, is divided by the U11 factor of 2. U23 is the tenth cell, at offset
  // 100, and has the factor 7.
  EXPECT_EQ(l[2].substr(50, 10), "  0.000200");
  EXPECT_EQ(l[2].substr(100, 10), "  0.000057");  // 0.0004 / 7
  for (int c = 1; c <= 6; ++c) {
    // Only the listing is in U. The shift of 0.002 is added to beta as it stands, without the
    // factor.
    EXPECT_FLOAT_EQ(cm4.Beta(c, i), 0.01f * static_cast<float>(c + 1) + 0.002f) << c;
    EXPECT_FLOAT_EQ(csm4.sBeta(c, i), 0.0004f) << c;
  }
  // The same atom shown as beta.
  SetUp();
  const int j = modeltest::addatom({"Fe1", 2});
  cm4.AdpInB = 1;
  // The walk takes its names from the label table, and setting AdpInB does not rename them, so the
  // first letter is changed here by hand.
  label.ParLabel(8)[0] = 'B';
  cm4.Beta(1, j) = 0.02f;
  invat(j, j, 1);
  EXPECT_EQ(blocks()[0][4], "B11");
  // As beta the cell shows 0.02 itself; divided by the factor of 2 it would read 0.01.
  EXPECT_EQ(listing()[1].substr(50, 10), "  0.020000");
}

TEST_F(WalkTest, LargeUisoSwitchesTheAtomOff) {
  struct Case {
    float lim, b, ai;
    bool off;
  };
  // The limit is given as U but the parameter is kept as B, so 0.2 becomes about 15.79: 16 is over
  // it and 15 is not. A limit of 0 turns the test off, and an atom whose ai is already 0 is left
  // alone, both even at B = 100.
  for (const Case& c : {Case{0.2f, 16.f, 1.f, true}, Case{0.2f, 15.f, 1.f, false}, Case{0.f, 100.f, 1.f, false},
                        Case{0.2f, 100.f, 0.f, false}}) {
    SetUp();
    cmdref.RealValue(RefUisoLim) = c.lim;
    const int i = modeltest::addatom({"O1", 1});
    cm4.Ai(i) = c.ai;
    // The start is one below the wanted B and the shift adds 1. This shows that the limit is
    // applied to the value after the shift.
    cm4.Beta(1, i) = c.b - 1.f;
    const int g = cm4.AtParFirst(i);
    for (int k = 0; k < 5; ++k) keys.Key(g + k) = 1;
    inverc.D[g + 4] = 1.;  // B after the shift: c.b
    invat(i, i, 1);
    EXPECT_EQ(rfact.LargeUiso(i) == 1, c.off) << c.b;
    EXPECT_FLOAT_EQ(cm4.Ai(i), c.off ? 0.f : c.ai);
    // Switching off also fixes the displacement parameter, so later cycles do not go on refining
    // it for an atom that no longer scatters.
    EXPECT_EQ(keys.Key(g + 4), c.off ? 0 : 1);
    TearDown();
  }
  // These two lines tie the case table to the constant: if it changed so that 15 and 16 no longer
  // lay on either side of the limit, they would fail first.
  EXPECT_GT(16.f, konst.EightPiSq * 0.2f);
  EXPECT_LT(15.f, konst.EightPiSq * 0.2f);
}

TEST_F(WalkTest, MoleculeLabelsAndTracelessS) {
  modeltest::setdim(4);
  const int ip = modeltest::addmolecule("Mol", 1, 1, {{0, 1, 1, 0}});
  for (int k = molecp.PosParFirst(ip); k < molecp.PosParFirst(ip) + molecp.PosParCount(ip); ++k) {
    keys.Key(k) = 1;
    // The shifts run from 0.01 to 0.07 and are positive throughout, so the three diagonal terms of
    // S add to the trace. It can come out as 0 only if the walk removes it.
    inverc.D[k] = 0.01 * (k % 7 + 1);
  }
  invmol();
  const std::vector<std::vector<std::string>> expected = {
      {"ai", "phi", "chi", "psi", "xtrans", "ytrans", "ztrans"},
      {"T11", "T22", "T33", "T12", "T13", "T23"},
      {"L11", "L22", "L33", "L12", "L13", "L23"},
      {"S11", "S21", "S31", "S12", "S22", "S32", "S13", "S23", "S33"},
      {"xtsin1", "ytsin1", "ztsin1", "xtcos1", "ytcos1", "ztcos1"},
      {"xrsin1", "yrsin1", "zrsin1", "xrcos1", "yrcos1", "zrcos1"},
      {"T11sin1", "T22sin1", "T33sin1", "T12sin1", "T13sin1", "T23sin1"},
      {"T11cos1", "T22cos1", "T33cos1", "T12cos1", "T13cos1", "T23cos1"},
      {"L11sin1", "L22sin1", "L33sin1", "L12sin1", "L13sin1", "L23sin1"},
      {"L11cos1", "L22cos1", "L33cos1", "L12cos1", "L13cos1", "L23cos1"},
      {"S11sin1", "S21sin1", "S31sin1", "S12sin1", "S22sin1", "S32sin1", "S13sin1", "S23sin1", "S33sin1"},
      {"S11cos1", "S21cos1", "S31cos1", "S12cos1", "S22cos1", "S32cos1", "S13cos1", "S23cos1", "S33cos1", "phasonm"}};
  EXPECT_EQ(blocks(), expected);
  EXPECT_EQ(listing()[0].substr(0, 10), "Mol#1     ");
  // S is stored by columns, S11, S21, S31, S12, S22 and so on, as the labels above show, so the
  // diagonal sits at offsets 0, 4 and 8.
  auto trace = [](const float* s) { return s[0] + s[4] + s[8]; };
  EXPECT_NEAR(trace(&molecp.PosS(1, ip)), 0.f, 1e-7f);
  EXPECT_NEAR(trace(&molecp.PosSwSin(1, 1, ip)), 0.f, 1e-7f);
  EXPECT_NEAR(trace(&molecp.PosSwCos(1, 1, ip)), 0.f, 1e-7f);
  // The shifts did reach S: an off-diagonal term moved.
  EXPECT_NE(molecp.PosS(2, ip), 0.f);
  // The last place of the position is its phason.
  const int last = molecp.PosParFirst(ip) + molecp.PosParCount(ip) - 1;
  EXPECT_FLOAT_EQ(molecp.PosPhason(ip), static_cast<float>(inverc.D[last]));
}

TEST_F(WalkTest, FinalValuesTwoLinesPerBlock) {
  modeltest::addatom({"C1", 1});
  modeltest::addatom({"C2", 3});
  cm4.AdpInB = 0;
  // The model keeps B, so the U values wanted in the listing, 0.05 and 0.002, are multiplied by 8
  // pi squared on the way in.
  cm4.Beta(1, 1) = konst.EightPiSq * 0.05f;
  csm4.sBeta(1, 1) = konst.EightPiSq * 0.002f;
  venc.Line(1) = tofield("C1", VencLength);
  finat(1, 2, 1);
  const auto l = listing();
  ASSERT_EQ(l.size(), 6u);  // C1; C2 line of 11; C2's C tensor of 10
  // This counts the ten-column cells after the title field, rounding up a last cell that is cut
  // short. The max keeps the unsigned subtraction from wrapping on a line shorter than ten.
  auto cells = [](const std::string& s) { return (std::max<size_t>(s.size(), 10) - 10 + 9) / 10; };
  EXPECT_EQ(cells(l[0]), 5u);
  EXPECT_EQ(cells(l[2]), 11u);
  EXPECT_EQ(cells(l[4]), 10u);
  EXPECT_EQ(l[0].substr(0, 2), "C1");
  EXPECT_EQ(l[0].substr(50, 10), "  0.050000");  // Uiso
  EXPECT_EQ(l[1].substr(50, 10), "  0.002000");
  // The model keeps B.
  EXPECT_FLOAT_EQ(cm4.Beta(1, 1), konst.EightPiSq * 0.05f);
}

TEST_F(WalkTest, OverallParametersAndTheirBlocks) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing and set only globals.
    void (*setup)();
    std::vector<std::vector<std::string>> expected;
  };
  const std::vector<Case> cases = {
      {"ten scales", [] { scal.MaxSc = scal.FracBase = 10; },
       {{"scale1", "scale2", "scale3", "scale4", "scale5", "scale6", "scale7", "scale8", "scale9", "scale10"}, {}}},
      {"twin fractions",
       [] {
         scal.MaxSc = 3;
         scal.FracBase = 1;
         twin.NTwin = 3;
         scal.TwVol(2) = 0.25f;
         scal.TwVol(3) = 0.125f;
         scals.sTwVol(2) = 0.03f;
         scals.sTwVol(3) = 0.04f;
         // With one scale in use, places 2 and 3 belong to twvol2 and twvol3. The first fraction
         // is not refined but follows from the others.
         keys.Key(2) = keys.Key(3) = 1;
         inverc.S[2] = 0.03;
         inverc.S[3] = 0.04;
       },
       {{"scale1"}, {"twvol1", "twvol2", "twvol3"}}},
      {"extinction of two blocks",
       [] {
         cmdref.IntValue(RefIExt) = 1;
         cmdref.IntValue(RefITypeX) = 3;
         // With these settings each of the two blocks gets a rhoiso and a giso line group of its
         // own, which makes four groups after the scales.
         atomy.NRad = 2;
       },
       {{"scale1", "scale2", "scale3", "scale4", "scale5", "scale6"}, {"rhoiso#1"}, {"giso#1"}, {"rhoiso#2"}, {"giso#2"}}},
      {"anisotropic extinction",
       [] {
         cmdref.IntValue(RefIExt) = 2;
         atomy.NRad = 1;
       },
       {{"scale1", "scale2", "scale3", "scale4", "scale5", "scale6"}, {"g11", "g22", "g33", "g12", "g13", "g23"}}},
      {"anomalous terms",
       [] {
         atomy.RefOfAnom = 1;
         atomy.NRad = 1;
         // Two atom types are enough to show the order: f' of both types comes first, then f" of
         // both, not the pair type by type.
         atomy.NAtFormula = 2;
         atomy.AtTypeFull(1, 1) = tofield("Fe", 7);
         atomy.AtTypeFull(2, 1) = tofield("O", 7);
       },
       {{"scale1", "scale2", "scale3", "scale4", "scale5", "scale6"}, {"f'(Fe)", "f'(O)"}, {"f\"(Fe)", "f\"(O)"}}},
  };
  for (const Case& c : cases) {
    SetUp();
    metrics.KPhase = 1;
    // The case is set up after the resets, which would otherwise wipe its settings.
    c.setup();
    int lst = ListUnit;
    inverbackdamp(lst);
    auto l = listing();
    ASSERT_GE(l.size(), 1u) << c.what;
    EXPECT_EQ(l[0], "changes :");
    l.erase(l.begin());
    // Blocks up to the closing lines.
    std::vector<std::vector<std::string>> got;
    for (size_t k = 0; k + 2 < l.size() && l[k] != "messages :"; k += 3) {
      std::vector<std::string> w = words(l[k].size() > 10 ? l[k].substr(10) : std::string());
      if (!w.empty() && w.back() == "ch/su") w.pop_back();
      got.push_back(w);
    }
    EXPECT_EQ(got, c.expected) << c.what;
    if (std::string(c.what) == "ten scales") {
      // The empty block: the header, no cells, a ratio of 0.
      EXPECT_EQ(l[3], "            ch/su");
      EXPECT_EQ(l[4], "   0         0.00");
    }
    if (std::string(c.what) == "twin fractions") {
      EXPECT_FLOAT_EQ(scal.TwVol(1), 0.625f);  // 1 minus the others before the shifts
      // The s.u.'s of the other two fractions add in squares: the root of 0.03 squared plus 0.04
      // squared is 0.05.
      EXPECT_FLOAT_EQ(scals.sTwVol(1), 0.05f);
    }
    TearDown();
  }
}

TEST_F(WalkTest, ConvergenceEndsTheRun) {
  struct Case {
    double d;
    int cycle, cyclesafter, counter;
  };
  // The ratios are 0.004 / 0.1 = 0.04, under the limit of 0.05, and 0.006 / 0.1 = 0.06, over it.
  // Only the first counts as converged.
  for (const Case& c : {Case{0.004, 2, 3, 1}, Case{0.006, 2, 10, 0}}) {
    SetUp();
    cmdref.IntValue(RefConvChck) = 1;
    // One converged cycle is enough to stop, so a count of 1 already ends the run.
    cmdref.IntValue(RefConvCycl) = 1;
    cmdref.RealValue(RefConvLim) = 0.05f;
    cmdref.IntValue(RefCycles) = 10;
    klicer.ICycle = c.cycle;
    zmeny.ConvCount = 0;
    keys.Key(1) = 1;
    inverc.D[1] = c.d;
    inverc.S[1] = 0.1;
    int lst = ListUnit;
    inverbackdamp(lst);
    // The run is ended by lowering the number of cycles to the current one plus 1, here 2 + 1 = 3.
    // Without convergence the 10 stays.
    EXPECT_EQ(cmdref.IntValue(RefCycles), c.cyclesafter) << c.d;
    EXPECT_EQ(zmeny.ConvCount, c.counter) << c.d;
    TearDown();
  }
}

}  // namespace
