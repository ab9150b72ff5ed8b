// CAD4 data-collection files: the header of a hand-made file in the normal and the shifted
// form against the cctbx cell of its orientation matrix, the record search and damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/import/cticad.h"
#include "datred/import/vetacad.h"
#include "datred/datred_scratch.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "datred/import_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

using namespace vorn;
using importtest::ImportTest;
using namespace dialogtest;

namespace {

// Tests edit these lines by position (index 1 for kind 31, 2 for kind 22, 5 for the first
// reflection), so the order of the records in the fixture is part of what the tests rely on.
// getline drops the newlines, and join() puts them back.
std::vector<std::string> fixturelines() {
  std::istringstream s(datredtest::fixture("datred/cad4.dat"));
  std::vector<std::string> v;
  std::string l;
  while (std::getline(s, l)) v.push_back(l);
  return v;
}

// Adds a newline after the last line too, so the file written from it ends with a complete record.
std::string join(const std::vector<std::string>& v) {
  std::string t;
  for (const auto& l : v) t += l + "\n";
  return t;
}

// The nine numbers of ub lie in the storage order of ormat.UB, so the header test compares them
// element by element without transposing.
struct Ref {
  double ub[9], cell[6], lam;
};

Ref readref() {
  std::ifstream f(VORN_TEST_DATA "/ref/cad4_cctbx.txt");
  // bar takes the single word that separates the matrix from the cell, and later the one between
  // the cell and the wavelength. The first getline drops a heading line.
  std::string line, bar;
  std::getline(f, line);
  Ref r;
  f >> r.ub[0];
  for (int i = 1; i < 9; i++) f >> r.ub[i];
  f >> bar;
  for (double& c : r.cell) f >> c;
  f >> bar >> r.lam;
  return r;
}

class Cad4 : public ImportTest {
 protected:
  // Closes the unit first because tests call this several times, in a loop or block after block.
  // Cad4Blank has to match the text: 1 for lines whose first column was cut off, 0 for the lines
  // as the fixture has them.
  void open(const std::string& text, int shifted) {
    closeifopened(Cad4Unit);
    datredtest::writebytes("c.dat", text);
    zakladd.Cad4Blank = shifted;
    openfile(Cad4Unit, "c.dat", "formatted", "old");
  }
};

TEST_F(Cad4, HeaderNormalAndShiftedGivesUBWaveLengthAndCell) {
  const Ref ref = readref();
  auto lines = fixturelines();
  std::vector<std::string> shifted;
  // substr(1) throws on an empty string, so the fixture may not contain an empty line.
  for (const auto& l : lines) shifted.push_back(l.substr(1));
  for (int shift : {0, 1}) {
    SCOPED_TRACE(shift);
    // Without the reset, the shifted pass could succeed on values left by the normal pass.
    resetzakladd();
    units.ErrFlag = 0;
    open(join(shift ? shifted : lines), shift);
    cticad();
    EXPECT_EQ(units.ErrFlag, 0);
    for (int i = 0; i < 9; i++) EXPECT_NEAR(ormat.UB.data()[i], ref.ub[i], 1e-7) << i;
    EXPECT_NEAR(atomy.LamAve, ref.lam, 1e-6);
    // Lengths are held to 1e-4, and the angles in elements 4 to 6 to the wider 1e-3.
    for (int i = 0; i < 3; i++) EXPECT_NEAR(zakladd.cell1(i + 1), ref.cell[i], 1e-4);
    for (int i = 3; i < 6; i++) EXPECT_NEAR(zakladd.cell1(i + 1), ref.cell[i], 1e-3);
    EXPECT_FLOAT_EQ(zakladd.AttFactor, 15.6f);
    // SinAlpha2 is the square of SinAlpha: 0.7660444 squared is 0.5868241, the values for an angle
    // of 50 degrees. CosAlpha2 below is likewise the squared cosine.
    EXPECT_FLOAT_EQ(zakladd.SinAlpha2, 0.5868241f);
    EXPECT_NEAR(zakladd.SinAlpha, 0.7660444f, 1e-6);
    EXPECT_NEAR(zakladd.CosAlpha2, 0.6427876f * 0.6427876f, 1e-6);
    EXPECT_FLOAT_EQ(zakladd.ScanA, 0.8f);
    EXPECT_FLOAT_EQ(zakladd.ScanB, 0.35f);
    EXPECT_NEAR(zakladd.ThetaOmegaRatio, 2.f / 3.f, 1e-5);
    EXPECT_EQ(zakladd.ProfMode, 6);
    EXPECT_EQ(zakladd.ProfPresent, 1);
    EXPECT_EQ(usedpart(zakladd.ProfFormat), "(2x,12z5)");
    EXPECT_EQ(zakladd.UseCounts, 1);
    EXPECT_EQ(zakladd.HalfProfile, 3);
    for (int i = 1; i <= 4; i++) EXPECT_EQ(zakladd.AngSense(i), -1.f);
    EXPECT_EQ(zakladd.DirCosOn, 1);
    EXPECT_EQ(zakladd.PsiGeometry, 0);
  }
}

TEST_F(Cad4, ProfileModes) {
  struct Case {
    const char* m;
    int present;
    const char* format;
  };
  for (const Case c : {Case{" 1", 1, "(4(i5,2i4))"}, Case{" 4", 1, "(2x,12i5)"}, Case{" 5", 0, ""}}) {
    auto lines = fixturelines();
    // The mode is two characters at column 56 (from 0) of the kind 22 record. A replacement of the
    // same width keeps the later fields in place.
    for (auto& l : lines)
      if (l.compare(0, 4, "  22") == 0) l.replace(56, 2, c.m);
    resetzakladd();
    units.ErrFlag = 0;
    open(join(lines), 0);
    cticad();
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(zakladd.ProfPresent, c.present) << c.m;
    EXPECT_EQ(usedpart(zakladd.ProfFormat), c.format) << c.m;
  }
}

TEST_F(Cad4, ProfileAnalysisQuestionOnlyForNegativeR) {
  // Enter keeps the preselected No; an arrow key flips to Yes; r >= 0 asks nothing and leaves
  // the keys queued.
  struct Case {
    const char* r;
    bool flip;
    int usecounts;
  };
  // UseCounts is 1 after No and 0 after Yes. In the third case both keys are queued but r is not
  // negative, so the value stays 1 and the queue keeps its length.
  for (const Case c : {Case{"-1.000", false, 1}, Case{"-1.000", true, 0}, Case{" 0.000", true, 1}}) {
    auto lines = fixturelines();
    for (auto& l : lines)
      if (l.compare(0, 4, "  22") == 0) l.replace(44, 6, c.r);
    resetzakladd();
    units.ErrFlag = 0;
    open(join(lines), 0);
    if (c.flip) key(KeyLeft);
    key(KeyEnter);
    // Taken after queuing and before reading, so a shorter queue afterwards proves that the
    // question was asked.
    const int queued = dllscriptpending();
    cticad();
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(zakladd.UseCounts, c.usecounts) << c.r << c.flip;
    if (c.r[0] == '-') EXPECT_LT(dllscriptpending(), queued);
    else EXPECT_EQ(dllscriptpending(), queued);
    // The case without a question leaves its keys in the queue, and they must not reach a later
    // dialog.
    dllscriptreset();
  }
}

TEST_F(Cad4, RecordSearchPushBackAndEnd) {
  auto lines = fixturelines();
  // The expected line below has no form feed, so vetacad must strip it before it reads the kind
  // from the first columns.
  lines[5] = "\f" + lines[5];  // a form feed before the first reflection
  open(join(lines), 0);
  std::string line;
  // Arguments are the kind sought and the mode. The status is 0 for success, 1 when the data end
  // and 2 when a kind cannot be read.
  EXPECT_EQ(vetacad(line, 1, 1), 0);
  EXPECT_EQ(usedpart(line), "   1   1   2   3  refl one");
  EXPECT_EQ(vetacad(line, 19, 0), 0);
  EXPECT_EQ(usedpart(line), "  19  intensity one");
  EXPECT_EQ(vetacad(line, 1, 0), 0);
  EXPECT_EQ(vetacad(line, 3, 0), 0);
  EXPECT_EQ(usedpart(line).substr(0, 11), "   3 00011 ");
  // The last reflection has no kind 19 and "$" comes first.
  EXPECT_EQ(vetacad(line, 19, 0), 1);
  // Mode 1 starts again from the top.
  EXPECT_EQ(vetacad(line, 3, 1), 0);
  EXPECT_EQ(vetacad(line, 19, 0), 0);
  EXPECT_EQ(usedpart(line), "  19  intensity one");
  // This search meets the kind 1 record of the next reflection. It answers 0 with a blank line and
  // holds that record back, so that the search for kind 1 below still finds "refl two".
  EXPECT_EQ(vetacad(line, 19, 0), 0);
  EXPECT_EQ(idel(line), 0);  // the second reflection has none
  EXPECT_EQ(vetacad(line, 1, 0), 0);
  EXPECT_EQ(usedpart(line), "   1  -2   0   4  refl two");
  EXPECT_EQ(vetacad(line, 1, 0), 1);  // "$" ends the data before the last record
  // A record pushed back is forgotten by mode 1.
  EXPECT_EQ(vetacad(line, 3, 1), 0);
  EXPECT_EQ(vetacad(line, 19, 0), 0);
  // Leaves "refl two" pushed back again. The restart must then give "refl one" and not the held
  // record.
  EXPECT_EQ(vetacad(line, 19, 0), 0);
  EXPECT_EQ(vetacad(line, 1, 1), 0);
  EXPECT_EQ(usedpart(line), "   1   1   2   3  refl one");
}

TEST_F(Cad4, MissingOrDamagedHeader) {
  {
    auto lines = fixturelines();
    lines.erase(lines.begin() + 2);  // kind 22
    units.ErrFlag = 0;
    open(join(lines), 0);
    cticad();
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(console().find("CAD4 - basic information missing"), std::string::npos);
  }
  {
    auto lines = fixturelines();
    // Column 10 is the character after "0.1", so the message has to quote the record as far as
    // "0.1x".
    lines[1][10] = 'x';  // a letter in the matrix of kind 31
    units.ErrFlag = 0;
    open(join(lines), 0);
    cticad();
    EXPECT_EQ(units.ErrFlag, 1);
    const std::string c = console();
    EXPECT_NE(c.find("READING ERROR"), std::string::npos) << c;
    EXPECT_NE(c.find("  31   0.1x"), std::string::npos) << c;
    EXPECT_NE(c.find("c.dat"), std::string::npos) << c;
  }
  {
    // A kind that is no number.
    auto lines = fixturelines();
    // Replaces the whole four-character kind field, which keeps the rest of the record in its
    // columns.
    lines[0] = "  2a" + lines[0].substr(4);
    open(join(lines), 0);
    std::string line;
    EXPECT_EQ(vetacad(line, 31, 1), 2);
  }
}

}  // namespace
