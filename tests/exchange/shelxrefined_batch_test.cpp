// A model refined elsewhere, imported from its SHELX files and refined again by the program run
// from batch command files: tests/data/shelx/splitsite (tools/ref/shelx_splitsite_smtbx.py), a
// site shared by Cl3 and Br3 (EXYZ, occupancies on a free variable, no EADP) and C1 fixed with
// +10, against the model smtbx refines from the same files with the same weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

namespace {

const fs::path Data = fs::path(VORN_TEST_DATA) / "shelx" / "splitsite";

struct Atom {
  double ai = 0., x[3] = {0., 0., 0.}, u[6] = {0., 0., 0., 0., 0., 0.};
  int adp = 0;
};

// The atoms of a structure file: name, occupancy, x y z and U (11 22 33 12 13 23, or Uiso).
std::map<std::string, Atom> m40atoms(const std::string& text, double* scale = nullptr) {
  const std::vector<std::string> l = testrun::lines(text);
  std::map<std::string, Atom> atoms;
  const int n = std::stoi(l.at(0).substr(0, 5));
  if (scale != nullptr) *scale = std::stod(l.at(1).substr(0, 9));
  for (int a = 0; a < n; ++a) {
    const std::string& l1 = l.at(static_cast<std::size_t>(5 + 2 * a));
    const std::string& l2 = l.at(static_cast<std::size_t>(6 + 2 * a));
    Atom at;
    at.adp = std::stoi(l1.substr(11, 3));
    at.ai = std::stod(l1.substr(18, 9));
    for (int k = 0; k < 3; ++k) at.x[k] = std::stod(l1.substr(static_cast<std::size_t>(27 + 9 * k), 9));
    for (int k = 0; k < 6; ++k) at.u[k] = std::stod(l2.substr(static_cast<std::size_t>(9 * k), 9));
    std::string name = l1.substr(0, 8);
    name.erase(name.find_last_not_of(' ') + 1);
    atoms[name] = at;
  }
  return atoms;
}

// The refine block's first line (its title) followed by these keywords.
std::string withkeywords(std::string m50, const std::string& keywords) {
  const std::size_t title = m50.find('\n', m50.find("\nrefine\n") + 8);
  return m50.insert(title + 1, keywords + "\n");
}

}  // namespace

TEST(ShelxRefinedElsewhere, SplitSiteRefinesAsTheOtherEngineAndExportsBack) {
  const testrun::Scratch scratch("vorn_shelxrefined_", {"atoms.dat", "anom.dat", "spgroup.dat"});
  const fs::path& work = scratch.work;
  const fs::path log = scratch.top / "out.txt";
  for (const char* f : {"s.ins", "s.hkl"}) fs::copy_file(Data / f, work / f);
  std::ofstream(work / "cmds") << "File->Import structure from->SHELX\n";
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  const std::string imported = slurp(log);
  // What the file refines and fixes comes with it; L.S., FMAP and PLAN are no part of the model.
  EXPECT_NE(imported.find("not carried over: WGHT\n"), std::string::npos) << imported;
  const std::string m50 = slurp(work / "s.m50");
  EXPECT_NE(m50.find("\ndatcolltemp 150\n"), std::string::npos) << m50;  // TEMP -123
  for (const char* line : {"\nequation : ai[Br3]=1-ai[Cl3]\n", "\nequation : x[Br3]=x[Cl3]\n", "\nfixed xyz C1\n"})
    EXPECT_NE(m50.find(line), std::string::npos) << line << m50;
  EXPECT_EQ(m50.find("fixed ind"), std::string::npos) << m50;
  // The occupancy of the free variable is keyed at its reference atom, the partner's through its
  // equation; the other occupancies are fixed.
  const std::string m40 = slurp(work / "s.m40");
  EXPECT_NE(m40.find("Cl3       5  1     0.600000 "), std::string::npos) << m40;
  EXPECT_NE(m40.find("      1000000000\nBr3 "), std::string::npos) << m40;
  EXPECT_NE(m40.find("      0000000000\nC4 "), std::string::npos) << m40;

  // The program's defaults with refinement on F squared and an instability factor of 1 %.
  std::ofstream(work / "s.m50") << withkeywords(m50, "fsquare 1 unstab 1");
  std::ofstream(work / "cmds") << "Run->Refine\n";
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  const std::string refined = slurp(log);
  EXPECT_EQ(refined.find("Error"), std::string::npos) << refined;
  double scale = 0.;
  std::map<std::string, Atom> got = m40atoms(slurp(work / "s.m40"), &scale);

  std::istringstream ref(slurp(Data / "smtbx.txt"));
  std::string line;
  int checked = 0;
  while (std::getline(ref, line)) {
    std::istringstream w(line);
    std::string name;
    if (line[0] == '#' || !(w >> name) || name == "wR2" || name == "R1all") continue;
    SCOPED_TRACE(name);
    ASSERT_EQ(got.count(name), 1u);
    const Atom& a = got[name];
    std::vector<double> v;
    for (double d; w >> d;) v.push_back(d);
    const std::size_t nu = a.adp == 1 ? 1 : 6;
    ASSERT_EQ(v.size(), 8 + 2 * nu);
    auto near = [](double have, double want, double su) { EXPECT_LE(std::fabs(have - want), 3. * su + 2e-6); };
    for (int k = 0; k < 3; ++k) near(a.x[k], v[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(3 + k)]);
    near(a.ai, v[6], v[7]);
    for (std::size_t k = 0; k < nu; ++k) near(a.u[k], v[8 + k], v[8 + nu + k]);
    ++checked;
  }
  EXPECT_EQ(checked, 9);
  // Refined, and its partner 1 minus it; the fixed coordinates as in the file.
  EXPECT_NE(got["Cl3"].ai, 0.6);
  EXPECT_NEAR(got["Br3"].ai, 1. - got["Cl3"].ai, 2e-6);
  const double c1[3] = {0.1423, -0.0134, 0.1582};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(got["C1"].x[k], c1[k]);

  // Exported to SHELX and imported as another structure: scale, sites and U to the file's digits.
  fs::remove(work / "s.ins");
  std::ofstream(work / "cmds") << "File->Export structure to->SHELX\n";
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  fs::rename(work / "s.ins", work / "t.ins");
  std::ofstream(work / "cmds") << "File->Import structure from->SHELX\n";
  testrun::runprogram(work, scratch.inst, {"@cmds", "t"}, log);
  double back = 0.;
  const std::map<std::string, Atom> again = m40atoms(slurp(work / "t.m40"), &back);
  EXPECT_NEAR(back, scale, 2e-6 * scale) << slurp(log);
  ASSERT_EQ(again.size(), got.size());
  for (const auto& [name, a] : again) {
    SCOPED_TRACE(name);
    const Atom& b = got[name];
    // Half a unit of the fifth decimal the export writes.
    const double digit = 5.01e-6;
    EXPECT_NEAR(a.ai, b.ai, digit);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.x[k], b.x[k], digit);
    for (int k = 0; k < (a.adp == 1 ? 1 : 6); ++k) EXPECT_NEAR(a.u[k], b.u[k], digit);
  }
}

// PART 1 and PART 2 are the two alternatives of one disordered group: Dist lists no distance
// between them (the summary, whose lines the CIF's bond table is made of) and keeps those to
// the atoms of no part; an atom of PART -1 has no bond to its own image on the centre.
TEST(ShelxRefinedElsewhere, DisorderPartsAreNoNeighbours) {
  const testrun::Scratch scratch("vorn_shelxparts_", {"atoms.dat", "spgroup.dat"});
  const fs::path& work = scratch.work;
  const fs::path log = scratch.top / "out.txt";
  std::ofstream(work / "s.ins") << "TITL disordered ethyl\nCELL 0.71073 8.0 9.0 10.0 90 100 90\nLATT 1\n"
                                   "SYMM -X,1/2+Y,1/2-Z\nSFAC C O\nUNIT 12 4\nFVAR 1.0 0.7\n"
                                   "O1   2 0.10000 0.10000 0.10000 11.00000 0.03\n"
                                   "C1   1 0.25000 0.10000 0.10000 11.00000 0.03\n"
                                   "PART 1\nC2A  1 0.32000 0.24000 0.12000 21.00000 0.04\n"
                                   "PART 2\nC2B  1 0.33500 0.22000 0.09000 -21.00000 0.04\n"
                                   "PART 0\nC3   1 0.45000 0.28000 0.11000 11.00000 0.05\n"
                                   "PART -1\nC5   1 0.04000 0.03000 0.04000 10.50000 0.05\n"
                                   "PART 0\nO5   2 0.12000 -0.05000 0.12000 11.00000 0.05\nHKLF 4\nEND\n";
  std::ofstream(work / "cmds") << "File->Import structure from->SHELX\n";
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  EXPECT_EQ(slurp(log).find("PART"), std::string::npos) << slurp(log);  // carried, not named
  EXPECT_EQ(slurp(work / "s.prt"), "C2a 1\nC2b 2\nC5 -1\n");
  std::ofstream(work / "cmds") << "Run->Dist\n";
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  std::vector<std::string> pairs;
  for (const std::string& l : testrun::lines(slurp(work / "s.smr"))) {
    std::istringstream w(l);
    std::string tag, a, b;
    if (w >> tag >> a >> b && tag == "distance:") pairs.push_back(std::min(a, b) + "-" + std::max(a, b));
  }
  auto listed = [&](const std::string& p) { return std::find(pairs.begin(), pairs.end(), p) != pairs.end(); };
  // C5 on the centre of symmetry (PART -1) has no bond to its own image there.
  for (const char* p : {"C2a-C2b", "C5-C5"}) EXPECT_FALSE(listed(p)) << p << slurp(work / "s.smr");
  for (const char* p : {"C1-O1", "C1-C2a", "C1-C2b", "C2a-C3", "C2b-C3", "C5-O5"})
    EXPECT_TRUE(listed(p)) << p << slurp(work / "s.smr");
}

// The same model as a CIF whose form factors are 6-Gaussian fits (tools/ref/cif_sixgaussian_cctbx.py)
// imported over the SHELX one, which brought the reflections: the model starts on their scale,
// and a run of no cycle gives the R that cctbx computes from the CIF's model and the data
// (tools/ref/cif_zerocycle_cctbx.py), the R of the SHELX import.
TEST(ShelxRefinedElsewhere, SixGaussianCifStartsOnTheScaleAndRofItsData) {
  const testrun::Scratch scratch("vorn_shelxsixg_", {"atoms.dat", "anom.dat", "spgroup.dat", "cif.dat",
                                                      "cif_alias.dat", "cif_references.dat"});
  const fs::path& work = scratch.work;
  const fs::path log = scratch.top / "out.txt";
  for (const char* f : {"s.ins", "s.hkl"}) fs::copy_file(Data / f, work / f);
  fs::copy_file(Data / "s6g.cif", work / "s.cif");
  auto zerocycle = [&] {
    const std::string m50 = slurp(work / "s.m50");
    std::ofstream(work / "s.m50") << withkeywords(m50, "fsquare 1 unstab 1 cycles 0");
    std::ofstream(work / "cmds") << "Run->Refine\n";
    EXPECT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
    std::ofstream(work / "s.m50") << m50;
    const std::string text = slurp(log);
    const std::size_t at = text.find("R(obs) =");
    return at == std::string::npos ? -1. : std::stod(text.substr(at + 8, 7));
  };
  std::ofstream(work / "cmds") << "File->Import structure from->SHELX\n";
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  const double shelx = zerocycle();
  std::ofstream(work / "cmds") << "File->Import structure from->CIF\nYes\n";
  ASSERT_EQ(testrun::runprogram(work, scratch.inst, {"@cmds", "s"}, log), 0) << slurp(log);
  EXPECT_NE(slurp(log).find("are 6-Gaussian fits"), std::string::npos) << slurp(log);
  double scale = 0.;
  m40atoms(slurp(work / "s.m40"), &scale);
  std::istringstream ref(slurp(Data / "zerocycle_cctbx.txt"));
  std::string line, word;
  double robs = 0., k = 0.;
  while (std::getline(ref, line)) {
    std::istringstream w(line);
    if (w >> word && word == "Robs") w >> robs >> k;
  }
  // cctbx's scale is on the file's intensities, the model's on ten times them.
  EXPECT_NEAR(scale, k * std::sqrt(10.), 1e-3 * scale);
  const double cif = zerocycle();
  EXPECT_NEAR(cif, 100. * robs, 0.5);  // R in per cent
  EXPECT_NEAR(cif, shelx, 0.2);
}
