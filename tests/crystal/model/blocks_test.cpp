// Start-up state of the model blocks and their initialised data.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/cm4.h"
#include "crystal/const.h"
#include "crystal/molec.h"

using namespace vorn;

namespace {

// Some members are spoilt first, so that the checks see the reset at work and not merely the
// start-up values. Text members go back to blanks at their full width, for example 15 characters
// for an operator component.
TEST(ModelBlocks, ResetGivesAFreshStructure) {
  symm.NSymm = 5;
  symm.ICentro = 1;
  symm.SymmText(1, 7, 2, 3) = "x";
  symm.CentrVec(2, 3, 1, 1) = 0.5f;
  resetsymm();
  EXPECT_EQ(symm.NSymm, 0);
  EXPECT_EQ(symm.ICentro, 2);
  EXPECT_EQ(symm.NLattVec, 1);
  EXPECT_EQ(symm.SymmMultiplier, 1.f);
  EXPECT_EQ(symm.LatticeSymbol, "P   ");
  EXPECT_EQ(symm.GroupSymbol, std::string(60, ' '));
  EXPECT_EQ(symm.SymmText(1, 7, 2, 3), std::string(15, ' '));
  EXPECT_EQ(symm.CentrVec(2, 3, 1, 1), 0.f);
  // The defaults must hold for each of the five phases, not only for the current one.
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(symm.ICentroPhase(p), 2);
    EXPECT_EQ(symm.NLattVecPhase(p), 1);
    EXPECT_EQ(modul.NDimPhase(p), 3);
    EXPECT_EQ(comp.NCompPhase(p), 1);
  }
  resetmetrics();
  EXPECT_EQ(metrics.KPhase, 1);
  EXPECT_EQ(metrics.NPhase, 1);
  EXPECT_EQ(metrics.UpdateMetricTensors, 1);
  resetmodul();
  EXPECT_EQ(modul.NDim, 3);
  EXPECT_EQ(modul.NDimQ, 9);
  EXPECT_EQ(modul.NDimI, 0);
  resetortho();
  EXPECT_EQ(ortho.OrthoLimit(40), 65.f);
  resettwin();
  EXPECT_EQ(twin.NTwin, 1);
}

TEST(ModelBlocks, LargeGeneratorMatricesAreTakenOnUseAndGivenBack) {
  resetcommen();
  // The const reference can only reach const accessors, so reading through it cannot alter the
  // block.
  const Commen& c = commen;
  EXPECT_EQ(c.CommenGenAnhRot6(28, 28, 1920, 3, 5), 0.f);  // read without storage
  commen.CommenGenAnhRot6(28, 28, 1920, 3, 5) = 2.f;
  commen.CommenGenAnhRot3(1, 1, 1, 1, 1) = 3.f;
  EXPECT_EQ(c.CommenGenAnhRot6(28, 28, 1920, 3, 5), 2.f);
  // Writing the far corner must leave the other elements of the newly taken storage at zero.
  EXPECT_EQ(commen.CommenGenAnhRot6(1, 1, 1, 1, 1), 0.f);
  resetcommen();
  EXPECT_EQ(c.CommenGenAnhRot6(28, 28, 1920, 3, 5), 0.f);
  EXPECT_EQ(commen.CommenGenAnhRot3(1, 1, 1, 1, 1), 0.f);
}

// The s.u. block is cleared by giving its whole pages back: the bytes before the first and
// after the last whole page, and values written between, must read zero all the same.
TEST(ModelBlocks, UncertaintyResetClearsEveryByte) {
  // The second round repeats the test on a block that has already been cleared once, so writing
  // after a reset has to work as well.
  for (int round = 0; round < 2; ++round) {
    csm4.sAi(1) = 1.f;
    csm4.sAtX(2, 7) = 0.25f;
    csm4.sPosSin(3, MaxWave, 400) = -2.f;
    csm4.sF6Cos(28, MaxWave, MaxAtom) = 5.f;
    csm4.sAtRfree(MaxAtom) = 3.f;
    resetcsm4();
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&csm4);
    // The bytes are counted over the whole object, so a stray value in any member is caught,
    // including those not written above.
    size_t nonzero = 0;
    for (size_t i = 0; i < sizeof csm4; ++i) nonzero += b[i] != 0;
    EXPECT_EQ(nonzero, 0u) << "round " << round;
  }
}

// The atom block's reset, whose wave tables have no initialiser, against a block built from
// nothing: every byte outside the texts equal after the whole block (texts aside) was spoilt.
TEST(ModelBlocks, AtomResetLeavesTheBlockAsNew) {
  // A value-initialised block on the heap serves as the pattern. Texts are left out of the byte
  // comparison because a string object holds more than its characters.
  auto fresh = std::make_unique<Cm4>();
  fresh->Atom.fill(std::string(8, ' '));
  const char* base = reinterpret_cast<const char*>(&cm4);
  const std::pair<const void*, size_t> texts[] = {{&cm4.Atom, sizeof cm4.Atom},
                                                  {&cm4.AtLocAtoms, sizeof cm4.AtLocAtoms},
                                                  {&cm4.AtLocAxes, sizeof cm4.AtLocAxes},
                                                  {&cm4.AtLocSign, sizeof cm4.AtLocSign},
                                                  {&cm4.AtLocPG, sizeof cm4.AtLocPG}};
  // The stretches of plain numbers between the texts, as offsets into the block.
  std::vector<std::pair<size_t, size_t>> plain;
  // Walks the texts in the order listed, which must be their order in the block. A stretch is
  // recorded only if there is a gap before the next text, so adjacent texts add nothing.
  size_t at = 0;
  for (const auto& [p, n] : texts) {
    const size_t from = static_cast<const char*>(p) - base;
    if (from > at) plain.push_back({at, from});
    at = from + n;
  }
  // Up to the last member: the padding after it is no value.
  plain.push_back({at, reinterpret_cast<const char*>(&cm4.MolParamMark + 1) - base});
  for (int round = 0; round < 2; ++round) {
    // The fill is a nonzero byte, so a number the reset skips stays visible. The strings are not
    // overwritten, as that would destroy their internal state; two of them are changed by
    // assignment instead.
    for (auto [from, to] : plain) std::memset(reinterpret_cast<char*>(&cm4) + from, 0x5a, to - from);
    cm4.Atom(3) = "C1";
    cm4.AtLocPG(9) = "mm2";
    resetcm4();
    const char* want = reinterpret_cast<const char*>(fresh.get());
    for (auto [from, to] : plain)
      EXPECT_EQ(std::memcmp(base + from, want + from, to - from), 0) << "bytes " << from << ".." << to;
    EXPECT_EQ(cm4.Atom(3), std::string(8, ' '));
    EXPECT_EQ(cm4.AtLocPG(9), "");
  }
}

TEST(ModelBlocks, MultipoleParametersShareTheWaveStorage) {
  resetcm4();
  cm4.Kappa(7) = 1.1f;
  cm4.KappaP(7) = 0.9f;
  // The two names refer to the same storage, so a value written through one is read through the
  // other. An atom cannot hold both kinds of parameter independently.
  EXPECT_EQ(cm4.OccSin(1, 7), 1.1f);
  EXPECT_EQ(cm4.OccCos(1, 7), 0.9f);
  // By columns, element 64 is 2 * 28 + 8, that is row 8 of column 3. The check after it shows that
  // atom 4's first slot stays untouched.
  cm4.MultPop(64, 3) = 0.25f;
  EXPECT_EQ(cm4.F6Sin(8, 3, 3), 0.25f);  // element 64 of atom 3's 28 x 32 slots
  EXPECT_EQ(cm4.F6Sin(1, 1, 4), 0.f);
  EXPECT_EQ(cm4.Atom(1000), std::string(8, ' '));
  resetcm4();
  EXPECT_EQ(cm4.F6Sin(8, 3, 3), 0.f);
}

TEST(ModelBlocks, InitialisedTables) {
  resetatomy();
  EXPECT_EQ(atomy.TubeAnode(1), "Ti");
  EXPECT_EQ(atomy.TubeAnode(5), "Cu");
  EXPECT_EQ(atomy.TubeAnode(7), "Ag");
  // The entries picked around 21 and 22 pin the place where the table reads 0.20 and then 0.22.
  EXPECT_FLOAT_EQ(atomy.SinThLTab(21), 0.20f);
  EXPECT_FLOAT_EQ(atomy.SinThLTab(22), 0.22f);
  EXPECT_FLOAT_EQ(atomy.SinThLTab(39), 0.50f);
  EXPECT_FLOAT_EQ(atomy.SinThLTab(46), 1.0f);
  EXPECT_FLOAT_EQ(atomy.SinThLTab(62), 6.0f);
  EXPECT_FLOAT_EQ(atomy.SinThLTabH(11), 0.2147f);
  EXPECT_FLOAT_EQ(atomy.SinThLTabH(47), 1.8f);
  EXPECT_FLOAT_EQ(atomy.SinThLTabH(56), 1.98f);
  // The loop starts at 2 because each entry is compared with its predecessor; equal neighbours
  // fail too.
  for (int i = 2; i <= 62; ++i) {
    EXPECT_GT(atomy.SinThLTab(i), atomy.SinThLTab(i - 1)) << i;
    EXPECT_GT(atomy.SinThLTabH(i), atomy.SinThLTabH(i - 1)) << i;
  }
  resetcabs();
  // Symbols are two characters wide, so one-letter elements such as H and U carry a trailing
  // blank.
  EXPECT_EQ(cabs.ElementSymbol(1), "H ");
  EXPECT_EQ(cabs.ElementSymbol(26), "Fe");
  EXPECT_EQ(cabs.ElementSymbol(79), "Au");
  EXPECT_EQ(cabs.ElementSymbol(92), "U ");
  EXPECT_EQ(cabs.ElementSymbol(98), "Cf");
  EXPECT_EQ(cabs.Formula, std::string(80, ' '));
  EXPECT_EQ(formc.FormatRefl, "(3i4,2f9.1,3i2,8f8.4, e15.6)");
  EXPECT_EQ(formc.Format6Index, "(6i4,2f9.1,3i2,f9.6)");
  EXPECT_EQ(cind.OrbitalLetters, "spdfgh");
  EXPECT_EQ(cind.IndexLetters, "hklmnp");
  EXPECT_FLOAT_EQ(physica.BohrRadius, 0.52917701f);
  EXPECT_FLOAT_EQ(physica.HC, 12.39852f);
}

}  // namespace
