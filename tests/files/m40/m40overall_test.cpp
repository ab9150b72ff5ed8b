// Overall records of the structure-parameter file: scales carrying the volume fractions,
// overall ADP, extinction per radiation, refined f' and f''.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "files/m40/m40overall.h"
#include "platform/messages/console.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// the line ends as they are, so that comparisons are exact to the byte.
std::string slurp(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Each test fills the shared blocks or a scratch file, runs m40overall on units.M40Unit and
// compares blocks, keys, messages or bytes. A first argument of 0 reads and any other value
// writes, with 1 also putting the twin fractions back into the scales. The numbers of twin
// domains, radiations and atom types must be set before reading, because they decide which records
// are expected. read and write both close the unit, so they can follow each other in any order.
class M40OverallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vorn_m40o_").string();
    ASSERT_FALSE(dir_.empty());
    name_ = dir_ + "/o.m40";
    unitcloseall();
    reset();
    consolesetinput("");
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    unitcloseall();
    scratch_.remove();
  }
  void reset() {
    resetunits();
    resetscal();
    resettwin();
    resetkeys();
    resetatomy();
    resetmetrics();
    // One radiation is the starting point for the extinction records. A test with two sets the
    // number again after every reset.
    atomy.NRad = 1;
  }
  void read(const std::string& text) {
    {
      std::ofstream f(name_, std::ios::binary | std::ios::trunc);
      f << text;
    }
    ASSERT_EQ(unitopen(units.M40Unit, name_, UnitForm::Formatted, "old"), UnitOk);
    m40overall(0, 0);
    unitclose(units.M40Unit);
  }
  std::string write(int klic) {
    EXPECT_EQ(unitopen(units.M40Unit, name_, UnitForm::Formatted, "replace"), UnitOk);
    m40overall(klic, 0);
    unitclose(units.M40Unit);
    return slurp(name_);
  }
  std::string dir_, name_;
  scratchtest::ScratchFolder scratch_;
};

TEST_F(M40OverallTest, ThreeTwinDomainsInTheLastScaleSlots) {
  const std::string text = slurp(std::string(VORN_TEST_DATA) + "/m40/overall_twin3.m40");
  // With three domains the fractions of domains 2 and 3 take the last two of the six scale slots,
  // so FracBase is 4 and slots 5 and 6 hold them.
  twin.NTwin = 3;
  read(text);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(twin.NFractions, 3);
  EXPECT_EQ(scal.FracBase, 4);
  EXPECT_FLOAT_EQ(scal.Scale(1), 0.5f);
  EXPECT_FLOAT_EQ(scal.Scale(2), 1.f);
  // Reading moves the fractions to TwVol and clears their slots. The first fraction is not in the
  // file but is the remainder, 1 - 0.2 - 0.3 = 0.5.
  EXPECT_FLOAT_EQ(scal.Scale(5), 0.f);
  EXPECT_FLOAT_EQ(scal.Scale(6), 0.f);
  EXPECT_FLOAT_EQ(scal.TwVol(2), 0.2f);
  EXPECT_FLOAT_EQ(scal.TwVol(3), 0.3f);
  EXPECT_NEAR(scal.TwVol(1), 0.5f, 1e-6f);
  EXPECT_EQ(keys.Key(1), 1);
  EXPECT_EQ(keys.Key(2), 0);
  EXPECT_EQ(keys.Key(5), 1);
  EXPECT_EQ(keys.Key(6), 1);
  EXPECT_FLOAT_EQ(scal.OverallADP, 0.01f);
  EXPECT_FLOAT_EQ(scal.ExtPar(1, 1), 0.1234f);
  EXPECT_EQ(keys.Key(501), 1);
  EXPECT_EQ(keys.Key(502), 0);
  // Klic 1 puts the fractions back; another non-zero Klic writes the slots as they stand.
  EXPECT_EQ(write(1), text);
  // The fraction stays in the slot after writing, so both slots are cleared by hand before the
  // next write.
  EXPECT_FLOAT_EQ(scal.Scale(5), 0.2f);
  scal.Scale(5) = 0.f;
  scal.Scale(6) = 0.f;
  const std::string plain = write(2);
  // Six values of 9 characters, 6 blanks, 6 keys and the line end make 67. The keys of slots 5 and
  // 6 remain 1 although their values are 0.
  EXPECT_EQ(plain.substr(0, 67), " 0.500000 1.000000 0.000000 0.000000 0.000000 0.000000      100011\n");
}

TEST_F(M40OverallTest, AnomalousTermsPerRadiationWithTheirKeys) {
  atomy.NRad = 2;
  atomy.RefOfAnom = 1;
  atomy.NAtFormula = 2;
  scal.Scale(1) = 1.25f;
  for (int r = 1; r <= 2; ++r) {
    scal.ExtPar(12, r) = 0.5f * r;
    // Each radiation has 12 extinction keys from 501 on, so the last one of radiation 2 is 500 +
    // 12 + 12 = 524.
    keys.Key(500 + 12 * (r - 1) + 12) = 1;
    for (int t = 1; t <= 2; ++t) {
      atomy.FPrime(t, r) = -0.1f * t * r;
      atomy.FDoublePrime(t, r) = 0.05f * t + r;
    }
    // Each radiation has 40 keys here, 20 for f' and then 20 for f''. For radiation 2 this sets
    // 6542, the second f', and 6561, the first f''.
    keys.Key(6500 + 40 * (r - 1) + 2) = 1;
    keys.Key(6520 + 40 * (r - 1) + 1) = 1;
  }
  const std::string text = write(0 + 1);
  // scale, ADP, 2 x 2 extinction lines, 2 x 2 lines of f' and f''
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
  // Two values fill 18 columns and 42 blanks follow, so the keys start in column 61 as on a full
  // line of six values.
  EXPECT_NE(text.find("-0.100000-0.200000" + std::string(42, ' ') + "01\n 1.050000 1.100000" + std::string(42, ' ') + "10\n"),
            std::string::npos);
  // After the reset, whatever the checks find can only come from the text. The three numbers are
  // set again because the text does not contain them.
  reset();
  atomy.NRad = 2;
  atomy.RefOfAnom = 1;
  atomy.NAtFormula = 2;
  read(text);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_FLOAT_EQ(scal.Scale(1), 1.25f);
  EXPECT_FLOAT_EQ(scal.ExtPar(12, 2), 1.f);
  EXPECT_EQ(keys.Key(524), 1);
  EXPECT_EQ(keys.Key(523), 0);
  EXPECT_FLOAT_EQ(atomy.FPrime(2, 2), -0.4f);
  EXPECT_FLOAT_EQ(atomy.FDoublePrime(1, 2), 2.05f);
  EXPECT_EQ(keys.Key(6542), 1);
  EXPECT_EQ(keys.Key(6561), 1);
  EXPECT_EQ(keys.Key(6541), 0);
  EXPECT_EQ(write(1), text);
}

TEST_F(M40OverallTest, ValueTooWideIsNamedAndNothingWritten) {
  // The setters capture nothing, since the blocks are global, and can therefore be stored as plain
  // function pointers.
  struct Case {
    void (*set)();
    const char* named;
  } cases[] = {
      {[] { scal.Scale(3) = 1.0e9f; }, "scale 3"},
      {[] { scal.OverallADP = 100.f; }, "overall ADP"},
      {[] { scal.ExtPar(2, 1) = -2.0e7f; }, "extinction 2 of radiation 1"},
      {[] {
         atomy.RefOfAnom = 1;
         atomy.NAtFormula = 1;
         atomy.AtTypeFull(1, 1) = "Fe     ";
         atomy.FDoublePrime(1, 1) = 1.0e9f;
       },
       "f'' of Fe for radiation 1"},
  };
  for (const Case& c : cases) {
    reset();
    // The value is set after the reset, which would wipe it out.
    c.set();
    consolecapturestop();
    consolecapturestart();
    // The f'' records come after the scales, the ADP and the extinction, yet even there no earlier
    // line may be left in the file.
    EXPECT_EQ(write(1), "") << c.named;
    EXPECT_EQ(units.ErrFlag, 1);
    const std::string shown = consolecapturestop();
    consolecapturestart();
    EXPECT_NE(shown.find("the value is too large to be written to M40"), std::string::npos);
    EXPECT_NE(shown.find(c.named), std::string::npos) << shown;
  }
}

TEST_F(M40OverallTest, FileEndingEarly) {
  // The texts end before the scales, before the ADP, and after the first of the two extinction
  // lines.
  for (const char* text : {"", " 1.000000\n", " 1.000000\n 0.000000\n 0.000000\n"}) {
    // Without the reset, the error flag of the previous text would satisfy the check.
    reset();
    read(text);
    EXPECT_EQ(units.ErrFlag, 1) << text;
  }
}

}  // namespace
