// The critical-point program on NaCl of spherical ions read from its files (tests/data/contour/
// nacl, the populations in the "ffcore" and "ffval" records, the radial densities from the
// installed wave functions), with scripted keys: the bond search against the gradient zero that
// numpy finds in the same model (tools/ref/nacl_topology_numpy.py), the box search with its
// Morse sum, the map analysed again, and the kinds of search chosen in the pull-down.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/density/condefatfordencalc.h"
#include "contour/contour.h"
#include "contour/topology/topolc.h"
#include "contour/topology/tpcriticalpoints.h"
#include "contour/topology/tpintegration.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "editm50/editm50.h"
#include "files/reset/vornreset.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "runprogram.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/quest.h"
#include "contour/contour_scratch.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

constexpr float Cell = 5.6402f;

// The committed numpy values: distance of the bond point from Na (A), its x, rho there.
struct Reference {
  double d = 0, x = 0, rho = 0;
};
Reference reference() {
  std::ifstream in(fs::path(VORN_TEST_DATA) / "contour" / "nacl_ref.txt");
  Reference r;
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') std::istringstream(l) >> r.d >> r.x >> r.rho;
  return r;
}

// Shortest distance (A) from fractional x to the lattice F translates of site s.
double fromsite(const float* x, const double* s) {
  static const double f[4][3] = {{0, 0, 0}, {0, .5, .5}, {.5, 0, .5}, {.5, .5, 0}};
  double best = 1e9;
  for (const auto& c : f) {
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
      double d = x[i] - s[i] - c[i];
      d -= std::round(d);
      d2 += d * d;
    }
    best = std::min(best, std::sqrt(d2) * Cell);
  }
  return best;
}

// The points of one type, without the line of the statistics.
std::vector<std::string> cplines(const std::string& cp, const std::string& type) {
  std::vector<std::string> out;
  for (const std::string& l : contourtest::lines(cp))
    if (l.rfind(type, 0) == 0 && l.find(" number ") == std::string::npos) out.push_back(l);
  return out;
}

// Without the dates of the page headers.
std::string undated(const std::string& text) {
  std::string out;
  for (const std::string& l : contourtest::lines(text))
    if (l.find("Vorn2000") == std::string::npos) out += l + "\n";
  return out;
}

// The sections of the .z81 against the map that numpy computes on the grid of its header from
// the same model (tools/ref/nacl_z81_numpy.py, which read back a map of this search); the nuclei,
// where the gradient of a cusp has no value, are left out.
void expectmapasnumpy(const fs::path& map) {
  std::ifstream ref(fs::path(VORN_TEST_DATA) / "contour" / "nacl_z81_numpy.txt");
  std::string l;
  while (std::getline(ref, l) && !l.empty() && l[0] == '#') {
  }
  int n[3];
  float first[3], step[3];
  std::istringstream(l) >> n[0] >> n[1] >> n[2] >> first[0] >> first[1] >> first[2] >> step[0] >> step[1] >> step[2];
  std::vector<float> want;
  for (float v; ref >> v;) want.push_back(v);
  ASSERT_EQ(want.size(), static_cast<std::size_t>(n[0] * n[1] * n[2]));
  const std::string bytes = contourtest::readtext(map);
  auto word = [&](std::size_t i, auto& out) { std::memcpy(&out, bytes.data() + 4 * i, 4); };
  int head[8];
  for (int i = 0; i < 8; ++i) word(i, head[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(head[i], n[i]);
  for (int i = 0; i < 3; ++i) {
    float lo, dx;
    word(8 + 2 * i, lo);
    word(20 + i, dx);
    EXPECT_NEAR(lo, first[i], 1e-5f);
    EXPECT_NEAR(dx, step[i], 1e-5f);
  }
  const int words = std::max(n[0] * n[1], 36);
  ASSERT_GE(bytes.size(), 4u * words * (n[2] + 1));
  const double na[3] = {0, 0, 0}, cl[3] = {.5, .5, .5};
  int compared = 0;
  for (int k = 0; k < n[2]; ++k)
    for (int j = 0; j < n[1]; ++j)
      for (int i = 0; i < n[0]; ++i) {
        const float x[3] = {first[0] + i * step[0], first[1] + j * step[1], first[2] + k * step[2]};
        if (std::min(fromsite(x, na), fromsite(x, cl)) < 0.01) continue;
        float got;
        word(static_cast<std::size_t>(words * (k + 1) + j * n[0] + i), got);
        const float v = want[static_cast<std::size_t>((k * n[1] + j) * n[0] + i)];
        EXPECT_NEAR(got, v, 5e-3f * std::max(v, 1.f)) << i << " " << j << " " << k;
        ++compared;
      }
  EXPECT_GT(compared, n[0] * n[1] * n[2] / 2);
}

class NaClTopology : public DialogTest {
 protected:
  NaClTopology() : DialogTest(1400) {}
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_ / "work");
    unitcloseall();
    resettpcriticalpoints();
    resetcondefat();
    const fs::path from = fs::path(VORN_TEST_DATA) / "contour" / "nacl";
    fs::copy_file(from / "nacl.m40", "nacl.m40");
    fs::copy_file(from / "nacl.m50", "nacl.m50");
    installem50services();
    worksp.InstallDir = tofield((dir_ / "inst").string() + "/", 256);
    worksp.TmpDir = tofield((dir_ / "inst" / "tmp").string() + "/", 256);
    units.ErrFlag = 0;
    file.StructureName = tofield("nacl", 80);
    file.StructureNameLen = 4;
    vornreset();
    ASSERT_EQ(units.ErrFlag, 0) << console();
    resetcontour();
    resettopolc();
    console();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    unitcloseall();
    fs::current_path(old_);
    DialogTest::TearDown();
  }
  // Kind k of the pull-down, chosen from the first.
  static void choosekind(int k) {
    pressbutton("v");
    for (int i = 1; i < k; ++i) key(KeyDown);
    key(KeyEnter);
  }
  testrun::Scratch scratch_{"vornnacl", {"wavef.dat", "spgroup.dat"}};
  const fs::path dir_ = scratch_.top;
  fs::path old_;
};

}  // namespace

// The shell populations of both types come from the records of .m50: without them the radial
// tables, and so the density, would be zero.
TEST_F(NaClTopology, PopulationsComeFromTheBasicDataFile) {
  EXPECT_EQ(atomy.PopCore(1, 1, 1), 2.f);
  EXPECT_EQ(atomy.PopCore(3, 1, 1), 6.f);
  EXPECT_EQ(atomy.PopVal(4, 1, 1), 1.f);  // Na 3s
  EXPECT_EQ(atomy.PopVal(4, 2, 1), 2.f);  // Cl 3s
  EXPECT_EQ(atomy.PopVal(5, 2, 1), 5.f);  // Cl 3p
  EXPECT_EQ(cm4.A0(2), 10.f);
  EXPECT_EQ(cm4.Phason(2), 8.f);
}

TEST_F(NaClTopology, BondSearchFindsTheGradientZeroOfNumpy) {
  const Reference ref = reference();
  key('A', DllAlt);  // D(max) 3
  key(KeyEnd);
  for (int i = 0; i < 8; ++i) key(KeyBackspace);
  type("3");
  key(KeyEnter);
  key(KeyEnter);  // atoms
  key(KeyEnter);  // images
  tpcriticalpoints();
  const std::string out = console();
  EXPECT_EQ(units.ErrFlag, 0) << out;
  EXPECT_FLOAT_EQ(topolc.DMaxCP, 3.f);
  ASSERT_EQ(topolc.NCP, 1) << out;
  EXPECT_EQ(topolc.TypeCP(1), "(3,-1)");
  const double na[3] = {0, 0, 0}, cl[3] = {.5, .5, .5};
  EXPECT_NEAR(fromsite(&topolc.XCP(1, 1), na), ref.d, 1e-4);
  EXPECT_NEAR(fromsite(&topolc.XCP(1, 1), cl), Cell / 2 - ref.d, 1e-4);
  EXPECT_NEAR(topolc.RhoCP(1), ref.rho, 2e-4);
  const std::vector<std::string> bonds = cplines(contourtest::readtext("nacl.cp"), "(3,-1)");
  EXPECT_EQ(bonds.size(), 1u);
}

TEST_F(NaClTopology, BoxSearchGivesEveryKindOfPointAndIsTheSameAgain) {
  const std::string m40 = contourtest::readtext("nacl.m40");
  dllscriptcall([] {
    choosekind(3);
    key(KeyEnter);  // parameters
    key(KeyEnter);  // scope
    key(KeyEnter);  // atoms
    key(KeyEnter);  // images
  });
  tpcriticalpoints();
  std::string out = console();
  ASSERT_EQ(units.ErrFlag, 0) << out;
  const std::string cp = contourtest::readtext("nacl.cp");
  EXPECT_NE(cp.find("Checking summ :    0.000"), std::string::npos) << cp;
  const std::vector<std::string> maxima = cplines(cp, "(3,-3)");
  ASSERT_EQ(maxima.size(), 2u) << cp;
  for (const std::string& l : maxima) {
    float x[3];
    std::istringstream(l.substr(6)) >> x[0] >> x[1] >> x[2];
    const double na[3] = {0, 0, 0}, cl[3] = {.5, .5, .5};
    EXPECT_LT(std::min(fromsite(x, na), fromsite(x, cl)), 1e-3) << l;
  }
  // The Na-Cl bond point on the cell edge, and the Cl-Cl one in the middle of a face; a ring
  // point and the cage point complete the sum.
  EXPECT_NE(cp.find("(3,-1)    0.2055    0.0000    0.0000"), std::string::npos) << cp;
  EXPECT_EQ(cplines(cp, "(3,-1)").size(), 2u) << cp;
  EXPECT_EQ(cplines(cp, "(3, 1)").size(), 1u) << cp;
  EXPECT_EQ(cplines(cp, "(3, 3)").size(), 1u) << cp;
  EXPECT_EQ(contourtest::readtext("nacl.m40"), m40);
  ASSERT_GT(fs::file_size("nacl.z81"), 0u);
  const auto made = fs::last_write_time("nacl.z81");
  expectmapasnumpy("nacl.z81");

  // The map analysed again: the same listing apart from its dates, .m40 as it was.
  resettopolc();
  dllscriptcall([] {
    key(KeyEnter);  // parameters, kind 3 remembered
    key(KeyEnter);  // Yes, the previous map
  });
  tpcriticalpoints();
  out = console();
  ASSERT_EQ(units.ErrFlag, 0) << out;
  EXPECT_EQ(fs::last_write_time("nacl.z81"), made);  // no new map
  EXPECT_EQ(undated(contourtest::readtext("nacl.cp")), undated(cp));
  EXPECT_EQ(contourtest::readtext("nacl.m40"), m40);
}

// The line search from the dialog between two atoms gives the bond wording; Esc in the scope
// dialog and in the general-section dialog end the program without a listing.
TEST_F(NaClTopology, KindsTwoToFourFromThePullDown) {
  dllscriptcall([] {
    choosekind(2);
    key('1', DllAlt);
    type("Na1");
    key('2', DllAlt);
    type("Cl1#c2t0,-1,-1");
    key(KeyEnter);
    key(KeyEnter);  // atoms
    key(KeyEnter);  // images
  });
  tpcriticalpoints();
  std::string out = console();
  EXPECT_EQ(units.ErrFlag, 0) << out;
  EXPECT_NE(out.find("Search for CP along bond NA1-CL1"), std::string::npos) << out;
  EXPECT_NE(out.find("Critical point of type (3,-1) found at"), std::string::npos) << out;
  EXPECT_NE(out.find("which exceeds bond distance"), std::string::npos) << out;

  dllscriptcall([] {
    choosekind(3);
    key(KeyEnter);
    key(KeyEsc);  // scope
  });
  tpcriticalpoints();
  EXPECT_FALSE(fs::exists("nacl.cp"));
  EXPECT_FALSE(fs::exists("nacl.z81"));

  dllscriptcall([] {
    choosekind(4);
    key(KeyEnter);
    key(KeyEsc);  // general section
  });
  tpcriticalpoints();
  out = console();
  EXPECT_FALSE(fs::exists("nacl.cp"));
}

// The line search between typed coordinates, from Na on the cell edge to the Cl beyond: the line
// wording with "1st point" and "2nd point", the numbers against numpy's gradient zero; an atom
// and a coordinate triple also give the line wording.
TEST_F(NaClTopology, LineSearchBetweenTypedPoints) {
  const Reference ref = reference();
  dllscriptcall([] {
    choosekind(2);
    key('1', DllAlt);
    type("0 0 0");
    key('2', DllAlt);
    type("0.5 0 0");
    key(KeyEnter);
    key(KeyEnter);  // atoms
    key(KeyEnter);  // images
  });
  tpcriticalpoints();
  std::string out = console();
  EXPECT_EQ(units.ErrFlag, 0) << out;
  EXPECT_NE(out.find("Search for CP along the defined line"), std::string::npos) << out;
  EXPECT_EQ(out.find("bond distance"), std::string::npos) << out;
  // The five lines in their order; the numbers read back (a Newton step may leave -0.0000).
  const char* heads[5] = {"Critical point of type (3,-1) found at ", "Displaced ", "Making sum ", "Local density ",
                          "Eigenvalues of Hessian matrix "};
  std::string l[5];
  std::size_t at = 0;
  for (int i = 0; i < 5; ++i) {
    at = out.find(heads[i], at);
    ASSERT_NE(at, std::string::npos) << heads[i] << "\n" << out;
    l[i] = out.substr(at, out.find('\n', at) - at);
  }
  float x[3], d1, d2, sum, d12, by, rho;
  char n1[12] = {}, n2[12] = {};
  ASSERT_EQ(std::sscanf(l[0].c_str(), "Critical point of type (3,-1) found at %f %f %f", &x[0], &x[1], &x[2]), 3) << l[0];
  EXPECT_NEAR(x[0], ref.x, 1e-4);
  EXPECT_NEAR(x[1], 0., 1e-4);
  EXPECT_NEAR(x[2], 0., 1e-4);
  ASSERT_EQ(std::sscanf(l[1].c_str(), "Displaced %f from 1st %5s and %f from 2nd %5s", &d1, n1, &d2, n2), 4) << l[1];
  EXPECT_STREQ(n1, "point");
  EXPECT_STREQ(n2, "point");
  EXPECT_NEAR(d1, ref.d, 1e-4);
  EXPECT_NEAR(d2, Cell / 2 - ref.d, 1e-4);
  ASSERT_EQ(std::sscanf(l[2].c_str(), "Making sum %f which exceeds distance between points %f by %f", &sum, &d12, &by), 3)
      << l[2];
  EXPECT_NEAR(sum, Cell / 2, 1e-4);
  EXPECT_NEAR(d12, Cell / 2, 1e-4);
  EXPECT_NEAR(by, 0., 1e-4);
  ASSERT_EQ(std::sscanf(l[3].c_str(), "Local density %f", &rho), 1) << l[3];
  EXPECT_NEAR(rho, ref.rho, 0.005);

  // an atom and a triple: the line wording; typed coordinates are not remembered, so the
  // second text is blank again
  dllscriptcall([] {
    key('1', DllAlt);
    type("na1");
    key('2', DllAlt);
    type("0.5 0 0");
    key(KeyEnter);
    key(KeyEnter);
    key(KeyEnter);
  });
  tpcriticalpoints();
  out = console();
  EXPECT_NE(out.find("Search for CP along the defined line"), std::string::npos) << out;
  EXPECT_NE(out.find("from 1st point and"), std::string::npos) << out;
  EXPECT_NE(out.find("which exceeds distance between points"), std::string::npos) << out;
}

// A "fourier" block after the atom records of .m50: the box search in cell fractions takes its
// explicit limits, and the listing's page head carries the block's title line (the third line
// of every page head is the title of the command block read last).
TEST_F(NaClTopology, FourierBlockAfterTheAtoms) {
  {
    std::ofstream m50("nacl.m50", std::ios::app);
    m50 << "fourier\nbox of the search\n  xlim 0 0.5 0.1\n  ylim 0 0.5 0.1\n  zlim 0 0.25 0.05\nend\n";
  }
  units.ErrFlag = 0;
  vornreset();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  resetcontour();
  resettopolc();
  dllscriptcall([] {
    choosekind(3);
    key(KeyEnter);  // parameters
    key(KeyEnter);  // scope
    key(KeyEnter);  // atoms
    key(KeyEnter);  // images
  });
  tpcriticalpoints();
  const std::string out = console();
  ASSERT_EQ(units.ErrFlag, 0) << out;
  const std::string map = contourtest::readtext("nacl.z81");
  ASSERT_GE(map.size(), 36u * 4);
  int n[3];
  float lim[6];
  std::memcpy(n, map.data(), sizeof n);
  std::memcpy(lim, map.data() + 8 * 4, sizeof lim);
  EXPECT_EQ(n[0], 6);
  EXPECT_EQ(n[1], 6);
  EXPECT_EQ(n[2], 6);
  EXPECT_FLOAT_EQ(lim[1], 0.5f);
  EXPECT_FLOAT_EQ(lim[5], 0.25f);
  const std::vector<std::string> cp = contourtest::lines(contourtest::readtext("nacl.cp"));
  ASSERT_GE(cp.size(), 3u);
  EXPECT_EQ(cp[1].substr(12, 52), "NaCl of spherical ions for the topological analysis ") << cp[1];
  EXPECT_EQ(cp[2], std::string(12, ' ') + "box of the search") << cp[2];
}

namespace {

// A script step that waits, one event wait at a time, until the program is where "at" says;
// then it presses Escape (the Cancel of a progress window, the interrupt of the zero-flux
// search) and, when "answer" is set, answers the question that follows with that button. The
// pointer move it leaves ends each wait that is not yet the one.
bool (*cancelat)() = nullptr;
const char* answer = nullptr;
bool answered = false;
long waits = 0;
void cancelwhen() {
  static int flip = 0;
  if (!cancelat()) {
    if (++waits > 5000000) {
      ADD_FAILURE() << "the place to cancel was never reached";
      return;
    }
    // a move to another place each time: one to the same place is no event
    flip = 1 - flip;
    dllscriptpointer(1.f + static_cast<float>(flip), 1.f);
    dllscriptcall(cancelwhen);
    return;
  }
  key(KeyEsc);
  if (answer)
    dllscriptcall([] {
      answered = findbutton(answer) > 0;
      pressbutton(answer);
    });
}

}  // namespace

// Cancel in the progress window of the map: answered No the map is made and listed; answered
// Yes no listing is written and .m40 is as it was. Cancel in the peak loop, answered Yes: the
// listing ends with the interruption line, no points and no statistics.
TEST_F(NaClTopology, CancelInTheSearchInMap) {
  const std::string m40 = contourtest::readtext("nacl.m40");
  auto run = [](bool (*at)(), const char* yesno) {
    cancelat = at;
    answer = yesno;
    answered = false;
    waits = 0;
    dllscriptcall([] {
      choosekind(3);
      key(KeyEnter);  // parameters
      key(KeyEnter);  // scope
      key(KeyEnter);  // atoms
      key(KeyEnter);  // images
      dllscriptcall(cancelwhen);
    });
    units.ErrFlag = 0;
    resettopolc();
    tpcriticalpoints();
  };
  auto inmap = [] { return feflowchartquest() != 0 && !fs::exists("nacl.cp"); };
  run(inmap, "No");
  std::string out = console();
  EXPECT_EQ(units.ErrFlag, 0) << out;
  EXPECT_TRUE(answered);
  EXPECT_NE(contourtest::readtext("nacl.cp").find("Checking summ :    0.000"), std::string::npos);
  fs::remove("nacl.cp");
  fs::remove("nacl.z81");

  run(inmap, "Yes");
  out = console();
  EXPECT_TRUE(answered);
  EXPECT_NE(units.ErrFlag, 0) << out;
  EXPECT_FALSE(fs::exists("nacl.cp"));
  EXPECT_EQ(contourtest::readtext("nacl.m40"), m40);
  // The map cut short stays on disk and is offered again; taken, its missing records are a
  // reading error naming the file, and no listing is written.
  ASSERT_GT(fs::file_size("nacl.z81"), 0u);
  dllscriptcall([] {
    key(KeyEnter);  // parameters, kind 3 remembered
    key(KeyEnter);  // Yes, the previous map
  });
  units.ErrFlag = 0;
  resettopolc();
  tpcriticalpoints();
  out = console();
  EXPECT_NE(out.find("READING ERROR"), std::string::npos) << out;
  EXPECT_NE(out.find("nacl.z81"), std::string::npos) << out;
  EXPECT_NE(units.ErrFlag, 0);
  EXPECT_FALSE(fs::exists("nacl.cp"));
  EXPECT_EQ(contourtest::readtext("nacl.m40"), m40);
  fs::remove("nacl.z81");  // not offered again

  run([] { return feflowchartquest() != 0 && fs::exists("nacl.cp"); }, "Yes");
  out = console();
  EXPECT_TRUE(answered);
  const std::string cp = contourtest::readtext("nacl.cp");
  EXPECT_NE(cp.find("The search process has been interrupted"), std::string::npos) << cp;
  EXPECT_EQ(cp.find("(3,"), std::string::npos) << cp;
  EXPECT_EQ(cp.find("CP statistics"), std::string::npos) << cp;
  EXPECT_EQ(contourtest::readtext("nacl.m40"), m40);
  EXPECT_FALSE(fs::exists("nacl.s45"));
}

// Cancel in the progress window of Cl1's integration outside the beta sphere, and the
// interrupt of Cl1's zero-flux search: the program ends with the error flag, the listing closed
// with the finished Na1 in it and nothing of Cl1's results.
TEST_F(NaClTopology, CancelInTheBasinIntegration) {
  const struct {
    bool (*at)();
    const char* what;
  } cases[] = {
      {[] { return intprop.IAtInt == 2 && intprop.IPass == 1 && feflowchartquest() != 0; }, "progress"},
      {[] { return intprop.IAtInt == 2 && intprop.IPass == 1 && feflowchartquest() == 0; }, "zero-flux search"},
  };
  for (const auto& c : cases) {
    cancelat = c.at;
    answer = nullptr;
    waits = 0;
    dllscriptcall([] {
      key(KeyEnter);  // atoms
      key(KeyEnter);  // parameters
      dllscriptcall(cancelwhen);
    });
    units.ErrFlag = 0;
    tpintegration();
    const std::string out = console();
    EXPECT_NE(units.ErrFlag, 0) << c.what << "\n" << out;
    EXPECT_EQ(units.ListingActive, 0) << c.what;
    const std::string inb = contourtest::readtext("nacl.inb");
    const std::size_t cl = inb.find("Results of integration for atom : Cl1");
    ASSERT_NE(cl, std::string::npos) << c.what << "\n" << inb;
    EXPECT_NE(inb.find("Charge in electrons :"), std::string::npos) << c.what;
    EXPECT_EQ(inb.find("Charge in electrons :", cl), std::string::npos) << c.what << "\n" << inb;
    if (std::string(c.what) == "progress")
      EXPECT_NE(inb.find("Minimal ZFS distance :", cl), std::string::npos) << inb;
    else
      EXPECT_EQ(inb.find("Minimal ZFS distance :", cl), std::string::npos) << inb;
    fs::remove("nacl.inb");
  }
}

// The search on a general section, the plane z = 0 through Na and two Cl, 3 x 3 A around Na:
// the peaks of its inverse-gradient map, read in section coordinates and turned back into the
// cell, start the Newton searches; the Na-Cl bond point of numpy is found, and both ions are
// listed as maxima.
TEST_F(NaClTopology, SearchOnAGeneralSection) {
  const Reference ref = reference();
  const std::string m40 = contourtest::readtext("nacl.m40");
  dllscriptcall([] {
    choosekind(4);
    key(KeyEnter);  // parameters
    dllscriptcall([] {
      // the coordinate window right of each atom window
      const char* points[3][2] = {{"1st", "0 0 0"}, {"2nd", "0.5 0 0"}, {"3rd", "0 0.5 0"}};
      for (const auto& a : points) {
        const int e = findedw(a[0]) + 1;
        if (e > 1) click(edw.EdwXMin(e), edw.EdwXMax(e), edw.EdwYMin(e), edw.EdwYMax(e));
        key(KeyHome);
        for (int i = 0; i < 30; ++i) key(KeyDelete);
        type(a[1]);
        key(KeyTab);
      }
      const int e = findedw("%Scope of section");
      if (e > 0) click(edw.EdwXMin(e), edw.EdwXMax(e), edw.EdwYMin(e), edw.EdwYMax(e));
      key(KeyHome);
      for (int i = 0; i < 30; ++i) key(KeyDelete);
      type("3 3 0");
      key(KeyTab);
      key(KeyEnter);
      key(KeyEnter);  // atoms
      key(KeyEnter);  // images
    });
  });
  tpcriticalpoints();
  const std::string out = console();
  ASSERT_EQ(units.ErrFlag, 0) << out;
  const std::string cp = contourtest::readtext("nacl.cp");
  const double na[3] = {0, 0, 0}, cl[3] = {.5, .5, .5};
  int bond = 0;
  for (const std::string& l : cplines(cp, "(3,-1)")) {
    float x[3];
    std::istringstream(l.substr(6)) >> x[0] >> x[1] >> x[2];
    // the listing's four decimals hold the place to 3e-4 A
    if (std::fabs(fromsite(x, na) - ref.d) < 3e-4 && std::fabs(fromsite(x, cl) - (Cell / 2 - ref.d)) < 3e-4) ++bond;
  }
  EXPECT_EQ(bond, 1) << cp << out;
  const std::vector<std::string> maxima = cplines(cp, "(3,-3)");
  EXPECT_EQ(maxima.size(), 2u) << cp;
  EXPECT_EQ(contourtest::readtext("nacl.m40"), m40);
}
