// Imports of the point-detector and header-file sources through the scripted form: indices,
// I and sigma (profile sources re-integrated), the cell of the orientation matrix and the
// beams, against tools/ref/datred_sources_gemmi.py; damaged files change no structure file.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/import/nactim95.h"
#include "datred/import/prelimdatred.h"
#include "files/reflfiles/iom95.h"
#include "datred/import_scratch.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/konst.h"
#include "platform/dll/dllmessages.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"

using namespace vorn;
using namespace dialogtest;
using importtest::ImportTest;
namespace fs = std::filesystem;

namespace {

// Steps run one per scripted call, each in the modal loop that is waiting when it comes.
std::deque<std::function<void()>> steps;
// Takes the step off the queue before running it, because a step may itself open a dialog whose
// loop runs further scripted calls. The next call is posted after the step has returned and only
// while steps are left. A call that comes when the queue is already empty does nothing.
void runstep() {
  if (steps.empty()) return;
  auto s = steps.front();
  steps.pop_front();
  s();
  if (!steps.empty()) dllscriptcall(runstep);
}
// A label that is not found clicks nothing and reports nothing, so a mistyped label shows up only
// in the later checks of the import.
void clickbox(const std::string& label) {
  const int i = findbox(label);
  if (i > 0) click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
}

struct Ref {
  double cell[6] = {};
  double lambda = 0;
  std::vector<std::vector<double>> recs;
};
// A source starts with a line of its name, the six cell values, the wavelength and the count n;
// its n reflections follow, one per line. An unknown name returns an empty list, which the
// caller's check for eight records catches.
Ref reference(const std::string& source) {
  Ref r;
  std::ifstream f(std::string(VORN_TEST_DATA) + "/ref/datred_sources_gemmi.txt");
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    // Reflection lines of other sources are passed over here too, since their first word is a
    // number and not the name sought.
    if (name != source) continue;
    int n = 0;
    for (double& c : r.cell) in >> c;
    in >> r.lambda >> n;
    for (int i = 0; i < n && std::getline(f, line); i++) {
      std::istringstream rec(line);
      std::vector<double> v;
      for (double x; rec >> x;) v.push_back(x);
      r.recs.push_back(v);
    }
    break;
  }
  return r;
}

// One reflection copied out of .m95. The first index of dc is the axis, the second the beam: 0 for
// the incoming, 1 for the outgoing one. The sign of no marks a standard reflection, and theta is
// in degrees.
struct Rec {
  int no, h[3];
  float ri, rs, theta, time;
  float dc[3][2];
};
// End of file and a read error both end the loop, and a file that cannot be opened gives an empty
// list. Callers must therefore compare the number of records, or a file broken halfway would pass
// as a short one.
std::vector<Rec> readm95(const std::string& name) {
  std::vector<Rec> v;
  if (unitopen(95, name, UnitForm::Formatted, "old") != UnitOk) return v;
  for (;;) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(95, iend, ierr);
    if (iend != 0 || ierr != 0) break;
    // The reader fills the shared m95refl, which the next read overwrites, so the values are
    // copied into a Rec before going on.
    const M95refl& r = m95refl;
    Rec x{r.RefNo95, {r.Ih95(1), r.Ih95(2), r.Ih95(3)}, r.Ri95, r.Rs95, r.Ang95(4), r.Time95, {}};
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 2; j++) x.dc[i][j] = r.DirCos95(i + 1, j + 1);
    v.push_back(x);
  }
  unitclose(95);
  return v;
}

// The beams of a record in direct-cell components: unit vectors of the metric, 2 theta apart,
// their difference lambda h*.
void checkbeams(const double* c, double lambda, const Rec& r, double tol, const std::string& what) {
  const double ca = std::cos(c[3] * kToRad), cb = std::cos(c[4] * kToRad), cg = std::cos(c[5] * kToRad);
  // The metric tensor of the direct cell, g[i][j] being the scalar product of axes i and j. Its
  // determinant below is the square of the cell volume, and its inverse gs is the metric of the
  // reciprocal cell.
  const double g[3][3] = {{c[0] * c[0], c[0] * c[1] * cg, c[0] * c[2] * cb},
                          {c[0] * c[1] * cg, c[1] * c[1], c[1] * c[2] * ca},
                          {c[0] * c[2] * cb, c[1] * c[2] * ca, c[2] * c[2]}};
  double gs[3][3];
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      // Cyclic indices give the cofactor with its sign already in it. For i = 0, j = 1 they are a
      // = 2, b = 0, d = 1, e = 2, hence g21 g02 - g22 g01, which is the negative minor that the
      // inverse needs.
      const int a = (j + 1) % 3, b = (j + 2) % 3, d = (i + 1) % 3, e = (i + 2) % 3;
      gs[i][j] = (g[a][d] * g[b][e] - g[a][e] * g[b][d]) / det;
    }
  double bin[3], bout[3];
  for (int i = 0; i < 3; i++) {
    // The stored cosines refer to the reciprocal axes. A cosine times the length of that
    // reciprocal axis is the scalar product of the beam with it, which is the component of the
    // beam along the direct axis of the same number.
    const double rcl = std::sqrt(gs[i][i]);
    bin[i] = r.dc[i][0] * rcl;
    bout[i] = r.dc[i][1] * rcl;
  }
  // The scalar product of two vectors given in direct-cell components; in an oblique cell it needs
  // the metric between them.
  auto form = [&](const double* u, const double* v) {
    double s = 0;
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) s += u[i] * g[i][j] * v[j];
    return s;
  };
  EXPECT_NEAR(form(bin, bin), 1.0, tol) << what;
  EXPECT_NEAR(form(bout, bout), 1.0, tol) << what;
  EXPECT_NEAR(form(bin, bout), std::cos(2.0 * r.theta * kToRad), tol) << what;
  // gs times h gives the components of h* along the direct axes. The difference is taken as
  // outgoing minus incoming, so exchanged beams fail here although they would pass the length and
  // angle checks above.
  for (int i = 0; i < 3; i++) {
    double want = 0;
    for (int j = 0; j < 3; j++) want += lambda * gs[i][j] * r.h[j];
    EXPECT_NEAR(bout[i] - bin[i], want, tol) << what << " component " << i;
  }
}

class Sources : public ImportTest {
 protected:
  // Steps left by a test that stopped early would otherwise be run in the dialogs of the next one.
  void SetUp() override {
    ImportTest::SetUp();
    dllscriptreset();
    steps.clear();
  }
  void copy(const std::string& from, const std::string& to) {
    datredtest::writebytes(to, datredtest::fixture("datred/" + from));
  }
  // The first import: the source chosen, Ok, then the answers.
  void firstimport(const std::string& source, const std::vector<std::function<void()>>& answers) {
    usem50(datredtest::P21cM50);
    units.M50Lack = 0;
    // Static because the step that uses it captures nothing and runs after this assignment, inside
    // the dialog loop; the next call simply sets it anew.
    static std::string label;
    label = source;
    steps = {[] { clickbox(label); }, [] { pressbutton("Ok"); }};
    for (const auto& a : answers) steps.push_back(a);
    // Posted before the import is started, since prelimdatred waits in its dialogs for these
    // presses.
    dllscriptcall(runstep);
    prelimdatred();
  }
  // An import appended to .m95 with the source of .m94: Append, Ok, then the answers.
  void append(const std::vector<std::function<void()>>& answers) {
    dllscriptreset();
    steps = {[] { key(KeyEnter); }, [] { pressbutton("Ok"); }};
    for (const auto& a : answers) steps.push_back(a);
    dllscriptcall(runstep);
    nactim95(1);
  }
};

// One source to import: its key in the reference file, the label of its box in the dialog, the
// fixtures with the names they get in the scratch folder, and the presses that answer the
// questions after Ok.
struct SourceCase {
  const char* name;
  const char* label;
  std::vector<std::pair<const char*, const char*>> files;
  std::vector<std::function<void()>> answers;
  double beamtol;     // 0: the beams are not checked
  double celltol;
  int standard;       // the record whose number is negative, -1 none
};

// The damage test picks its sources by position in this list (0 is p4, 7 is cad4b), so a new
// source belongs at the end, or the numbers there must change with it.
std::vector<SourceCase> sourcecases() {
  auto ok = [] { pressbutton("Ok"); };
  auto yes = [] { pressbutton("Yes"); };
  return {
      // The cell stands in .m94 with three decimals, the cosines in .m95 with four.
      {"p4", "%Siemens P4", {{"src.p4o", "s.p4o"}}, {}, 4e-4, 1e-3, -1},
      {"bruker", "B%ruker-CCD", {{"src.raw", "s.raw"}, {"src.p4p", "s.p4p"}}, {}, 3e-4, 1e-3, -1},
      {"kumaccd", "%Kuma-CCD", {{"srcccd.hkl", "s.hkl"}, {"srcccd.sum", "s.sum"}}, {}, 3e-4, 1e-3, -1},
      {"kumapd", "K%uma-PD", {{"src.dca", "s.dca"}}, {}, 3e-4, 1e-3, -1},
      {"d9", "D%9-ILL", {{"src.col", "s.col"}, {"src.ubm", "s.ubm"}}, {ok, yes}, 3e-4, 1e-3, -1},
      {"hasylab", "Hasylab %F1", {{"srchas.raw", "s.raw"}, {"srchas.mat", "s.mat"}}, {ok, yes}, 3e-4, 1e-3, 2},
      {"cad4a", "%CAD4", {{"srca.dat", "s.dat"}}, {yes}, 3e-4, 1e-3, 0},
      {"cad4b", "%CAD4", {{"srcb.dat", "s.dat"}}, {}, 3e-4, 1e-3, -1},
  };
}

TEST_F(Sources, EachSourceGivesTheIndicesIntensitiesCellAndBeamsOfTheReference) {
  const std::vector<SourceCase> cases = sourcecases();
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has set up the first case; later ones are torn down and set up by hand, so
    // that no files or model values carry over from the source before.
    if (&c != &cases.front()) {
      TearDown();
      SetUp();
    }
    for (const auto& [from, to] : c.files) copy(from, to);
    firstimport(c.label, c.answers);
    const std::string out = console();
    ASSERT_EQ(units.ErrFlag, 0) << out;
    const Ref ref = reference(c.name);
    ASSERT_EQ(ref.recs.size(), 8u);
    for (int i = 0; i < 6; i++) EXPECT_NEAR(zakladd.cell1(i + 1), ref.cell[i], c.celltol) << i;
    EXPECT_NEAR(atomy.LamAve, ref.lambda, 1e-5);
    const std::vector<Rec> got = readm95("s.m95");
    ASSERT_EQ(got.size(), ref.recs.size()) << out;
    EXPECT_EQ(m94info.nref95, static_cast<int>(ref.recs.size()));
    for (std::size_t i = 0; i < got.size(); i++) {
      const std::vector<double>& w = ref.recs[i];
      for (int k = 0; k < 3; k++) EXPECT_EQ(got[i].h[k], w[k]) << i;
      // The relative part takes over above 6000: an intensity of 1000 may differ by 0.06, one of
      // 50000 by 0.5. The sigmas follow the same rule.
      EXPECT_NEAR(got[i].ri, w[3], std::max(0.06, 1e-5 * w[3])) << i;
      EXPECT_NEAR(got[i].rs, w[4], std::max(0.06, 1e-5 * w[4])) << i;
      // A standard of -1 equals no index, so all numbers must then be non-negative. For hasylab
      // the value 2 demands a negative number on the third record and on no other.
      EXPECT_EQ(got[i].no < 0, static_cast<int>(i) == c.standard) << i;
      if (c.beamtol > 0) checkbeams(ref.cell, ref.lambda, got[i], c.beamtol, "record " + std::to_string(i + 1));
    }
    if (std::string(c.name) == "kumaccd") {
      const std::string warning = "Your sum file consists of 3 appended data reduction runs.";
      const std::size_t at = out.find(warning);
      // The warning must come exactly once, although the file holds three runs; the second search
      // starts one character after the first hit.
      EXPECT_NE(at, std::string::npos) << out;
      EXPECT_EQ(out.find(warning, at + 1), std::string::npos) << out;
      EXPECT_FLOAT_EQ(atomy.MonAngle, 12.2f);
    }
  }
}

// Every file of a source with CR-only line ends: the same .m94 and .m95 as from the LF files,
// and the user's files left as they were.
TEST_F(Sources, CrOnlyFilesGiveTheSameFilesAndAreNotRewritten) {
  const std::vector<SourceCase> cases = sourcecases();
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // First index: 0 for LF, 1 for CR line ends. Second index: 0 for .m94, 1 for .m95.
    std::string made[2][2];
    for (int cr = 0; cr < 2; ++cr) {
      TearDown();
      SetUp();
      std::vector<std::pair<std::string, std::string>> given;
      for (const auto& [from, to] : c.files) {
        std::string bytes = datredtest::fixture("datred/" + std::string(from));
        if (cr == 1)
          for (char& ch : bytes)
            if (ch == '\n') ch = '\r';
        datredtest::writebytes(to, bytes);
        given.emplace_back(to, bytes);
      }
      firstimport(c.label, c.answers);
      ASSERT_EQ(units.ErrFlag, 0) << console();
      made[cr][0] = datredtest::readbytes("s.m94");
      made[cr][1] = datredtest::readbytes("s.m95");
      // Compared inside EXPECT_TRUE so that a failure prints the file name and not the whole
      // contents of both files.
      for (const auto& [name, bytes] : given) EXPECT_TRUE(datredtest::readbytes(name) == bytes) << name;
    }
    // Without this, two imports that both wrote nothing would count as equal.
    EXPECT_FALSE(made[0][1].empty());
    EXPECT_EQ(made[1][0], made[0][0]);
    EXPECT_EQ(made[1][1], made[0][1]);
  }
}

// Damaged files: the exact message, the import cancelled and .m95 as before.
TEST_F(Sources, DamagedFilesAreRefusedAndLeaveM95AsItWas) {
  struct Case {
    const char* what;
    int source;           // in sourcecases()
    const char* file;     // the damaged file
    std::string from;     // the good line
    std::string to;       // its damage ("" removes the line)
    const char* message;
  };
  // Damage that swaps a character keeps the length of the line, so the columns after it stay where
  // they were and the reader meets the bad character itself. Cases of one source stand together to
  // share a single first import.
  const std::vector<Case> cases = {
      {"p4 no source", 0, "s.p4o", "Source MO 0.71073\n", "", "the \"p4o\" file doesn't contain basic information"},
      {"p4 letter in the cell", 0, "s.p4o", "CELL 7.1200", "CELL 7.1x00", "the syntactic error in the following line"},
      {"p4 letter in a record", 0, "s.p4o", "      1   1   0   0    5.86", "      1   1   0   0    5.x6",
       "READING ERROR"},
      {"p4 modulated", 0, "s.p4o", "DATA\n", "QVEC 0.3 0 0\nDATA\n", "holds three indices per reflection"},
      {"bruker no ort3", 1, "s.p4p", "ORT3", "XRT3", "the \"p4p\" file doesn't contain basic information"},
      {"kuma-pd truncated header", 3, "s.dca", "u   0.07435280", "x   0.07435280", "KUMA - basic information missing"},
      {"kuma-pd letter", 3, "s.dca", "j attenuation factor 15.2", "j attenuation factor 1x.2",
       "KUMA - basic information missing"},
      {"kuma-pd no scan parameters", 3, "s.dca", "p scan parameters", "p scan paramaters",
       "KUMA - basic information missing"},
      {"cad4 no record 23", 7, "s.dat", "  23 0\n", "", "CAD4 - basic information missing"},
      {"cad4 letter in record 2", 7, "s.dat", "   2         4.364", "   2         4.3x4", "READING ERROR"},
      {"kuma-ccd letter in the matrix", 2, "s.sum", "     0.06901912", "     0.069x1912", "READING ERROR"},
  };
  const std::vector<SourceCase> sources = sourcecases();
  int last = -1;
  std::string m95;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SourceCase& s = sources[static_cast<std::size_t>(c.source)];
    if (c.source != last) {
      TearDown();
      SetUp();
      for (const auto& [from, to] : s.files) copy(from, to);
      firstimport(s.label, s.answers);
      ASSERT_EQ(units.ErrFlag, 0) << console();
      m95 = datredtest::readbytes("s.m95");
      last = c.source;
    }
    std::string good;
    for (const auto& [from, to] : s.files)
      if (to == std::string(c.file)) good = datredtest::fixture("datred/" + std::string(from));
    std::string bad = good;
    const std::size_t at = bad.find(c.from);
    // Stops the test if a fixture no longer holds the line, since an undamaged file would then be
    // imported.
    ASSERT_NE(at, std::string::npos);
    if (c.to.empty()) {
      const std::size_t end = bad.find('\n', at);
      // The newline goes as well, so no blank line is left: for "Source MO 0.71073" 17 characters
      // and the line end make 18.
      bad.erase(at, end - at + 1);
    } else {
      bad.replace(at, c.from.size(), c.to);
    }
    datredtest::writebytes(c.file, bad);
    console();
    append(s.answers);
    const std::string out = console();
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    if (std::string(c.message) == "READING ERROR") {
      EXPECT_NE(out.find("Record     :"), std::string::npos) << out;
    }
    EXPECT_EQ(datredtest::readbytes("s.m95"), m95);
    EXPECT_FALSE(fs::exists("s.l95"));
    // The good files are put back because the next case of the same source appends to the same
    // .m95 without a new first import.
    for (const auto& [from, to] : s.files) copy(from, to);
  }
}

}  // namespace
