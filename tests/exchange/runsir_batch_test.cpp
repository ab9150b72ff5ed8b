// The structure solution run from a batch command file by the program itself, with a stand-in
// solver (tests/data/sir/sirstub) that keeps its input and hands back a prepared solution.
// Fixtures and expected values: tools/ref/runsir_cctbx.py.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

namespace {

const fs::path SirData = fs::path(VORN_TEST_DATA) / "sir";

// What a run for one group should produce: the cell, the space group and the indices as the solver
// should get them, and the atoms as they should come back in the structure's own axes.
struct Expected {
  double cell[6] = {};
  std::string space;
  std::map<std::tuple<int, int, int>, std::tuple<int, int, int>> hkl;  // unit rows -> their h T
  // Gives h T as the sum of the three unit rows weighted by h, k and l. If the rows were (0,0,1),
  // (1,0,0) and (0,1,0), then (1,2,3) would become (2,3,1). All three unit rows must be in hkl,
  // since at throws for a missing one.
  std::tuple<int, int, int> transformed(const std::tuple<int, int, int>& h) const {
    const int v[3] = {std::get<0>(h), std::get<1>(h), std::get<2>(h)};
    const std::tuple<int, int, int> rows[3] = {hkl.at({1, 0, 0}), hkl.at({0, 1, 0}), hkl.at({0, 0, 1})};
    int out[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      out[0] += v[i] * std::get<0>(rows[i]);
      out[1] += v[i] * std::get<1>(rows[i]);
      out[2] += v[i] * std::get<2>(rows[i]);
    }
    return {out[0], out[1], out[2]};
  }
  std::map<std::string, std::vector<double>> atoms;
};

// Lines are told apart by their first word and may come in any order; others are skipped. A file
// that cannot be opened gives a zero cell and empty maps.
Expected expected(const std::string& group) {
  Expected e;
  std::ifstream in(SirData / group / "expected.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "cell") {
      for (double& c : e.cell) s >> c;
    } else if (key == "space") {
      s >> e.space;
    } else if (key == "hkl") {
      int h[6];
      for (int& v : h) s >> v;
      e.hkl[{h[0], h[1], h[2]}] = {h[3], h[4], h[5]};
    } else if (key == "atom") {
      std::string name;
      double x[3];
      s >> name >> x[0] >> x[1] >> x[2];
      e.atoms[name] = {x[0], x[1], x[2]};
    }
  }
  return e;
}

// The files of a directory whose names begin with "s.".
std::map<std::string, std::string> structurefiles(const fs::path& dir) {
  // The whole contents are kept under the file name, so that snapshots taken before and after a
  // run can be compared byte by byte.
  std::map<std::string, std::string> files;
  for (const auto& f : fs::directory_iterator(dir)) {
    const std::string n = f.path().filename().string();
    if (n.rfind("s.", 0) == 0 && f.is_regular_file()) files[n] = slurp(f.path());
  }
  return files;
}

// Positions of the atoms of an .m40: name -> x, y, z.
std::map<std::string, std::vector<double>> m40atoms(const std::string& m40, const std::set<std::string>& names) {
  std::map<std::string, std::vector<double>> atoms;
  std::istringstream in(m40);
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line.substr(0, std::min<std::size_t>(line.size(), 70)));
    std::string name;
    // a8, 2i3, 4x, occupancy and x, y, z in f9.6
    if (!(s >> name) || names.count(name) == 0 || line.size() < 54 || atoms.count(name)) continue;
    // With the label in columns 0 to 7, the two integers up to 13, four blanks and the occupancy
    // from 18, x starts at 27, y at 36 and z at 45. Fixed columns are needed because neighbouring
    // f9.6 fields can touch. Lines shorter than 54 are passed over, and the first line of a name
    // counts.
    atoms[name] = {std::stod(line.substr(27, 9)), std::stod(line.substr(36, 9)), std::stod(line.substr(45, 9))};
  }
  return atoms;
}

// A scratch installation and structure: the structure imported from tests/data/sir/GROUP.
// Where the stand-in program lives: 0 its own directory, 1 the search path (the setting has no
// directory), 2 the structure's directory.
class SirRun {
 public:
  SirRun(const std::string& group, int where)
      : scratch_("vorn_sirbatch_", {"atoms.dat", "spgroup.dat"}), group_(group) {
    const fs::path& work = scratch_.work;
    fs::copy_file(SirData / group / "s.ins", work / "s.ins");
    fs::copy_file(SirData / group / "s.hkl", work / "s.hkl");
    run("File->Import structure from->SHELX\n");
    fs::remove(work / "s.ins");
    fs::remove(work / "s.hkl");
    prog_ = where == 0 ? scratch_.top / "prog" : where == 1 ? scratch_.top / "bin" : work;
    fs::create_directories(prog_);
    fs::copy_file(SirData / "sirstub", prog_ / "sirstub", fs::copy_options::overwrite_existing);
    fs::copy_file(SirData / group / "solution.res", (where == 1 ? work : prog_) / "solution.res");
    std::ofstream(scratch_.inst / "Vorn2000.ini")
        << "Vorn2000.SIR97Command: " << (where == 1 ? std::string("sirstub") : (prog_ / "sirstub").string()) << "\n";
    // The directory is put in front of the search path of the test process, from which the started
    // program inherits it. The setting lasts beyond this object.
    if (where == 1) setenv("PATH", (prog_.string() + ":" + getenv("PATH")).c_str(), 1);
    seen_ = (where == 1 ? work : prog_) / "seen";
  }
  // Can be called again on the same structure: the command file is written anew and output_ then
  // holds the log of the last run only.
  int run(const std::string& commands) {
    std::ofstream(scratch_.work / "cmds") << commands;
    const fs::path log = scratch_.top / "out.txt";
    const int status = testrun::runprogram(scratch_.work, scratch_.inst, {"@cmds", "s"}, log);
    output_ = slurp(log);
    return status;
  }
  const fs::path& work() const { return scratch_.work; }
  const fs::path& prog() const { return prog_; }
  const fs::path& seen() const { return seen_; }
  const std::string& output() const { return output_; }

 private:
  testrun::Scratch scratch_;
  std::string group_;
  fs::path prog_, seen_;
  std::string output_;
};

TEST(SirBatch, AcceptedSolutionsComeBackInTheStructuresSetting) {
  for (const char* group : {"p21c", "p21b", "pbnm", "pnnn", "ccca"}) {
    SCOPED_TRACE(group);
    SirRun r(group, 0);
    const Expected e = expected(group);
    // Taken after the import and before the solution, as the state that the run has to preserve.
    const auto before = structurefiles(r.work());
    ASSERT_TRUE(before.count("s.m91")) << r.output();
    EXPECT_EQ(r.run("Run->Solution\nYes\n"), 0) << r.output();
    // The job file as the program got it.
    std::istringstream job(slurp(r.seen() / "s.sir"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(job, l);) lines.push_back(l);
    // The exact number is required because the lines are addressed by index up to 11.
    ASSERT_EQ(lines.size(), 12u) << r.output();
    EXPECT_EQ(lines[0], "%structure s");
    EXPECT_EQ(lines[1], "%init");
    EXPECT_EQ(lines[2], "%job Solution of s");
    EXPECT_EQ(lines[3], "%data");
    std::istringstream cell(lines[4]);
    std::string word;
    cell >> word;
    EXPECT_EQ(lines[4].substr(0, 7), "  cell ");
    for (int k = 0; k < 6; ++k) {
      double v = 0.;
      cell >> v;
      // Lengths are compared to 1e-4 and angles to 1e-3.
      EXPECT_NEAR(v, e.cell[k], k < 3 ? 1e-4 : 1e-3) << lines[4];
    }
    EXPECT_EQ(lines[5], "  space " + e.space);
    // The cell contents: the counts of the UNIT record the structure came from.
    std::string unit = slurp(SirData / group / "s.ins");
    // Moves to the numbers behind UNIT, which are read in the order C, N, O that the cont line is
    // expected to have.
    unit = unit.substr(unit.find("UNIT ") + 5);
    std::istringstream counts(unit);
    std::string c, nn, o;
    counts >> c >> nn >> o;
    EXPECT_EQ(lines[6], "  cont C " + c + " N " + nn + " O " + o);
    EXPECT_EQ(lines[7], "  format (3i4,2f10.1)");
    EXPECT_EQ(lines[8], "  fosquare");
    EXPECT_EQ(lines[9], "  refl s.hkl");
    EXPECT_EQ(lines[10], "%continue");
    EXPECT_EQ(lines[11], "%end");
    // Every reflection of .m91 once, in the program's indices, with its intensity.
    std::istringstream m91(before.at("s.m91")), hkl(slurp(r.seen() / "s.hkl"));
    int n = 0;
    // A record that begins with 999 ends the reflections of .m91. The two files are read in step,
    // so the solver's list must have the same order.
    for (std::string a, b; std::getline(m91, a) && a.substr(0, 4) != " 999";) {
      ASSERT_TRUE(std::getline(hkl, b));
      // Three indices of 4 characters and two numbers of 10 make 32.
      ASSERT_EQ(b.size(), 32u) << b;
      const std::tuple<int, int, int> h{std::stoi(a.substr(0, 4)), std::stoi(a.substr(4, 4)), std::stoi(a.substr(8, 4))};
      const std::tuple<int, int, int> hp{std::stoi(b.substr(0, 4)), std::stoi(b.substr(4, 4)), std::stoi(b.substr(8, 4))};
      EXPECT_EQ(hp, e.transformed(h)) << a << " / " << b;
      // One decimal in the solver's file changes a value by 0.05 at most. The fields are 9 wide in
      // .m91 and 10 wide in the solver's file, hence the different second columns, 21 and 22.
      EXPECT_NEAR(std::stod(b.substr(12, 10)), std::stod(a.substr(12, 9)), 0.051) << a << " / " << b;
      EXPECT_NEAR(std::stod(b.substr(22, 10)), std::stod(a.substr(21, 9)), 0.051) << a << " / " << b;
      ++n;
    }
    // Without this a .m91 without reflections would pass the loop unnoticed.
    EXPECT_GT(n, 5);
    // The solution in the structure's axes and origin.
    const auto after = structurefiles(r.work());
    const auto atoms = m40atoms(after.at("s.m40"), {"C1", "N1", "O12"});
    ASSERT_EQ(atoms.size(), 3u) << after.at("s.m40");
    for (const auto& [name, x] : e.atoms) {
      // Positions that differ by whole cells are equal: 0.999999 and 0 differ by 0.000001 here.
      auto d = [](double a, double b) { return std::fabs(a - b - std::round(a - b)); };
      for (int k = 0; k < 3; ++k) EXPECT_LT(d(atoms.at(name)[k], x[k]), 1e-5) << name << " " << k;
    }
    // Types found again by the name's prefix (the solution lists them as O N C).
    EXPECT_NE(after.at("s.m40").find("C1        1"), std::string::npos) << after.at("s.m40");
    EXPECT_NE(after.at("s.m40").find("O12       3"), std::string::npos) << after.at("s.m40");
    // Apart from the new atoms in s.m40 and the file s.smr, the run may not change a byte, and at
    // throws if a file has gone.
    for (const auto& [name, bytes] : before)
      if (name != "s.m40" && name != "s.smr") {
        EXPECT_EQ(after.at(name), bytes) << name;
      }
    EXPECT_TRUE(structurefiles(r.prog()).empty());
  }
}

TEST(SirBatch, EveryProgramDirectoryKeepsTheStructureAndLeavesNoRunFile) {
  for (int where : {0, 1, 2}) {
    for (bool accept : {true, false}) {
      SCOPED_TRACE(std::to_string(where) + (accept ? " accepted" : " declined"));
      SirRun r("p21b", where);
      const auto before = structurefiles(r.work());
      EXPECT_EQ(r.run(std::string("Run->Solution\n") + (accept ? "Yes\n" : "No\n")), 0) << r.output();
      EXPECT_TRUE(fs::exists(r.seen() / "s.sir")) << r.output();
      const auto after = structurefiles(r.work());
      for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        // s.m40 may change only when the solution was accepted; after a No it is compared like the
        // rest.
        if (name == "s.smr" || (accept && name == "s.m40")) continue;
        EXPECT_EQ(after.at(name), bytes) << name;
      }
      // The loop above finds lost or changed files, this one finds new ones.
      for (const auto& [name, bytes] : after) EXPECT_TRUE(before.count(name)) << name << " left behind";
      if (accept) {
        EXPECT_NE(after.at("s.m40"), before.at("s.m40"));
      }
      if (where == 0) {
        EXPECT_TRUE(structurefiles(r.prog()).empty());
      }
    }
  }
}

TEST(SirBatch, OldResultFilesStayAndAreNotTakenForTheSolution) {
  SirRun r("pbnm", 0);
  // An old result and an old job beside the program; the program leaves no result this time.
  std::ofstream(r.prog() / "s.res") << "TITL old\nCELL 1 5 5 5 90 90 90\nEND\n";
  std::ofstream(r.prog() / "s.sir") << "old job\n";
  fs::remove(r.prog() / "solution.res");
  const std::string m40 = slurp(r.work() / "s.m40");
  // The command file holds no answer, because without a result the question must not come up.
  EXPECT_EQ(r.run("Run->Solution\n"), 0) << r.output();
  EXPECT_EQ(r.output().find("Do you want to accept the solution?"), std::string::npos) << r.output();
  EXPECT_EQ(slurp(r.work() / "s.m40"), m40);
  EXPECT_EQ(slurp(r.prog() / "s.res"), "TITL old\nCELL 1 5 5 5 90 90 90\nEND\n");
  EXPECT_EQ(slurp(r.prog() / "s.sir"), "old job\n");
  EXPECT_TRUE(fs::exists(r.seen() / "s.sir"));
}

}  // namespace

namespace {

// The powder program: the Le Bail intensities in its indices and its atom list taken back.
TEST(SirBatch, PowderProgramGetsLeBailIntensitiesAndGivesAtoms) {
  const testrun::Scratch scratch("vorn_sirpowder_", {"atoms.dat", "spgroup.dat"});
  const fs::path lebail = fs::path(VORN_TEST_DATA) / "powder" / "lebail";
  const fs::path& work = scratch.work;
  const fs::path prog = scratch.top / "prog";
  for (const char* e : {".m50", ".m92"}) fs::copy_file(lebail / (std::string("nacl_ka1") + e), work / (std::string("s") + e));
  for (const char* e : {".m40", ".m41"}) fs::copy_file(lebail / (std::string("nacl_pwd") + e), work / (std::string("s") + e));
  fs::create_directories(prog);
  fs::copy_file(SirData / "sirstub", prog / "sirstub");
  // The rows test how types are matched: cl and NA must be found as Cl and Na in spite of their
  // case, the two sodium rows become Na1 and Na2, and K, which the structure does not contain, is
  // dropped. The occ column, such as 0.95, goes into s.m40.
  std::ofstream(prog / "solution.xyz") << "powder program result\n\nType   x      y      z     mult  occ   U\n"
                                          "cl 0.5 0.5 0.5 1 0.95 0.012\nNa 0 0 0 1 1 0.010\n"
                                          "K 0.25 0.25 0.25 1 1 0.01\nNA 0.5 0 0 1 0.5 0.011\n";
  std::ofstream(scratch.inst / "Vorn2000.ini") << "Vorn2000.ExpoCommand: " << (prog / "sirstub").string() << "\n";
  // A first decomposition puts the hand-written basic data into the layout the decomposition
  // of the run writes them in.
  const fs::path log = scratch.top / "out.txt";
  std::ofstream(work / "cmds") << "Tools->Powder->Make LeBail\nNo\n";
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  // The snapshot comes after the first decomposition, so that s.m50 can be compared byte by byte
  // below.
  const auto before = structurefiles(work);
  std::ofstream(work / "cmds") << "Run->Solution\nYes\n";
  const int status = testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log);
  const std::string output = slurp(log);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(slurp(prog / "seen" / "s.exp"),
            "%structure s\n%init\n%job Solution of s\n%data\n  cell 5.64 5.64 5.64 90 90 90\n  space Fm-3m\n"
            "  cont Na 4 Cl 4\n  wave 1.540562\n  ref2 s.rfl\n%continue\n%end\n")
      << output;
  std::istringstream rfl(slurp(prog / "seen" / "s.rfl"));
  int n = 0;
  for (std::string line; std::getline(rfl, line); ++n) EXPECT_EQ(line.size(), 42u) << line;
  // The line lengths above would also pass for an empty list, so a minimum is asked for.
  EXPECT_GT(n, 3);
  EXPECT_LE(n, 1000);
  const auto after = structurefiles(work);
  const std::string& m40 = after.at("s.m40");
  EXPECT_NE(m40.find("Cl1       2  1     0.950000 0.500000 0.500000 0.500000"), std::string::npos) << m40;
  EXPECT_NE(m40.find("Na1       1  1     1.000000 0.000000 0.000000 0.000000"), std::string::npos) << m40;
  EXPECT_NE(m40.find("Na2       1  1     0.500000 0.500000 0.000000 0.000000"), std::string::npos) << m40;
  EXPECT_EQ(m40.find("K1"), std::string::npos) << m40;
  EXPECT_EQ(after.at("s.m50"), before.at("s.m50"));
  EXPECT_EQ(after.at("s.m92"), before.at("s.m92"));
  EXPECT_EQ(after.count("s.rfl"), 0u);
  EXPECT_TRUE(structurefiles(prog).empty());
}

}  // namespace
