// The editor's record moves written to .m40 and read back, and the return to an earlier step,
// on the modulated fixture structure.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/const.h"
#include "crystal/model/keys.h"
#include "crystal/molec.h"
#include "crystal/model/ortho.h"
#include "editm40/atoms/atmod.h"
#include "editm40/records/atsave.h"
#include "editm40/editm40.h"
#include "editm40/records/onestepback.h"
#include "editm40/modulation/zmtf.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/m40/label.h"
#include "files/m50/m50calls.h"
#include "files/m50/meze.h"
#include "files/reflfiles/pwdc.h"
#include "files/reset/resetstructureblocks.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

std::string readbytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void writebytes(const std::string& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// Every value, s.u., descriptor and key of the independent atoms, as one comparable list.
std::vector<double> snapshot() {
  std::vector<double> v;
  // The atom count and the wave counts decide how long the list gets, so lists of different models
  // may differ in length and need a size check before they are compared.
  v.push_back(cm4.NAtInd);
  for (int i = 1; i <= cm4.NAtInd; ++i) {
    for (char c : std::string(usedpart(cm4.Atom(i)))) v.push_back(c);
    for (int x : {cm4.AtType(i), cm4.AdpType(i), cm4.AtParCount(i), cm4.AtParFirst(i)}) v.push_back(x);
    // Packs two small numbers into one value: 3 waves with function 1 give 31. They stay
    // distinguishable as long as ModFun is between 0 and 9.
    for (int k = 1; k <= 7; ++k) v.push_back(cm4.NWave(i, k) * 10 + cm4.ModFun(i, k));
    for (float x : {cm4.Ai(i), cm4.A0(i), cm4.Phason(i), csm4.sAi(i), csm4.sA0(i)}) v.push_back(x);
    for (int k = 1; k <= 3; ++k) v.push_back(cm4.AtX(k, i));
    for (int k = 1; k <= 6; ++k) v.push_back(cm4.Beta(k, i));
    for (int k = 1; k <= 6; ++k) v.push_back(csm4.sBeta(k, i));
    for (int k = 1; k <= 10; ++k) v.push_back(cm4.C3(k, i));
    // Only waves in use are listed; values left behind the last wave are not written to the file
    // and would differ after reading.
    for (int w = 1; w <= cm4.NWave(i, 1); ++w) {
      v.push_back(cm4.OccSin(w, i));
      v.push_back(cm4.OccCos(w, i));
    }
    for (int w = 1; w <= cm4.NWave(i, 2); ++w)
      for (int c = 1; c <= 3; ++c) {
        v.push_back(cm4.PosSin(c, w, i));
        v.push_back(cm4.PosCos(c, w, i));
        v.push_back(csm4.sPosSin(c, w, i));
      }
    for (int w = 1; w <= cm4.NWave(i, 3); ++w)
      for (int c = 1; c <= 6; ++c) {
        v.push_back(cm4.AdpSin(c, w, i));
        v.push_back(cm4.AdpCos(c, w, i));
      }
    for (int k = 0; k < cm4.AtParCount(i); ++k) v.push_back(keys.Key(cm4.AtParFirst(i) + k));
  }
  return v;
}

class EditorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vornem40").string();
    ASSERT_FALSE(dir_.empty());
    // Kept before the change of folder, so that TearDown can return to it.
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    unitcloseall();
    reset();
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    consolesetinput("");
    consolecapturestart();
    writebytes("s.m50", readbytes(VORN_TEST_DATA "/m50/modulated.m50"));
    writebytes("s.m40", readbytes(VORN_TEST_DATA "/m40/modulated.m40"));
    // The name is a field of 80 characters filled with blanks; its used length is held separately.
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    units.ErrFlag = 0;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    ASSERT_EQ(readm40(), 0);
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    unitcloseall();
    resetm50calls();
    // The folder is left before it is removed, otherwise the next test would start in a directory
    // that no longer exists.
    std::filesystem::current_path(old_);
    scratch_.remove();
  }
  static void reset() {
    resetstructureblocks();
    resetzakl();
  }
  int readm40() {
    // The s.u. and the molecule s.u. are cleared first, so those found after the call come from
    // the file and not from an earlier state. ErrFlag is zeroed as well and reports this reading
    // alone.
    resetcsm4();
    resetmolecs();
    units.ErrFlag = 0;
    iom40only(0, 0);
    return units.ErrFlag;
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
};

TEST_F(EditorFiles, RecordMovesSurviveTheStructureFile) {
  ASSERT_EQ(cm4.NAtInd, 3);
  // The entries follow the order of the wave kinds: occupational, positional, ADP. Here 3 and 2
  // are the new positional and ADP counts.
  const int more[7] = {33, 3, 2, 33, 33, 33, 33};
  atmodi(2, more);  // O1: positional 1 -> 3, ADP 1 -> 2
  zmanhi(1, 3);     // Ni1: third-order terms
  const int occ[7] = {2, 33, 33, 33, 33, 33, 33};
  atmodi(3, occ);   // Cr1: a second occupational wave
  atsave(1, 0);
  atsave(1, 1);  // written back onto its own slot
  // Taken after all the moves: the file has to give back the model as they left it.
  const std::vector<double> before = snapshot();
  units.ErrFlag = 0;
  iom40only(1, 0);
  ASSERT_EQ(units.ErrFlag, 0) << consolecapturestop();
  ASSERT_EQ(readm40(), 0);
  const std::vector<double> after = snapshot();
  // Must stop the test, since the loop below indexes both lists by the length of the first.
  ASSERT_EQ(before.size(), after.size());
  // The file holds rounded decimals, so values agree only to about the last digit written.
  for (std::size_t k = 0; k < before.size(); ++k) EXPECT_NEAR(after[k], before[k], 1e-6) << k;
}

TEST_F(EditorFiles, OneStepBackReadsThePreviousStepFile) {
  EXPECT_EQ(stepfilename(2), "s.l02");
  EXPECT_EQ(stepfilename(12), "s.l12");
  // Step 2 holds O1 moved; the others hold other positions.
  std::string text = readbytes("s.m40");
  const std::size_t at = text.find("O1        1  2     1.000000 0.250000");
  ASSERT_NE(at, std::string::npos);
  std::string step2 = text;
  // The x coordinate starts 28 characters into the matched text and is 8 wide; a replacement of
  // equal width keeps the columns of the fixed format in place.
  step2.replace(at + 28, 8, "0.333000");
  writebytes("s.l02", step2);
  std::string step1 = text;
  step1.replace(at + 28, 8, "0.111000");
  // A decoy: reading one step too far back would give 0.111 instead of 0.333.
  writebytes("s.l01", step1);
  cm4.AtX(1, 2) = 0.9f;
  // With the counter at 3 the state wanted is in the file numbered one lower, s.l02.
  zakl.NUndo = 3;
  units.ErrFlag = 0;
  onestepback();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 2), 0.333f);
  EXPECT_FALSE(unitopened(units.M40Unit));
  // onestepback reads the state but leaves the counter alone; lowering it is up to the caller.
  EXPECT_EQ(zakl.NUndo, 3);
  // At 0 the structure's own file.
  zakl.NUndo = 0;
  onestepback();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 2), 0.25f);
  // A missing step file: an error, the model as it was.
  cm4.AtX(1, 2) = 0.7f;
  // This would need s.l04, which the test never writes. The 0.7 in memory occurs in none of the
  // files, so finding it afterwards shows that nothing was read over the model.
  zakl.NUndo = 5;
  onestepback();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FLOAT_EQ(cm4.AtX(1, 2), 0.7f);
}

}  // namespace
