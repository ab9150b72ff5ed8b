// The KUMA tools: the visiting order against the plain chain, the cooler list's passes, and
// the tool on scripted events over a small orthorhombic structure with and without a
// modulation vector (A and delta theta against tools/ref/km4.py), the append, the refused
// runs and the file question.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "datred/goniometer/kumaangles.h"
#include "datred/goniometer/kumaconst.h"
#include "datred/goniometer/kumarotations.h"
#include "diffractometer/checkproblems.h"
#include "diffractometer/installdiffractometer.h"
#include "diffractometer/kuma.h"
#include "diffractometer/kumachain.h"
#include "crystal/scattering/reflindices.h"
#include "files/dialogs/generquest.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/m50/m50calls.h"
#include "files/reflfiles/ormat.h"
#include "files/reset/resetstructureblocks.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/konst.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/products.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;

namespace {

namespace fs = std::filesystem;

TEST(KumaChain, TreeSearchEqualsThePlainChain) {
  std::mt19937 gen(2000);
  for (int list = 0; list < 2000; list++) {
    // Small coordinate ranges make many equal distances.
    const int n = 1 + static_cast<int>(gen() % 80), span = 1 + static_cast<int>(gen() % (list % 3 == 0 ? 3 : 50000));
    std::uniform_int_distribution<int> c(-span, span);
    std::vector<KumaPosition> pos(static_cast<std::size_t>(n));
    for (KumaPosition& p : pos) p = {c(gen), c(gen), c(gen), list % 5 == 0 ? 0 : c(gen)};
    ASSERT_EQ(kumachain(pos), kumachainnaive(pos)) << list;
  }
  // From the first: 5 and -5 are equally near, the later one wins; then the nearer of the rest.
  const std::vector<KumaPosition> pos = {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 5, 0, 0}, {0, 0, -5, 3}};
  EXPECT_EQ(kumachain(pos), (std::vector<int>{0, 3, 2, 1}));
  EXPECT_TRUE(kumachain({}).empty());
}

TEST(KumaChain, CoolerListPasses) {
  EXPECT_EQ(kumakey(69.99996f), 700000);
  EXPECT_EQ(kumakey(69.99994f), 699999);
  const std::vector<int> keys = {699999, kumakey(69.99996f), -700000, 100, 800000};
  EXPECT_EQ(kumapassorder(keys), (std::vector<int>{1, 2, 4, 0, 3}));
}

struct Reference {
  double a, dtheta;
};

// A and delta theta by (h, k, l, m) from tools/ref/km4.py.
std::map<std::tuple<int, int, int, int>, Reference> reference() {
  std::map<std::tuple<int, int, int, int>, Reference> r;
  std::ifstream f(std::string(VORN_TEST_DATA) + "/ref/km4_kuma.txt");
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int h, k, l, m;
    Reference x;
    s >> h >> k >> l >> m >> x.a >> x.dtheta;
    r[{h, k, l, m}] = x;
  }
  return r;
}

std::vector<std::string> lines(const std::string& name) {
  std::vector<std::string> v;
  std::ifstream f(name);
  std::string l;
  while (std::getline(f, l)) v.push_back(l);
  return v;
}

std::string bytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The records after the comment lines, as numbers of 10 columns each.
std::vector<std::vector<double>> records(const std::vector<std::string>& ls, std::size_t from = 0) {
  std::vector<std::vector<double>> v;
  for (std::size_t i = from; i < ls.size(); i++) {
    if (!ls[i].empty() && ls[i][0] == '#') continue;
    std::vector<double> r;
    for (std::size_t c = 0; c + 10 <= ls[i].size(); c += 10) r.push_back(std::stod(ls[i].substr(c, 10)));
    EXPECT_EQ(ls[i].size() % 10, 0u) << ls[i];
    v.push_back(r);
  }
  return v;
}

class KumaTool : public DialogTest {
 protected:
  void SetUp() override {
    unitcloseall();
    resetstructureblocks();
    resetgenerquest();
    resetkuma();
    resetkumaconst();
    resetormat();
    DialogTest::SetUp();
    dir_ = scratch_.make("vornkuma").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    consolesetinput("");
  }
  void TearDown() override {
    unitcloseall();
    consoleclearinput();
    resetm50calls();
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
    resetstructureblocks();
    resetgenerquest();
    resetkumaconst();
    resetormat();
  }
  // The structure "s" from the fixture pair name.m50 and name.m94.
  void structure(const std::string& name, bool m94 = true) {
    const fs::path d = fs::path(VORN_TEST_DATA) / "diffractometer" / "kuma";
    fs::copy_file(d / (name + ".m50"), "s.m50");
    if (m94) fs::copy_file(d / (name + ".m94"), "s.m94");
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    units.ExistM(6) = m94 ? 1 : 0;
    GenerQuestSettings& g = generquestsettings;
    g.first = false;
    g.unit = 1;
    g.thmin = 0.f;
    g.thmax = 12.f;
    g.satmax[0] = 1;
  }
  // The menu item (1..5), then Enter at the file question.
  static void choose(int item) {
    for (int i = 1; i < item; i++) key(KeyDown);
    key(KeyEnter);
  }
  // The item on the default file name and the preset generation; the console's text.
  std::string runitem(int item) {
    choose(item);
    key(KeyEnter);
    key(KeyEnter);
    kuma();
    return console();
  }
  // The integer indices of the generated list.
  static std::vector<std::vector<int>> generated(int n) {
    std::vector<std::vector<int>> v;
    for (const std::string& l : lines("s.gen")) {
      if (l == " 999" || std::stoi(l.substr(0, 4)) > 900) break;
      std::vector<int> ih;
      for (int i = 0; i < n; i++) ih.push_back(std::stoi(l.substr(4 * i, 4)));
      v.push_back(ih);
    }
    return v;
  }
  // A written setting is found again free of problems at its azimuth.
  static void passesagain(const std::vector<double>& r) {
    const float h[3] = {static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2])};
    float ang[4], m[9];
    int ierr = 0;
    anglesfromhkl(h, 0.f, ang, m, ierr);
    anglesfromrotation(ang, m, static_cast<float>(r[3] * kPi / 180.0), ierr);
    ASSERT_EQ(ierr, 0) << r[0] << " " << r[1] << " " << r[2];
    int ist[4], code = -1;
    checkproblems(ang, ist, code);
    EXPECT_EQ(code, 0) << r[0] << " " << r[1] << " " << r[2];
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
};

TEST_F(KumaTool, InstallFillsTheSlot) {
  resetcomponentslots();
  installdiffractometer();
  EXPECT_EQ(componentslots.kuma, &kuma);
  resetcomponentslots();
}

TEST_F(KumaTool, PsiZeroWritesTheIndicesOfTheList) {
  structure("mod", false);
  const std::string out = runitem(1);
  ASSERT_EQ(units.ErrFlag, 0) << out;
  const std::vector<std::string> ls = lines("km4.hkl");
  ASSERT_FALSE(ls.empty());
  EXPECT_EQ(ls[0], "# Name : km4 test");
  const auto recs = records(ls);
  const auto gen = generated(4);
  ASSERT_FALSE(gen.empty());
  ASSERT_EQ(recs.size(), gen.size());
  int satellites = 0;
  for (std::size_t i = 0; i < gen.size(); i++) {
    ASSERT_EQ(recs[i].size(), 3u);
    EXPECT_NEAR(recs[i][0], gen[i][0], 1e-9);
    EXPECT_NEAR(recs[i][1], gen[i][1], 1e-9);
    EXPECT_NEAR(recs[i][2], gen[i][2] + 0.3127 * gen[i][3], 5e-5);
    satellites += gen[i][3] != 0;
  }
  EXPECT_GT(satellites, 0);
  // Comment lines first, then the records.
  std::size_t firstrecord = 0;
  while (ls[firstrecord][0] == '#') firstrecord++;
  for (std::size_t i = firstrecord; i < ls.size(); i++) EXPECT_NE(ls[i][0], '#');
  char count[64];
  std::snprintf(count, sizeof count, "%5zu reflections were generated", gen.size());
  EXPECT_NE(out.find(" INFORMATION\n " + std::string(count)), std::string::npos) << out;
  EXPECT_FALSE(fs::exists("s.l99"));
}

TEST_F(KumaTool, OptimalWithoutModulationHasNoNeighbour) {
  structure("plain");
  const std::string out = runitem(2);
  ASSERT_EQ(units.ErrFlag, 0) << out;
  const auto recs = records(lines("km4.hkl"));
  ASSERT_GT(recs.size(), 20u);
  for (const auto& r : recs) {
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[4], 0.0);
    EXPECT_EQ(r[5], 180.0);
    passesagain(r);
  }
}

TEST_F(KumaTool, OptimalWithAVectorAgreesWithTheReference) {
  structure("mod");
  const std::string out = runitem(2);
  ASSERT_EQ(units.ErrFlag, 0) << out;
  const auto ref = reference();
  const auto recs = records(lines("km4.hkl"));
  const auto gen = generated(4);
  // Every reflection is written once, or dropped with one warning.
  std::size_t warnings = 0;
  for (std::size_t p = out.find("cannot be optimized"); p != std::string::npos; p = out.find("cannot be optimized", p + 1))
    warnings++;
  EXPECT_EQ(recs.size() + warnings, gen.size());
  ASSERT_GT(recs.size(), 20u);
  std::map<std::tuple<int, int, int, int>, int> seen;
  for (const auto& r : recs) {
    ASSERT_EQ(r.size(), 6u);
    // l = l0 + 0.3127 m with |m| <= 1: find the integer l0.
    int mm = 0, l0 = 0;
    for (mm = -1; mm <= 1; mm++) {
      const double l = r[2] - 0.3127 * mm;
      if (std::fabs(l - std::round(l)) < 1e-4) {
        l0 = static_cast<int>(std::lround(l));
        break;
      }
    }
    ASSERT_LE(mm, 1) << r[2];
    const auto key = std::make_tuple(static_cast<int>(std::lround(r[0])), static_cast<int>(std::lround(r[1])), l0, mm);
    ASSERT_TRUE(ref.count(key)) << r[0] << " " << r[1] << " " << r[2];
    seen[key]++;
    EXPECT_NEAR(r[5], ref.at(key).a, 1e-3) << r[0] << " " << r[1] << " " << r[2];
    EXPECT_NEAR(r[4], ref.at(key).dtheta, 1e-3) << r[0] << " " << r[1] << " " << r[2];
    passesagain(r);
  }
  for (const auto& [k, n] : seen) EXPECT_EQ(n, 1);
}

TEST_F(KumaTool, CoolerListKeepsThePhiAxisAway) {
  structure("plain");
  const std::string out = runitem(3);
  ASSERT_EQ(units.ErrFlag, 0) << out;
  const auto recs = records(lines("km4.hkl"));
  ASSERT_GT(recs.size(), 20u);
  bool second = false;
  int first = 0;
  for (const auto& r : recs) {
    ASSERT_EQ(r.size(), 5u);
    first += r[4] >= 70.0;
    if (r[4] < 70.0) second = true;
    else EXPECT_FALSE(second) << "a first-pass reflection after the second pass began";
    passesagain(r);
    // The angle written is the one of the setting at that azimuth.
    const float h[3] = {static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2])};
    float ang[4], m[9], rot[9];
    int ierr = 0;
    anglesfromhkl(h, 0.f, ang, m, ierr);
    anglesfromrotation(ang, m, static_cast<float>(r[3] * kPi / 180.0), ierr);
    setrotkuma(ang[0] - ang[1], ang[2], ang[3], rot);
    const double a = std::acos(0.5 * rot[6] + 0.866025 * rot[8]) * 180.0 / kPi;
    EXPECT_NEAR(r[4], a, 2e-3);
  }
  EXPECT_GT(first, 0);
}

TEST_F(KumaTool, AppendKeepsTheOldLinesCut) {
  structure("mod", false);
  const std::string longline(100, 'x');
  {
    std::ofstream f("km4.hkl");
    f << "old line with blanks   \n" << longline << "\n   \n";
  }
  choose(1);
  key(KeyEnter);
  key('A', DllAlt);
  key(KeyEnter);
  kuma();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  const std::vector<std::string> ls = lines("km4.hkl");
  ASSERT_GT(ls.size(), 4u);
  EXPECT_EQ(ls[0], "old line with blanks");
  EXPECT_EQ(ls[1], std::string(80, 'x'));
  EXPECT_EQ(ls[2], "");
  EXPECT_EQ(ls[3], "# Name : km4 test");
  EXPECT_EQ(records(ls, 3).size(), generated(4).size());
  EXPECT_FALSE(fs::exists("s.l99"));
}

TEST_F(KumaTool, RefusedRunsLeaveTheFileAlone) {
  const std::string old = "keep me  \nas I am\n";
  struct Case {
    const char* name;
    int item;
    bool m94;
    bool esc;  // Esc in the generation dialog
    const char* message;
  } cases[] = {
      {"m94 missing", 2, false, false, "m94 not present"},
      {"m94 missing, cooler", 3, false, false, "m94 not present"},
      {"generation cancelled", 1, false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"s.m50", "s.m94", "s.gen"}) fs::remove(f);
    structure("mod", c.m94);
    { std::ofstream("km4.hkl", std::ios::binary) << old; }
    choose(c.item);
    key(KeyEnter);
    key('R', DllAlt);
    key(c.esc ? KeyEsc : KeyEnter);
    kuma();
    const std::string out = console();
    if (c.message) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_EQ(bytes("km4.hkl"), old);
    EXPECT_FALSE(fs::exists("s.l99"));
    dllscriptreset();
  }
  // Without .m50 the first item is refused.
  fs::remove("s.m50");
  units.ExistM(3) = 0;
  choose(1);
  kuma();
  EXPECT_NE(console().find("m50 not present"), std::string::npos);
  EXPECT_EQ(bytes("km4.hkl"), old);
}

// With chromium radiation the reflections whose detector position (after the dispersion shift)
// lies beyond 2theta = 165 degrees are dropped with one warning each; both searching items.
TEST_F(KumaTool, UnreachableReflectionsAreDropped) {
  for (const int item : {2, 3}) {
    SCOPED_TRACE(item);
    for (const char* f : {"s.m50", "s.m94", "s.gen", "km4.hkl"}) fs::remove(f);
    structure("long");
    generquestsettings.thmin = 79.f;
    generquestsettings.thmax = 86.f;
    const std::string out = runitem(item);
    ASSERT_EQ(units.ErrFlag, 0) << out;
    const auto gen = generated(3);
    std::size_t beyond = 0;
    for (const auto& ih : gen) {
      const double s = 2.291 / 2 * std::sqrt(ih[0] * ih[0] / 25.0 + ih[1] * ih[1] / 36.0 + ih[2] * ih[2] / 49.0);
      const bool out2theta = 1.00201 * s >= 1.0 || 2 * std::asin(1.00201 * s) * 180 / kPi > 165.0;
      if (out2theta) {
        beyond++;
        const std::string w = " WARNING\n Reflection : " + std::to_string(ih[0]) + " " + std::to_string(ih[1]) + " " +
                              std::to_string(ih[2]) + " cannot be optimized\n";
        EXPECT_NE(out.find(w), std::string::npos) << w << out;
      }
    }
    EXPECT_GT(beyond, 0u);
    const auto recs = records(lines("km4.hkl"));
    EXPECT_GT(recs.size(), 0u);
    EXPECT_EQ(recs.size() + beyond, gen.size());
    char count[64];
    std::snprintf(count, sizeof count, "%5zu reflections were generated", recs.size());
    EXPECT_NE(out.find(count), std::string::npos) << out;
    dllscriptreset();
  }
}

// The search itself: a free reference setting keeps the start azimuth, at which the neighbour
// lies in the plane of the detector circle; no azimuth frees a position outside the limits.
TEST_F(KumaTool, AzimuthSearch) {
  structure("mod");
  iom94(0);
  iom50(0, 0);
  ASSERT_EQ(units.ErrFlag, 0) << console();
  kumainit();
  const int ih[6] = {1, 2, 1, 0, 0, 0};
  float h[3];
  indrealfromind(ih, h, 1);
  KumaChoice c;
  ASSERT_TRUE(kumachoose(2, ih, h, c));
  float ang[4], r[9], s1[9], g[9], x2[3], y[3];
  int ierr = 0;
  anglesfromhkl(h, 0.f, ang, r, ierr);
  anglesfromrotation(ang, r, c.psi, ierr);
  ASSERT_EQ(ierr, 0);
  storematrix(s1, ang[3], 1);
  multm(r, s1, g, 3, 3, 3);
  const float v[3] = {h[0], h[1], h[2] + 0.3127f};
  multm(ormat.UB.data(), v, x2, 3, 3, 1);
  multm(g, x2, y, 3, 3, 1);
  EXPECT_NEAR(y[2], 0.f, 2e-3f * std::sqrt(x2[0] * x2[0] + x2[1] * x2[1] + x2[2] * x2[2]));
  int ist[4], code = -1;
  checkproblems(ang, ist, code);
  EXPECT_EQ(code, 0);
  for (int i = 0; i < 4; i++) EXPECT_EQ(ist[i], c.ist[i]) << i;
  // No omega position is inside the limits.
  kumaconst.HighLimit(1) = kumaconst.LowLimit(1) - 1;
  EXPECT_FALSE(kumachoose(2, ih, h, c));
  EXPECT_FALSE(kumachoose(3, ih, h, c));
}

TEST_F(KumaTool, CellRefinementReturnsToTheMenu) {
  structure("mod", false);
  choose(5);
  key(KeyEsc);  // the peak table's file manager
  choose(1);
  key(KeyEnter);
  key(KeyEnter);
  kuma();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(records(lines("km4.hkl")).size(), generated(4).size());
  // The indexing ends the tools.
  fs::remove("km4.hkl");
  dllscriptreset();
  choose(4);
  key(KeyEsc);
  choose(1);
  key(KeyEnter);
  key(KeyEnter);
  kuma();
  EXPECT_FALSE(fs::exists("km4.hkl"));
  dllscriptreset();
}

// A list longer than the work lists stops with the limit named; the old file stays.
TEST_F(KumaTool, TooManyReflectionsLeaveTheFileAlone) {
  {
    std::ofstream f("s.m50");
    f << "title big cell\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 50 50 50 90 90 90\n"
         "spgroup P1 1 1\nlattice P\nsymmetry x y z\nunitsnumb 1\nend\n";
  }
  file.StructureName = "s" + std::string(79, ' ');
  file.StructureNameLen = 1;
  units.ExistM(3) = 1;
  GenerQuestSettings& g = generquestsettings;
  g.first = false;
  g.unit = 3;  // sin(theta)/lambda up to 0.45: 4/3 pi (2 0.45)^3 125000 = 381700 reflections
  g.thmin = 0.f;
  g.thmax = std::asin(0.45f * 0.71073f) * 180.f / kPiF;
  g.region = 1;
  const std::string old = "old list\n";
  { std::ofstream("km4.hkl", std::ios::binary) << old; }
  // Without graphics, so that no progress window polls the (empty) event script; the menu
  // takes its first item.
  baskeys.GraphicsOn = false;
  batchcommandstart("Tools->Specialities->KUMA procedures");
  for (const char* r : {"Ok", "Rewrite", "Ok"}) batchaddrecord(r);
  kuma();
  baskeys.GraphicsOn = true;
  resetbatchrecords();
  const std::string out = console();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("more than 275000 reflections were accepted"), std::string::npos) << out.substr(0, 3000);
  EXPECT_EQ(bytes("km4.hkl"), old);
  EXPECT_FALSE(fs::exists("s.l99"));
  // The generated list itself was longer.
  EXPECT_GT(generated(3).size(), 275000u);
}

TEST_F(KumaTool, CancelAsksForTheFileAgain) {
  structure("mod", false);
  { std::ofstream("km4.hkl") << "to be replaced\n"; }
  choose(1);
  key(KeyEnter);
  key('C', DllAlt);  // back to the file question
  key(KeyEnter);
  key('R', DllAlt);
  key(KeyEnter);
  kuma();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  const std::vector<std::string> ls = lines("km4.hkl");
  ASSERT_FALSE(ls.empty());
  EXPECT_EQ(ls[0], "# Name : km4 test");
  // Esc at the file question ends the tools and writes nothing.
  fs::remove("km4.hkl");
  choose(1);
  key(KeyEsc);
  kuma();
  EXPECT_FALSE(fs::exists("km4.hkl"));
}

}  // namespace
