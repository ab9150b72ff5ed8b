// The set-up of a refinement run: F(000), the integration grids, the run-parameters listing,
// the data-set options, the size limits, the acceptance test and the summary fragment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/const.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "crystal/model/waves.h"
#include "files/commands/keywordtables.h"
#include "files/m50/meze.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "refine/sf/accur.h"
#include "refine/sf/cm4sup.h"
#include "refine/run/datasetup.h"
#include "refine/commands/nactirefine.h"
#include "refine/run/phasesetup.h"
#include "refine/refine.h"
#include "refine/commands/refinelists.h"
#include "refine/run/refinerun.h"
#include "refine/listing/refinform.h"
#include "refine/run/refprelim.h"
#include "refine/sf/sfcalc.h"
#include "toolkit/output/listing.h"
#include "scratchstructure.h"

using namespace vorn;

namespace {

// Reads the whole file and drops the line ends. Empty records are kept as empty strings, and a
// file that cannot be opened gives an empty vector, so a comparison with expected records then
// fails on its size.
std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A scratch directory with the listing open on unit 60 and the console captured.
class RunSetup : public scratchtest::ScratchDir<> {
 protected:
  // The program keeps its state in global blocks, so whatever one test puts there would reach the
  // next. Each block used here goes back to its start first. The keyword defaults follow the reset
  // of cmdref, since the tests change single keywords on top of them.
  void SetUp() override {
    ScratchDir::SetUp();
    resetunits();
    resetcm4();
    resetatomy();
    resetsymm();
    resetmetrics();
    resetmodul();
    resetcommen();
    resetcomp();
    resettwin();
    resetscal();
    resetpwdc();
    resetbaskeys();
    resetaccur();
    resetcm4sup();
    resetintgrid();
    resetrefl();
    resetklicer();
    resettwinc();
    resetrefinelists();
    resetcmdref();
    defaultrefine();
    consolesetinput("");
    consolecapturestart();
    installlistingcopy();
    // Unit 60 is opened before it becomes the listing unit and before newpg starts the first page,
    // so the page header already has a file to go to.
    ASSERT_EQ(unitopen(60, "run.ref", UnitForm::Formatted, "unknown"), UnitOk);
    units.ListingUnit = 60;
    units.ListingActive = 1;
    newpg(1);
  }
  // The capture begun in SetUp ends here, so a test that stops it early to read the text has to
  // start it again. The hooks are reset while the scratch directory still exists.
  void TearDown() override {
    console_ = consolecapturestop();
    consoleclearinput();
    resetmessagehooks();
    ScratchDir::TearDown();
  }
  // The listing written so far, page headers left out.
  std::vector<std::string> listing() {
    // Closing the unit brings the written text into the file, so that it can be read through a
    // separate stream. The unit is then reopened for appending, and the code under test goes on
    // writing after the old text. A test may therefore look at the listing in between two calls.
    unitclose(60);
    std::vector<std::string> out;
    for (const std::string& l : lines("run.ref"))
      if (!l.empty() && l.rfind("Refinement program", 0) != 0 && l.rfind("structure :", 0) != 0) out.push_back(l);
    openforappend(60, "run.ref");
    return out;
  }
  // A match on part of a line, over all that was listed since the unit was opened. Text from an
  // earlier call in the same test counts too, so a sentence expected from a later call should be
  // one that the earlier calls don't write.
  bool listed(const std::string& text) {
    for (const std::string& l : listing())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  std::string console_;
};

// One modulated phase (3+1) with n atoms of part 1.
void modulatedphase(int natoms) {
  // Three dimensions of space plus one modulation dimension. The arrays count from 1. No waves are
  // set here: a test that needs them adds NWave itself after this call, and may lower the full
  // occupancy through A0.
  modul.NDim = 4;
  modul.NDimI = 1;
  modul.NDimPhase(1) = 4;
  metrics.NPhase = 1;
  metrics.KPhase = 1;
  cm4.NAtAll = cm4.NAtInd = natoms;
  for (int i = 1; i <= natoms; ++i) {
    cm4.AtPhase(i) = 1;
    cm4.AtPart(i) = 1;
    cm4.Ai(i) = 1.f;
  }
}

TEST_F(RunSetup, F000AgreesWithCctbx) {
  std::ifstream in(VORN_TEST_DATA "/ref/f000_cctbx.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  // The first line of the reference file is a heading. After it each fixture is one head line,
  // then ntypes lines of nine coefficients, then natoms lines of type and occupancy. The loops
  // below must consume just that many lines, or the next head line is read from the wrong place.
  std::getline(in, line);
  int fixtures = 0;
  while (std::getline(in, line)) {
    std::istringstream head(line);
    std::string name;
    int rad = 0, nsymm = 0, icentro = 0, nlatt = 0, ntypes = 0, natoms = 0;
    double ref = 0;
    head >> name >> rad >> nsymm >> icentro >> nlatt >> ntypes >> natoms >> ref;
    SCOPED_TRACE(name);
    // Atoms and form factors of the previous fixture are cleared, as a smaller structure would
    // leave old entries behind. The symmetry counts need no reset because each fixture overwrites
    // them.
    resetcm4();
    resetatomy();
    atomy.Radiation = rad;
    atomy.FFType = -9;
    atomy.NAtFormula = ntypes;
    for (int t = 1; t <= ntypes; ++t) {
      std::getline(in, line);
      std::istringstream c(line);
      float v[9];
      for (float& x : v) c >> x;
      // Analytical form: f0 = c + sum a exp(-b s^2), the pairs from place 2, c at place 10.
      for (int k = 0; k < 9; ++k) atomy.FFTable(k + 2, t, 1) = v[k];
      // The ninth number, the constant term, is stored a second time as the single value per type.
      // The modulated test below, with Radiation 2, fills only this value and gets its sum from
      // it.
      atomy.FFn(t, 1) = v[8];
    }
    cm4.NAtAll = natoms;
    for (int i = 1; i <= natoms; ++i) {
      std::getline(in, line);
      std::istringstream a(line);
      a >> cm4.AtType(i) >> cm4.Ai(i);
      cm4.AtPhase(i) = 1;
      cm4.AtPart(i) = 1;
    }
    symm.NSymm = nsymm;
    symm.ICentro = icentro;
    symm.NLattVec = nlatt;
    metrics.CellVolume(1, 1) = 100.f;
    reff000();
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_NEAR(refl.f000(1), ref, 0.5);
    ++fixtures;
  }
  // Guards against a reference file that is cut short: without the count, a loop that never ran
  // would pass.
  EXPECT_EQ(fixtures, 3);
  EXPECT_TRUE(listed("F(000) ="));
}

TEST_F(RunSetup, F000StopsOnAnUndefinedType) {
  atomy.NAtFormula = 1;
  cm4.NAtAll = 1;
  cm4.Atom(1) = "Fe1";
  // The type number is one above the single type defined by NAtFormula, the smallest value that
  // has no form factor. The atom gets a name because the message quotes it.
  cm4.AtType(1) = 2;
  cm4.Ai(1) = 1.f;
  symm.NSymm = 1;
  reff000();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_TRUE(listed("form factor for atom \"Fe1\" not defined"));
}

TEST_F(RunSetup, F000OfAModulatedAtomTakesItsAverageOccupancy) {
  modulatedphase(2);
  atomy.Radiation = 2;
  atomy.NAtFormula = 1;
  atomy.FFn(1, 1) = 5.f;
  cm4.AtType(1) = cm4.AtType(2) = 1;
  // A crenel of width 0.4 (its a0) and a harmonic occupation wave with a0 0.8.
  cm4.NWave(1, 1) = 1;
  cm4.ModFun(1, 1) = 1;
  cm4.A0(1) = 0.4f;
  cm4.NWave(2, 1) = 1;
  cm4.A0(2) = 0.8f;
  symm.NSymm = 2;
  symm.ICentro = 2;
  symm.NLattVec = 1;
  // Both atoms have Ai equal to 1, so a sum that ignored the waves would give (1 + 1) * 5 * 2 =
  // 20. With the average occupancies it is (0.4 + 0.8) * 5 * 2 = 12. NSymm 2 and ICentro 2
  // together count as a factor of 2 here, not 4.
  EXPECT_NEAR(f000sum(), (0.4 + 0.8) * 5 * 2, 1e-4);
}

TEST_F(RunSetup, GaussGridAgreesWithNumpy) {
  // Nodes and weights of 8 points on 0..1 from the gauleg reference.
  std::ifstream in(VORN_TEST_DATA "/ref/gauleg.txt");
  std::string line;
  std::vector<double> x, w;
  // The reference holds several blocks, each a key line of points and interval followed by one
  // line of nodes and one of weights. Only the block for 8 points from 0 to 1 is taken.
  while (std::getline(in, line))
    if (line == "8 0 1") {
      std::getline(in, line);
      std::istringstream a(line);
      for (double v; a >> v;) x.push_back(v);
      std::getline(in, line);
      std::istringstream b(line);
      for (double v; b >> v;) w.push_back(v);
    }
  ASSERT_EQ(x.size(), 8u);
  modulatedphase(1);
  cmdref.IntValue(RefMethod) = 1;
  cmdref.IntValue(RefGrid) = 8;
  refmodulationsetup();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(klicer.NGrid(1, 1, 1), 8);
  // A direction without modulation has one grid point, so a product over the directions stays at
  // the 8 points of the first.
  EXPECT_EQ(klicer.NGrid(2, 1, 1), 1);
  for (int k = 1; k <= 8; ++k) {
    // The program's grid counts from 1 and the reference vectors from 0. The tolerance leaves room
    // for single precision.
    EXPECT_NEAR(intgrid.X(k, 1, 1), x[k - 1], 2e-6) << k;
    EXPECT_NEAR(intgrid.W(k, 1, 1), w[k - 1], 2e-6) << k;
  }
  EXPECT_FLOAT_EQ(cm4sup.PointWeight(1, 1), 1.f);
  EXPECT_TRUE(listed("Up to 32 following harmonic waves can be used to describe modulation"));
}

TEST_F(RunSetup, WaveListAndMethodLine) {
  modulatedphase(1);
  // Odd places get the positive multiples and even places the negative ones: 1 gives 1, 2 gives
  // -1, 3 gives 2, and so on up to 31 with 16 and 32 with -16.
  for (int i = 1; i <= MaxWave; ++i) waves.KWave(1, i, 1) = i % 2 == 1 ? (i + 1) / 2 : -(i / 2);
  cmdref.IntValue(RefMethod) = 1;
  cmdref.IntValue(RefGrid) = 8;
  refmodulationsetup();
  refmethodlines();
  const std::vector<std::string> l = listing();
  auto at = std::find(l.begin(), l.end(), "Up to 32 following harmonic waves can be used to describe modulation");
  // The iterator is indexed below, so the heading must have been found. listing() leaves out blank
  // lines, hence at[1] is the first line of waves, and with four waves to a line at[8] is the
  // eighth and last one.
  ASSERT_NE(at, l.end());
  // Four fields of 27 columns to a line.
  EXPECT_EQ(at[1], "wave#1 : q(1)              wave#2 : -q(1)             wave#3 : 2q(1)             wave#4 : -2q(1)");
  // A two-digit wave number takes the blank of the one-digit ones.
  EXPECT_EQ(at[8], "wave#29: 15q(1)            wave#30: -15q(1)           wave#31: 16q(1)            wave#32: -16q(1)");
  EXPECT_EQ(l.back(), "Structure factors calculated by Gaussian integration; number of grids :   8");
}

TEST_F(RunSetup, EquidistantGridHasOneMorePoint) {
  modulatedphase(1);
  cmdref.IntValue(RefMethod) = 5;  // above 2: equidistant
  cmdref.IntValue(RefGrid) = 10;
  refmodulationsetup();
  ASSERT_EQ(units.ErrFlag, 0);
  // Any method number above 2 is written back as 2, so later steps meet only the normalised value.
  EXPECT_EQ(cmdref.IntValue(RefMethod), 2);
  // Ten intervals need eleven points, as both ends 0 and 1 belong to the grid. Each weight is one
  // interval, 0.1, at the ends as well.
  ASSERT_EQ(klicer.NGrid(1, 1, 1), 11);
  for (int k = 1; k <= 11; ++k) {
    EXPECT_NEAR(intgrid.X(k, 1, 1), 0.1 * (k - 1), 1e-6);
    EXPECT_NEAR(intgrid.W(k, 1, 1), 0.1, 1e-7);
  }
}

TEST_F(RunSetup, GridLimits) {
  struct Case {
    int method, grid;
    bool stops;
  };
  // The limit is 100 points. Method 1 uses the keyword as it is, so 100 passes and 101 stops.
  // Method 2 adds the end point: 99 gives 100 points and passes, 100 gives 101 and stops. Method 0
  // has no integration grid, so 101 does no harm.
  const Case cases[] = {{1, 100, false}, {1, 101, true}, {2, 99, false}, {2, 100, true}, {0, 101, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + " " + std::to_string(c.grid));
    units.ErrFlag = 0;
    modulatedphase(1);
    // Both keywords are set anew in each round, because the set-up may rewrite the method.
    cmdref.IntValue(RefMethod) = c.method;
    cmdref.IntValue(RefGrid) = c.grid;
    refmodulationsetup();
    EXPECT_EQ(units.ErrFlag, c.stops ? 1 : 0);
  }
  EXPECT_TRUE(listed("the maximal number of100 grid points exceeded"));
}

TEST_F(RunSetup, CommensuratePhaseTakesTheSupercell) {
  modulatedphase(1);
  commen.ICommen = 1;
  commen.NCommen(1, 1, 1) = 2;
  commen.NCommen(2, 1, 1) = 1;
  commen.NCommen(3, 1, 1) = 3;
  cmdref.IntValue(RefMethod) = 0;
  cmdref.IntValue(RefGrid) = 32;
  refmodulationsetup();
  ASSERT_EQ(units.ErrFlag, 0);
  // The commensurate phase turns method 0 into the grid method. The points come from the
  // supercell, 2 x 1 x 3 = 6 of them, not from the keyword value 32, and each point weighs 1/6.
  EXPECT_EQ(cmdref.IntValue(RefMethod), 1);
  EXPECT_EQ(klicer.NGrid(1, 1, 1), 2);
  EXPECT_EQ(klicer.NGrid(3, 1, 1), 3);
  EXPECT_FLOAT_EQ(cm4sup.PointWeight(1, 1), 1.f / 6.f);
  // The limit reads the keyword, also here.
  cmdref.IntValue(RefGrid) = 101;
  refmodulationsetup();
  // Though the supercell still has only 6 points, the keyword value 101 is over the limit of 100
  // and stops the run.
  EXPECT_EQ(units.ErrFlag, 1);
}

TEST_F(RunSetup, BesselAccuracies) {
  modulatedphase(1);
  cmdref.IntValue(RefMethod) = 0;
  cmdref.RealValue(RefDiff) = 1e-5f;
  refmodulationsetup();
  ASSERT_EQ(units.ErrFlag, 0);
  // For i = 1 the formula gives 16 * 1e-5 / 8 = 2e-5, for i = 2 about 8.9e-3. The logarithm is
  // used because 50! is near 3e64, far outside the range of a float. As the limits differ by
  // orders of magnitude, the tolerance is relative.
  for (int i : {1, 2, 5, 20, 50}) {
    // 16 (diff i!/8^i)^(1/i) through the logarithm of the factorial.
    const double ref = 16.0 * std::exp((std::log(1e-5) + std::lgamma(i + 1.0) - i * std::log(8.0)) / i);
    EXPECT_NEAR(accur.acclim(i), ref, 1e-4 * ref) << i;
  }
  // Modulated anharmonic tensors are not for the Bessel method.
  cm4.NWave(1, 4) = 1;
  refmodulationsetup();
  EXPECT_EQ(units.ErrFlag, 1);
}

TEST_F(RunSetup, SupercellAtomLimit) {
  modulatedphase(1);
  cmdref.IntValue(RefMethod) = 1;
  cmdref.IntValue(RefGrid) = 100;
  // 501 atoms on 100 grid points make 50100, just over the 50000 allowed. A grid of 100 still
  // passes the grid limit, so the stop comes from the atom count alone. The atom fields beyond the
  // first are filled here since modulatedphase was called for one atom.
  cm4.NAtAll = cm4.NAtInd = 501;
  for (int i = 1; i <= 501; ++i) cm4.AtPhase(i) = cm4.AtPart(i) = 1;
  refmodulationsetup();
  EXPECT_EQ(units.ErrFlag, 1);
  // The message goes to the console, and stopping the capture is the way to read it. It is started
  // again at once because TearDown stops it once more.
  const std::string out = consolecapturestop();
  consolecapturestart();
  EXPECT_NE(out.find("the maximal number of 50000 atoms in the supecell exceeded - 50100"), std::string::npos) << out;
  EXPECT_NE(out.find("Select a smaller grid or use Bessel method"), std::string::npos);
}

// The run-parameters sentences between the framed title and the next section.
std::vector<std::string> runparameters(const std::vector<std::string>& l) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& s : l) {
    // Collecting begins after the title and runs to the end of the text given, leaving out lines
    // that start with an asterisk, such as the frame. The result is compared as a whole, so any
    // sentence added, lost or moved makes a case fail.
    if (s == "* Run parameters *") {
      in = true;
      continue;
    }
    if (in && s[0] != '*') out.push_back(s);
  }
  return out;
}

TEST_F(RunSetup, RunParameterSentences) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> ints;
    std::vector<std::pair<int, float>> reals;
    std::vector<std::string> sentences;
  };
  // Each case lists only the keywords that differ from the defaults. Many sentences rest on
  // defaults that are not named in the case, such as the 0.05 of the stop condition or yomax =
  // 200, so a changed default shows up here too.
  const Case cases[] = {
      {"damping 0.5 with the dynamical damping",
       {{RefCycles, 10}, {RefKeyDynam, 1}, {RefFSquare, 1}, {RefPrint, 0}, {RefAutSpec, 0}},
       {{RefDamp, 0.5f}, {RefUnstab, 0.02f}},
       {"Structure refinement in 10 cycles with damping 0.5 will be performed",
        "The refinement will stop if max(change/s.u.)<0.05",
        "The damping factor will be reduced by the factor 2 if Rw(all) is larger by more than 10% from the previous value",
        "In the case that in 3 consecutive cycles refinement converge, the damping factor will change back",
        "Atoms reaching Uiso>0.2 will be disabled from the refinement", "Refinement based on F**2",
        "Weight 1/sig(Io)**2 coefficient of instability : 0.02", "Print of reflections suppressed",
        "Correlations larger than 0.9 will be printed",
        "Automatic procedure for setting of refinement keys will be applied"}},
      {"Marquardt drops the damping",
       {{RefCycles, 3}, {RefKeyDynam, 2}, {RefConvChck, 0}, {RefNcDynam, 0}, {RefWeight, 1}, {RefPrint, 1},
        {RefSelSat, 2}, {RefUseUnobs, 0}, {RefAutKeys, 0}, {RefAutSpec, 0}},
       {{RefDamp, 0.5f}, {RefUisoLim, 0.f}, {RefSnlMx, 0.6f}},
       {"Structure refinement in 3 cycles will be performed",
        "The fudge factor will be reduced by the factor 2 if Rw(all) is larger by more than 10% from the previous value",
        "Refinement based on F", "Unit weight", "Reflections with I<3sig(I) will be omitted",
        "Reflections with sin(th)/lambda outside of interval <0,0.6> will be omitted",
        "Only reflections with satellite index 2or-2 will be accepted into calculation", "Full print of reflections",
        "Print of reflections before first and after last cycle of refinement",
        "Reflections with |Fo-Fc|>3sig(I) will be flagged by #", "Correlations larger than 0.9 will be printed"}},
      {"no cycles, Cruickshank weights and extinction",
       {{RefCycles, 0}, {RefWeight, 7}, {RefSkipBad, 1}, {RefSelSat, 0}, {RefIExt, 1}, {RefITypeX, 3},
        {RefIDistr, 5}, {RefPrint, 0}, {RefAutKeys, 0}},
       {{RefYoMin, 4.5f}, {RefBadRef, 5.f}},
       {"Refinement based on F", "Cruikshanck's weight with yomin = 4.5, yomax = 200",
        "Reflections with |Fo-Fc|>5sig(I) will be omitted", "Only main reflections will be accepted into calculation",
        "Print of reflections suppressed", "Correlations larger than 0.9 will be printed",
        "Radius of spherical sample : 0.01", "Isotropic correction", "General type of extinction",
        "Lorentzian distribution",
        "Automatic procedure for setting of restrictions on atoms/molecules at special positions will applied"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The listing is started over for each case, because the sentences of the previous one would
    // otherwise be collected as well.
    unitclose(60);
    unitopen(60, "run.ref", UnitForm::Formatted, "unknown");
    newpg(1);
    defaultrefine();
    // There must be at least one atom: with none, refinform sets the cycles to 0 and writes the
    // Patterson sentence instead.
    cm4.NAtAll = 2;
    for (auto [k, v] : c.ints) cmdref.IntValue(k) = v;
    for (auto [k, v] : c.reals) cmdref.RealValue(k) = v;
    refinform();
    EXPECT_EQ(runparameters(listing()), c.sentences);
    // Marquardt keeps the damping at 1.
    if (cmdref.IntValue(RefKeyDynam) == 2) {
      // The damping of 0.5 given in this case must be overwritten, and the first sentence must not
      // mention it.
      EXPECT_FLOAT_EQ(cmdref.RealValue(RefDamp), 1.f);
    }
  }
  // These two lines look at what the last case left behind. It gave weight 7 and distribution 5,
  // both outside the known range, and refinform wrote 2 back for each. The case has to stay last
  // in the table.
  EXPECT_EQ(cmdref.IntValue(RefWeight), 2);
  EXPECT_EQ(cmdref.IntValue(RefIDistr), 2);
}

TEST_F(RunSetup, RunParametersWithoutAtoms) {
  cmdref.IntValue(RefCycles) = 5;
  cm4.NAtAll = 0;
  refinform();
  // The 5 cycles asked for are set to 0 in the keyword itself, not only in the text, so the steps
  // after the listing see it as well.
  EXPECT_EQ(cmdref.IntValue(RefCycles), 0);
  const std::vector<std::string> s = runparameters(listing());
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0], "Number of atoms less or equal zero - program will prepare file m80 for Patterson");
}

TEST_F(RunSetup, PowderParameters) {
  baskeys.PowderData = 1;
  // Twinning and overlap are switched on here to show that powder data turn them off again: the
  // two counts are checked below as 1 and 0.
  twin.NTwin = 2;
  cmdref.IntValue(RefOverlap) = 2;
  cmdref.IntValue(RefDoLeBail) = 1;
  cmdref.IntValue(RefNLeBail) = 2;
  cm4.NAtAll = 1;
  pwdc.BckgType = 2;
  pwdc.BckgNum = 6;
  pwdc.ManBckg = 1;
  pwdc.NSkip = 2;
  pwdc.SkipLow(1) = 5.f;
  pwdc.SkipHigh(1) = 7.5f;
  pwdc.SkipLow(2) = -200.f;  // disabled
  pwdc.SkipHigh(2) = 12.f;
  pwdc.PrefOr = 1;
  pwdc.PrefOrPhase(1) = 1;  // the phase switch may load the phase's copy
  pwdc.DirPref(1, 1) = 0.f;
  // The listed axis holds whole numbers: -0.5 rounds away from zero to -1 and 1.2 to 1, so
  // (0,-0.5,1.2) appears as (0,-1,1).
  pwdc.DirPref(2, 1) = -0.5f;
  pwdc.DirPref(3, 1) = 1.2f;
  refinform();
  EXPECT_EQ(twin.NTwin, 1);
  EXPECT_EQ(cmdref.IntValue(RefOverlap), 0);
  const std::vector<std::string> l = listing();
  // Compares whole lines, unlike listed(), so the columns of the numbers are tested too. The
  // listing is read once for all the checks.
  auto has = [&](const std::string& t) { return std::find(l.begin(), l.end(), t) != l.end(); };
  EXPECT_TRUE(has("Profile refinement (le Bail) in 10 cycles will be performed"));
  EXPECT_TRUE(has("le Bail decomposition will be performed each 2nd cycle"));
  EXPECT_TRUE(has("Calculation of sig(I) is as minimum from profile fit and error propagation formula"));
  EXPECT_TRUE(has("6 terms of Chebyshev polynoms will be combined with the manual background"));
  EXPECT_TRUE(has("2theta interval from :    5.00 to :    7.50 will be skipped"));
  EXPECT_FALSE(has("2theta interval from : -200.00 to :   12.00 will be skipped"));
  EXPECT_TRUE(has("Preference orientation with respect to the axis(0,-1,1) according to March & Dollase will be applied"));
}

TEST_F(RunSetup, OverlapVectorInFourDimensions) {
  modulatedphase(1);
  // The overlap is with the second satellite, as RefOverlap is 2. Twice the vector (0.5,0,0.3) is
  // (1,0,0.6), the nearest whole numbers are (1,0,1), and the satellite index changes by -2. This
  // gives the expected (1,0,1,-2).
  modul.QVec(1, 1, 1, 1) = 0.5f;
  modul.QVec(3, 1, 1, 1) = 0.3f;
  cmdref.IntValue(RefOverlap) = 2;
  refdatasetoptions();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(listed("Reflection (h,k,l,m) is supposed to be overlapped with (h,k,l,m) + or - (1,0,1,-2)"));
  EXPECT_EQ(twinc.OverlapVec(4), -2);
  // Without "overdiff" the option needs four dimensions.
  modul.NDim = modul.NDimPhase(1) = 5;
  modul.NDimI = 2;
  refdatasetoptions();
  EXPECT_EQ(units.ErrFlag, 1);
  units.ErrFlag = 0;
  // With a tolerance given, no fixed overlap vector is needed. The satellites from -2 to 2 are
  // compared instead, so five dimensions are accepted.
  cmdref.RealValue(RefOverDiff) = 0.1f;
  refdatasetoptions();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(listed("Overlap is checked for reflections with satellite indices from interval(-2,2)"));
}

TEST_F(RunSetup, ControlListingClassesAreRootsOfTheIntensityLimits) {
  for (int i = 1; i <= 8; ++i) {
    meze.SLimits(i) = 0.1f * static_cast<float>(i);
    // Squares are stored so that the roots come out even: for i = 3 the limit is 900 and the class
    // limit 30.
    meze.FLimits(i) = 100.f * static_cast<float>(i * i);
  }
  refdatasetoptions();
  ASSERT_EQ(units.ErrFlag, 0);
  for (int i = 1; i <= 8; ++i) EXPECT_FLOAT_EQ(klicer.StatLimit(i), 10.f * static_cast<float>(i)) << i;
  // SetUp does not reset this block, so the test puts it back itself. Otherwise its limits would
  // reach the following tests.
  resetmeze();
}

TEST_F(RunSetup, HklfFiveNeedsTwins) {
  // This reflection file form needs more than one twin fraction, so the first call stops and the
  // second, with two fractions, passes.
  units.HKLF5Form = 1;
  refdatasetoptions();
  EXPECT_EQ(units.ErrFlag, 1);
  units.ErrFlag = 0;
  twin.NTwin = 2;
  refdatasetoptions();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(listed("Crystal is supposed to be a twin composed from 2 twin fractions"));
  EXPECT_TRUE(listed("The reflection file of type HKLF5 will be used"));
  EXPECT_FALSE(listed("Reflections are supposed to be overlapped"));
}

TEST_F(RunSetup, PowderRecordFormatIsRestored) {
  // The record format is a global string that SetUp does not reset. It is remembered to show that
  // refrestoreformat brings back the very same text, even after two set-ups in a row.
  const std::string usual = formc.FormatRefl;
  baskeys.PowderData = 1;
  refdatasetoptions();
  EXPECT_EQ(formc.FormatRefl, "(3i4,2f9.1,3i2,8f8.4,3e15.6)");
  // A second run of the same session does not add to it.
  refdatasetoptions();
  EXPECT_EQ(formc.FormatRefl, "(3i4,2f9.1,3i2,8f8.4,3e15.6)");
  refrestoreformat();
  EXPECT_EQ(formc.FormatRefl, usual);
}

TEST_F(RunSetup, ExtinctionNormalisation) {
  struct Case {
    int iext, itypex;
    std::vector<std::pair<int, float>> given;
    std::vector<std::pair<int, float>> expected;  // the others are 0
  };
  // Places 1 to 6 belong to one type of extinction and 7 to 12 to the other. With iext 0 all are
  // cleared. With iext 1 only the first place of the chosen type stays, or both for type 3. With
  // iext 2 a lone first value is spread over three places, as 1/0.5^2 = 4 for type 2 and 0.5^2 =
  // 0.25 for type 1. Without any value they start at 0.0001. Values already present in later
  // places, and type 3, are kept.
  const Case cases[] = {
      {0, 1, {{1, 3.f}, {7, 2.f}}, {}},
      {1, 1, {{1, 3.f}, {7, 2.f}, {8, 1.f}}, {{7, 2.f}}},
      {1, 2, {{1, 3.f}, {7, 2.f}, {2, 1.f}}, {{1, 3.f}}},
      {1, 3, {{1, 3.f}, {7, 2.f}, {2, 1.f}}, {{1, 3.f}, {7, 2.f}}},
      {2, 2, {{1, 0.5f}, {7, 2.f}}, {{1, 4.f}, {2, 4.f}, {3, 4.f}}},
      {2, 2, {}, {{1, 0.0001f}, {2, 0.0001f}, {3, 0.0001f}}},
      {2, 1, {{7, 0.5f}, {1, 1.f}}, {{7, 0.25f}, {8, 0.25f}, {9, 0.25f}}},
      {2, 1, {{7, 0.5f}, {9, 0.1f}}, {{7, 0.5f}, {9, 0.1f}}},
      {2, 3, {{1, 0.5f}, {7, 2.f}}, {{1, 0.5f}, {7, 2.f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.iext) + " " + std::to_string(c.itypex));
    // All twelve places are cleared so that nothing from the previous case remains. The places not
    // named as expected are compared with 0, which also tests the clearing of the unused type.
    for (int k = 1; k <= 12; ++k) scal.ExtPar(k, 1) = 0.f;
    for (auto [k, v] : c.given) scal.ExtPar(k, 1) = v;
    cmdref.IntValue(RefIExt) = c.iext;
    cmdref.IntValue(RefITypeX) = c.itypex;
    refextinctionnorm();
    float want[13] = {};
    for (auto [k, v] : c.expected) want[k] = v;
    for (int k = 1; k <= 12; ++k) EXPECT_NEAR(scal.ExtPar(k, 1), want[k], 1e-7) << k;
  }
}

TEST_F(RunSetup, SimulatedPowderPoints) {
  TwoThetaLimits l;
  EXPECT_EQ(simulatedpoints(l), 14700);
  l.step = 0.001f;
  // The value -1 marks a pattern with too many points, here from too fine a step.
  EXPECT_EQ(simulatedpoints(l), -1);
  // Without graphics the dialog keeps its values, and a changed range is offered again.
  baskeys.PowderData = 1;
  // The limits are a global that outlives the test, so they are set to their defaults before use
  // and again at the end.
  twothetalimits = TwoThetaLimits{};
  EXPECT_TRUE(twothetadialog());
  twothetalimits.max = 90.f;
  EXPECT_TRUE(twothetadialog());
  EXPECT_FLOAT_EQ(twothetalimits.max, 90.f);
  twothetalimits.step = 0.0001f;
  // A refused step makes the dialog return false, so a caller can tell it from a range that was
  // accepted.
  EXPECT_FALSE(twothetadialog());
  twothetalimits = TwoThetaLimits{};
}

TEST_F(RunSetup, SizeLimits) {
  struct Case {
    int cycles, npar;
    long long nmatel;
    bool passes;
    int cyclesafter;
  };
  // The limits are 2000 parameters and 2001000 matrix elements, which is 2000 * 2001 / 2. The case
  // of 1999 parameters has an element count that doesn't follow from them: it goes one over the
  // second limit alone. With no parameters the run passes but the cycles become 0. With 0 cycles
  // nothing is refined and the limits don't apply, even for 5000 parameters.
  const Case cases[] = {{5, 2000, 2001000, true, 5},   {5, 2001, 2003001, false, 5}, {5, 0, 0, true, 0},
                        {0, 0, 0, true, 0},            {5, 1999, 2001001, false, 5}, {0, 5000, 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.npar) + " " + std::to_string(c.nmatel));
    units.ErrFlag = 0;
    cmdref.IntValue(RefCycles) = c.cycles;
    EXPECT_EQ(refsizecheck(c.npar, c.nmatel), c.passes);
    EXPECT_EQ(units.ErrFlag, c.passes ? 0 : 1);
    EXPECT_EQ(cmdref.IntValue(RefCycles), c.cyclesafter);
  }
  // The messages of all cases are in one listing, so they are looked up once after the loop.
  EXPECT_TRUE(listed("The number of refined parameters 2001 exceeds"));
  EXPECT_TRUE(listed("the limit - 2000"));
  EXPECT_TRUE(listed("nothing to refine, the number of cycles reduced to 0"));
  EXPECT_TRUE(listed("The number of elements of normal matrix is    2001001"));
}

TEST(RefineDriver, AcceptanceTest) {
  struct Case {
    float rw, last, tol;
    bool accepted;
  };
  // The new value may reach the larger of two limits. From 10 with a tolerance of 10 percent that
  // is 11. From 5 with tolerance 0 it is 5.01, and from 0 it is 0.01, where a percentage alone
  // would allow nothing. A lower value is always accepted here.
  const Case cases[] = {
      {11.f, 10.f, 10.f, true},       // R (1 + toldynam/100)
      {11.0002f, 10.f, 10.f, false},  // just above
      {5.01f, 5.f, 0.f, true},        // R + 0.01
      {5.0102f, 5.f, 0.f, false},     // just above
      {0.009f, 0.f, 10.f, true},      {4.f, 5.f, 0.f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(refaccept(c.rw, c.last, c.tol), c.accepted) << c.rw << " " << c.last;
}

TEST_F(RunSetup, SummaryFragmentHead) {
  struct Case {
    int weight, fsquare;
    float unstab;
    std::vector<std::string> records;
  };
  // The instability enters the weight as (2 * 0.01)^2 = 0.0004 and its term is left out when it is
  // 0. Fmin and Fmax in the third case are the keyword defaults, as the case does not set them.
  const Case cases[] = {
      {0, 1, 0.01f, {"refine", "F(000):       112.", "weight:  sigma 'w=1/(\\s^2^(I)+0.0004I^2^)'", "coef:  Fsqd",
                     "siglevr: 3", "extinction:    0    1    1"}},
      {0, 0, 0.f, {"refine", "F(000):       112.", "weight:  sigma 'w=1/\\s^2^(F)'", "coef:  F", "siglevr: 3",
                   "extinction:    0    1    1"}},
      {2, 1, 0.f, {"refine", "F(000):       112.", "weight:  calc", "; Cruikshanck's weight :",
                   " w=1/(4F^2^(2Fmin+F+2F^2^/Fmax))", " Fmin=     5.0   Fmax=   200.0", ";", "coef:  Fsqd", "siglevr: 3",
                   "extinction:    0    1    1"}},
  };
  refl.f000(1) = 112.f;
  for (const Case& c : cases) {
    cmdref.IntValue(RefWeight) = c.weight;
    cmdref.IntValue(RefFSquare) = c.fsquare;
    cmdref.RealValue(RefUnstab) = c.unstab;
    // The same file is opened again for each case, and the exact comparison shows that nothing of
    // the longer or earlier text may remain.
    ASSERT_EQ(unitopen(89, "run_refine.tmp", UnitForm::Formatted, "unknown"), UnitOk);
    refsummaryhead(89);
    unitclose(89);
    EXPECT_EQ(lines("run_refine.tmp"), c.records);
  }
  // "F(000):" fills columns 1 to 7, the value columns 9 to 18.
  EXPECT_EQ(lines("run_refine.tmp")[1].substr(8, 10), "      112.");
  baskeys.PowderData = 1;
  ASSERT_EQ(unitopen(89, "run_refine.tmp", UnitForm::Formatted, "unknown"), UnitOk);
  refsummaryhead(89);
  unitclose(89);
  // For powder data the head ends after the bare weight record: the coefficient, significance and
  // extinction records are absent.
  EXPECT_EQ(lines("run_refine.tmp"), (std::vector<std::string>{"refine", "F(000):       112.", "weight:  sigma"}));
}

}  // namespace
