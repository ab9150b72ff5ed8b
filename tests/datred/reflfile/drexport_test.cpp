// The SHELX export and the psi file against the files of tools/ref/shelx_export_numpy.py:
// corrections, transformed indices, standards, disabled records, satellites, the common scale,
// direction cosines; and the failures that must leave an earlier file alone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "crystal/const.h"
#include "datred/reflfile/drexport.h"
#include "datred/datred_scratch.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/zakladd.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/console.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "datred/sgtest_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) { return datredtest::readbytes(p.string()); }
std::string fixture(const std::string& name) { return slurp(fs::path(VORN_TEST_DATA) / "datred" / name); }

class Export : public sgtesttest::SgTest {
 protected:
  void SetUp() override {
    SgTest::SetUp();
    unitcloseall();
    dir_ = scratch_.make("vornhkl").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    fegetcurrentdir();  // the file dialog starts here
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    resetformc();
    resetbatchrecords();
  }
  void TearDown() override {
    unitcloseall();
    fs::current_path(old_);
    scratch_.remove();
    resetformc();
    resetbatchrecords();
    file.StructureName = std::string(80, ' ');
    file.StructureNameLen = 0;
    SgTest::TearDown();
  }
  // Four indices, one modulation vector, h' = (h - k)/2, k' = (h + k)/2.
  void fourindices() {
    modul.NDim = modul.NDimMax = 4;
    modul.NDimI = 1;
    formc.FormatM95 = "(i6,4i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)";
    const float t[4][4] = {{0.5f, 0.5f, 0, 0}, {-0.5f, 0.5f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++) m94info.trmat(j * 4 + i + 1) = t[i][j];
    m94info.nref95 = 30;
    m94info.nref96 = 12;
    std::ofstream("s.m95") << fixture("shelxexp.m95");
    std::ofstream("s.m96") << fixture("shelxexp.m96");
    units.ExistM(7) = 1;
  }
  std::string console() {
    std::string s = consolecapturestop();
    consolecapturestart();
    return s;
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
};

TEST_F(Export, EachModeWritesTheReferenceFile) {
  fourindices();
  // The Datred menu's export: only main reflections (the question's default), into s.hkl.
  drexport(0, " ");
  EXPECT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(slurp("s.hkl"), fixture("shelxexp_main.hkl"));
  EXPECT_NE(console().find("Do you want to export only main reflections?"), std::string::npos);
  // The main menu's export of every reflection, four indices, into the name given; .m94 read.
  std::ofstream("s.m94") << "difcode 2 corrlp 1 corrabs 0\nnref95 30 nref96 12\nndim 4 unitsnumb 1\n"
                            "radtype 1 lambda 0.71073\ntrmat\n 0.5 0.5 0 0\n -0.5 0.5 0 0\n 0 0 1 0\n 0 0 0 1\nend\n";
  for (int i = 1; i <= 16; i++) m94info.trmat(i) = 0.f;
  drexport(-1, "out                 ");
  EXPECT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(slurp("out.hkl"), fixture("shelxexp_all.hkl"));
  // The psi file: I > 10 sigma only, the power of ten alone, three indices, no cosines.
  drexport(1, " ");
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(slurp("s.psi"), fixture("shelxexp.psi"));
  EXPECT_NE(console().find("\"psi\" file contains    8 reflections"), std::string::npos);
  EXPECT_FALSE(fs::exists("s.psi.tmp"));
  EXPECT_FALSE(fs::exists("s.hkl.tmp"));
}

TEST_F(Export, OneScaleForTheLargestIntensity) {
  // A corrected intensity of 2 000 000: the pass at 0.1 stops, the file is written at 0.01.
  std::ofstream("s.m95") << fixture("shelxexp3.m95");
  units.ExistM(7) = 1;
  for (int i = 0; i < 3; i++) m94info.trmat(4 * i + 1) = 1.f;
  drexport(0, " ");
  EXPECT_EQ(units.ErrFlag, 0);
  const std::string hkl = slurp("s.hkl");
  EXPECT_EQ(hkl, fixture("shelxexp3.hkl"));
  EXPECT_NE(hkl.find("20000.00"), std::string::npos);
}

TEST_F(Export, FromTheRefinementFile) {
  // No .m95: the main menu exports .m91 with the power of ten alone, up to its 999 record.
  modul.NDim = 3;
  std::ofstream("s.m91") << "   1   2   3   1234.5     12.3 1 0 1\n  -2   0   1  99999.0     50.0 1 0 1\n"
                            " 999\n   5   5   5      1.0      1.0 1 0 1\n";
  units.ExistM(7) = 0;
  drexport(-1, " ");
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(slurp("s.hkl"), "   1   2   3  123.45    1.23   1\n  -2   0   1 9999.90    5.00   1\n"
                            "   0   0   0    0.00    0.00   0\n");
}

TEST_F(Export, FailuresKeepTheEarlierFile) {
  fourindices();
  std::ofstream("s.hkl") << "earlier\n";
  std::ofstream("s.psi") << "earlier psi\n";
  // A damaged record half-way: reported, the earlier file stays and no copy is left.
  std::string m95 = fixture("shelxexp.m95");
  const std::size_t at = m95.find('\n', m95.size() / 2);
  m95.insert(at + 1, "    17   1   x   0   0  10.00\n");
  std::ofstream("s.m95") << m95;
  const std::string before = console();
  batchcommandstart("test");
  batchaddrecord("Yes");  // the overwrite question
  drexport(0, " ");
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(console().find("s.m95"), std::string::npos);
  EXPECT_EQ(slurp("s.hkl"), "earlier\n");
  EXPECT_FALSE(fs::exists("s.hkl.tmp"));
  // An existing psi file and No to the question (its default): nothing written.
  resetbatchrecords();
  drexport(1, " ");
  EXPECT_EQ(units.ErrFlag, 1);
  const std::string asked = console();
  EXPECT_NE(asked.find("File \"s.psi\" already exists"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Do you want to rewrite it?"), std::string::npos);
  EXPECT_EQ(slurp("s.psi"), "earlier psi\n");
  // A missing input is reported by the opening and writes nothing.
  fs::remove("s.m96");
  batchcommandstart("test");
  batchaddrecord("Yes");
  drexport(1, " ");
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(slurp("s.psi"), "earlier psi\n");
  // An empty .m95 is reported and writes nothing.
  std::ofstream("s.m95", std::ios::trunc).flush();
  fs::remove("s.hkl");
  drexport(0, " ");
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FALSE(console().empty());
  EXPECT_FALSE(fs::exists("s.hkl"));
  EXPECT_FALSE(fs::exists("s.hkl.tmp"));
}

}  // namespace
