// Transformation and expansion of molecule positions: the atoms generated from the new
// positions are the images of those generated before (the operator applied by hand).
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/model/molecp.h"
#include "crystal/atoms/setmol.h"
#include "editm40/transform/em40tr.h"
#include "editm40/trma.h"
#include "editm50/editm50.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reset/vornreset.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "scratchfolder.h"

#include <filesystem>
#include <fstream>
#include <stdlib.h>

using namespace vorn;

namespace {

using Xyz = std::array<float, 3>;

namespace fs = std::filesystem;

// The structure "s": basic data of a (3+1) group and the molecule fixture, read from a scratch
// directory.
class MoleculeTransform : public ::testing::Test {
 protected:
  // The structure files are found by name in the working directory, so the copy and the change of
  // directory come before reading. The basic data are read first, then the atoms and molecules.
  // The operations are cleared at the end, leaving each test to set its own.
  void SetUp() override {
    dir_ = scratch_.make("vornmol");
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    unitcloseall();
    installem50services();
    worksp.InstallDir = tofield(std::string(VORN_TEST_DATA) + "/install/", 256);
    worksp.TmpDir = tofield(dir_.string() + "/", 256);
    consolecapturestart();
    const fs::path data(VORN_TEST_DATA);
    fs::copy_file(data / "m50" / "modulated.m50", dir_ / "s.m50");
    fs::copy_file(data / "m40" / "molecule.m40", dir_ / "s.m40");
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    vornreset();
    units.ErrFlag = 0;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    iom40only(0, 0);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    // The tests below count on two positions, for example when an expansion has to give four.
    ASSERT_EQ(molecp.NMolPos(1), 2);
    resettrma();
  }
  // Files are closed and the old working directory is restored before the scratch folder is
  // removed, so nothing still uses it.
  void TearDown() override {
    unitcloseall();
    consolecapturestop();
    fs::current_path(old_);
    scratch_.remove();
  }
  // Stopping the capture hands over its text, and a new one starts at once. Each call therefore
  // returns just what was printed since the last one.
  std::string messages() {
    std::string m = consolecapturestop();
    consolecapturestart();
    return m;
  }
  fs::path dir_, old_;
  scratchtest::ScratchFolder scratch_;
  // Generated atoms of the positions, after the independent ones.
  static std::vector<Xyz> generated() {
    // These atoms are a product of the molecule positions and lie behind the NAtInd independent
    // ones. After a change of the positions setmol has to run before they are read here.
    std::vector<Xyz> g;
    for (int i = cm4.NAtInd + 1; i <= cm4.NAtAll; ++i) g.push_back({cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i)});
    return g;
  }
  // Operation 1..n of 4 x 4 given by rows (integers) and its shift.
  static void setop(int k, const std::array<int, 16>& rows, const std::array<float, 4>& shift) {
    // The rows are written into column order: row 1, column 2 goes to index (2 - 1) * 4 + 1 = 5.
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) trma.TrMat((j - 1) * 4 + i, k, 1) = static_cast<float>(rows[static_cast<std::size_t>((i - 1) * 4 + j - 1)]);
    for (int i = 1; i <= 4; ++i) trma.TrShift(i, k, 1) = shift[static_cast<std::size_t>(i - 1)];
  }
  // Just the 3 x 3 block and the first three shifts are used, which is enough as long as the space
  // rows have 0 in column 4. TwoFold with the shift 0, 0, 0.5 takes (0.1, 0.2, 0.3) to (-0.1,
  // -0.2, 0.8).
  static Xyz apply(const std::array<int, 16>& rows, const std::array<float, 4>& shift, const Xyz& x) {
    Xyz y{};
    for (int i = 0; i < 3; ++i) {
      y[static_cast<std::size_t>(i)] = shift[static_cast<std::size_t>(i)];
      for (int j = 0; j < 3; ++j) y[static_cast<std::size_t>(i)] += static_cast<float>(rows[static_cast<std::size_t>(i * 4 + j)]) * x[static_cast<std::size_t>(j)];
    }
    return y;
  }
};

// The internal coordinate is reversed as well. The 3 x 3 determinant is -1, so the handedness of a
// position must change.
constexpr std::array<int, 16> Inversion = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1};
// A rotation about the third axis with determinant +1, which keeps the handedness.
constexpr std::array<int, 16> TwoFold = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The same operation is applied twice. A coordinate x goes to 0.5 - x and back, for example 0.2 to
// 0.3 to 0.2, and the position signs change and return with it.
TEST_F(MoleculeTransform, InversionTwiceRestoresTheHandedness) {
  const std::vector<Xyz> before = generated();
  ASSERT_EQ(before.size(), 8u);
  const int sign1 = molecp.PosSign(1), sign2 = molecp.PosSign(2);
  const std::array<float, 4> shift = {0.5f, 0.f, 0.f, 0.f};
  trma.NTrMat = 1;
  setop(1, Inversion, shift);
  em40settr(0);
  int ich = 1;
  em40transall(ich);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(molecp.PosSign(1), -sign1);
  EXPECT_EQ(molecp.PosSign(2), -sign2);
  // The transformation changes the positions; the atoms belonging to them are generated anew here
  // before they are compared.
  setmol(1, 0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  std::vector<Xyz> after = generated();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t a = 0; a < after.size(); ++a) {
    const Xyz want = apply(Inversion, shift, before[a]);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(after[a][c], want[c], 1e-5) << a;
  }
  // The position's keys are fixed.
  for (int k = 0; k < molecp.PosParCount(1); ++k) EXPECT_EQ(keys.Key(molecp.PosParFirst(1) + k), 0);
  em40transall(ich);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(molecp.PosSign(1), sign1);
  EXPECT_EQ(molecp.PosSign(2), sign2);
  setmol(1, 0);
  after = generated();
  for (std::size_t a = 0; a < after.size(); ++a)
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(after[a][c], before[a][c], 1e-5) << a;
}

// Positions 3 and 4 are the images of 1 and 2, so the generated atoms double from 8 to 16 while
// the first eight stay where they were.
TEST_F(MoleculeTransform, ExpansionAddsPositionsBehindTheLast) {
  const std::vector<Xyz> before = generated();
  const std::array<float, 4> shift = {0.f, 0.f, 0.5f, 0.f};
  trma.NTrMat = 1;
  setop(1, TwoFold, shift);
  em40settr(0);
  int ich = 1;
  em40expandall(ich);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  ASSERT_EQ(molecp.NMolPos(1), 4);
  // The parameters of each new position must start right behind those of the position before it.
  EXPECT_EQ(molecp.PosParFirst(3), molecp.PosParFirst(2) + molecp.PosParCount(2));
  EXPECT_EQ(molecp.PosParFirst(4), molecp.PosParFirst(3) + molecp.PosParCount(3));
  for (int j = 3; j <= 4; ++j) {
    // The rotation keeps the sign of the source position, and its six PosT values must come over
    // unchanged.
    EXPECT_EQ(molecp.PosSign(j), molecp.PosSign(j - 2));
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(molecp.PosT(i, j), molecp.PosT(i, j - 2));
  }
  setmol(1, 0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::vector<Xyz> after = generated();
  ASSERT_EQ(after.size(), 16u);
  for (std::size_t a = 0; a < 8; ++a) {
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(after[a][c], before[a][c], 1e-5) << a;
    const Xyz want = apply(TwoFold, shift, before[a]);
    // The images keep the order of their sources, so the atom generated from a source at index a
    // is found at a + 8.
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(after[a + 8][c], want[c], 1e-5) << a;
  }
}

// Binary mode takes the line ends as they are in the file, so the comparison covers every byte.
std::string bytes(const char* name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// An internal block of 1/50 maps wave vector 1 onto 50, beyond the waves of the phase:
// nothing changes, so the written file is the same.
TEST_F(MoleculeTransform, UnmappedWaveLeavesTheWrittenFile) {
  // The file is written once before the test, because the copied fixture need not be laid out as
  // iom40only writes it. Later files are compared with this one.
  iom40only(1, 0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::string before = bytes("s.m40");
  // The matrix starts as the identity since setop takes whole numbers. The fraction 0.02 is put
  // into the internal element 16 afterwards, and before em40settr derives anything from it.
  std::array<int, 16> half = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  trma.NTrMat = 1;
  setop(1, half, {0.f, 0.f, 0.f, 0.f});
  trma.TrMat(16, 1, 1) = 0.02f;
  em40settr(0);
  // Transformation and expansion must refuse the operation alike. The second round starts from the
  // state the first one left, so a change made by either would show in the file.
  for (void (*entry)(int&) : {em40transall, em40expandall}) {
    int ich = 1;
    entry(ich);
    EXPECT_EQ(ich, 0);
    EXPECT_EQ(units.ErrFlag, 1);
    // Reading the messages also empties the capture, so the second round has to produce its own
    // warning.
    EXPECT_NE(messages().find("some of modulation waves are not defined"), std::string::npos);
    // The flag is cleared before writing, so that the check after it concerns the writing alone.
    units.ErrFlag = 0;
    iom40only(1, 0);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    EXPECT_EQ(bytes("s.m40"), before);
  }
}

}  // namespace
