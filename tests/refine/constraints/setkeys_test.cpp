// Automatic keys: the origin fixed along exactly the continuous origin shifts of every
// space-group setting (cctbx), the x4 origin, the key tables of "selsat", molecule keys and
// the "fixed" commands.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms/shiftkiat.h"
#include "crystal/model/waves.h"
#include "editm40/editm40.h"
#include "refine/equation_scratch.h"
#include "platform/blocks/baskeys.h"
#include "refine/commands/refinelists.h"
#include "refine/constraints/setkeys.h"
#include "refine/site_scratch.h"

using namespace vorn;

namespace {

int freekeys(int first, int count) {
  int n = 0;
  for (int k = first; k < first + count; ++k) n += keys.Key(k) != 0 ? 1 : 0;
  return n;
}

// Continuous origin shifts by setting number, from tools/ref/seminvariants_cctbx.py.
std::map<int, std::vector<std::vector<int>>> readshifts() {
  std::map<int, std::vector<std::vector<int>>> out;
  std::ifstream f(sitetest::refpath("seminvariants.txt"));
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("shifts ", 0) != 0) continue;
    std::istringstream s(line.substr(7));
    int n = 0, centric = 0, count = 0;
    s >> n >> centric >> count;
    auto& v = out[n];
    for (int i = 0; i < count; ++i) {
      std::vector<int> d(3);
      s >> d[0] >> d[1] >> d[2];
      v.push_back(d);
    }
  }
  return out;
}

class SetKeys : public eqtest::EquationTest {
 protected:
  void SetUp() override {
    EquationTest::SetUp();
    installem40services();
    resetrefinelists();
  }
  // Atoms of ADP order adp (waves per kind nw) in an ndim-dimensional structure, type 1.
  void atoms(const std::vector<std::string>& names, int adp, int ndim = 3, std::vector<int> nw = {}) {
    modeltest::resetall();
    resetortho();
    resetwaves();
    resetrefinelists();
    modeltest::setdim(ndim);
    for (const std::string& n : names) {
      modeltest::AtomSpec a{n.c_str()};
      a.adptype = adp;
      for (std::size_t k = 0; k < nw.size(); ++k) a.nw[k] = nw[k];
      const int i = modeltest::addatom(a);
      cm4.AtPart(i) = 1;
      cm4.AtType(i) = 1;
      cm4.Ai(i) = 1.f;
      cm4.AtX(1, i) = 0.11f * i;
      cm4.AtX(2, i) = 0.23f;
      cm4.AtX(3, i) = 0.37f;
    }
    cm4.NAtIndLen = cm4.NAtInd;
    atomy.NAtFormula = 1;
    atomy.FFBasic(1, 1, 1) = 6.f;
    scal.Scale(1) = 1.f;
    resetequation();
    resetseteq();
    defaultrefine();
  }
  void allkeys(int value) {
    for (int k = 1; k <= MaxKeys; ++k) keys.Key(k) = value;
  }
};

TEST_F(SetKeys, OriginAlongTheContinuousShiftsOfEverySetting) {
  const auto settings = sitetest::readsettings();
  const auto shifts = readshifts();
  ASSERT_EQ(settings.size(), 559u);
  ASSERT_EQ(shifts.size(), 559u);
  int polar = 0;
  for (const auto& st : settings) {
    atoms({"C1"}, 2);
    sitetest::setops(st.ops, {});
    savephase();
    allkeys(1);
    setkeys();
    ASSERT_EQ(units.ErrFlag, 0) << st.hall;
    const int f = cm4.AtParFirst(1);
    std::vector<int> cleared;
    for (int l = 1; l <= 3; ++l)
      if (keys.Key(f + l) == 0) cleared.push_back(l);
    const auto& v = shifts.at(st.number);
    ASSERT_EQ(cleared.size(), v.size()) << st.hall;
    // The cleared coordinates block every shift: the shifts restricted to them are independent.
    const int n = static_cast<int>(v.size());
    double det = 1.;
    if (n == 1) det = v[0][cleared[0] - 1];
    if (n == 2)
      det = v[0][cleared[0] - 1] * v[1][cleared[1] - 1] - v[0][cleared[1] - 1] * v[1][cleared[0] - 1];
    if (n == 3) det = 1.;  // all three coordinates
    EXPECT_NE(det, 0.) << st.hall;
    polar += n > 0 ? 1 : 0;
  }
  EXPECT_EQ(polar, 207);
}

TEST_F(SetKeys, InternalOriginNotFixed) {
  // (3+1) without an operator that reverses x4 and with an empty x4 list.
  atoms({"C1"}, 2, 4, {0, 1});
  sitetest::Op e{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0}};
  sitetest::Op two{{-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0.5}};
  sitetest::setops({e, two}, {}, 4);
  waves.KWave(1, 1, 1) = 1;
  savephase();
  allkeys(1);
  messages();
  setkeys();
  EXPECT_EQ(units.ErrFlag, 1);
  const std::string shown = messages();
  EXPECT_TRUE(eqtest::shows(shown, "origin in x4 axis isn't fixed")) << shown;
  // Only z is polar for the 2-fold axis along c.
  const int f = cm4.AtParFirst(1);
  EXPECT_EQ(keys.Key(f + 1), 1);
  EXPECT_EQ(keys.Key(f + 2), 1);
  EXPECT_EQ(keys.Key(f + 3), 0);
}

TEST_F(SetKeys, InternalOriginByTheX4List) {
  // The first sine term of the x wave fixes the phase; "x[C1]" (a basic parameter) cannot.
  for (const char* par : {"xsin1", "x"}) {
    atoms({"C1"}, 2, 4, {0, 1});
    sitetest::Op e{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0}};
    sitetest::setops({e}, {}, 4);
    waves.KWave(1, 1, 1) = 1;
    savephase();
    allkeys(1);
    readblock("fixed x4 " + std::string(par) + "[C1]\n");
    setkeys();
    const std::string shown = messages();
    int nw[7] = {0, 1, 0, 0, 0, 0, 0}, g[10];
    atomkeygroups(2, 0, 0, nw, g);
    const int xsin = cm4.AtParFirst(1) + g[2];
    if (std::string(par) == "xsin1") {
      EXPECT_EQ(units.ErrFlag, 0) << shown;
      EXPECT_EQ(keys.Key(xsin), 0);
      EXPECT_EQ(keys.Key(xsin + 1), 1);
    } else {
      EXPECT_EQ(units.ErrFlag, 1);
      EXPECT_TRUE(eqtest::shows(shown, "x[C1] cannot fix it")) << shown;
    }
  }
}

TEST_F(SetKeys, SatelliteSelection) {
  struct Case {
    int selsat, scale, ai, xyz, waves;
  };
  // "selsat": -2 all reflections, -1 satellites only, 0 main reflections only.
  for (const Case& c : {Case{-2, 1, 1, 3, 6}, Case{-1, 0, 0, 0, 6}, Case{0, 1, 1, 3, 0}}) {
    atoms({"C1"}, 2, 4, {0, 1});
    sitetest::Op e{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0}};
    sitetest::setops({e}, {}, 4);
    symm.ICentro = 1;  // no origin to fix
    savephase();
    allkeys(1);
    cmdref.IntValue(RefSelSat) = c.selsat;
    setkeys();
    ASSERT_EQ(units.ErrFlag, 0);
    int nw[7] = {0, 1, 0, 0, 0, 0, 0}, g[10];
    atomkeygroups(2, 0, 0, nw, g);
    const int f = cm4.AtParFirst(1);
    EXPECT_EQ(keys.Key(1), c.scale) << c.selsat;
    EXPECT_EQ(keys.Key(2), 0) << c.selsat;  // a zero scale
    EXPECT_EQ(keys.Key(f), c.ai) << c.selsat;
    EXPECT_EQ(freekeys(f + 1, 3), c.xyz) << c.selsat;
    EXPECT_EQ(freekeys(f + 4, 6), c.xyz == 3 ? 6 : 0) << c.selsat;
    EXPECT_EQ(freekeys(f + g[2], 6), c.waves) << c.selsat;
    EXPECT_EQ(keys.Key(f + g[8]), 0) << c.selsat;  // phason 0 while its value is 0
  }
}

TEST_F(SetKeys, IsotropicAtomAndExtinction) {
  atoms({"C1"}, 1);
  symm.ICentro = 1;
  sitetest::setops({sitetest::Op{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}}, {});
  symm.ICentro = 1;
  savephase();
  allkeys(0);
  cmdref.IntValue(RefIExt) = 2;
  cmdref.IntValue(RefITypeX) = 3;
  setkeys();
  const int f = cm4.AtParFirst(1);
  EXPECT_EQ(freekeys(f + 1, 4), 4);  // x, y, z, Uiso
  EXPECT_EQ(freekeys(f + 5, 5), 0);
  // Type 3: the rho tensor and the first g term.
  EXPECT_EQ(freekeys(501, 6), 6);
  EXPECT_EQ(keys.Key(507), 1);
  EXPECT_EQ(freekeys(508, 5), 0);
}

TEST_F(SetKeys, MultipoleKeys) {
  // "Pv", "kappa", "kappa'" and every population but P00 refined; "Pc" and P00 left alone.
  atoms({"C1"}, 2);
  modeltest::resetall();
  modeltest::AtomSpec a{"C1"};
  a.multorder = 3;
  const int i = modeltest::addatom(a);
  cm4.AtPart(i) = 1;
  cm4.Ai(i) = 1.f;
  cm4.NAtIndLen = 1;
  sitetest::setops({sitetest::Op{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}}, {});
  symm.ICentro = 1;
  savephase();
  baskeys.MultipoleModel = 1;
  const int pc = cm4.AtParFirst(i) + 10;
  for (int value : {0, 1}) {
    allkeys(value);
    setkeys();
    EXPECT_EQ(keys.Key(pc), value);      // Pc
    EXPECT_EQ(keys.Key(pc + 4), value);  // P00
    for (int k : {1, 2, 3, 5, 6, 7}) EXPECT_EQ(keys.Key(pc + k), 1) << k;
  }
  baskeys.MultipoleModel = 0;
}

TEST_F(SetKeys, FixedCommands) {
  struct Case {
    const char* command;
    int c1ai, c1xyz, c2xyz;
    float c1value;
  };
  for (const Case& c : {Case{"fixed value 0.25 ai[C1]", 0, 4, 4, 0.25f}, Case{"fixed xyz C*", 1, 1, 1, 1.f},
                        Case{"fixed all C2", 1, 4, 0, 1.f}, Case{"fixed x[C*] u*[C2]", 1, 3, 2, 1.f}}) {
    atoms({"C1", "C2"}, 1);
    sitetest::setops({sitetest::Op{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}}, {});
    symm.ICentro = 1;
    savephase();
    for (int i = 1; i <= 2; ++i) cm4.Beta(1, i) = 3.9478f;  // B of U = 0.05
    allkeys(1);
    readblock(std::string(c.command) + "\n");
    setkeys();
    ASSERT_EQ(units.ErrFlag, 0) << c.command;
    const int f1 = cm4.AtParFirst(1), f2 = cm4.AtParFirst(2);
    EXPECT_EQ(keys.Key(f1), c.c1ai) << c.command;
    EXPECT_EQ(freekeys(f1 + 1, 4), c.c1xyz) << c.command;
    EXPECT_EQ(freekeys(f2 + 1, 4), c.c2xyz) << c.command;
    EXPECT_FLOAT_EQ(cm4.Ai(1), c.c1value) << c.command;
    // The switch to U and back leaves the stored B as it was.
    EXPECT_NEAR(cm4.Beta(1, 2), 3.9478f, 1e-5f) << c.command;
  }
}

TEST_F(SetKeys, FixedValueNeedsTheAdpSwitch) {
  atoms({"C1"}, 1);
  sitetest::setops({sitetest::Op{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}}, {});
  symm.ICentro = 1;
  savephase();
  readblock("fixed value 0.25 ai[C1]\n");
  setkeyshooks.switchbetau = nullptr;
  messages();
  setkeys();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_TRUE(eqtest::shows(messages(), "\"em40switchbetau\" is not built yet"));
  EXPECT_EQ(cm4.Ai(1), 1.f);
  installem40services();
}

TEST_F(SetKeys, PolarListChoosesTheAnchor) {
  atoms({"C1", "C2"}, 2);
  const auto settings = sitetest::readsettings();
  sitetest::setops(sitetest::findsetting(settings, "P_2y")->ops, {});
  savephase();
  allkeys(1);
  readblock("fixed pol C2\n");
  setkeys();
  EXPECT_EQ(freekeys(cm4.AtParFirst(1) + 1, 3), 3);
  EXPECT_EQ(keys.Key(cm4.AtParFirst(2) + 2), 0);
  EXPECT_EQ(freekeys(cm4.AtParFirst(2) + 1, 3), 2);
  // No atom with a positive occupancy and no molecule: nothing can anchor the origin.
  cm4.Ai(1) = cm4.Ai(2) = 0.f;
  resetrefinelists();
  messages();
  setkeys();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_TRUE(eqtest::shows(messages(), "The origin cannot be properly fixed"));
}

TEST_F(SetKeys, MoleculePositions) {
  // TLS with S33 0; the translations only for a position without a point name; waves with every
  // ninth S term 0.
  atoms({}, 2, 4);
  const int P = modeltest::addmolecule("Mol", 1, 1, {modeltest::PosSpec{0, 0, 1}, modeltest::PosSpec{0, 0, 1}});
  molecp.NMolecLen = 1;
  molecp.NMolAt(1) = 0;
  molecp.PosAi(P) = molecp.PosAi(P + 1) = 1.f;
  molecp.PosRefAtom(P + 1) = tofield("C9", 8);
  molecp.PosPhason(P) = 0.1f;
  sitetest::setops({sitetest::Op{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0}}}, {}, 4);
  symm.ICentro = 1;
  savephase();
  allkeys(0);
  setkeys();
  ASSERT_EQ(units.ErrFlag, 0);
  for (int p = 0; p < 2; ++p) {
    const int f = molecp.PosParFirst(P + p);
    EXPECT_EQ(freekeys(f + 1, 3), 3);
    EXPECT_EQ(freekeys(f + 4, 3), p == 0 ? 3 : 0);
    EXPECT_EQ(freekeys(f + 7, 20), 20);
    EXPECT_EQ(keys.Key(f + 27), 0);
    // T and L waves (24 terms), S waves 18 terms with the two S33 ones 0.
    const int w = f + 28;
    EXPECT_EQ(freekeys(w, 24), 24);
    EXPECT_EQ(freekeys(w + 24, 18), 16);
    EXPECT_EQ(keys.Key(w + 24 + 8), 0);
    EXPECT_EQ(keys.Key(w + 24 + 17), 0);
    EXPECT_EQ(keys.Key(w + 42), p == 0 ? 1 : 0);  // phasonm by its value
  }
}

}  // namespace
