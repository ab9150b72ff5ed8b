// Extraction of one powder reflection into .m90, .m80 and the reflection list: Fo^2 and its
// uncertainty by "sigmeth", the floor of sigma in the closing pass, sigma(F), z and the flags,
// each against values worked out by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/const.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "refine/pass/listformats.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/powder/reflooppwd.h"
#include "refine/sf/sfcalc.h"
#include "refine/refloop_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
using refloopscratch::lines;

namespace {

struct Case {
  const char* what;
  int sigmeth;
  float unstab;
  double sv, n, sve, sve2, svf2;
  float fsq;
  // Expected: Fo^2 and sigma of .m90, Fo and sigma(F), z, flags of .l99.
  double fo2, sig, fo, sigf, z;
  const char* flags;
};

// Sum v = 2 over 3 points; e = 100 with a spread of 5 on each: Fo^2 100, V 25, sigma 5;
// sum v F^2c^2 = 2 * 90^2: sigma1 = sqrt(2) 90 / 2 = 63.64.
constexpr double S1 = 63.6396103;
const Case Cases[] = {
    {"no points", 4, 0.f, 0., 0., 0., 0., 0., 81.f, 0., 1., 0., 9., -1., "* "},
    {"sigmeth 4 takes the smaller", 4, 0.f, 2., 3., 200., 2. * (1e4 + 25.), 2. * 8100., 8100.f, 100., 5., 10., 0.25,
     -320., " #"},
    {"sigmeth 3 takes the larger", 3, 0.f, 2., 3., 200., 2. * (1e4 + 25.), 2. * 8100., 8100.f, 100., S1, 10.,
     0.05 * S1, -80. / (0.05 * S1), "*#"},
    {"sigmeth 1 takes sigma1", 1, 0.f, 2., 3., 200., 2. * (1e4 + 25.), 2. * 8100., 8100.f, 100., S1, 10.,
     0.05 * S1, -80. / (0.05 * S1), "*#"},
    {"another sigmeth keeps the spread", 2, 0.f, 2., 3., 200., 2. * (1e4 + 25.), 2. * 8100., 8100.f, 100., 5., 10.,
     0.25, -320., " #"},
    {"unstab widens sigma(F)", 2, 0.1f, 2., 3., 200., 2. * (1e4 + 25.), 2. * 8100., 8100.f, 100., 5., 10.,
     std::sqrt(1. + 0.0625), -80. / std::sqrt(1. + 0.0625), " #"},
    // No spread: sigma = min(sigma1, Fo^2 + 1) = 7e-7, raised to 0.1; sigma(F) 5e-4 makes z
    // 2e5, written as 9999.
    {"closing floor and z limit", 4, 0.f, 2., 3., 2e4, 2. * 1e8, 2. * 1e-12, 1e-12f, 1e4, 0.1, 100., 5e-4, 9999.,
     " #"},
};

TEST(PwdWriteRefLst, ExtractionRecordsByCase) {
  for (const Case& c : Cases) {
    const scratchtest::ScratchFolder scratch("vornpwdwrite");
    ASSERT_FALSE(scratch.path().empty());
    const std::string dir = scratch.string();
    resetmetrics();
    resetmodul();
    resetformc();
    defaultrefine();
    baskeys.PowderData = 1;
    metrics.NPhase = 1;
    modul.NDimPhase(1) = 3;
    modul.NDimMax = 3;  // resetmodul leaves it
    setlistformats();
    cmdref.IntValue(RefSigMeth) = c.sigmeth;
    cmdref.RealValue(RefUnstab) = c.unstab;
    klicer.WithDeriv = 0;
    unitopen(80, dir + "/r.m80", UnitForm::Formatted, "unknown");
    unitopen(90, dir + "/r.m90", UnitForm::Formatted, "unknown");
    unitopen(77, dir + "/r.l99", UnitForm::Formatted, "unknown");
    int list = 77, nlisted = 4, phase = 1;
    const int ih[6] = {1, 2, 3, 0, 0, 0};
    double sv = c.sv, sve = c.sve, sve2 = c.sve2, svf2 = c.svf2;
    float n = float(c.n), fsq = c.fsq, ac = 3.f, bc = 4.f, a0q = 6.f, b0q = 8.f, mp[6] = {1, 2, 3, 4, 5, 6};
    float snl = 0.25f, ext = 1.f;
    pwdwritereflst(list, ih, sve, fsq, sve2, n, sv, svf2, ac, bc, a0q, b0q, mp[0], mp[1], mp[2], mp[3], mp[4], mp[5],
                   nlisted, phase, snl, ext);
    unitclose(80);
    unitclose(90);
    unitclose(77);
    EXPECT_EQ(nlisted, 5) << c.what;
    EXPECT_NEAR(refl.fo, c.fo, 1e-4 * std::max(1., c.fo)) << c.what;
    EXPECT_NEAR(refl.dyr, c.fo - std::sqrt(double(c.fsq)), 1e-3) << c.what;
    const std::vector<std::string> m90 = lines(dir + "/r.m90");
    ASSERT_EQ(m90.size(), 1u) << c.what;
    EXPECT_EQ(m90[0].substr(0, 24), "   1   2   3   0   0   0");
    EXPECT_NEAR(std::stod(m90[0].substr(24, 9)), c.fo2, 0.05 + 1e-6 * c.fo2) << c.what;
    EXPECT_NEAR(std::stod(m90[0].substr(33, 9)), c.sig, 0.05) << c.what;
    EXPECT_EQ(m90[0].substr(42), " 1 0 1") << c.what;
    const std::vector<std::string> l99 = lines(dir + "/r.l99");
    ASSERT_EQ(l99.size(), 1u) << c.what;
    // indices, Fo, Fc, A, B, Fo - Fc, sigma(F), z, number, flags, sin/lambda, ext, phase.
    std::istringstream s(l99[0].substr(0, 12 + 7 * 15));
    int h[3];
    double v[7];
    s >> h[0] >> h[1] >> h[2];
    for (double& x : v) s >> x;
    EXPECT_NEAR(v[0], c.fo, 1e-4 * std::max(1., c.fo)) << c.what;
    EXPECT_NEAR(v[2], 3., 1e-6);
    EXPECT_NEAR(v[5], c.sigf, 1e-4 * c.sigf) << c.what;
    EXPECT_NEAR(v[6], c.z, 1e-3 * std::fabs(c.z)) << c.what;
    EXPECT_EQ(l99[0].substr(12 + 7 * 15, 7), "      5");
    EXPECT_EQ(l99[0].substr(12 + 7 * 15 + 7, 2), c.flags) << c.what;
    const std::vector<std::string> m80 = lines(dir + "/r.m80");
    ASSERT_EQ(m80.size(), 1u);
    // |Fc|' = |A0 + i B0| = 10.
    EXPECT_NEAR(std::stod(m80[0].substr(16 + 24, 12)), 10., 1e-4);
  }
}

}  // namespace
