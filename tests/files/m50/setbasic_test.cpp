// Defaults of a fresh structure and the refusal of a later-edition structure.
#include <gtest/gtest.h>

#include <string>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/keys.h"
#include "crystal/model/phaseswitch.h"
#include "files/m50/meze.h"
#include "files/reflfiles/pwdc.h"
#include "files/m50/setbasic.h"
#include "files/m50_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/units.h"

using namespace vorn;
using m50test::M50Test;

namespace {

class SetBasic : public M50Test {};

// The fields are given wrong values first, so each default checked below must have been written by
// setbasicm50 itself; after the reset in SetUp alone, a default of 0 would prove nothing.
TEST_F(SetBasic, FreshBasicData) {
  // Leftovers of a structure read before.
  units.M50Lack = 0;
  metrics.NPhase = 3;
  atomy.NRad = 4;
  atomy.FFBasic(121, 20, 5) = 7.f;
  atomy.FFTable(1, 1, 1) = 9.f;  // not one of the tables that are cleared
  symm.NSymmPhase(4) = 12;
  symm.OriginShift(2, 3) = 0.5f;
  symm.ZeroShift(3) = 0;
  metrics.CellDir(1, 1, 5) = 9.f;
  setbasicm50();
  EXPECT_EQ(units.M50Lack, 11110);
  EXPECT_EQ(metrics.NPhase, 1);
  EXPECT_EQ(atomy.NRad, 0);
  EXPECT_FLOAT_EQ(atomy.Lambda(1), 0.71073f);
  EXPECT_FLOAT_EQ(atomy.KAlpha1Rad(1), 0.70926f);
  EXPECT_FLOAT_EQ(atomy.KAlpha2Rad(1), 0.713543f);
  EXPECT_FLOAT_EQ(atomy.KAlphaR(1), 0.499f);
  EXPECT_EQ(atomy.TubeIndex(1), 6);
  EXPECT_EQ(atomy.NAlpha(1), 2);
  EXPECT_EQ(atomy.FFType, -62);
  EXPECT_EQ(atomy.FFTypePhase(5), -62);
  EXPECT_FLOAT_EQ(atomy.FFBasic(121, 20, 5), 0.f);
  EXPECT_FLOAT_EQ(atomy.FFTable(1, 1, 1), 9.f);
  // NPhase is back at 1 here, yet phases 2 to 5 are sampled: the per-phase defaults have to be
  // filled beyond the current number of phases, so that a phase added later starts from them.
  EXPECT_EQ(symm.NSymmPhase(4), 0);
  EXPECT_EQ(symm.ICentroPhase(2), 2);
  EXPECT_EQ(usedpart(symm.GroupSymbolPhase(3)), "???");
  EXPECT_EQ(usedpart(symm.LatticeSymbol), "P");
  EXPECT_EQ(symm.ZeroShift(3), 1);
  EXPECT_FLOAT_EQ(symm.OriginShift(2, 3), 0.f);
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 5), 0.f);
  EXPECT_EQ(modul.NDimPhase(5), 3);
  EXPECT_EQ(commen.NCommen(2, 3, 4), 1);
  EXPECT_EQ(twin.KPhaseTwin(500), 1);
  EXPECT_EQ(usedpart(baskeys.WaveFile), "wavef.dat");
  EXPECT_FLOAT_EQ(atomy.DatCollTemp, 293.f);
}

TEST_F(SetBasic, WavesOfAFreshModel) {
  setbasicm50();
  metrics.NPhase = 2;
  modul.NDimPhase(1) = 4;  // one modulation vector
  modul.NDimPhase(2) = 5;  // two
  waves.KWave(3, 7, 2) = 9;
  metrics.KPhase = 1;
  setbasicm40(1);
  // With a single modulation vector, wave j is j times that vector, so KWave(1, 4, 1) is 4, and
  // this holds up to MaxWave.
  for (int j = 1; j <= MaxWave; ++j) EXPECT_EQ(waves.KWave(1, j, 1), j);
  // With two vectors, wave 1 takes the first and wave 2 the second, once each. Wave 3 has no
  // default combination and stays at zero, and the 9 planted in wave 7 must be gone.
  EXPECT_EQ(waves.KWave(1, 1, 2), 1);
  EXPECT_EQ(waves.KWave(2, 2, 2), 1);
  EXPECT_EQ(waves.KWave(1, 3, 2), 0);
  EXPECT_EQ(waves.KWave(3, 7, 2), 0);
  // Both phases were filled, but the current phase must still be the one the caller had chosen.
  EXPECT_EQ(metrics.KPhase, 1);
  EXPECT_EQ(scal.MaxSc, 6);
  EXPECT_FLOAT_EQ(scal.Scale(1), 1.f);
  EXPECT_EQ(units.ExistM(1), 1);
}

// The model is set up twice from the same data. With argument 1 the profile function and key 26600
// survive; with argument 0 they go back to their defaults. Key 27040 is cleared by the first call
// already.
TEST_F(SetBasic, PowderProfileOnlyForAWholePowderStructure) {
  setbasicm50();
  baskeys.PowderData = 1;
  pwdc.ProfFun = 3;
  savephase();
  keys.Key(26600) = 1;
  keys.Key(27040) = 1;
  setbasicm40(1);
  EXPECT_EQ(pwdc.ProfFun, 3);  // kept
  EXPECT_EQ(keys.Key(26600), 1);
  EXPECT_EQ(keys.Key(27040), 0);
  // The length is changed between the two calls, so that the 5.4 found in PwdCell below must have
  // been taken from CellDir by the second one.
  metrics.CellDir(1, 1, 1) = 5.4f;
  setbasicm40(0);
  EXPECT_EQ(pwdc.ProfFun, 1);
  EXPECT_EQ(keys.Key(26600), 0);
  EXPECT_FLOAT_EQ(pwdc.PrefSum, 2.f);
  EXPECT_FLOAT_EQ(pwdc.Cutoff, 8.f);
  EXPECT_FLOAT_EQ(pwdc.GaussPar(3, 4), 5.f);
  EXPECT_FLOAT_EQ(pwdc.DirPref(3, 5), 1.f);
  EXPECT_FLOAT_EQ(pwdc.DirBroad(1, 5), 0.f);
  EXPECT_FLOAT_EQ(pwdc.PwdCell(1, 1), 5.4f);
  EXPECT_EQ(pwdc.BckgNum, 5);
  EXPECT_EQ(units.ExistM(2), 1);
}

// The word must be the whole first word of a line, in either case: "versions" and "title version"
// pass. A refusal shows in two ways, the name length falling from the 1 set by use to 0, and the
// two messages.
TEST_F(SetBasic, LaterEditionIsRefused) {
  struct Case {
    const char* first;
    bool refused;
  };
  for (const Case& c : {Case{"VERSION 2006", true}, Case{"version", true}, Case{"title version", false},
                        Case{"versions", false}}) {
    SCOPED_TRACE(c.first);
    use(std::string(c.first) + "\nend\n");
    // Empties the capture, so that m holds only what crltestvorn2006 says in this case.
    messages();
    crltestvorn2006();
    const std::string m = messages();
    EXPECT_EQ(file.StructureNameLen, c.refused ? 0 : 1);
    EXPECT_EQ(m.find("the structure \"s\" cannot be handled by the Vorn2000.") != std::string::npos, c.refused) << m;
    EXPECT_EQ(m.find("Try it with Vorn2006.") != std::string::npos, c.refused);
  }
}

}  // namespace
