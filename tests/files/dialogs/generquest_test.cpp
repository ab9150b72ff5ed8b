// The reflection-generation dialog driven by scripted keys and presses: the list against cctbx,
// the thinning of the second pass, the kept choices and the symmetry after the call.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/model/cm4.h"
#include "crystal/const.h"
#include "crystal/scattering/reflindices.h"
#include "files/dialogs/generquest.h"
#include "files/m50/iom50.h"
#include "files/m50/m50calls.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/file.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/title.h"
#include "crystal/reflrecords_scratch.h"
#include "files/m50_scratch.h"
#include "toolkit/dialogs_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;

namespace {

using Hkl = std::vector<int>;

using refltest::parse;
using refltest::readlines;
using refltest::Record;

// Expected values worked out by cctbx. unique pairs a sin(theta)/lambda with a multiplicity and
// keeps the order of the file; full and absent are sets of h k l looked up by value.
struct Reference {
  std::vector<std::pair<double, int>> unique;
  std::set<Hkl> full, absent;
};

// Parsed on the first call and shared by the tests after that. A line reads "unique s m", "full h
// k l" or "absent h k l"; a line with another key is skipped. The space group test compares unique
// by index with a sorted list, so the file must give it in ascending sin(theta)/lambda.
const Reference& reference() {
  static Reference r = [] {
    Reference x;
    std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/generquest_cctbx.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string key;
      s >> key;
      if (key == "unique") {
        double v;
        int m;
        s >> v >> m;
        x.unique.emplace_back(v, m);
      } else if (key == "full" || key == "absent") {
        Hkl h(3);
        s >> h[0] >> h[1] >> h[2];
        (key == "full" ? x.full : x.absent).insert(h);
      }
    }
    return x;
  }();
  return r;
}

// Gives each test its own scratch folder as current directory, because the dialog reads and writes
// s.m50, s.l91 and s.gen by relative name. The model and the kept choices are global, so they are
// reset both before and after a test.
class GenerQuest : public DialogTest {
 protected:
  void SetUp() override {
    unitcloseall();
    resetmodel();
    DialogTest::SetUp();
    dir_ = scratch_.make("vorngenquest").string();
    ASSERT_FALSE(dir_.empty());
    // The old directory has to be noted before the change, as TearDown goes back to it.
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    // These hooks lead out of the .m50 code; with null pointers the tests run on the basic data
    // alone. TearDown calls resetm50calls() so that the nulls do not outlast the test.
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
  }
  void TearDown() override {
    unitcloseall();
    resetm50calls();
    // Leave the folder before removing it: some platforms refuse to delete the current directory
    // of a process.
    std::filesystem::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
    resetmodel();
  }
  static void resetmodel() {
    // The qualification is needed, since the unqualified name would call this function again
    // without end.
    m50test::resetmodel();
    resetcomsg();
    resetinfow();
    resetgenerquest();
  }
  // Call it once per test: copy_file throws if s.m50 is already there. The structure name is a
  // blank-padded field of 80 characters with its used length, 1, kept apart. The ASSERT at the end
  // leaves only this helper, not the calling test.
  void readbasic(const std::string& fixture) {
    std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/generquest/" + fixture, "s.m50");
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0) << console();
  }
  // Runs the dialog with the scripted events; the description goes to desc.txt.
  std::vector<std::string> run(int mode = 1) {
    // Key and box presses must be queued before this call, because generquest() takes the dialog
    // to its end before it returns. Mode 1 leaves its list in s.l91, the other mode in s.gen.
    unitopen(30, "desc.txt", UnitForm::Formatted, "replace");
    generquest(mode, 30);
    unitclose(30);
    desc_ = readlines("desc.txt");
    return readlines(mode == 1 ? "s.l91" : "s.gen");
  }
  // Uses the box places stored by an earlier dialog, so a run must have been made before the first
  // press; the tests do one that ends with Esc.
  static void pressbox(int i) { press(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i)); }
  // Limits given as sin(theta)/lambda through the kept choices.
  static void limits(float smin, float smax) {
    // Needs the wavelength, so readbasic() comes first. The limits are kept as theta in degrees
    // whatever unit is shown: with a wavelength of 1.54, smax 0.5 becomes asin(0.77), about 50.4
    // degrees. Clearing first makes the dialog open with these values and not with its 0 to 30
    // degrees.
    GenerQuestSettings& g = generquestsettings;
    const float l = atomy.Lambda(1);
    g.first = false;
    g.unit = 3;
    g.thmin = std::asin(smin * l) * kToDegF;
    g.thmax = std::asin(smax * l) * kToDegF;
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
  std::vector<std::string> desc_;
};

// Boxes of the first dialog by global number: unit 1..3, region 4..7, h k l 8..10,
// positive/negative 11, 12, zero layer 13, centring 14, extinctions 15.
constexpr int BoxL = 10, BoxZero = 13;

// Computes sin(theta)/lambda from the indices with the cell now loaded, independently of the value
// printed in the list. Missing indices are padded with zeros, so it takes three indices as well as
// four with a satellite index.
float sthl(const Hkl& h) {
  int ih[6] = {0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < h.size(); ++i) ih[i] = h[i];
  float x[3], s, sq;
  fromindsinthl(ih, x, s, sq, 1, 0);
  return s;
}

TEST_F(GenerQuest, SpaceGroupListAgreesWithCctbx) {
  readbasic("p21c.m50");
  ASSERT_EQ(symm.NSymm, 2);
  limits(0.f, 0.5f);
  key(KeyEnter);
  const std::vector<std::string> ls = run();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  ASSERT_FALSE(ls.empty());
  // The list is closed by this end mark; finding it last shows that the writing was completed.
  EXPECT_EQ(ls.back(), " 999");
  // Mode 1 keeps the order of the refinement list; compared by sin(theta)/lambda.
  std::vector<Record> got = parse(ls, 3);
  std::stable_sort(got.begin(), got.end(), [](const Record& a, const Record& b) { return a.s < b.s; });
  const Reference& ref = reference();
  ASSERT_EQ(got.size(), ref.unique.size());
  // Multiplicities are compared as counts per value, not by index: reflections with equal
  // sin(theta)/lambda may stand in a different order in the two lists.
  std::map<int, int> want, seen;
  double total = 0.;
  for (auto [s, m] : ref.unique) ++want[m];
  for (std::size_t i = 0; i < got.size(); ++i) {
    ++seen[static_cast<int>(got[i].mult)];
    total += got[i].mult;
    EXPECT_NEAR(got[i].s, ref.unique[i].first, 6e-5) << i;
  }
  EXPECT_EQ(seen, want);
  // A unique reflection stands for mult members of the sphere, in P21/c 4 for a general h k l and
  // 2 for h 0 l, so the sum must give the size of the full sphere.
  EXPECT_EQ(total, static_cast<double>(ref.full.size()));
  ASSERT_FALSE(desc_.empty());
  EXPECT_EQ(desc_[0], "# Name : P21/c test");
  EXPECT_EQ(desc_[1], "# Cell parameters :     5.2130    6.8710    7.3940    90.000   102.900    90.000");
  EXPECT_EQ(desc_[3], "# reflection generated according to space group");
  // The three blanks fit a count of three digits in a field six wide.
  EXPECT_EQ(desc_.back(), "# number of generated reflections :   " + std::to_string(got.size()));
}

TEST_F(GenerQuest, WithoutGraphicsTheListIsGeneratedWithTheShownChoices) {
  readbasic("p21c.m50");
  limits(0.f, 0.5f);
  baskeys.GraphicsOn = false;
  const std::vector<std::string> ls = run();
  // Switched back before the first ASSERT, which would leave the test at once and keep graphics
  // off for the tests that follow. No key is scripted here: the dialog has to end by itself.
  baskeys.GraphicsOn = true;
  ASSERT_EQ(units.ErrFlag, 0) << console();
  ASSERT_FALSE(ls.empty());
  EXPECT_EQ(ls.back(), " 999");
  EXPECT_EQ(parse(ls, 3).size(), reference().unique.size());
  EXPECT_EQ(desc_.back(), "# number of generated reflections :   " + std::to_string(reference().unique.size()));
  std::string out = console();
  EXPECT_NE(out.find(" Dialog: Ok\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("cancelled"), std::string::npos) << out;
}

TEST_F(GenerQuest, SecondPassThinsTheList) {
  readbasic("p21c.m50");
  const Reference& ref = reference();
  // First a run that only learns where the boxes are.
  key(KeyEsc);
  run();
  // Esc is reported through ErrFlag, and the places of the boxes are known from here on.
  ASSERT_EQ(units.ErrFlag, 1);
  struct Case {
    const char* name;
    float smin;
    int region;  // chosen by its hot key, 0 kept
    bool halfl;  // half sphere on l, negative, zero layer excluded
    const char* kept;  // the description line of the half sphere, or ""
  } cases[] = {
      {"smin 0.3", 0.3f, 0, false, ""},
      {"full sphere", 0.f, 'F', false, ""},
      {"half sphere l negative", 0.f, 'H', true, "# index \"l\" will be kept negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset has to come before limits(), which writes into the same kept choices.
    resetgenerquest();
    limits(c.smin, 0.5f);
    if (c.region) key(c.region, DllAlt);
    // Presses l as the index that is halved, then the negative side, then the zero layer box to
    // turn that layer off. The expected set below therefore has l < 0 and not l <= 0.
    if (c.halfl) {
      pressbox(BoxL);
      key('N', DllAlt);
      pressbox(BoxZero);
    }
    key(KeyEnter);
    const std::vector<std::string> ls = run();
    ASSERT_EQ(units.ErrFlag, 0) << console();
    ASSERT_FALSE(ls.empty());
    EXPECT_EQ(ls.back(), " 999");
    const std::vector<Record> got = parse(ls, 3);
    ASSERT_FALSE(got.empty());
    // The count is right-justified in six columns: 85 gets four blanks before it, 312 gets three.
    EXPECT_EQ(desc_.back(), "# number of generated reflections :" + std::string(6 - std::to_string(got.size()).size(), ' ') +
                                std::to_string(got.size()));
    // The full symmetry is back.
    EXPECT_EQ(symm.NSymm, 2);
    // The run works with reduced symmetry, so the half translation of the second operation must be
    // there again, not just the number of operations.
    EXPECT_FLOAT_EQ(symm.SymmTrans(2, 2, 1, 1), 0.5f);
    if (c.smin > 0.f) {
      std::size_t above = 0;
      // Adds 1 for a reference value at or above the limit and 0 for one below it.
      for (auto [s, m] : ref.unique) above += s >= c.smin;
      EXPECT_EQ(got.size(), above);
      // The small margin allows for the rounding of the printed value.
      for (const Record& r : got) EXPECT_GE(r.s, c.smin - 1e-4);
    } else if (c.region == 'F') {
      // Every reflection of the sphere once, none that cctbx marks absent.
      std::set<Hkl> s;
      for (const Record& r : got) {
        // In the full sphere equivalents are listed one by one, so nothing is merged into a higher
        // multiplicity.
        EXPECT_EQ(r.mult, 1.f);
        EXPECT_EQ(ref.absent.count(r.ih), 0u) << r.ih[0] << " " << r.ih[1] << " " << r.ih[2];
        s.insert(r.ih);
      }
      EXPECT_EQ(s, ref.full);
      EXPECT_NE(std::find(desc_.begin(), desc_.end(), "# reflection generated in full sphere"), desc_.end());
      EXPECT_NE(std::find(desc_.begin(), desc_.end(), "# Systematically absent reflection were skipped"),
                desc_.end());
    } else {
      std::set<Hkl> want;
      for (const Hkl& h : ref.full)
        if (h[2] < 0) want.insert(h);
      std::set<Hkl> s;
      for (const Record& r : got) s.insert(r.ih);
      EXPECT_EQ(s, want);
      EXPECT_NE(std::find(desc_.begin(), desc_.end(), c.kept), desc_.end());
    }
    // Events that a case left unread must not reach the dialog of the next one.
    dllscriptreset();
  }
}

TEST_F(GenerQuest, LowerSatelliteLimitDropsTheMainReflections) {
  readbasic("mod31.m50");
  ASSERT_EQ(modul.NDimI, 1);
  limits(0.f, 0.4f);
  // The limits apply to the size of the satellite index: 1 to 1 lets through m = 1 and m = -1 and
  // drops m = 0, which the loop below checks through abs().
  generquestsettings.satmin[0] = 1;
  generquestsettings.satmax[0] = 1;
  key(KeyEnter);
  const std::vector<std::string> ls = run();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(ls.back(), " 999");
  const std::vector<Record> got = parse(ls, 4);
  ASSERT_FALSE(got.empty());
  for (const Record& r : got) {
    EXPECT_EQ(std::abs(r.ih[3]), 1);
    EXPECT_NEAR(r.s, sthl(r.ih), 6e-5);
  }
  EXPECT_NE(std::find(desc_.begin(), desc_.end(), "# satellite index \"m\" runs from  1 to  1"), desc_.end());
  // Without the lower limit the main reflections are there too.
  generquestsettings.satmin[0] = 0;
  key(KeyEnter);
  const std::vector<Record> all = parse(run(), 4);
  int main = 0;
  for (const Record& r : all) main += r.ih[3] == 0;
  EXPECT_GT(main, 0);
  // Lowering the limit to 0 may add main reflections but must leave the number of satellites as it
  // was.
  EXPECT_EQ(all.size(), got.size() + main);
}

TEST_F(GenerQuest, KeptChoicesAndUnits) {
  readbasic("p21c.m50");
  // A reference to the live block, so the checks below see what the latest run has kept.
  const GenerQuestSettings& g = generquestsettings;
  // First call: theta 0 to 30, shown and kept as theta, space group, both flags.
  key(KeyEnter);
  const std::vector<Record> gen = parse(run(0), 3);
  ASSERT_EQ(units.ErrFlag, 0);
  ASSERT_FALSE(gen.empty());
  // Mode 0 writes its list in ascending sin(theta)/lambda, so it is checked without sorting,
  // unlike the mode 1 list.
  for (std::size_t i = 1; i < gen.size(); ++i) EXPECT_LE(gen[i - 1].s, gen[i].s);
  EXPECT_EQ(g.unit, 1);
  EXPECT_EQ(g.region, 4);
  EXPECT_TRUE(g.centring && g.extinctions);
  EXPECT_FLOAT_EQ(g.thmin, 0.f);
  EXPECT_FLOAT_EQ(g.thmax, 30.f);
  EXPECT_EQ(desc_[2], "# theta runs from    0.000 to   30.000");

  // theta to d and back leaves the limits as they were.
  key('D', DllAlt);
  key('T', DllAlt);
  key(KeyEnter);
  run();
  EXPECT_EQ(g.unit, 1);
  EXPECT_FLOAT_EQ(g.thmin, 0.f);
  EXPECT_FLOAT_EQ(g.thmax, 30.f);
  // Ok in d: From lambda/(2 sin 30) = lambda, To 1000 (above 100: no lower limit).
  key('D', DllAlt);
  key(KeyEnter);
  run();
  EXPECT_EQ(g.unit, 2);
  EXPECT_FLOAT_EQ(g.thmin, 0.f);
  // Compared loosely, because this limit has gone from theta to d and back.
  EXPECT_NEAR(g.thmax, 30.f, 2e-3f);
  // Point group with both flags is kept as space group, and shown so next time.
  key('P', DllAlt);
  key(KeyEnter);
  run();
  EXPECT_EQ(g.region, 4);
  EXPECT_EQ(desc_[3], "# reflection generated according to space group");
  // Enter alone confirms what the dialog shows, so this run fails the check if the point group had
  // been kept.
  key(KeyEnter);
  run();
  EXPECT_EQ(g.region, 4);
}

TEST_F(GenerQuest, SymmetryAfterEscAndNarrowedRuns) {
  readbasic("p21c.m50");
  // Taken before the first run, as the state that Esc and Ok alike must bring back.
  const int nsymm = symm.NSymm;
  const float t = symm.SymmTrans(2, 2, 1, 1);
  struct Case {
    int hot;  // region hot key, 0 none
    int end;
  } cases[] = {{'F', KeyEsc}, {'F', KeyEnter}, {'H', KeyEnter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hot);
    resetgenerquest();
    limits(0.f, 0.3f);
    key(c.hot, DllAlt);
    key(c.end);
    run();
    EXPECT_EQ(units.ErrFlag, c.end == KeyEsc ? 1 : 0);
    EXPECT_EQ(symm.NSymm, nsymm);
    EXPECT_EQ(symm.NSymmPhase(1), nsymm);
    EXPECT_FLOAT_EQ(symm.SymmTrans(2, 2, 1, 1), t);
    EXPECT_FALSE(unitopened(91));
    EXPECT_FALSE(unitopened(92));
    dllscriptreset();
  }
  // No temporary copy is left behind.
  for (const auto& e : std::filesystem::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().rfind("vgen", 0), std::string::npos) << e.path();
}

TEST_F(GenerQuest, CentringAndExtinctionBoxesOfTheFullSphere) {
  // C 1 2/c 1: with the extinctions off the centring box opens ticked and can be cleared.
  readbasic("c2c.m50");
  // The origin and the C centring vector.
  ASSERT_EQ(symm.NLattVec, 2);
  key(KeyEsc);
  run();
  constexpr int BoxCentring = 14, BoxExtinctions = 15;
  struct Case {
    const char* name;
    bool centring;
    const char* centringline;
    bool hkodd;  // h + k odd present
  } cases[] = {
      {"centring applied", true, "# The cell centering will be applied", false},
      {"centring cleared", false, "# The cell centering will not be applied", true},
  };
  const float smax = 0.35f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetgenerquest();
    limits(0.f, smax);
    key('F', DllAlt);
    // The order matters: the centring box can be used only once the extinctions are off, and it
    // then opens ticked.
    pressbox(BoxExtinctions);
    if (!c.centring) pressbox(BoxCentring);
    key(KeyEnter);
    const std::vector<std::string> ls = run();
    ASSERT_EQ(units.ErrFlag, 0) << console();
    EXPECT_EQ(ls.back(), " 999");
    EXPECT_FALSE(generquestsettings.extinctions);
    EXPECT_EQ(generquestsettings.centring, c.centring);
    EXPECT_EQ(generquestsettings.region, 1);
    EXPECT_NE(std::find(desc_.begin(), desc_.end(), c.centringline), desc_.end());
    EXPECT_NE(std::find(desc_.begin(), desc_.end(), "# Systematically absent reflection were generated"),
              desc_.end());
    // Every lattice point of the sphere once (h + k even only with the centring), the c-glide
    // absences h0l, l odd, among them.
    std::set<Hkl> want;
    // An index h reaches at most 2 a smax, here 0.7 a, so the range to 8 covers cell edges up to
    // about 12.8.
    for (int h = -8; h <= 8; ++h)
      for (int k = -8; k <= 8; ++k)
        for (int l = -8; l <= 8; ++l) {
          if (c.centring && (h + k) % 2 != 0) continue;
          const float s = sthl({h, k, l});
          // The lower bound leaves out 0 0 0.
          if (s > 1e-5f && s <= smax) want.insert({h, k, l});
        }
    std::set<Hkl> got;
    bool glide = false, odd = false;
    for (const Record& r : parse(ls, 3)) {
      EXPECT_EQ(r.mult, 1.f);
      got.insert(r.ih);
      // Both flags guard against a comparison that proves nothing: glide absences must occur in
      // both cases, and odd h + k, such as 1 0 0, only where the centring was cleared.
      glide = glide || (r.ih[1] == 0 && r.ih[2] % 2 != 0);
      odd = odd || (r.ih[0] + r.ih[1]) % 2 != 0;
    }
    EXPECT_EQ(got, want);
    EXPECT_TRUE(glide);
    EXPECT_EQ(odd, c.hkodd);
    EXPECT_EQ(symm.NLattVec, 2);
    dllscriptreset();
  }
}

}  // namespace
