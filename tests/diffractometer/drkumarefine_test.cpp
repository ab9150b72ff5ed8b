// Refinement of the orientation matrix from a peak table: the least squares against numpy on
// a simulated (3+1)-dimensional table, the tool on scripted dialogs, the peak limit, the
// singular KUMA matrix and the listing's name.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "diffractometer/drkumarefine.h"
#include "diffractometer/kumatable.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/messages/shownerrors.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/printdialog_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
using printdialogtest::script;

namespace {

namespace fs = std::filesystem;

const fs::path Data(VORN_TEST_DATA);

// p and sp are stored by rows, while RefineCycle stores its matrix by columns, so p[j][k] is
// compared with c.p[j + 3 * k]; p[1][2], for example, meets c.p[7].
struct Reference {
  int used = 0;
  double p[3][4] = {}, sp[3][4] = {}, q[3] = {}, cell[6] = {}, truecell[6] = {};
};

// Each text line starts with a keyword, and lines with another keyword are passed over. The p and
// sp lines carry no row number: their order gives the row, and more than three of either would run
// past the arrays. A file that cannot be opened leaves zeros, which the comparison of used with
// the peak count then catches.
Reference reference() {
  Reference r;
  std::ifstream f(Data / "ref" / "drkumarefine_numpy.txt");
  std::string line;
  int prow = 0, sprow = 0;
  while (std::getline(f, line)) {
    std::istringstream s(line);
    std::string w;
    s >> w;
    if (w == "used") s >> r.used;
    else if (w == "p") for (double& v : r.p[prow++]) s >> v;
    else if (w == "sp") for (double& v : r.sp[sprow++]) s >> v;
    else if (w == "q") for (double& v : r.q) s >> v;
    else if (w == "cell") for (double& v : r.cell) s >> v;
    else if (w == "truecell") for (double& v : r.truecell) s >> v;
  }
  return r;
}

// The resets come first because they would wipe the values set below them. With d = 1 this gives
// NDim 4, NDimQ 16 and the vector (0, 0, 0.3); with d = 0 no vector is entered.
void setup(int d) {
  resetmodul();
  resetsymm();
  resetormat();
  resetdrkumarefinekeep();
  modul.NDim = 3 + d;
  modul.NDimI = d;
  modul.NDimQ = modul.NDim * modul.NDim;
  if (d > 0) modul.QVec(3, 1, 1, 1) = 0.3f;
  symm.NSymm = 1;
  symm.NLattVec = 1;
}

// Source 1 is a KUMA table and source 2 a .p4p file. The tests below expect result 0 for a table
// read, 2 for a singular matrix and 3 for too many peaks. The unit is closed after any result, so
// the next call can open it again.
int readtable(const fs::path& file, int source, std::vector<RefinePeak>& peaks, int& counted, float* ub,
              bool& haveub) {
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
  // function returning int.
  EXPECT_EQ(unitopen(72, file.string(), UnitForm::Formatted, "old"), UnitOk) << file;
  const int r = drkumarefineread(72, source, 0.f, 1e6f, peaks, counted, ub, haveub);
  unitclose(72);
  return r;
}

TEST(DrKumaRefineCycle, EqualsTheNumpyFit) {
  setup(1);
  const Reference ref = reference();
  std::vector<RefinePeak> peaks;
  int counted = 0;
  float ub[9];
  bool haveub = false;
  ASSERT_EQ(readtable(Data / "diffractometer" / "satellites.p4p", 2, peaks, counted, ub, haveub), 0);
  ASSERT_TRUE(haveub);
  ASSERT_EQ(static_cast<int>(peaks.size()), ref.used);
  // ub comes by columns, so UB(2,3) is taken from ub[7].
  for (int j = 1; j <= 3; j++)
    for (int i = 1; i <= 3; i++) ormat.UB(i, j) = ub[i - 1 + 3 * (j - 1)];
  float det = 0.f;
  // The cycle has no matrix argument, so UB and its inverse must stand in ormat before it is
  // called.
  matinv(ormat.UB.data(), ormat.UBI.data(), det, 3);
  RefineCycle c;
  ASSERT_TRUE(drkumarefinecycle(peaks, 1, 0.2f, c));
  EXPECT_EQ(c.used, ref.used);
  // The 224 peaks are 150 satellites and 74 main reflections; the next test finds the same 74 when
  // the satellites drop out.
  EXPECT_EQ(c.satellites, 150);
  ASSERT_EQ(c.lines.size(), peaks.size());
  for (int j = 0; j < 3; j++)
    for (int k = 0; k < 4; k++) {
      // The absolute 1e-9 keeps the bound usable for elements close to zero, where the relative
      // part vanishes. For an element of 0.1 the bound is 1.01e-7.
      EXPECT_NEAR(c.p[j + 3 * k], ref.p[j][k], 1e-6 * std::fabs(ref.p[j][k]) + 1e-9) << j << " " << k;
      EXPECT_NEAR(c.sp[j + 3 * k], ref.sp[j][k], 1e-4 * ref.sp[j][k]) << j << " " << k;
    }
  // A peak line: h, the indices from column 29, the intensity ending at column 4 NDim + 39.
  EXPECT_EQ(c.lines[0].substr(24, 4), " => ");
  // Four indices of four columns each fill offsets 28 to 43. The last one is -1, so the first peak
  // is a satellite.
  EXPECT_EQ(c.lines[0].substr(28, 16), "  -2  -2  -1  -1");
  EXPECT_EQ(c.lines[0].size(), 4u * 4u + 39u);
  // The line is 4 * 4 + 39 = 55 characters long, so ten remain from offset 45; stoi skips the
  // blanks in front of the number.
  EXPECT_EQ(std::stoi(c.lines[0].substr(45)), 101);
}

// Without modulation vectors the satellites lie 0.3 index units off: not used, marked.
TEST(DrKumaRefineCycle, WithoutVectorsTheSatellitesAreNotIndexed) {
  setup(0);
  std::vector<RefinePeak> peaks;
  int counted = 0;
  float ub[9];
  bool haveub = false;
  ASSERT_EQ(readtable(Data / "diffractometer" / "satellites.p4p", 2, peaks, counted, ub, haveub), 0);
  for (int j = 1; j <= 3; j++)
    for (int i = 1; i <= 3; i++) ormat.UB(i, j) = ub[i - 1 + 3 * (j - 1)];
  float det = 0.f;
  matinv(ormat.UB.data(), ormat.UBI.data(), det, 3);
  RefineCycle c;
  ASSERT_TRUE(drkumarefinecycle(peaks, 1, 0.2f, c));
  EXPECT_EQ(c.used, 74);
  EXPECT_EQ(c.satellites, 0);
  int marked = 0;
  // Peaks left out of the fit keep their line in the listing, so the marked lines can be counted:
  // 74 used and 150 marked.
  for (const std::string& l : c.lines) marked += l.find(" => not indexed !!!") != std::string::npos;
  EXPECT_EQ(marked, 150);
}

TEST(DrKumaRefineListing, Names) {
  struct Case {
    const char* table;
    const char* listing;
  };
  // The extension is what follows the last dot after the last slash, so the dot in "d.v/t" does
  // not count. A table already ending in .lst gets a second .lst, which keeps the listing from
  // overwriting it.
  for (const Case c : {Case{"a.tab", "a.lst"}, Case{"a", "a.lst"}, Case{"x.lst", "x.lst.lst"},
                       Case{"d.v/t", "d.v/t.lst"}, Case{"p/q.r.p4p", "p/q.r.lst"}})
    EXPECT_EQ(drkumarefinelisting(c.table), c.listing) << c.table;
}

class DrKumaRefineTool : public DialogTest {
 protected:
  DrKumaRefineTool() : DialogTest(1200) {}
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vornrefub");
    ASSERT_FALSE(dir_.empty());
    worksp.EditorCommand = std::string(80, ' ');  // the listing is not shown
    setup(0);
    modul.NDim = 3;
  }
  // A script that stops early can leave dialogs and units open. They are closed before the folder
  // is removed, because some platforms refuse to delete an open file.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    unitcloseall();
    scratch_.remove();
    DialogTest::TearDown();
  }
  static std::vector<std::string> lines(const fs::path& f) {
    std::vector<std::string> out;
    std::ifstream in(f);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  fs::path dir_;
  scratchtest::ScratchFolder scratch_;
};

// The old text is cleared by 40 backspaces from its end, so a longer one would leave a remainder.
// An unknown label returns without typing anything, and the failure then shows in the test's later
// checks.
void retype(const std::string& label, const char* text) {
  const int g = findedw(label);
  if (g == 0) return;
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  key(KeyEnd);
  for (int i = 0; i < 40; ++i) key(KeyBackspace);
  type(text);
  key(KeyTab);
}

// Held at namespace scope so that the script steps, which capture nothing, can append to it.
std::vector<int> infolines;

// One vector, three cycles: the listing holds the peaks and one result block, then the two
// count lines; the cell lies within 4 s.u. of the truth, q near the numpy fit; the in-memory
// settings are (3+1)-dimensional with one operator; the structure's copy of .m50 is deleted.
TEST_F(DrKumaRefineTool, ThreeCyclesWithOneVector) {
  const Reference ref = reference();
  const fs::path table = dir_ / "sat.p4p";
  // The listing is written beside the table, so the test works on a copy in the scratch folder.
  fs::copy_file(Data / "diffractometer" / "satellites.p4p", table);
  const fs::path copy = dir_ / "s.m50copy";
  std::ofstream(copy) << "x\n";
  units.M50CopyName = tofield(copy.string(), 256);
  infolines.clear();
  // The steps run in order: raise the number of vectors to 1, enter q and the tolerance, then
  // answer the window after each cycle. Enter asks for another cycle and No ends the run, hence
  // three cycles. NInfo is noted before the key, while the window is still up.
  script({[] {
            const int g = findedw("%Number of modulation vectors");
            const int a = edw.EdwUp(g);
            press(updownc.UpDownXMin(a), updownc.UpDownXMax(a), updownc.UpDownYMin(a), updownc.UpDownYMax(a));
          },
          [] {
            retype("q(1)", "0 0 0.3");
            retype("%Delta in degs", "0.2");
            key(KeyEnter);
          },
          [] {
            infolines.push_back(infow.NInfo);
            key(KeyEnter);
          },
          [] {
            infolines.push_back(infow.NInfo);
            key(KeyEnter);
          },
          [] {
            infolines.push_back(infow.NInfo);
            pressbutton("No");
          }});
  drkumarefinerun(2, table.string());
  EXPECT_EQ(infolines, (std::vector<int>{8, 8, 8}));
  EXPECT_EQ(modul.NDim, 4);
  EXPECT_EQ(symm.NSymm, 1);
  EXPECT_FALSE(fs::exists(copy));
  const std::vector<std::string> l = lines(dir_ / "sat.lst");
  // Also guards the accesses to the last two lines below.
  ASSERT_GT(l.size(), 230u);
  int blocks = 0, peaklines = 0;
  std::string cell, su;
  for (const std::string& s : l) {
    blocks += s == "Calculated from refined orientation matrix";
    peaklines += s.find(" => ") == 24;
    // The label is 16 characters long and the s.u. values start at the same offset. For the s.u.
    // the first matching line is kept.
    if (s.rfind("Cell parameters:", 0) == 0) cell = s.substr(16);
    if (s.rfind("s.u.:", 0) == 0 && su.empty()) su = s.substr(16);
  }
  EXPECT_EQ(blocks, 1);
  EXPECT_EQ(peaklines, 224);
  EXPECT_EQ(l[l.size() - 2], "  224 reflections of all   224 were used");
  EXPECT_EQ(l.back(), "  150 satellites were used");
  std::istringstream cs(cell), ss(su);
  for (int i = 0; i < 6; i++) {
    double v = 0., s = 0.;
    cs >> v;
    ss >> s;
    EXPECT_NEAR(v, ref.cell[i], i < 3 ? 1e-4 : 1e-3) << i;
    EXPECT_GT(s, 0.) << i;
    // The small constant is added to the 4 s.u.: a length with s.u. 0.0005 may differ from the
    // truth by 0.0021.
    EXPECT_LE(std::fabs(v - ref.truecell[i]), 4. * s + (i < 3 ? 1e-4 : 1e-3)) << i;
  }
  for (int c = 0; c < 3; c++) EXPECT_NEAR(drkumarefinekeep.Q[0][c], ref.q[c], 2e-5) << c;
  EXPECT_FLOAT_EQ(modul.QVec(3, 1, 1, 1), 0.3f);  // the entered vector stays
}

// More peaks than can be stored: the count in the message, then the limits dialog; Esc there
// ends the tool without a listing. Exactly the limit is read.
TEST_F(DrKumaRefineTool, PeakLimit) {
  // The two sizes are 15000 and 15001, and the file name used further down depends on that limit.
  for (const int n : {MaxRefinePeaks, MaxRefinePeaks + 1}) {
    const fs::path table = dir_ / ("many" + std::to_string(n) + ".p4p");
    {
      std::ofstream f(table);
      f << "ORT1 0.1 0 0\nORT2 0 0.1 0\nORT3 0 0 0.1\n";
      for (int i = 0; i < n; i++) f << "REF05 1 0 0 0 1 2 3 4 5 6 " << i << " 0 0.1 0.2 0.3 0\n";
    }
    std::vector<RefinePeak> peaks;
    int counted = 0;
    float ub[9];
    bool haveub = false;
    EXPECT_EQ(readtable(table, 2, peaks, counted, ub, haveub), n > MaxRefinePeaks ? 3 : 0);
    // Counting goes on after the store is full: for the larger file counted is 15001 while peaks
    // holds 15000.
    EXPECT_EQ(counted, n);
    EXPECT_EQ(static_cast<int>(peaks.size()), MaxRefinePeaks);
  }
  // The error count runs on across calls, so the difference is tested.
  const long before = shownerrors().count;
  script({[] { key(KeyEsc); }});
  drkumarefinerun(2, (dir_ / "many15001.p4p").string());
  EXPECT_EQ(shownerrors().count - before, 1);
  EXPECT_EQ(shownerrors().line1, "Error - 15001 reflections read in exceeds the limit of 15000.");
  EXPECT_FALSE(fs::exists(dir_ / "many15001.lst"));
}

// A KUMA table whose starting matrix begins with an empty row is refused.
TEST_F(DrKumaRefineTool, SingularKumaMatrix) {
  const fs::path table = dir_ / "zero.tab";
  {
    std::ofstream f(table);
    f << "2\n";
    const float x[4] = {0.1f, 0.05f, 0.02f, 0.113f}, y[4] = {0.02f, 0.1f, 0.01f, 0.102f};
    f << kumapeakwrite(x, 120, 0) << "\n" << kumapeakwrite(y, 130, 0) << "\n";
    const float zero[3] = {0.f, 0.f, 0.f}, row[3] = {0.1f, 0.f, 0.f};
    // A second row follows each matrix row. The matrix rows are therefore (0, 0, 0) and twice
    // (0.1, 0, 0), with determinant 0.
    f << kumarowwrite(zero) << "\n" << kumarowwrite(zero) << "\n";
    for (int r = 0; r < 2; r++) f << kumarowwrite(row) << "\n" << kumarowwrite(zero) << "\n";
  }
  std::vector<RefinePeak> peaks;
  int counted = 0;
  float ub[9];
  // Starts as true so that the check below proves the reader clears it.
  bool haveub = true;
  const long before = shownerrors().count;
  EXPECT_EQ(readtable(table, 1, peaks, counted, ub, haveub), 2);
  EXPECT_FALSE(haveub);
  EXPECT_EQ(shownerrors().count - before, 1);
  EXPECT_EQ(shownerrors().line1, "Error - Orientation matrix is singular");
  // The peaks are delivered although the matrix is refused. Their coordinates are divided by
  // 0.71073 on reading, so 0.1 becomes 0.1407.
  ASSERT_EQ(peaks.size(), 2u);
  EXPECT_NEAR(peaks[0].x[0], 0.1f / 0.71073f, 1e-6f);
  EXPECT_EQ(peaks[1].intensity, 130);
}

}  // namespace
