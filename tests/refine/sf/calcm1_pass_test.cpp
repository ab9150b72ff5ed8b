// A closing pass of a (3+1) structure by the Bessel-function method with "diff" 1e-30: the
// first reflection whose wave argument needs more than 50 orders ends the pass with result 1,
// the listing names it as the conflict reflection and the error is shown.
#include <string>

#include "crystal/model/waves.h"
#include "platform/strings/records.h"
#include "refine/sf/accur.h"
#include "refine/refloop_scratch.h"

using namespace vorn;
using refloopscratch::lines;
using refloopscratch::models;

namespace {

class BesselPassTest : public refloopscratch::PassTest {};

TEST_F(BesselPassTest, AccuracyFailureStopsAtTheFirstConflictReflection) {
  const sfmodel::Model& m = models()[0];
  install(m);
  modeltest::setdim(4);
  modul.NDimMax = 4;
  refloopscratch::superspaceops(m);
  modul.QVec(3, 1, 1, 1) = 0.5f;
  resetwaves();
  waves.KWave(1, 1, 1) = 1;
  // One positional wave of 0.5 along c on the first atom: the argument 2 pi (l + m/2) 0.5 is
  // 4.7 for l = 1, m = 1 and 14.1 for l = 4, m = 1, beyond the order-50 limit 9.8 of 1e-30.
  cm4.NWave(1, 2) = 1;
  cm4.PosSin(3, 1, 1) = 0.5f;
  formc.FormatRefl = "(4i4,2f9.1,3i2,8f8.4, e15.6)";
  keepphase();
  cmdref.IntValue(RefCycles) = 0;
  cmdref.IntValue(RefMethod) = 0;
  cmdref.RealValue(51) = 1e-30f;
  setaccur(1e-30f);
  const int hkl[][4] = {{0, 1, 1, 1}, {0, 1, 4, 1}, {0, 1, 1, 0}};
  std::vector<std::string> recs;
  for (const auto& h : hkl) {
    std::string s;
    recwrite("(4i4,2f9.1,3i2,f8.4)", {recarr(h, 4), 400.f, 10.f, 1, 0, 1, 0.f}, s);
    recs.push_back(s);
  }
  writem91("acc.m91", recs);
  EXPECT_EQ(pass("acc.m91", true), 1);
  EXPECT_EQ(accur.accfail, 1);
  const auto listing = lines("run.ref");
  bool said = false;
  for (size_t k = 0; k + 1 < listing.size(); ++k)
    if (listing[k] == " the last (conflict reflection) is") {
      said = true;
      int h[4];
      ASSERT_EQ(recread("(4i4)", listing[k + 1], {recarrin(h, 4)}), RecOk) << listing[k + 1];
      for (int i = 0; i < 4; ++i) EXPECT_EQ(h[i], hkl[1][i]) << listing[k + 1];
    }
  EXPECT_TRUE(said);
  const std::string out = consolecapturestop();
  consolecapturestart();
  EXPECT_NE(out.find("desired accuracy cannot be achieved"), std::string::npos) << out;
  // The default "diff" reaches the accuracy: the same file passes.
  cmdref.RealValue(51) = 1e-5f;
  setaccur(1e-5f);
  EXPECT_EQ(pass("acc.m91", true), 0);
  EXPECT_EQ(accur.accfail, 0);
}

}  // namespace
