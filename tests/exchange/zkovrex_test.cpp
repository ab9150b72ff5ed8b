// The KOVREX import: fixed-column records, dropped "dum" and "du" records, the centring word,
// the wavelength of a tube, an unreadable atom record, and damaged reflection records.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "exchange/finalstepofimport.h"
#include "exchange/zkovrex.h"
#include "import_scratch.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

using namespace vorn;
using importtest::readbytes;
using importtest::writebytes;

namespace {

// Keyword in columns 1-10, name in 11-14, reals of 10 columns from column 21.
std::string rec(const char* key, const char* name, std::initializer_list<double> values) {
  // The key fills columns 1-10, the name 11-14 and six blanks run to 20. A name of five letters
  // such as "dummy" pushes its reals one column to the right, which does not matter for a record
  // that is dropped.
  char head[32];
  std::snprintf(head, sizeof head, "%-10s%-4s      ", key, name);
  std::string s = head;
  for (double v : values) {
    char f[16];
    std::snprintf(f, sizeof f, "%10.5f", v);
    s += f;
  }
  return s + "\n";
}

// Like rec but with no name field, so the reals start in column 11.
std::string cell(const char* key, std::initializer_list<double> values) {
  char head[16];
  std::snprintf(head, sizeof head, "%-10s", key);
  std::string s = head;
  for (double v : values) {
    char f[16];
    std::snprintf(f, sizeof f, "%10.4f", v);
    s += f;
  }
  return s + "\n";
}

std::string control() {
  return "titl kovrex test\n" + cell("cell", {5, 6, 7, 90, 90, 90}) + "latt centrosymmetric c\n" +
         "symm -x,-y,z\n" + cell("wave", {1.5418}) + rec("axtb", "Fe", {11.7695, 7.3573, 3.5222, 2.3045}) +
         rec("axtb", "dum", {1, 1, 1, 1}) + rec("axtb", "O", {3.0485, 2.2868, 1.5463, 0.867}) +
         rec("bxtb", "Fe", {4.7611, 0.3072, 15.3535, 76.8805}) + rec("bxtb", "O", {13.2771, 5.7011, 0.3239, 32.9089}) +
         rec("cxtb", "Fe", {1.0369}) + rec("cxtb", "O", {0.2508}) + rec("anom", "Fe", {0.3, 0.8}) +
         rec("xyz", "Fe1", {0, 0, 0, 0.25, 1}) + rec("xyz", "du1", {0.1, 0.1, 0.1, 1, 1}) +
         rec("xyz", "O1", {0.25, 0.25, 0.1, 0.5, 2}) + rec("biso", "Fe1", {0.5}) + rec("biso", "dummy", {1}) +
         rec("beta", "O1", {0.001, 0.002, 0.003, 0.0004, 0, 0});
}

}  // namespace

class KovrexImportTest : public importtest::ImportTest {};

TEST_F(KovrexImportTest, ControlFileGivesTheModel) {
  writebytes("s.ctl", control());
  zkovrex();
  readback();
  EXPECT_EQ(symm.ICentro, 1);
  EXPECT_EQ(symm.LatticeSymbol[0], 'C');
  // The identity and the C centring (1/2, 1/2, 0) make two vectors. NSymm is 2 as well, the
  // identity and the symm record; the inversion is held in ICentro, not among the operators.
  EXPECT_EQ(symm.NLattVec, 2);
  EXPECT_EQ(symm.NSymm, 2);
  // The Cu doublet of the tube table.
  EXPECT_NEAR(atomy.KAlpha1Rad(1), 1.54051f, 1e-6f);
  EXPECT_NEAR(atomy.KAlpha2Rad(1), 1.54433f, 1e-6f);
  // The 1.5418 of the wave record is the doublet's mean with weights 2 and 1: (2 * 1.54051 +
  // 1.54433) / 3 = 1.54178.
  EXPECT_EQ(atomy.NAlpha(1), 2);
  ASSERT_EQ(atomy.NAtFormula, 2);
  EXPECT_EQ(std::string(usedpart(atomy.AtTypeFull(1, 1))), "Fe");
  EXPECT_EQ(std::string(usedpart(atomy.AtTypeFull(2, 1))), "O");
  // The file gives the four a on axtb, the four b on bxtb and c on cxtb; the model holds them
  // interleaved, a1 b1 a2 b2 and so on, with c last. They start at index 2, so c is at 10.
  const float fe[9] = {11.7695f, 4.7611f, 7.3573f, 0.3072f, 3.5222f, 15.3535f, 2.3045f, 76.8805f, 1.0369f};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(atomy.FFBasic(i + 2, 1, 1), fe[i], 1e-4f) << i;
  EXPECT_NEAR(atomy.FFBasic(2, 2, 1), 3.0485f, 1e-4f);
  EXPECT_NEAR(atomy.FFra(1, 1), 0.3f, 1e-5f);
  EXPECT_NEAR(atomy.FFia(1, 1), 0.8f, 1e-5f);
  ASSERT_EQ(cm4.NAtInd, 2);
  EXPECT_EQ(std::string(usedpart(cm4.Atom(1))), "Fe1");
  EXPECT_EQ(std::string(usedpart(cm4.Atom(2))), "O1");
  // O is type 2 although dum stood between it and Fe: a dropped record takes no number.
  EXPECT_EQ(cm4.AtType(2), 2);
  EXPECT_NEAR(cm4.Ai(1), 0.25f, 1e-6f);
  EXPECT_EQ(cm4.AdpType(1), 1);
  EXPECT_NEAR(cm4.Beta(1, 1), 0.5f, 1e-5f);
  EXPECT_EQ(cm4.AdpType(2), 2);
  EXPECT_NEAR(cm4.Beta(4, 2), 0.0004f, 1e-6f);
}

TEST_F(KovrexImportTest, LetterInAnAtomRecordEndsTheImport) {
  std::string text = control();
  // The letter is in the second real, columns 31-40. The nineteen records before it are readable,
  // yet no structure file may be left from them.
  text += "xyz       C9            0.1       0.2x      0.3       1.0       1.0\n";
  writebytes("s.ctl", text);
  zkovrex();
  const std::string shown = messages();
  EXPECT_NE(shown.find("incorrect input line:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("s.ctl (line 20)"), std::string::npos) << shown;
  EXPECT_FALSE(importtest::exists("s.m40"));
  EXPECT_FALSE(importtest::exists("s.m50"));
}

TEST_F(KovrexImportTest, CrOnlyLineEndsReadAsLines) {
  std::string text = control();
  // No line feed is left in the text, so a reader that knew only line feeds would see a single
  // line.
  for (char& c : text)
    if (c == '\n') c = '\r';
  writebytes("s.ctl", text);
  zkovrex();
  readback();
  ASSERT_EQ(cm4.NAtInd, 2);
  EXPECT_EQ(std::string(usedpart(cm4.Atom(2))), "O1");
  EXPECT_NEAR(atomy.FFBasic(2, 2, 1), 3.0485f, 1e-4f);
  EXPECT_EQ(symm.NSymm, 2);
}

TEST_F(KovrexImportTest, ValuesNotFiniteOrTooLargeForTheFilesEndTheImport) {
  // Line 8 is the O record of axtb.
  const char* const values[] = {"     1e308", "       nan", "       inf", "   1.0e+07"};
  for (const char* v : values) {
    SCOPED_TRACE(v);
    std::string text = control();
    const std::string o = rec("axtb", "O", {3.0485, 2.2868, 1.5463, 0.867});
    const std::size_t at = text.find(o);
    ASSERT_NE(at, std::string::npos);
    // The record's head takes 20 characters and its first value 10, so offset 30 is the second
    // value, 2.2868; replacing exactly ten leaves the columns after it in place.
    text.replace(at + 30, 10, v);
    writebytes("s.ctl", text);
    messages();
    zkovrex();
    const std::string shown = messages();
    EXPECT_NE(shown.find("incorrect input line:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("s.ctl (line 8)"), std::string::npos) << shown;
    EXPECT_FALSE(importtest::exists("s.m40"));
    EXPECT_FALSE(importtest::exists("s.m50"));
  }
}

TEST_F(KovrexImportTest, DamagedReflectionRecordPutsEveryFileBack) {
  const std::string good = "   1   0   0   12.50    0.50\n   0   1   1    3.25    0.20\n   0   0   0    0.00    0.00\n";
  writebytes("sh.hkl", good);
  keepimportfiles();
  ASSERT_TRUE(kovrexreflections("sh.hkl")) << messages();
  // Intensities and s.u. times ten, the end record of .m91.
  const std::string m91 = readbytes("s.m91");
  EXPECT_NE(m91.find("125.0"), std::string::npos) << m91;
  EXPECT_NE(m91.find(" 999"), std::string::npos) << m91;
  EXPECT_TRUE(importtest::exists("s.m95"));
  // Line 2 damaged: a letter, not finite, too large, cut before its s.u.; a NUL byte makes the
  // file one that does not open as text.
  const struct {
    // The last case gives its length, 28, because a string built from the literal alone would stop
    // at the NUL and lose it.
    std::string line, shown;
  } cases[] = {{"   0   1   1    3.2x    0.20", "sh.hkl cannot be read at line 2"},
               {"   0   1   1     nan    0.20", "sh.hkl cannot be read at line 2"},
               {"   0   1   1     inf    0.20", "sh.hkl cannot be read at line 2"},
               {"   0   1   1   1e308    0.20", "sh.hkl cannot be read at line 2"},
               {"   0   1   1    3.25", "sh.hkl cannot be read at line 2"},
               {std::string("   0   1   1    3.25    0.2\0", 28), "\"sh.hkl\""}};
  for (const auto& [line, text] : cases) {
    SCOPED_TRACE(line);
    writebytes("s.m91", "old m91\n");
    writebytes("s.m95", "old m95\n");
    writebytes("sh.hkl", "   1   0   0   12.50    0.50\n" + line + "\n   0   0   0    0.00    0.00\n");
    messages();
    // Comes after the old files are written and before the import, as the state kept here is what
    // a failed import puts back.
    keepimportfiles();
    EXPECT_FALSE(kovrexreflections("sh.hkl"));
    EXPECT_EQ(units.ErrFlag, 1);
    const std::string shown = messages();
    EXPECT_NE(shown.find("Error"), std::string::npos) << shown;
    EXPECT_NE(shown.find(text), std::string::npos) << shown;
    EXPECT_EQ(readbytes("s.m91"), "old m91\n");
    EXPECT_EQ(readbytes("s.m95"), "old m95\n");
  }
}
