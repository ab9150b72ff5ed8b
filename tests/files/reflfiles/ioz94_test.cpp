// The data-reduction parameter file of the earlier edition, against files written by gfortran.
#include <gtest/gtest.h>

#include <string>

#include "crystal/const.h"
#include "files/reflfiles/ioz94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/zakladd.h"
#include "files/m50_scratch.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/symm.h"

using namespace vorn;

namespace {

// Reads parameter files of the earlier layout through ioz94 and checks the values it spreads over
// the global blocks. SetUp clears those blocks after the base fixture has run, so a value found
// later comes from the file or from a default. The second argument of ioz94 selects whether cell
// data go to the data-reduction block or to the basic data.
class Ioz94Test : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    resetm94info();
    resetormat();
    resetplochy();
    resetzakladd();
  }
  // Copies the fixture to s.m94 and opens it on unit 94 before the call, as ioz94 reads from a
  // unit that is already open. It must also leave that unit closed, which the last check confirms.
  // The function returns void because ASSERT needs that.
  void read(const std::string& name, int basic) {
    m50test::writebytes("s.m94", m50test::readbytes(std::string(VORN_TEST_DATA) + "/m41/" + name));
    ASSERT_EQ(unitopen(94, "s.m94", UnitForm::Formatted, "old"), UnitOk);
    ioz94(0, basic);
    EXPECT_FALSE(unitopened(94));
  }
};

TEST_F(Ioz94Test, ModulatedRecordsWithCountInHundredThousands) {
  read("earlier.z94", 0);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(m94info.difcode, 2);
  EXPECT_EQ(m94info.nref95, 150000);
  EXPECT_EQ(m94info.nref96, 7);
  EXPECT_EQ(m94info.corrlp, 0);  // kept for a point-detector source
  EXPECT_EQ(modul.NDim, 4);
  EXPECT_EQ(cabs.NUnits, 4);
  EXPECT_FLOAT_EQ(zakladd.cell3(1), 10.2f);
  EXPECT_FLOAT_EQ(zakladd.qvec2(1, 1), 0.125f);
  EXPECT_FLOAT_EQ(m94info.trmat(4), 0.5f);
  EXPECT_FLOAT_EQ(ormat.UB(1, 3), -0.002f);
  EXPECT_EQ(atomy.TubeIndex(1), 6);
  EXPECT_EQ(std::string(usedpart(cabs.Formula)), "Fe2 O3");
  ASSERT_EQ(plochy.NFaces, 2);
  EXPECT_FLOAT_EQ(plochy.FaceRec(4, 2), 0.075f);  // tenths of a millimetre
  EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), "???");  // no .m50
  EXPECT_EQ(formc.FormatM95.substr(0, 8), "(i6,4i4,");
  EXPECT_EQ(comp.NComp, 1);
}

TEST_F(Ioz94Test, WideCountFieldAndBasicData) {
  units.ExistM(3) = 1;
  symm.GroupSymbol = "P1";
  read("earlier6.z94", 1);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(m94info.nref95, 123456);
  EXPECT_EQ(m94info.corrlp, 1);
  EXPECT_EQ(modul.NDim, 3);
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 1), 4.f);
  EXPECT_FLOAT_EQ(zakladd.cell3(1), 0.f);  // sent to the basic data instead
  EXPECT_EQ(atomy.TubeIndex(1), 5);
  EXPECT_FLOAT_EQ(plochy.FaceRec(4, 1), 0.5f);  // both fields full: as read
  EXPECT_EQ(symm.GroupSymbol, "P1");
}

TEST_F(Ioz94Test, TruncatedFileFails) {
  const std::string whole = m50test::readbytes(std::string(VORN_TEST_DATA) + "/m41/earlier.z94");
  // Cuts the text just before the formula, so the reader runs out of data partway. The fixture
  // must contain "Fe2": if find failed, substr would keep the whole text and nothing would be
  // truncated.
  m50test::writebytes("s.m94", whole.substr(0, whole.find("Fe2")));
  ASSERT_EQ(unitopen(94, "s.m94", UnitForm::Formatted, "old"), UnitOk);
  messages();
  ioz94(0, 0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(messages().find("READING ERROR"), std::string::npos);
}

}  // namespace
