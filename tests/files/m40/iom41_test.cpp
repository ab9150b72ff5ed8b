// The powder parameter file .m41: keyword passes, excluded regions, value groups per phase,
// the earlier cell layout, damaged files and the carry-over of the powder cells into .m50.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "crystal/model/keys.h"
#include "crystal/model/phaseswitch.h"
#include "files/m40/iom41.h"
#include "files/reflfiles/pwdc.h"
#include "files/m50_scratch.h"

using namespace vorn;

namespace {

// A value line: the values, then the keys from column 61.
std::string vline(std::string values, const std::string& keys) {
  // Padding to 60 puts the first key in column 61 whatever the length of the values; a longer text
  // would be cut here.
  values.resize(60, ' ');
  return values + keys + "\n";
}

std::string m41fixture(const std::string& name) {
  return m50test::readbytes(std::string(VORN_TEST_DATA) + "/m41/" + name);
}

// The fixture drives iom41 on a unit it opens and closes itself. read(text) hides the base class's
// read(), so a test that needs the basic data read must name M50Test::read().
class Iom41Test : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    // The name is a blank-padded field of 80 characters with its used length beside it; it has to
    // agree with the "s" passed to iom41 and with s.m41.
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    baskeys.PowderData = 1;
  }
  // Two phases: "alpha" without modulation, "beta" (3+2) without atoms.
  void twophases() {
    metrics.NPhase = 2;
    metrics.PhaseName(1) = "alpha   ";
    metrics.PhaseName(2) = "beta    ";
    modul.NDimPhase(1) = 3;
    // Five dimensions mean two modulation vectors, so phase 2 has vector values and satellite
    // limits that phase 1 lacks.
    modul.NDimPhase(2) = 5;
    // The counts and dimensions are set first, since the switch makes phase 1 current from them.
    restorephase(1);
  }
  void onephase() {
    metrics.NPhase = 1;
    modul.NDimPhase(1) = 3;
    restorephase(1);
  }
  // Reads text as s.m41; returns the messages shown.
  std::string read(const std::string& text) {
    m50test::writebytes("s.m41", text);
    // Messages left from earlier steps are taken away here, so that the returned text belongs to
    // this read alone.
    messages();
    EXPECT_EQ(unitopen(units.M40Unit, "s.m41", UnitForm::Formatted, "old"), UnitOk);
    // The first argument picks the pass: 0 reads, 2 writes the powder file alone, 1 writes it and
    // carries the cells over into .m50.
    iom41(0, 0, "s");
    unitclose(units.M40Unit);
    return messages();
  }
  // Writes without the carry-over and returns the bytes.
  std::string write() {
    // The output goes to w.m41, so the s.m41 that was read stays as it is.
    EXPECT_EQ(unitopen(units.M40Unit, "w.m41", UnitForm::Formatted, "replace"), UnitOk);
    iom41(2, 0, "s");
    EXPECT_EQ(units.ErrFlag, 0);
    unitclose(units.M40Unit);
    return m50test::readbytes("w.m41");
  }
};

TEST_F(Iom41Test, TwoPhasesReadAsWritten) {
  twophases();
  read(m41fixture("twophase.m41"));
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(pwdc.BckgNum, 3);
  EXPECT_FLOAT_EQ(pwdc.Mir, 0.5f);
  ASSERT_EQ(pwdc.NSkip, 2);
  EXPECT_FLOAT_EQ(pwdc.SkipLow(1), 10.f);
  EXPECT_FLOAT_EQ(pwdc.SkipHigh(1), 12.5f);
  // A disabled region keeps its limits as -200 minus the value: 30 becomes -230 and 32 becomes
  // -232. On the file it is the line that starts with "!".
  EXPECT_FLOAT_EQ(pwdc.SkipLow(2), -230.f);  // disabled
  EXPECT_FLOAT_EQ(pwdc.SkipHigh(2), -232.f);
  // Values without a phase index, such as ProfFun, belong to the current phase, so the switch must
  // come before they are checked. The tables take the phase as their last index.
  restorephase(1);
  EXPECT_EQ(pwdc.ProfFun, 3);
  EXPECT_EQ(pwdc.Asymm, 2);
  EXPECT_EQ(pwdc.NAsymPar, 5);
  EXPECT_EQ(pwdc.Strain, 2);
  EXPECT_EQ(pwdc.PrefOr, 1);
  EXPECT_FLOAT_EQ(pwdc.DirPref(1, 1), 1.f);
  EXPECT_FLOAT_EQ(pwdc.DirPref(3, 1), 0.f);
  EXPECT_FLOAT_EQ(pwdc.LorentzPar(5, 1), 0.5f);
  EXPECT_FLOAT_EQ(pwdc.StrainPar(15, 1), 0.15f);
  EXPECT_FLOAT_EQ(pwdc.AsymPar(5, 1), 0.005f);
  restorephase(2);
  EXPECT_EQ(pwdc.ProfFun, 1);
  EXPECT_EQ(pwdc.NAsymPar, 4);  // plain code 2
  EXPECT_FLOAT_EQ(pwdc.Cutoff, 12.5f);
  EXPECT_TRUE(pwdc.SkipFrDl(2));
  EXPECT_EQ(pwdc.MaxSat(1, 2), 1);
  EXPECT_EQ(pwdc.MaxSat(2, 2), 2);
  // Cells and vectors go to the basic data; the vector with touching fields needs the
  // fixed-layout fall-back.
  EXPECT_FLOAT_EQ(metrics.CellDir(6, 1, 1), 120.f);
  EXPECT_FLOAT_EQ(metrics.CellDir(5, 1, 2), 95.25f);
  EXPECT_FLOAT_EQ(modul.QVec(2, 1, 1, 2), -0.125f);
  EXPECT_FLOAT_EQ(modul.QVec(2, 2, 1, 2), 0.333f);
  // Keys at the group offsets, 100 per phase.
  const std::vector<std::pair<int, int>> keyed = {
      {26501, 1}, {26502, 0}, {26504, 1}, {26542, 1}, {26543, 0}, {26557, 1}, {26565, 1},
      {26566, 1}, {26580, 1}, {26585, 1}, {26593, 1}, {26594, 1}, {26642, 1}, {26648, 0},
      {26649, 1}, {26652, 1}, {26657, 1}, {26684, 1}, {26685, 0}};
  // A key's number is 26500, plus 100 for the second phase, plus the offset in the phase. The cell
  // starts at 42 and the Gaussian values at 57, so 26543 is b of phase 1 and 26657 is U of phase
  // 2.
  for (auto [k, v] : keyed) EXPECT_EQ(keys.Key(k), v) << k;
}

TEST_F(Iom41Test, WritesAreStableAndOrderFree) {
  const std::string want = m41fixture("twophase.m41");
  for (const char* name : {"twophase.m41", "shuffled.m41"}) {
    SCOPED_TRACE(name);
    twophases();
    read(m41fixture(name));
    ASSERT_EQ(units.ErrFlag, 0);
    const std::string w1 = write();
    // Both inputs must give the bytes of the ordered fixture, so the order of the output comes
    // from the writer and not from the file read.
    EXPECT_EQ(w1, want);
    // The writer's own output is read back, so that a value changed by formatting would show in
    // the second write.
    read(w1);
    EXPECT_EQ(write(), w1);
  }
}

TEST_F(Iom41Test, DuplicatesAbsorptionAndRegionLimit) {
  onephase();
  // The value groups have to fit the keywords in front of them: bckgnum 1 calls for one background
  // value and one key.
  const std::string tail = std::string(79, '*') + "\n# Shift parameters - zero, sycos, sysin\n" +
                           vline(" 0.000000 0.000000 0.000000", "000") +
                           "# Background parameters\n" + vline(" 0.000000", "0") +
                           "# Cell parameters - a,b,c,alpha,beta,gamma\n 3 3 3 90 90 90 000000\n"
                           "# Gaussian parameters - U,V,W,P\n" + vline(" 0.000000 0.000000 5.000000 0.000000", "0000");
  // proffun stands twice on one line. The first value, 1, is kept, and the cutoff between the two
  // must still be read.
  std::string m = read("bckgnum 1 absor 0\nproffun 1 cutoff 5 proffun 3\nend\n" + tail);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_NE(m.find("duplicate occurrence of \"proffun\""), std::string::npos) << m;
  EXPECT_NE(m.find("remember that the first occurrence will be accepted"), std::string::npos);
  EXPECT_EQ(pwdc.ProfFun, 1);
  EXPECT_FLOAT_EQ(pwdc.Cutoff, 5.f);
  // Code 0 on the file arrives as type 1 in memory.
  EXPECT_EQ(pwdc.AbsorType, 1);
  EXPECT_FLOAT_EQ(pwdc.PwdCell(1, 1), 3.f);  // a free-form cell line

  std::string regions;
  // Region i runs from i to i.5, so the last one kept shows where the reading stopped: 99 regions,
  // with 99.5 as the final upper limit. The two beyond the limit cost a message but not the read,
  // and ErrFlag stays 0.
  for (int i = 1; i <= 101; i++) regions += "skipfrto " + std::to_string(i) + " " + std::to_string(i) + ".5\n";
  m = read("bckgnum 1\n" + regions + "end\n" + tail);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(pwdc.NSkip, 99);
  EXPECT_FLOAT_EQ(pwdc.SkipHigh(99), 99.5f);
  EXPECT_NE(m.find("number of skip regions exceeds the limit"), std::string::npos);
}

TEST_F(Iom41Test, DamagedFilesFail) {
  struct Case {
    const char* text;
    const char* message;
  };
  // One text may stand in two cases, since its message comes in parts and each case looks for one
  // part.
  const std::vector<Case> cases = {
      {"bckgnum 2\nproffun 1\n", "Unexpected end of file"},
      {"bckgnum 2\nproffun 1\n", "wrong data on M41 file"},
      {"bckgnum x5\nend\n", "READING ERROR"},
      {"dirpref 1 a 0\nend\n", "READING ERROR"},
      {"end\n" "****\n# Shift\n 0.0 0.0\n", "READING ERROR"},  // a short group
      // More phases than the structure has (from a fuzz run: phase 6 indexed past the tables).
      {"phase alpha\nbckgnum 2\nphase beta\nend\n", "s.m41, line 3: more phases than the structure has"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A refused read may leave tables half filled, so the phase set-up is repeated for each text.
    onephase();
    const std::string m = read(c.text);
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(m.find(c.message), std::string::npos) << m;
  }
  onephase();
  EXPECT_NE(read("bckgnum x5\nend\n").find("s.m41"), std::string::npos);
}

TEST_F(Iom41Test, SideFileCarriesTheRegions) {
  twophases();
  pwdc.SkipSideFile = 1;
  read(m41fixture("twophase.m41"));
  // The switch is set again before the write, which then takes the regions from the side file
  // whatever the read left in it.
  pwdc.SkipSideFile = 1;
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(m50test::readbytes("s_skipfrto.tmp"), "skipfrto 10 12.5\n!skipfrto 30 32\n");
  // The powder tools add an overlapping region and a later one.
  m50test::writebytes("s_skipfrto.tmp",
                      "skipfrto 10 12.5\n!skipfrto 30 32\nSkipFrTo 11 15\nskipfrto 40\nskipfrto 20 21\n");
  // The write merges what it finds: 10 to 12.5 and 11 to 15 overlap and become 10 to 15, and 20 to
  // 21 stays by itself. The line with a single number is dropped, and the disabled region is not
  // merged but written first. The keyword is accepted in mixed case.
  const std::string w = write();
  // The side file is used up by the write; left behind, it would offer its regions once more.
  EXPECT_FALSE(std::filesystem::exists("s_skipfrto.tmp"));
  EXPECT_NE(w.find("\n!skipfrto 30 32\nskipfrto 10 15\nskipfrto 20 21\nphase alpha\n"), std::string::npos) << w;
}

TEST_F(Iom41Test, EarlierCellLayoutConverts) {
  onephase();
  // Here the cell comes straight after the line of asterisks, ahead of the shifts, in free form
  // with its six keys as the last word.
  const std::string old = "bckgnum 1\nend\n" + std::string(79, '*') +
                          "\n# cell\n 6.5 6.5 7.25 90 90 90 110000\n"
                          "# Shift parameters - zero, sycos, sysin\n" +
                          vline(" 0.000000 0.000000 0.000000", "000") +
                          "# Background parameters\n" + vline(" 1.000000", "1") +
                          "# Gaussian parameters - U,V,W,P\n" +
                          vline(" 0.000000 0.000000 5.000000 0.000000", "0010");
  read(old);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_FLOAT_EQ(metrics.CellDir(3, 1, 1), 7.25f);
  // The keys 110000 free a and b; 26542 is a, so b is 26543.
  EXPECT_EQ(keys.Key(26543), 1);
  const std::string w1 = write();
  EXPECT_NE(w1.find("# Cell parameters - a,b,c,alpha,beta,gamma\n" +
                    vline(" 6.500000 6.500000 7.250000 90.00000 90.00000 90.00000", "110000")),
            std::string::npos)
      << w1;
  // After one write the file is in the present layout, and from there on reading and writing must
  // not change it.
  read(w1);
  EXPECT_EQ(write(), w1);
}

TEST_F(Iom41Test, CarryOverPutsPowderCellsIntoBasicData) {
  use("title t\nlambda 1.5418\npowder\ncell 5.43 5.43 5.43 90 90 90\nspgroup P1 1 1\nlattice P\n"
      "symmetry x y z\nend\n");
  // The basic data come first, because the carry-over writes a whole .m50 and needs the rest of it
  // in memory.
  M50Test::read();
  ASSERT_EQ(units.ErrFlag, 0);
  // With bckgnum 0 the background group is left out altogether, heading included.
  read("bckgnum 0\nend\n" + std::string(79, '*') +
       "\n# Shift parameters - zero, sycos, sysin\n" +
       vline(" 0.000000 0.000000 0.000000", "000") +
       "# Cell parameters - a,b,c,alpha,beta,gamma\n" +
       vline(" 5.512300 5.512300 5.512300 90.00000 90.00000 90.00000", "100000") +
       "# Gaussian parameters - U,V,W,P\n" +
       vline(" 0.000000 0.000000 5.000000 0.000000", "0000"));
  ASSERT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(unitopen(units.M40Unit, "s.m41", UnitForm::Formatted, "replace"), UnitOk);
  // Pass 1 writes to the open unit and also renews s.m50, where the powder cell 5.5123 replaces
  // the 5.43 read at the start.
  iom41(1, 0, "s");
  unitclose(units.M40Unit);
  EXPECT_EQ(units.ErrFlag, 0);
  const std::string m50 = m50test::readbytes("s.m50");
  EXPECT_NE(m50.find("cell 5.5123 5.5123 5.5123 90 90 90"), std::string::npos) << m50;
}

}  // namespace
