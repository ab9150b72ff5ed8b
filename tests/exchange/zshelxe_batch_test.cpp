// The SHELX import run from a batch command file by the program itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

TEST(ShelxBatch, MenuCommandWritesTheStructureFiles) {
  const testrun::Scratch scratch("vorn_shelxbatch_", {"atoms.dat", "spgroup.dat"});
  const fs::path &top = scratch.top, &inst = scratch.inst, &work = scratch.work;
  std::ofstream(work / "cmds") << "File->Import structure from->SHELX\n";
  std::ofstream(work / "s.ins") << "TITL batch\nCELL 1.5418 5 6 7 90 90 90\nLATT -1\nSYMM -X,-Y,Z\n"
                                   "SFAC C O\nUNIT 4 4\nFVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.02\n"
                                   "O1 2 0.0 0.0 0.4 10.5 0.03\nHKLF 4\nEND\n";
  std::ofstream(work / "s.hkl") << "   1   0   0   12.34    0.56\n   0   1   1    5.00    0.00\n"
                                   "   0   0   0    0.00    0.00\n";
  const fs::path log = top / "out.txt";
  const int status = testrun::runprogram(work, inst, {"@cmds", "s"}, log);
  const std::string output = slurp(log);
  EXPECT_NE(status, 128) << output;
  // Made by the final export from .m95: two classes of one member, ordered by l.
  EXPECT_EQ(slurp(work / "s.m91"),
            "   1   0   0    123.4      5.6 1 0 1  0.0000\n"
            "   0   1   1     50.0      7.1 1 0 1  0.0000\n"
            " 999\n")
      << output;
  const std::string m50 = slurp(work / "s.m50");
  EXPECT_NE(m50.find("title batch"), std::string::npos) << m50;
  EXPECT_NE(m50.find("noofref 2\n"), std::string::npos) << m50;
  EXPECT_NE(slurp(work / "s.smr").find("makem91"), std::string::npos);
  EXPECT_NE(m50.find("nalpha 2 kalpha1 1.54051 kalpha2 1.54433"), std::string::npos) << m50;
  EXPECT_NE(m50.find("symmetry -x -y z"), std::string::npos);
  const std::string m40 = slurp(work / "s.m40");
  EXPECT_NE(m40.find("O1        2  1     0.500000 0.000000 0.000000 0.400000"), std::string::npos) << m40;
  EXPECT_TRUE(fs::exists(work / "s.m94"));
  EXPECT_EQ(slurp(work / "s.m95").substr(0, 20), "import_report_begin\n");
}

namespace {

struct M40Atom {
  std::string name;
  int adp = 0;
  double occ = 0, x[3] = {}, u[6] = {};
};

// The independent atoms of an .m40 (name, ADP order, occupancy, position, U as written).
std::vector<M40Atom> m40atoms(const std::string& text) {
  std::vector<M40Atom> atoms;
  const std::vector<std::string> l = testrun::lines(text);
  for (std::size_t i = 1; i + 1 < l.size(); ++i) {
    std::istringstream s(l[i]);
    M40Atom a;
    int type = 0;
    if (!(s >> a.name >> type >> a.adp >> a.occ >> a.x[0] >> a.x[1] >> a.x[2]) || !std::isalpha(a.name[0])) continue;
    for (int k = 0; k < 6; ++k) a.u[k] = std::stod(l[i + 1].substr(9 * k, 9));
    atoms.push_back(a);
    ++i;
  }
  return atoms;
}

}  // namespace

// A SHELXL result file with AFIX 147, 43, 23 and 137 hydrogens refined by the commands of the
// README: every hydrogen rides at SHELXL's distance and at k Ueq of its atom, the run converges.
// The file of the fixture folder imported as riding.res with riding.hkl and refined by the
// README's own-data commands; false when the run fails.
// The text given instead of the file when not empty; a file .ins is imported as riding.ins.
bool refineriding(const testrun::Scratch& scratch, const char* file, const std::string& text = "") {
  const fs::path &top = scratch.top, &inst = scratch.inst, &work = scratch.work;
  const std::string input = std::string("riding") + fs::path(file).extension().string();
  if (text.empty()) fs::copy_file(fs::path(VORN_TEST_DATA) / "shelx_riding" / file, work / input);
  else std::ofstream(work / input) << text;
  fs::copy_file(fs::path(VORN_TEST_DATA) / "shelx_riding" / "riding.hkl", work / "riding.hkl");
  std::ofstream(work / "cmds") << "File->Import structure from->SHELX\nDefine the input SHELX file = " << input
                               << "\n"
                                  "Run->SetCommands\nRefine\nWeighting scheme\nSigma = on\n"
                                  "Instability factor = 0.01\nOk\nBasic commands\n"
                                  "Refinements on F(obs)**2 = on\nOk\nsave new commands = Yes\nRun->Refine\n";
  const fs::path log = top / "out.txt";
  const int status = testrun::runprogram(work, inst, {"@cmds", "riding"}, log);
  EXPECT_EQ(status, 0) << slurp(log);
  return status == 0;
}

TEST(ShelxBatch, AfixHydrogensRideThroughTheRefinement) {
  const testrun::Scratch scratch("vorn_shelxriding_", {"atoms.dat", "spgroup.dat"});
  const fs::path& work = scratch.work;
  ASSERT_TRUE(refineriding(scratch, "riding.res"));
  const std::vector<M40Atom> atoms = m40atoms(slurp(work / "riding.m40"));
  ASSERT_EQ(atoms.size(), 19u) << slurp(work / "riding.m40");
  // Cell 7.171 11.138 9.292, beta 114.94: metric and reciprocal lengths.
  const double a = 7.171, b = 11.138, c = 9.292, beta = 114.94 * M_PI / 180;
  const double g[3][3] = {{a * a, 0, a * c * std::cos(beta)}, {0, b * b, 0}, {a * c * std::cos(beta), 0, c * c}};
  const double rl[3] = {1 / (a * std::sin(beta)), 1 / b, 1 / (c * std::sin(beta))};
  auto at = [&](const std::string& n) -> const M40Atom& {
    for (const M40Atom& x : atoms)
      if (x.name == n) return x;
    ADD_FAILURE() << n;
    return atoms[0];
  };
  auto vec = [&](const M40Atom& p, const M40Atom& q, double* d) {
    for (int l = 0; l < 3; ++l) d[l] = q.x[l] - p.x[l];
  };
  auto dot = [&](const double* u, const double* v) {
    double s = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s += u[i] * g[i][j] * v[j];
    return s;
  };
  auto ueq = [&](const M40Atom& p) {
    // U11 U22 U33 U12 U13 U23 on the reciprocal-length-scaled axes.
    const int ij[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
    double s = 0;
    for (int k = 0; k < 6; ++k) {
      const int i = ij[k][0], j = ij[k][1];
      s += (i == j ? 1 : 2) * p.u[k] * rl[i] * rl[j] * g[i][j];
    }
    return s / 3;
  };
  struct Rider {
    const char *h, *parent, *other;
    double d, k;
  } riders[] = {{"H1", "O1", "C7", 0.82, 1.5},  {"H2", "C2", "", 0.93, 1.2},    {"H3", "C3", "", 0.93, 1.2},
                {"H5", "C5", "", 0.93, 1.2},    {"H6", "C6", "", 0.93, 1.2},    {"H7a", "C7", "", 0.97, 1.2},
                {"H7b", "C7", "", 0.97, 1.2},   {"H8a", "C8", "C4", 0.96, 1.5}, {"H8b", "C8", "C4", 0.96, 1.5},
                {"H8c", "C8", "C4", 0.96, 1.5}};
  for (const Rider& r : riders) {
    SCOPED_TRACE(r.h);
    const M40Atom &h = at(r.h), &p = at(r.parent);
    EXPECT_EQ(h.adp, 1);
    EXPECT_NEAR(h.occ, 1.0, 1e-6);
    double ph[3];
    vec(p, h, ph);
    EXPECT_NEAR(std::sqrt(dot(ph, ph)), r.d, 0.001);
    EXPECT_NEAR(h.u[0], r.k * ueq(p), 0.001);
    if (*r.other) {
      double po[3];
      vec(p, at(r.other), po);
      const double angle = std::acos(dot(ph, po) / std::sqrt(dot(ph, ph) * dot(po, po))) * 180 / M_PI;
      EXPECT_NEAR(angle, 109.47, 0.05);
    }
  }
  // Converged: the last cycle's largest change well below its s.u.
  const std::string ref = slurp(work / "riding.ref");
  const std::vector<std::string> l = testrun::lines(ref.substr(ref.find("Cycle    Robs")));
  std::size_t last = 1;
  while (last + 1 < l.size() && l[last + 1].find(" for ") != std::string::npos) ++last;
  const std::size_t f = l[last].rfind(" for ");
  ASSERT_NE(f, std::string::npos) << ref;
  std::istringstream tail(l[last].substr(0, f));
  double v = 0, maxchange = 0;
  while (tail >> v) maxchange = v;
  EXPECT_LT(maxchange, 0.1) << l[last];
}

// From the file's own start (the methyl 20 degrees and the hydroxyl -25 degrees off) and from
// the torsions where smtbx refines them, every atom other than hydrogen lands within 1 s.u. of
// smtbx's refinement of the same riding model on the same data and weights, and every hydrogen
// (the rotating groups turned, the methylene's H-C-H angle following C1-C7-O1) is within
// 0.005 A of smtbx's place (tools/ref/shelx_riding_smtbx.py, scheme "instab").
TEST(ShelxBatch, RidingModelLandsOnTheSmtbxRefinement) {
  for (const char* file : {"riding.res", "riding_torsions.res"}) {
    SCOPED_TRACE(file);
    const testrun::Scratch scratch("vorn_shelxriding_", {"atoms.dat", "spgroup.dat"});
    ASSERT_TRUE(refineriding(scratch, file));
    const std::vector<M40Atom> atoms = m40atoms(slurp(scratch.work / "riding.m40"));
    std::ifstream ref(fs::path(VORN_TEST_DATA) / "shelx_riding" / "riding_smtbx.txt");
    // Cell 7.171 11.138 9.292, beta 114.94.
    const double a = 7.171, b = 11.138, c = 9.292, beta = 114.94 * M_PI / 180;
    int compared = 0, riders = 0;
    for (std::string l; std::getline(ref, l);) {
      if (l.rfind("# weighting shelx", 0) == 0) break;
      std::istringstream w(l);
      std::string name;
      double x[3], su[3];
      if (l.empty() || l[0] == '#' || !(w >> name >> x[0] >> x[1] >> x[2] >> su[0] >> su[1] >> su[2])) continue;
      SCOPED_TRACE(name);
      const bool hydrogen = name[0] == 'H';
      // The file's names end in a lower-case letter.
      if (hydrogen && std::isalpha(static_cast<unsigned char>(name.back())))
        name.back() = static_cast<char>(std::tolower(static_cast<unsigned char>(name.back())));
      const auto at = std::find_if(atoms.begin(), atoms.end(), [&](const M40Atom& m) { return m.name == name; });
      ASSERT_NE(at, atoms.end());
      if (hydrogen) {
        const double d[3] = {at->x[0] - x[0], at->x[1] - x[1], at->x[2] - x[2]};
        const double dd = a * a * d[0] * d[0] + b * b * d[1] * d[1] + c * c * d[2] * d[2] +
                          2 * a * c * std::cos(beta) * d[0] * d[2];
        EXPECT_LT(std::sqrt(dd), 0.005);
        ++riders;
        continue;
      }
      for (int k = 0; k < 3; ++k) EXPECT_LT(std::fabs(at->x[k] - x[k]), su[k]) << k;
      ++compared;
    }
    EXPECT_EQ(compared, 9);
    EXPECT_EQ(riders, 10);
  }
}

// The keep commands of an .m50.
std::vector<std::string> keeplines(const std::string& m50) {
  std::vector<std::string> keep;
  for (const std::string& l : testrun::lines(m50))
    if (l.rfind("keep ", 0) == 0) keep.push_back(l);
  return keep;
}

// An instruction file as SHELXL users write it: the model of riding.res without its hydrogens,
// HFIX 147, 43, 23 and 137 asking for them, with SFAC naming H and without it. The hydrogens
// are made with SHELXL's names, ride by keep commands, and after the refinement stand within
// 0.01 A of those of riding.res refined with its AFIX groups.
// An HFIX record on an atom that already rides, or whose hydrogens' names are taken, and a
// code beyond three digits are named among what is not carried over; the import goes on.
TEST(ShelxBatch, HfixOnARidingAtomOrWithABadCodeIsNamed) {
  const std::string hfix = slurp(fs::path(VORN_TEST_DATA) / "shelx_riding" / "hfix.ins");
  const struct {
    const char *record, *named;
  } cases[] = {
      {"HFIX 137 C8 C8", "HFIX 137 ON C8"},
      {"HFIX 43 C6 > C2", "HFIX 43 ON C4"},
      {"HFIX 999999999999 C8", "HFIX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    std::string text = hfix;
    const std::size_t at = text.find("HFIX 137 C8");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, c.record);
    const testrun::Scratch scratch("vorn_shelxhfixbad_", {"atoms.dat", "spgroup.dat"});
    std::ofstream(scratch.work / "riding.ins") << text;
    std::ofstream(scratch.work / "cmds") << "File->Import structure from->SHELX\nDefine the input SHELX file = riding.ins\n";
    const fs::path log = scratch.top / "out.txt";
    EXPECT_EQ(testrun::runprogram(scratch.work, scratch.inst, {"@cmds", "riding"}, log), 0) << slurp(log);
    const std::string out = slurp(log);
    const std::size_t list = out.find("not carried over:");
    ASSERT_NE(list, std::string::npos) << out;
    EXPECT_NE(out.find(c.named, list), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(scratch.work / "riding.m40")) << out;
  }
}

TEST(ShelxBatch, HfixHydrogensAreMadeAndRideAsTheAfixOnes) {
  const testrun::Scratch afix("vorn_shelxriding_", {"atoms.dat", "spgroup.dat"});
  ASSERT_TRUE(refineriding(afix, "riding.res"));
  const std::vector<M40Atom> expected = m40atoms(slurp(afix.work / "riding.m40"));
  const std::string afixm50 = slurp(afix.work / "riding.m50");
  ASSERT_EQ(keeplines(afixm50).size(), 14u) << afixm50;
  const std::string hfix = slurp(fs::path(VORN_TEST_DATA) / "shelx_riding" / "hfix.ins");
  std::string noh = hfix;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"SFAC C H O", "SFAC C O"}, {"DISP $H 0.0000 0.0000\n", ""}, {"UNIT 32 40 4", "UNIT 32 4"},
           {"O1    3", "O1    2"}}) {
    const std::size_t at = noh.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    noh.replace(at, from.size(), to);
  }
  const double a = 7.171, b = 11.138, c = 9.292, beta = 114.94 * M_PI / 180;
  for (const std::string& text : {hfix, noh}) {
    SCOPED_TRACE(text.substr(text.find("SFAC"), 12));
    const testrun::Scratch scratch("vorn_shelxhfix_", {"atoms.dat", "spgroup.dat"});
    ASSERT_TRUE(refineriding(scratch, "hfix.ins", text));
    const std::vector<M40Atom> atoms = m40atoms(slurp(scratch.work / "riding.m40"));
    EXPECT_EQ(atoms.size(), 19u);
    // Every hydrogen of the AFIX model at its refined place, taken by one of the same name
    // (H1, H2, ...) or of the same group (H7a or H7b: which of a group is A is no rule here).
    auto distance = [&](const M40Atom& p, const M40Atom& q) {
      const double d[3] = {p.x[0] - q.x[0], p.x[1] - q.x[1], p.x[2] - q.x[2]};
      return std::sqrt(a * a * d[0] * d[0] + b * b * d[1] * d[1] + c * c * d[2] * d[2] +
                       2 * a * c * std::cos(beta) * d[0] * d[2]);
    };
    auto group = [](const std::string& n) { return std::islower(static_cast<unsigned char>(n.back())) ? n.substr(0, n.size() - 1) : n; };
    int riders = 0;
    for (const M40Atom& e : expected) {
      if (e.name[0] != 'H') continue;
      SCOPED_TRACE(e.name);
      const M40Atom* near = nullptr;
      for (const M40Atom& m : atoms)
        if (group(m.name) == group(e.name) && (near == nullptr || distance(m, e) < distance(*near, e))) near = &m;
      ASSERT_NE(near, nullptr);
      EXPECT_LT(distance(*near, e), 0.01);
      EXPECT_EQ(near->adp, 1);
      EXPECT_NEAR(near->u[0], e.u[0], 0.001);
      ++riders;
    }
    EXPECT_EQ(riders, 10);
    const std::vector<std::string> names{"H1", "H2", "H3", "H5", "H6", "H7a", "H7b", "H8a", "H8b", "H8c"};
    for (const std::string& n : names)
      EXPECT_NE(std::find_if(atoms.begin(), atoms.end(), [&](const M40Atom& m) { return m.name == n; }), atoms.end())
          << n;
    // They ride by the keep commands the AFIX groups give.
    EXPECT_EQ(keeplines(slurp(scratch.work / "riding.m50")), keeplines(afixm50));
  }
}
