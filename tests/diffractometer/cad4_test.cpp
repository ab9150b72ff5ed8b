// CAD4 reflection lists: the angle folding and the kappa collision rules by hand values, and
// scripted runs of the tool on headers written by tools/ref/cad4_lists.py: counts equal
// cctbx's for P, C, I and F centring, every first line's angles equal numpy's bisecting
// setting, every psi equals the reference's kappa search, the binary list reads back, and the
// structure name and the .m50 snapshot are handled on the way out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/reflfile/preces.h"
#include "datred/import/vetacad.h"
#include "diffractometer/cad4.h"
#include "diffractometer/collis.h"
#include "diffractometer/installdiffractometer.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "main/componentslots.h"
#include "main/specialities.h"
#include "platform/blocks/konst.h"
#include "platform/kit/clock.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/messages/shownerrors.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
using printdialogtest::script;

namespace {

namespace fs = std::filesystem;
const fs::path Data(VORN_TEST_DATA);
constexpr int H = 262144;

TEST(Cad4Angles, FoldingAndUnits) {
  EXPECT_EQ(ibetw(H, H), -H);
  EXPECT_EQ(ibetw(-H, H), -H);
  EXPECT_EQ(ibetw(H - 1, H), H - 1);
  EXPECT_EQ(ibetw(-H - 1, H), H - 1);
  EXPECT_EQ(ibetw(3 * H, H), -H);
  EXPECT_EQ(ibetw(5 * H + 7, H), -H + 7);
  EXPECT_EQ(ibetw(0, H), 0);
  EXPECT_EQ(uvnitr(kPiF), kPiF);
  EXPECT_EQ(uvnitr(-kPiF), kPiF);
  EXPECT_NEAR(uvnitr(3.f * kPiF + 0.5f), -kPiF + 0.5f, 1e-5f);
  EXPECT_NEAR(uvnitr(-0.25f), -0.25f, 0.f);
  EXPECT_EQ(iangle(kPiF / 2.f), H / 2);
  EXPECT_EQ(iangle(-kPiF / 2.f), -H / 2);
  EXPECT_EQ(iangle(kPiF / 180.f), 1456);  // 1456.36 units a degree
  EXPECT_EQ(iangle(-kPiF / 180.f), -1456);
}

// Hand values of the first row of the kappa block (window -167080 .. 338360) at theta 0: the
// arm at omega + 180 deg leaves the window above omega 76216 units; the mirror image for a
// negative kappa; below 118784 units nothing collides.
TEST(Cad4Angles, CollisionRules) {
  struct Case {
    int w, k, coll;
  };
  const int S = 118784;
  for (const Case c : {Case{0, S, 0}, Case{76216, S, 0}, Case{76217, S, 1}, Case{-76216, -S, 0},
                       Case{-76217, -S, 1}, Case{200000, S - 1, 0}, Case{-200000, -(S - 1), 0},
                       Case{0, S + 7168 * 10, 1}}) {
    int icoll = -1;
    collis(0, 0, c.w, c.w, c.k, c.k, icoll);
    EXPECT_EQ(icoll, c.coll) << c.w << " " << c.k;
  }
  // A scan whose low end passes the window: the travel counts.
  int icoll = -1;
  collis(0, 0, 76000, 76300, S, S, icoll);
  EXPECT_EQ(icoll, 1);
  // Folded |kappa| below S never collides, whatever omega and theta.
  srand(7);
  for (int n = 0; n < 20000; n++) {
    const int k = rand() % (2 * S - 1) - (S - 1) + 2 * H * (rand() % 3 - 1);
    const int t = rand() % 60000, w = rand() % (2 * H) - H, dw = rand() % 4000;
    collis(t, t, w - dw, w + dw, k, k, icoll);
    ASSERT_EQ(icoll, 0) << k << " " << w << " " << t;
  }
  // The collision test of a setting: scan width from the constants, kappa 0 is free.
  zakladd.ScanA = 0.8f;
  zakladd.ScanB = 0.35f;
  EXPECT_EQ(kolize(0.f, 0.3f, 0.2f), 0);
  EXPECT_EQ(kolize(2.1f, 1.2f, 0.05f), 1);
}

struct Reference {
  std::map<std::string, std::vector<int>> counts;  // P C I F
  struct Row {
    float phi, chi, theta;
    int psi;
  };
  std::map<std::tuple<int, int, int>, Row> tric;
};

const Reference& reference() {
  static Reference r = [] {
    Reference x;
    std::ifstream f(Data / "ref" / "cad4_lists.txt");
    for (std::string line; std::getline(f, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream s(line);
      if (line.rfind("cell", 0) == 0) {
        std::string w, name, bar;
        float th;
        s >> w >> name >> th >> bar;
        std::vector<int> c(4);
        for (int& v : c) s >> v;
        x.counts[name] = c;
        continue;
      }
      int h, k, l;
      Reference::Row row;
      s >> h >> k >> l >> row.phi >> row.chi >> row.theta >> row.psi;
      x.tric[{h, k, l}] = row;
    }
    return x;
  }();
  return r;
}

std::vector<std::string> readlines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

void retype(int g, const std::string& text) {
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  key(KeyEnd);
  for (int i = 0; i < 20; ++i) key(KeyBackspace);
  type(text.c_str());
}

void clickbox(const std::string& label) {
  const int g = findbox(label);
  if (g > 0) click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
}

class Cad4Tool : public DialogTest {
 protected:
  Cad4Tool() : DialogTest(1300) {}
  void SetUp() override {
    DialogTest::SetUp();
    clocktest(true, 0);
    dir_ = scratch_.make("vorncad4");
    ASSERT_FALSE(dir_.empty());
    resetcad4keep();
    resetzakladd();
    resetormat();
    resetsymm();
    resetmetrics();
    resetmodul();
    symm.LatticeSymbol = "P   ";
    symm.NLattVec = 1;
    file.StructureName = tofield("mystructure", 80);
    file.StructureNameLen = 11;
    units.ErrFlag = 0;
    units.M50CopyName = std::string(256, ' ');
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    unitcloseall();
    units.M50CopyName = std::string(256, ' ');
    clocktest(false);
    scratch_.remove();
    DialogTest::TearDown();
  }
  fs::path copy(const std::string& name) {
    const fs::path to = dir_ / (name + ".dat");
    fs::copy_file(Data / "diffractometer" / (name + ".dat"), to, fs::copy_options::overwrite_existing);
    return to;
  }
  // Runs the tool on file with the generation dialog's settings; the summary from the console.
  std::string run(const fs::path& f, const std::string& theta, const std::string& centring,
                  const std::string& chimin, const std::vector<std::string>& uncheck = {},
                  const std::string& slowest = "") {
    script({[f] {
              retype(edw.EdwFr, f.string());
              key(KeyEnter);
            },
            [=] {
              for (const std::string& u : uncheck) clickbox(u);
              if (!slowest.empty()) {
                const int k = slowest[0] == 'h' ? 0 : slowest[0] == 'k' ? 1 : 2;
                const int g = cross.CrwFr + k;
                click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
              }
              retype(findedw("Maximal %theta"), theta);
              retype(findedw("Cell %centering"), centring);
              retype(findedw("Minimum ch%i"), chimin);
              key(KeyEnter);
            }});
    console();
    cad4();
    return console();
  }
  static int summarycount(const std::string& console, const std::string& label) {
    const auto p = console.find(label);
    if (p == std::string::npos) return -1;
    return std::atoi(console.c_str() + p + label.size());
  }
  fs::path dir_;
  scratchtest::ScratchFolder scratch_;
};

// Counts for the four centrings in three cells equal cctbx's; the order defaults follow the
// cell (orthorhombic b longest, c shortest); the structure name comes back.
TEST_F(Cad4Tool, CountsEqualCctbx) {
  const Reference& ref = reference();
  const std::map<std::string, std::string> theta = {{"ortho", "18"}, {"mono", "16"}, {"tric", "15"}};
  for (const auto& [name, counts] : ref.counts) {
    const fs::path f = copy("cad4_" + name);
    const char* const letters[4] = {"P", "C", "I", "F"};
    for (int c = 0; c < 4; c++) {
      const std::string out = run(f, theta.at(name), letters[c], "30");
      EXPECT_EQ(summarycount(out, "Number of generated reflections   :"), counts[static_cast<size_t>(c)])
          << name << " " << letters[c] << "\n"
          << out;
      const auto rfc = readlines(dir_ / ("cad4_" + name + ".rfc"));
      int first = 0;
      for (const std::string& l : rfc) first += l.substr(0, 12) != std::string(12, ' ');
      EXPECT_EQ(first, counts[static_cast<size_t>(c)]) << name << " " << letters[c];
      EXPECT_EQ(readlines(dir_ / ("cad4_" + name + ".rfa")).size(), static_cast<size_t>(first));
      EXPECT_EQ(usedpart(file.StructureName), "mystructure");
      EXPECT_EQ(file.StructureNameLen, 11);
    }
    if (name == "ortho") {
      EXPECT_EQ(preces.IndPerm(1), 2);  // fastest: b, the longest
      EXPECT_EQ(preces.IndPerm(2), 1);
      EXPECT_EQ(preces.IndPerm(3), 3);  // slowest: c, the shortest
    }
  }
}

// The triclinic cell with minimum chi 70: every first line's phi, chi, theta against numpy's
// bisecting angles, omega written as theta, psi and the mark against the reference search,
// the extra lines exactly for psi != 0 (negative ones among them), and .rfl read back through
// the unformatted reader equal to .rfa.
TEST_F(Cad4Tool, AnglesAndPsiEqualTheReference) {
  const Reference& ref = reference();
  const fs::path f = copy("cad4_tric");
  const fs::path snapshot = dir_ / "m50copy";
  std::ofstream(snapshot) << "x\n";
  units.M50CopyName = tofield(snapshot.string(), 256);
  const std::string out = run(f, "15", "P", "70");
  EXPECT_FALSE(fs::exists(snapshot));
  EXPECT_FALSE(fs::exists(dir_ / "cad4_tric.rfc.tmp"));
  EXPECT_EQ(usedpart(file.StructureName), "mystructure");
  const auto rfc = readlines(dir_ / "cad4_tric.rfc");
  const auto rfa = readlines(dir_ / "cad4_tric.rfa");
  ASSERT_EQ(rfa.size(), ref.tric.size());
  int failed = 0, nonzero = 0, negative = 0;
  std::size_t i = 0;
  for (const std::string& l : rfa) {
    ASSERT_LT(i, rfc.size());
    const std::string& first = rfc[i++];
    int h, k, lidx;
    float phi, chi, omega, theta, psi;
    std::istringstream s(first.substr(0, 62));
    s >> h >> k >> lidx >> phi >> chi >> omega >> theta >> psi;
    const auto it = ref.tric.find({h, k, lidx});
    ASSERT_NE(it, ref.tric.end()) << first;
    const Reference::Row& r = it->second;
    EXPECT_NEAR(phi, r.phi, 0.01f) << first;
    EXPECT_NEAR(chi, r.chi, 0.01f) << first;
    EXPECT_NEAR(theta, r.theta, 0.01f) << first;
    EXPECT_EQ(omega, theta);
    const bool fail = r.psi == 999;
    EXPECT_EQ(first.size() > 64 && first.substr(64, 4) == "!!!!", fail) << first;
    EXPECT_NEAR(psi, fail ? 0.f : float(r.psi), 1e-3f) << first;
    failed += fail;
    if (std::fabs(psi) > 0.1f) {
      ++nonzero;
      negative += psi < 0.f;
      ASSERT_LE(i + 2, rfc.size());
      for (int e = 0; e < 2; e++) {
        const std::string& extra = rfc[i++];
        EXPECT_EQ(extra.substr(0, 12), std::string(12, ' '));
        EXPECT_NEAR(std::stof(extra.substr(42, 10)), theta, 0.006f) << extra;
      }
    }
    // .rfa: the indices as reals and psi.
    std::istringstream a(l);
    float ah, ak, al, apsi;
    a >> ah >> ak >> al >> apsi;
    EXPECT_EQ(ah, float(h));
    EXPECT_EQ(apsi, psi);
    (void)ak;
    (void)al;
  }
  EXPECT_EQ(i, rfc.size());
  EXPECT_GT(failed, 0);
  EXPECT_GT(negative, 0);
  EXPECT_EQ(summarycount(out, "Number of failed reflections      :"), failed);
  EXPECT_EQ(summarycount(out, "Number of reflections with psi<>0 :"), nonzero);
  EXPECT_EQ(summarycount(out, "Number of reflections with psi=0  :"), static_cast<int>(rfa.size()) - nonzero);
  // The unformatted list: one record of four reals per reflection.
  ASSERT_EQ(unitopen(80, (dir_ / "cad4_tric.rfl").string(), UnitForm::Unformatted, "old"), UnitOk);
  std::string bytes;
  for (const std::string& l : rfa) {
    ASSERT_EQ(unitreadbinary(80, bytes), UnitOk);
    ASSERT_EQ(bytes.size(), 16u);
    float v[4];
    std::memcpy(v, bytes.data(), 16);
    std::istringstream a(l);
    for (float& w : v) {
      float x;
      a >> x;
      EXPECT_NEAR(w, x, 1e-3f) << l;
    }
  }
  EXPECT_EQ(unitreadbinary(80, bytes), UnitEnd);
  unitclose(80);
}

// l without its negative half: l runs from 0 up, the summary's smallest l is 0; the count is
// the half with l > 0 plus the l = 0 plane's half-or-more (here: all P reflections with l >= 0).
// Choosing as slowest the index that is the fastest swaps the two.
TEST_F(Cad4Tool, PositiveIndexAndOrderSwap) {
  const fs::path f = copy("cad4_tric");
  const std::string out = run(f, "15", "P", "30", {"Generate negative %l"}, "l");
  EXPECT_NE(out.find("l(min) =    0"), std::string::npos) << out;
  const Reference& ref = reference();
  int expected = 0;
  for (const auto& [hkl, row] : ref.tric) expected += std::get<2>(hkl) >= 0;
  EXPECT_EQ(summarycount(out, "Number of generated reflections   :"), expected);
  // Default for this cell: fastest l (c longest), slowest h (a shortest); l chosen as slowest
  // makes h the fastest.
  EXPECT_EQ(preces.IndPerm(3), 3);
  EXPECT_EQ(preces.IndPerm(1), 1);
  // The slowest index l never decreases down the list; h changes direction only after a row.
  const auto rfa = readlines(dir_ / "cad4_tric.rfa");
  float last = -1.f;
  for (const std::string& l : rfa) {
    std::istringstream a(l);
    float h, k, lv;
    a >> h >> k >> lv;
    EXPECT_GE(lv, last);
    last = lv;
  }
}

// Records one column to the left are read with the shift decided from the first record: the
// lists equal those of the unshifted file; column shift of both forms.
TEST_F(Cad4Tool, ShiftedFileGivesTheSameList) {
  const fs::path f = copy("cad4_tric");
  run(f, "15", "P", "30");
  const auto plain = readlines(dir_ / "cad4_tric.rfc");
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(zakladd.Cad4Blank, 0);
  fs::create_directory(dir_ / "v1.2");  // a "." in the directory does not cut the name
  const fs::path g = dir_ / "v1.2" / "shifted.dat";
  {
    std::ofstream o(g);
    o << "\f\n";  // a form feed alone decides nothing
    for (const std::string& l : readlines(f)) o << l.substr(1) << "\n";
  }
  run(g, "15", "P", "30");
  EXPECT_EQ(zakladd.Cad4Blank, 1);
  EXPECT_EQ(readlines(dir_ / "v1.2" / "shifted.rfc"), plain);
}

// A missing file keeps the dialog with "the file ... doesn't exist"; Esc then ends the tool with no
// lists. A damaged header ends after the read error: no lists, the name restored, the .m50
// snapshot deleted. An unknown lattice letter ends the tool.
TEST_F(Cad4Tool, FailuresWriteNothing) {
  const fs::path snapshot = dir_ / "m50copy";
  std::ofstream(snapshot) << "x\n";
  units.M50CopyName = tofield(snapshot.string(), 256);
  const long before = shownerrors().count;
  script({[this] {
            retype(edw.EdwFr, (dir_ / "nothere.dat").string());
            key(KeyEnter);
          },
          [] { key(KeyEsc); }});
  cad4();
  EXPECT_EQ(shownerrors().count - before, 1);
  EXPECT_EQ(shownerrors().line1.rfind("Error - the file \"" + (dir_ / "nothere.dat").string() +
                                          "\" doesn't exist in the folder /",
                                      0),
            0u)
      << shownerrors().line1;
  EXPECT_FALSE(fs::exists(dir_ / "nothere.rfc"));
  EXPECT_FALSE(fs::exists(snapshot));
  EXPECT_EQ(usedpart(file.StructureName), "mystructure");

  // An empty file is missing too.
  const fs::path empty = dir_ / "empty.dat";
  std::ofstream(empty).close();
  script({[empty] {
            retype(edw.EdwFr, empty.string());
            key(KeyEnter);
          },
          [] { key(KeyEsc); }});
  cad4();
  EXPECT_EQ(shownerrors().count - before, 2);

  // A letter in the matrix record.
  const fs::path bad = dir_ / "bad.dat";
  {
    auto lines = readlines(Data / "diffractometer" / "cad4_tric.dat");
    lines[0][10] = 'x';
    std::ofstream o(bad);
    for (const auto& l : lines) o << l << "\n";
  }
  std::ofstream(snapshot) << "x\n";
  script({[bad] {
    retype(edw.EdwFr, bad.string());
    key(KeyEnter);
  }});
  console();
  cad4();
  const std::string c = console();
  EXPECT_NE(c.find("READING ERROR"), std::string::npos) << c;
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FALSE(fs::exists(dir_ / "bad.rfc"));
  EXPECT_FALSE(fs::exists(snapshot));
  EXPECT_EQ(usedpart(file.StructureName), "mystructure");

  // An unknown lattice letter: the old lists stay as they were.
  const fs::path f = copy("cad4_tric");
  run(f, "15", "P", "30");
  const auto kept = readlines(dir_ / "cad4_tric.rfc");
  const std::string out = run(f, "15", "Q", "30");
  EXPECT_NE(out.find("wrong lattice specification"), std::string::npos) << out;
  EXPECT_EQ(out.find("Number of generated"), std::string::npos);
  EXPECT_EQ(readlines(dir_ / "cad4_tric.rfc"), kept);
  EXPECT_FALSE(fs::exists(dir_ / "cad4_tric.rfc.tmp"));
}

// The developer menu's line 3 reaches the tool through its slot, titled "CAD4".
TEST_F(Cad4Tool, DeveloperMenuReachesTheTool) {
  resetcomponentslots();
  installdiffractometer();
  bool reached = false;
  script({[&] {
    reached = quest.QuestLast > 0 && usedpart(quest.QuestTitle(quest.QuestLast)) == "Type the file name";
    key(KeyEsc);
  }});
  specialities(3);
  EXPECT_TRUE(reached);
  resetcomponentslots();
}

}  // namespace
