// Reflection generation: the independent set and multiplicities against cctbx, the orders of
// the modes, the record layouts, several phases and the commensurate path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/const.h"
#include "crystal/scattering/generref.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/metrics/setmet.h"
#include "files/m50/iom50.h"
#include "files/m50/m50calls.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/files/openfile.h"
#include "crystal/sgtable.h"
#include "crystal/reflrecords_scratch.h"
#include "crystal/symmsetup.h"
#include "toolkit/dialogs_scratch.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

using Hkl = std::vector<int>;

using refltest::parse;
using refltest::readlines;
using refltest::Record;

// Checks generated reflection lists against a cctbx reference file and against brute-force counts
// of lattice points. A test sets up symmetry and cell, by hand or by reading a basic-data file,
// runs the generation into unit 91 and parses the text written there. Nearly everything passes
// through global blocks, so each fixture resets them before and after a test, and the phase has to
// be saved once its data are complete. The last fixtures answer the questions of the progress
// window from scripted events.
struct RefBlock {
  int setting = 0;
  std::string hall;
  // Nonzero when h and -h count as one reflection in this block, which also decides whether orbit
  // adds the mates.
  int friedel = 0;
  float cell[6] = {};
  float sthlmax = 0.f;
  // The number that the multiplicities of all generated reflections of the block must add up to.
  int p1 = 0;
  std::map<Hkl, int> refl;  // cctbx's asymmetric unit with multiplicities
};

// The file is parsed once, on the first call, and later callers share the result. A file that
// cannot be opened gives an empty list, which the size check of the cctbx test catches.
const std::vector<RefBlock>& refblocks() {
  static std::vector<RefBlock> blocks = [] {
    std::vector<RefBlock> v;
    std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/generref_cctbx.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string key;
      s >> key;
      // A group line opens a block and the other keys fill the latest one, so it has to come
      // first. Lines with other keys are skipped.
      if (key == "group") {
        v.emplace_back();
        std::string fr;
        // The Hall symbol is read as a single word, which is why it is looked up as P_2 with an
        // underscore. The word before the Friedel number is read only to step over it.
        s >> v.back().setting >> v.back().hall >> fr >> v.back().friedel;
      } else if (key == "cell") {
        for (float& c : v.back().cell) s >> c;
      } else if (key == "sthlmax") {
        s >> v.back().sthlmax;
      } else if (key == "p1") {
        s >> v.back().p1;
      } else if (key == "refl") {
        Hkl h(3);
        int m;
        s >> h[0] >> h[1] >> h[2] >> m;
        v.back().refl[h] = m;
      }
    }
    return v;
  }();
  return blocks;
}

// Kept outside the fixtures because those built on DialogTest need the same reset and do not
// derive from GenerRef.
struct GenerRefModel {
  static void reset() {
    resetunits();
    resetbaskeys();
    resetfile();
    resetmetrics();
    resetmodul();
    resetsymm();
    resetcomp();
    resetcommen();
    resettwin();
    resetscal();
    resetcomsg();
    resetwaves();
    resetcm4();
    resetformc();
    resetinfow();
  }
};

class GenerRef : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vorngenref").string();
    ASSERT_FALSE(dir_.empty());
    old_ = std::filesystem::current_path();
    // The tests open their files by bare names such as out.l91 and s.m50, so the working directory
    // has to be the scratch folder.
    std::filesystem::current_path(dir_);
    unitcloseall();
    resetmodel();
    consolesetinput("");
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    // Units are closed before their folder goes, and the old working directory is restored before
    // the folder is removed.
    unitcloseall();
    resetm50calls();
    resetmodel();
    std::filesystem::current_path(old_);
    scratch_.remove();
  }
  static void resetmodel() { GenerRefModel::reset(); }
  // Phase 1 of an ordinary structure with the group loaded by the caller and this cell.
  static void usecell(const float* cell) {
    metrics.NPhase = 1;
    metrics.KPhase = 1;
    metrics.KPhaseBasic = 1;
    comp.NComp = 1;
    for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = cell[i - 1];
    // Both matrices become the unit matrix of order NDim, stored as one run of numbers. With NDim
    // = 4 the ones stand at 1, 6, 11 and 16.
    for (int j = 1; j <= modul.NDim * modul.NDim; ++j) comp.WMat(j, 1, 1) = comp.WMatInv(j, 1, 1) = 0.f;
    for (int j = 1; j <= modul.NDim; ++j)
      comp.WMat((j - 1) * modul.NDim + j, 1, 1) = comp.WMatInv((j - 1) * modul.NDim + j, 1, 1) = 1.f;
    setmet(0);
    ASSERT_EQ(units.ErrFlag, 0);
    // Saved last, so that the phase can be restored with the cell and what setmet made of it. A
    // test that changes phase data afterwards has to save again.
    savephase();
  }
  // Runs the generation into out.l91 and returns its lines.
  std::vector<std::string> generate(float sthlmax, bool friedel, int mode, std::vector<int> maxsat = {}) {
    // Callers give only the leading limits, those of phase 1. The rest become 0, which allows no
    // satellites.
    maxsat.resize(3 * MaxPhase, 0);
    openfile(91, "out.l91", "formatted", "unknown");
    EXPECT_EQ(units.ErrFlag, 0);
    generref("Generation of reflections", sthlmax, maxsat.data(), friedel, mode);
    // The unit is closed before the file is read back, so that buffered records are in it.
    unitclose(91);
    return readlines("out.l91");
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
};

// Gives null for an index that is not in the table, so callers assert the result before using it.
const RefSetting* setting(int index) {
  for (const RefSetting& s : sgtable())
    if (s.index == index) return &s;
  return nullptr;
}

// h x R for every operation of the setting (rows of R by rows), and the Friedel mates.
std::set<Hkl> orbit(const Hkl& h, const RefSetting& s, bool friedel) {
  // A set, because several operations can send a special reflection to the same indices, and each
  // member must be looked up only once.
  std::set<Hkl> o;
  for (const RefOp& op : s.ops) {
    Hkl e(3, 0);
    // Only the rotation part acts on the indices. With rows (0 -1 0), (1 0 0), (0 0 1), the
    // reflection 1 2 3 becomes 2 -1 3.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) e[j] += h[i] * op.rot[i * 3 + j];
    o.insert(e);
    if (friedel) o.insert({-e[0], -e[1], -e[2]});
  }
  return o;
}

TEST_F(GenerRef, IndependentSetAndMultiplicitiesAgreeWithCctbx) {
  const auto& blocks = refblocks();
  ASSERT_EQ(blocks.size(), 43u);
  ASSERT_FALSE(sgtable().empty());
  int runs = 0;
  for (const RefBlock& b : blocks) {
    const RefSetting* s = setting(b.setting);
    ASSERT_NE(s, nullptr);
    // The answer does not depend on whether the inversion is stored or implied.
    for (int icentro : {2, 1}) {
      SCOPED_TRACE(b.hall + " friedel " + std::to_string(b.friedel) + " icentro " + std::to_string(icentro));
      // A setting that loadgroup cannot hold in this form is skipped. The 43 blocks allow at most
      // 86 runs, and the final check for 60 keeps the test from passing on skips alone.
      if (!loadgroup(*s, icentro)) continue;
      usecell(b.cell);
      const std::vector<Record> got = parse(generate(b.sthlmax, b.friedel != 0, 0), 3);
      ASSERT_EQ(units.ErrFlag, 0);
      EXPECT_EQ(comsg.NRefGen, static_cast<int>(got.size()));
      EXPECT_EQ(got.size(), b.refl.size());
      // Collects the reference reflections already matched, over the whole list, so two generated
      // members of one class show up as a failed insertion.
      std::set<Hkl> hit;
      double total = 0.;
      for (const Record& r : got) {
        int found = 0;
        // The generator and cctbx may choose different representatives of a class, so the whole
        // orbit is searched. Exactly one member has to be in the reference, and its multiplicity
        // has to agree.
        for (const Hkl& e : orbit(r.ih, *s, b.friedel != 0)) {
          auto it = b.refl.find(e);
          if (it == b.refl.end()) continue;
          ++found;
          EXPECT_TRUE(hit.insert(e).second) << "class met twice " << e[0] << e[1] << e[2];
          EXPECT_EQ(r.mult, static_cast<float>(it->second)) << r.ih[0] << " " << r.ih[1] << " " << r.ih[2];
        }
        EXPECT_EQ(found, 1) << r.ih[0] << " " << r.ih[1] << " " << r.ih[2];
        total += r.mult;
        EXPECT_EQ(r.phase, 1);
      }
      EXPECT_EQ(total, b.p1);
      // Mode 0: ascending sin(theta)/lambda.
      for (std::size_t i = 1; i < got.size(); ++i) EXPECT_LE(got[i - 1].s, got[i].s);
      ++runs;
    }
  }
  EXPECT_GE(runs, 60);
}

// sin(theta)/lambda of h in the current phase.
double sthl(const std::vector<int>& h) {
  // Unused indices stay 0, so the same helper serves lists with three to six indices. It depends
  // on the current phase; with several phases, call restorephase first.
  int ih[6] = {0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < h.size() && i < 6; ++i) ih[i] = h[i];
  float x[3], s, sq;
  fromindsinthl(ih, x, s, sq, 1, 0);
  return s;
}

// The lowest reflections of a 10 A cube have sin(theta)/lambda = 1 / (2 x 10) = 0.05, just above
// the limit of 0.049.
TEST_F(GenerRef, LimitBelowTheFirstReflectionWritesOnlyTheEnd) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  const float cell[6] = {10.f, 10.f, 10.f, 90.f, 90.f, 90.f};
  usecell(cell);
  EXPECT_EQ(generate(0.049f, true, 0), std::vector<std::string>{" 999"});
  EXPECT_EQ(comsg.NRefGen, 0);
  EXPECT_EQ(units.ErrFlag, 0);
}

TEST_F(GenerRef, TriclinicKeepsTheLargerCodeOfAFriedelPair) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  const float cell[6] = {4.1f, 5.3f, 6.2f, 81.f, 97.f, 103.f};
  usecell(cell);
  const float smax = 0.3f;
  const std::vector<Record> all = parse(generate(smax, false, 0), 3);
  const std::vector<Record> half = parse(generate(smax, true, 0), 3);
  ASSERT_FALSE(half.empty());
  // P1 without Friedel's law lists h and -h separately, each with multiplicity 1. With the law one
  // of them is kept with multiplicity 2, so the list is exactly half as long.
  EXPECT_EQ(all.size(), 2 * half.size());
  std::set<Hkl> allset;
  for (const Record& r : all) {
    EXPECT_EQ(r.mult, 1.f);
    allset.insert(r.ih);
    EXPECT_NEAR(r.s, sthl(r.ih), 5.1e-5);  // f8.4
  }
  for (const Record& r : half) {
    EXPECT_EQ(r.mult, 2.f);
    const int h = r.ih[0], k = r.ih[1], l = r.ih[2];
    // Larger l first, then h, then k.
    EXPECT_TRUE(l > 0 || (l == 0 && h > 0) || (l == 0 && h == 0 && k > 0)) << h << " " << k << " " << l;
    // The dropped mate must be in the full list; together with the sizes this shows that the half
    // list lost nothing else.
    EXPECT_EQ(allset.count({-h, -k, -l}), 1u);
  }
  // The origin is never generated.
  EXPECT_EQ(allset.count({0, 0, 0}), 0u);
}

TEST_F(GenerRef, ModesOrderTheListAndChooseTheRecords) {
  // P 1 2/m 1: the unique axis b packs first in mode 1, l first otherwise.
  freshsymmetry(3);
  for (const char* op : {"x y z", "-x y -z", "-x -y -z", "x -y z"}) ASSERT_TRUE(addop(op));
  symm.CrSystem = 22;
  symm.CrSystemAxis = 2;
  const float cell[6] = {5.1f, 6.3f, 7.2f, 90.f, 104.f, 90.f};
  usecell(cell);
  struct Case {
    int mode;
    int first, second, third;  // index positions of the order, most significant first
  };
  // Mode 1 sorts by k, l, h and mode 3 by l, h, k. The comparison below is strict, so it also
  // rules out a reflection written twice.
  for (const Case& c : {Case{1, 1, 2, 0}, Case{3, 2, 0, 1}}) {
    SCOPED_TRACE(c.mode);
    const std::vector<Record> got = parse(generate(0.35f, true, c.mode), 3);
    ASSERT_GT(got.size(), 20u);
    for (std::size_t i = 1; i < got.size(); ++i) {
      const Hkl& a = got[i - 1].ih;
      const Hkl& b = got[i].ih;
      EXPECT_LT(std::tie(a[c.first], a[c.second], a[c.third]), std::tie(b[c.first], b[c.second], b[c.third]));
    }
  }
  // This list is kept as the reference for mode 2, which must give the same reflections in the
  // same order.
  const std::vector<Record> bys = parse(generate(0.35f, true, 0), 3);
  for (std::size_t i = 1; i < bys.size(); ++i) EXPECT_LE(bys[i - 1].s, bys[i].s);
  // 0k0 lies on the 2-fold: multiplicity (3 - 1) 4 / 4 = 2.
  int onaxis = 0;
  for (const Record& r : bys)
    if (r.ih[0] == 0 && r.ih[2] == 0) {
      EXPECT_EQ(r.mult, 2.f);
      ++onaxis;
    }
  // Without this check the loop would pass on a list that holds no 0k0 reflection at all.
  EXPECT_GT(onaxis, 0);
  // Mode 2: the indices, d = 1 / (2 sin(theta)/lambda) and the multiplicity, no end record.
  const std::vector<std::string> short_ = generate(0.35f, true, 2);
  ASSERT_EQ(short_.size(), bys.size());
  for (std::size_t i = 0; i < short_.size(); ++i) {
    const std::string& l = short_[i];
    // Three indices of 4 characters, d in 11 and the multiplicity in 4 make 27 characters, which
    // fixes the substr offsets 0, 4, 8, 12 and 23.
    ASSERT_EQ(l.size(), 12u + 11u + 4u) << l;
    for (int j = 0; j < 3; ++j) EXPECT_EQ(std::stoi(l.substr(4 * j, 4)), bys[i].ih[j]);
    const double d = 0.5 / sthl(bys[i].ih);
    EXPECT_NEAR(std::stod(l.substr(12, 11)), d, 1e-5 * d);
    EXPECT_EQ(std::stoi(l.substr(23, 4)), static_cast<int>(bys[i].mult));
  }
}

TEST_F(GenerRef, SatellitesFollowTheWavesOrTheLimits) {
  // P1 with one modulation vector; two waves 1 and 2 of q1.
  freshsymmetry(4);
  ASSERT_TRUE(addop("x1 x2 x3 x4"));
  modul.QVec(1, 1, 1, 1) = 0.f;
  modul.QVec(2, 1, 1, 1) = 0.f;
  modul.QVec(3, 1, 1, 1) = 0.31f;
  const float cell[6] = {4.f, 5.f, 6.f, 90.f, 90.f, 90.f};
  usecell(cell);
  cm4.NWaveMax = 2;
  waves.KWave(1, 1, 1) = 1;
  waves.KWave(1, 2, 1) = 2;
  // usecell has already saved the phase, so the wave data set after it need a second save.
  savephase();
  // The limit of 5 lies well above the waves. Orders only up to 2 in the result show that the
  // waves decided.
  std::vector<int> maxsat = {5};
  openfile(91, "out.l91", "formatted", "unknown");
  // Only the first phase gets true here; the remaining elements are false by initialization.
  // generrefpwd takes these choices per phase, so it is called directly and not through generate.
  bool wavesat[MaxPhase] = {true}, friedel[MaxPhase] = {false};
  generrefpwd("Generation of reflections", 0.3f, maxsat.data(), wavesat, friedel, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  unitclose(91);
  const std::vector<Record> got = parse(readlines("out.l91"), 4);
  std::set<int> orders;
  for (const Record& r : got) {
    orders.insert(r.ih[3]);
    EXPECT_NEAR(r.s, sthl(r.ih), 5.1e-5);  // f8.4
  }
  EXPECT_EQ(orders, (std::set<int>{-2, -1, 0, 1, 2}));
  // Without the wave limit maxsat holds.
  orders.clear();
  // Here generref gets no wave choice, so the limit of 3 gives orders -3 to 3 although only waves
  // 1 and 2 are set.
  for (const Record& r : parse(generate(0.3f, false, 0, {3}), 4)) orders.insert(r.ih[3]);
  EXPECT_EQ(orders, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));
}

class GenerRefFiles : public GenerRef {
 protected:
  void SetUp() override {
    // The base SetUp comes first, because the fixture is copied into the working directory it
    // chooses. The cleared hooks are put back by resetm50calls in the base TearDown.
    GenerRef::SetUp();
    // No installation data: the atom file and the wave functions are not looked up.
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
  }
  void readbasic(const std::string& fixture) {
    std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/m50/" + fixture, "s.m50");
    // The name is a field of 80 characters with its used length kept separately, and it must match
    // the copied s.m50.
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0) << consolecapturestop();
  }
};

TEST_F(GenerRefFiles, PhasesInterleaveBySinThetaOverLambda) {
  readbasic("threephases.m50");
  ASSERT_EQ(metrics.NPhase, 3);
  // Neither the first nor the last phase, so the check after the run shows that the current phase
  // returns to the basic one and does not simply stay where the loop ended.
  metrics.KPhaseBasic = 2;
  const float smax = 0.35f;
  const std::vector<std::string> ls = generate(smax, false, 0);
  EXPECT_EQ(metrics.KPhase, 2);
  // The intermediate files with these extensions must not be left behind.
  for (const char* ext : {"s.l92", "s.l93", "s.l94"}) EXPECT_FALSE(std::filesystem::exists(ext)) << ext;
  ASSERT_FALSE(ls.empty());
  EXPECT_EQ(ls.back(), " 999");
  const std::vector<Record> got = parse(ls, 6);
  // Every lattice point of every phase inside the sphere, h and -h apart (P1, no Friedel).
  std::map<int, int> count;
  for (int p = 1; p <= 3; ++p) {
    restorephase(p);
    // An index is at most 2 x 0.35 x its axis length, so 8 is enough for axes shorter than 9 / 0.7
    // = 12.8 A. A fixture with longer axes or a higher limit needs a larger n.
    const int n = 8;
    for (int h = -n; h <= n; ++h)
      for (int k = -n; k <= n; ++k)
        for (int l = -n; l <= n; ++l) {
          const double s = sthl({h, k, l});
          if (s >= 1e-5 && s <= smax) ++count[p];
        }
  }
  std::map<int, int> seen;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Record& r = got[i];
    ++seen[r.phase];
    EXPECT_EQ(r.mult, 1.f);
    // Each record is checked with the metrics of its own phase, because neighbours in the merged
    // list may belong to different ones.
    restorephase(r.phase);
    EXPECT_NEAR(r.s, sthl(r.ih), 1.5e-6);  // f9.6, truncated
    // These records have room for six indices, and phases with three fill the rest with zeros.
    for (int j = 3; j < 6; ++j) EXPECT_EQ(r.ih[j], 0);
    if (i > 0) {
      EXPECT_LE(got[i - 1].s, r.s);
      // Records whose printed values are equal are ordered by phase number.
      if (got[i - 1].s == r.s) {
        EXPECT_LE(got[i - 1].phase, r.phase);
      }
    }
  }
  EXPECT_EQ(seen, count);
  // NRefGen holds the count of the last phase, not the total of the merged list.
  EXPECT_EQ(comsg.NRefGen, count[3]);
}

TEST_F(GenerRefFiles, CommensurateListHasSuperspaceIndicesOfTheSupercell) {
  // P222(00g)000 with q = c*/3 and t0 = 1/4: the supercell 5 x 6 x 21 has the group P112.
  readbasic("modulated.m50");
  comsym(1, 0);  // the group of the section, as the callers hold it
  const RefBlock* ref = nullptr;
  for (const RefBlock& b : refblocks())
    if (b.hall == "P_2" && b.friedel == 1) ref = &b;
  ASSERT_NE(ref, nullptr);
  const RefSetting* s = setting(ref->setting);
  ASSERT_NE(s, nullptr);
  const std::vector<std::string> ls = generate(ref->sthlmax, true, 0, {1});
  ASSERT_EQ(units.ErrFlag, 0) << consolecapturestop();
  EXPECT_EQ(ls.back(), " 999");
  const std::vector<Record> got = parse(ls, 4);
  EXPECT_EQ(comsg.NRefGen, static_cast<int>(got.size()));
  EXPECT_EQ(got.size(), ref->refl.size());
  // The basic data are back: four dimensions, the basic cell.
  EXPECT_EQ(modul.NDim, 4);
  EXPECT_FLOAT_EQ(metrics.CellDir(3, 1, 1), 7.f);
  std::set<Hkl> hit;
  for (const Record& r : got) {
    EXPECT_NEAR(r.s, sthl(r.ih), 5.1e-5);  // f8.4
    EXPECT_LE(std::abs(r.ih[3]), 1);
    const Hkl super = {r.ih[0], r.ih[1], 3 * r.ih[2] + r.ih[3]};
    int found = 0;
    for (const Hkl& e : orbit(super, *s, true)) {
      auto it = ref->refl.find(e);
      if (it == ref->refl.end()) continue;
      ++found;
      EXPECT_TRUE(hit.insert(e).second);
      EXPECT_EQ(r.mult, static_cast<float>(it->second));
    }
    EXPECT_EQ(found, 1) << super[0] << " " << super[1] << " " << super[2];
  }
}

TEST_F(GenerRefFiles, CompositePartsAddOnlyWhatPartOneLacks) {
  // Three parts of a (3+2) composite; part 2 exchanges x3 and x4, part 3 x3 and x5.
  readbasic("composite.m50");
  ASSERT_EQ(comp.NComp, 3);
  const float smax = 0.3f;
  // The two limits belong to the fourth and fifth index, so part 1 alone gives satellites with |m|
  // and |n| up to 1.
  const std::vector<Record> got = parse(generate(smax, false, 0, {1, 1}), 5);
  ASSERT_EQ(units.ErrFlag, 0);
  std::set<Hkl> seen;
  int inpartone = 0;
  for (const Record& r : got) {
    // A reflection reached from more than one part must still appear once, in the common indices.
    EXPECT_TRUE(seen.insert(r.ih).second) << "twice";
    EXPECT_NEAR(r.s, sthl(r.ih), 5.1e-5);
    if (std::abs(r.ih[3]) <= 1 && std::abs(r.ih[4]) <= 1) ++inpartone;
  }
  // Every point of the common lattice with |m|, |n| <= 1 inside the sphere comes from part 1.
  int want = 0;
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k)
      for (int l = -6; l <= 6; ++l)
        for (int m = -1; m <= 1; ++m)
          for (int n = -1; n <= 1; ++n) {
            const double s = sthl({h, k, l, m, n});
            if (s >= 1e-5 && s <= smax) ++want;
          }
  EXPECT_EQ(inpartone, want);
  // Exchanging x3 and x4 turns the main reflection h k 2 0 0 of part 2 into h k 0 2 0. Its m = 2
  // is beyond the limit of part 1, so such reflections have to be added.
  EXPECT_GT(got.size(), static_cast<std::size_t>(want));  // the main reflections of parts 2 and 3
}

TEST_F(GenerRef, NoToTheCapQuestionWritesNothing) {
  // About 580 000 lattice points of P1 lie in the sphere; end of input answers No.
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  const float cell[6] = {22.f, 22.f, 22.f, 90.f, 90.f, 90.f};
  usecell(cell);
  // Restarting the capture drops earlier output, so the text examined below comes from the
  // generation alone.
  consolecapturestop();
  consolecapturestart();
  const std::vector<std::string> ls = generate(1.175f, false, 0);
  EXPECT_EQ(units.ErrFlag, 1);
  // After a No not even the 999 record is written, unlike a finished run without reflections.
  EXPECT_TRUE(ls.empty());
  const std::string out = consolecapturestop();
  consolecapturestart();
  EXPECT_NE(out.find(" Maximum number 550000 of reflection reached before end\n"
                     " Do you want to continue with incomplete set?\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(metrics.KPhase, 1);
}


// The progress window on the scripted source: Escape, then the answer to the cancel question.
class GenerRefCancel : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // A copy of the window's state is taken before the reset, which clears baskeys too, and is put
    // back afterwards. TearDown does the same, because DialogTest::TearDown still has to work with
    // the window.
    const Baskeys graphics = baskeys;  // the window stays
    GenerRefModel::reset();
    baskeys = graphics;
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/m50/threephases.m50", "s.m50");
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    // The last phase this time, so the check of KPhase below covers another value than the
    // interleaving test.
    metrics.KPhaseBasic = 3;
  }
  void TearDown() override {
    unitcloseall();
    resetm50calls();
    const Baskeys graphics = baskeys;
    GenerRefModel::reset();
    baskeys = graphics;
    DialogTest::TearDown();
  }
};

TEST_F(GenerRefCancel, ConfirmedCancelWritesNothing) {
  struct Case {
    const char* name;
    bool yes;
  };
  // Both answers run on the same model. A refused cancel must carry on to a complete list, which
  // the closing 999 record shows, and neither may leave intermediate files.
  for (const Case& c : {Case{"cancel confirmed", true}, Case{"cancel refused", false}}) {
    SCOPED_TRACE(c.name);
    // Clears the events of the previous case, so that leftover keys cannot answer the next
    // question.
    dllscriptreset();
    dialogtest::key(KeyEsc);
    if (c.yes) dialogtest::key(KeyTab);  // No is preselected
    dialogtest::key(KeyEnter);
    std::vector<int> maxsat(3 * MaxPhase, 0);
    openfile(91, "out.l91", "formatted", "unknown");
    generref("Generation of reflections", 0.3f, maxsat.data(), true, 0);
    unitclose(91);
    EXPECT_EQ(units.ErrFlag, c.yes ? 1 : 0);
    const std::vector<std::string> ls = readlines("out.l91");
    if (c.yes) {
      EXPECT_TRUE(ls.empty());
    } else {
      ASSERT_FALSE(ls.empty());
      EXPECT_EQ(ls.back(), " 999");
    }
    EXPECT_EQ(metrics.KPhase, 3);
    EXPECT_EQ(quest.QuestLast, 0);
    for (const char* ext : {"s.l92", "s.l93", "s.l94"}) EXPECT_FALSE(std::filesystem::exists(ext)) << ext;
  }
}

class GenerRefCap : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    const Baskeys graphics = baskeys;
    GenerRefModel::reset();
    baskeys = graphics;
  }
  void TearDown() override {
    unitcloseall();
    const Baskeys graphics = baskeys;
    GenerRefModel::reset();
    baskeys = graphics;
    DialogTest::TearDown();
  }
};

TEST_F(GenerRefCap, YesToTheCapQuestionWritesTheFirstReflections) {
  freshsymmetry(3);
  consolecapturestop();
  consolecapturestart();
  ASSERT_TRUE(addop("x y z"));
  const float cell[6] = {22.f, 22.f, 22.f, 90.f, 90.f, 90.f};
  // usecell belongs to GenerRef, which is not a base of this fixture, so the phase is set up here
  // by hand.
  metrics.NPhase = metrics.KPhase = metrics.KPhaseBasic = 1;
  comp.NComp = 1;
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = cell[i - 1];
  setmet(0);
  savephase();
  dllscriptpointer(1.f, 1.f);  // taken by the progress window's first look at the events
  dialogtest::key(KeyTab);     // No is preselected
  dialogtest::key(KeyEnter);
  std::vector<int> maxsat(3 * MaxPhase, 0);
  openfile(91, "out.l91", "formatted", "unknown");
  // Mode 2 writes no end record, so the number of lines must equal MaxRefGen exactly.
  generref("Generation of reflections", 1.175f, maxsat.data(), false, 2);
  unitclose(91);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(comsg.NRefGen, MaxRefGen);
  const std::vector<std::string> ls = readlines("out.l91");
  ASSERT_EQ(ls.size(), static_cast<std::size_t>(MaxRefGen));
  // The scan runs h upwards from -52 and stops before the last 30 000 points of the sphere,
  // which hold every point with h >= 45, (51 0 0) among them.
  int hmax = -99;
  // The first four characters of a mode 2 record are h. Its maximum shows how far the scan came
  // before the cap.
  for (const std::string& l : ls) hmax = std::max(hmax, std::stoi(l.substr(0, 4)));
  EXPECT_LT(hmax, 45);
  EXPECT_GT(hmax, 30);
}

}  // namespace
