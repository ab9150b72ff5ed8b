// The full CIF written from a batch command file by the program itself: a structure imported
// from a CIF, its summary of five components, and the CIF read back by
// tools/ref/cif_readback.py (the golden file and its verdict).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cifverdict.h"
#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

TEST(CifOutputBatch, FullCifFromTheMenuWithFiveSummarySections) {
  testrun::Scratch s("vorn_cifout_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat", "cif_references.dat", "absor.dat"});
  fs::copy_file(fs::path(VORN_TEST_DATA) / "cif/structures/09.cif", s.work / "s.cif");
  std::ofstream(s.work / "import.cmd") << "File->Import structure from->CIF\n";
  const fs::path log = s.top / "out.txt";
  testrun::runprogram(s.work, s.inst, {"@import.cmd", "s"}, log);
  ASSERT_TRUE(fs::exists(s.work / "s.m40")) << slurp(log);
  // The export's file dialog offers s.cif; the imported file is moved away so that no
  // rewrite question (answered No in batch) stops the run.
  fs::rename(s.work / "s.cif", s.work / "source.cif");
  std::ofstream(s.work / "s.smr") << "datred\nnumber90: 2345\nthmin/max: 2.10 27.50\nend\n"
                                     "makem91\nnumber91: 1234 987\nend\n"
                                     "refine\nF(000): 212.0\nabsorption: 1 0.95 0.801 0.902\n"
                                     "rfactors1: 0.0345 0.0812 0.0456 0.0901 987 1234 87\ngof: 1.05 1.07\nend\n"
                                     "fourier\nrhomax/min: 0.35 -0.41\nend\n"
                                     "dist\ndistance: Fe1 O1 2.8235 0.0012 . 2_655\nend\n";
  std::ofstream(s.work / "export.cmd") << "File->Export structure to->CIF\n";
  testrun::runprogram(s.work, s.inst, {"@export.cmd", "s"}, log);
  const std::string output = slurp(log);
  const std::string cif = slurp(s.work / "s.cif");
  ASSERT_FALSE(cif.empty()) << output;
  EXPECT_EQ(output.find("is not present or complete"), std::string::npos) << output;
  EXPECT_NE(cif.find("\n_exptl_absorpt_correction_type           sphere\n"), std::string::npos);
  EXPECT_NE(cif.find("\n_refine_ls_R_factor_gt                   0.0345\n"), std::string::npos);
  const std::string golden = std::string(VORN_TEST_DATA) + "/cifout/full_batch_09.cif";
  if (std::getenv("VORN_WRITE_GOLDEN") != nullptr) std::ofstream(golden, std::ios::binary) << cif;
  EXPECT_EQ(cif, slurp(golden));
  EXPECT_TRUE(importtest::verdictok("full_batch_09.cif", slurp(golden))) << "not checked by tools/ref/cif_readback.py";
}

// A summary without the data-reduction section raises "Do you want to continue anyhow?" (preset
// No): a "Yes" record after the menu path answers it; where nothing asks, the "Yes" is named.
TEST(CifOutputBatch, TheQuestionOfAnIncompleteSummaryAnsweredByTheCommandFile) {
  testrun::Scratch s("vorn_cifyes_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat", "cif_references.dat", "absor.dat"});
  fs::copy_file(fs::path(VORN_TEST_DATA) / "cif/structures/09.cif", s.work / "s.cif");
  std::ofstream(s.work / "import.cmd") << "File->Import structure from->CIF\n";
  const fs::path log = s.top / "out.txt";
  testrun::runprogram(s.work, s.inst, {"@import.cmd", "s"}, log);
  ASSERT_TRUE(fs::exists(s.work / "s.m40")) << slurp(log);
  fs::rename(s.work / "s.cif", s.work / "source.cif");
  const std::string datred = "datred\nnumber90: 2345\nthmin/max: 2.10 27.50\nend\n";
  const std::string rest = "makem91\nnumber91: 1234 987\nend\n"
                           "refine\nF(000): 212.0\nabsorption: 1 0.95 0.801 0.902\n"
                           "rfactors1: 0.0345 0.0812 0.0456 0.0901 987 1234 87\ngof: 1.05 1.07\nend\n"
                           "fourier\nrhomax/min: 0.35 -0.41\nend\n"
                           "dist\ndistance: Fe1 O1 2.8235 0.0012 . 2_655\nend\n";
  struct Case {
    const char* what;
    bool complete;  // the summary has its data-reduction section
    const char* records;
    bool written;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {"Yes continues", false, "Yes\n", true, 0, " Answer: Yes (the record \"Yes\")\n"},
      {"without a record the preset No", false, "", false, 0, " Press enter to continue"},
      {"No", false, "no\n", false, 0, " Answer: No (the record \"no\")\n"},
      {"a Yes that nothing asks for", true, "Yes\n", true, 1,
       " Warning - the record \"Yes\" is left over\n           \"File->Export structure to->CIF\" did not take it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(s.work / "s.cif");
    std::ofstream(s.work / "s.smr") << (c.complete ? datred : std::string()) << rest;
    std::ofstream(s.work / "export.cmd") << "File->Export structure to->CIF\n" << c.records;
    const int status = testrun::runprogram(s.work, s.inst, {"@export.cmd", "s"}, log);
    const std::string output = slurp(log);
    EXPECT_EQ(status, c.status) << output;
    EXPECT_EQ(output.find("DATRED") != std::string::npos, !c.complete) << output;
    EXPECT_NE(output.find(c.text), std::string::npos) << output;
    const std::string cif = slurp(s.work / "s.cif");
    EXPECT_EQ(!cif.empty(), c.written) << output;
    if (!c.written) continue;
    EXPECT_NE(cif.find("\n_refine_ls_R_factor_gt                   0.0345\n"), std::string::npos);
    // The reflection count of the data reduction comes only from its section.
    EXPECT_EQ(cif.find("2345") != std::string::npos, c.complete);
  }
}

namespace {

using Hkl = std::tuple<int, int, int>;

// The rows "h k l a b ..." of a text whose first three words are integers: the first n values.
std::map<Hkl, std::vector<double>> hklrows(const std::string& text, int n) {
  std::map<Hkl, std::vector<double>> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::istringstream w(l);
    int h = 0, k = 0, m = 0;
    std::vector<double> v(static_cast<std::size_t>(n));
    if (!(w >> h >> k >> m)) continue;
    bool ok = true;
    for (double& x : v) ok = ok && static_cast<bool>(w >> x);
    if (ok) out[{h, k, m}] = v;
  }
  return out;
}

double cifvalue(const std::string& cif, const std::string& item) {
  const std::size_t at = cif.find("\n" + item + " ");
  return at == std::string::npos ? NAN : std::stod(cif.substr(at + item.size() + 2));
}

}  // namespace

// The 30-atom P2_12_12_1 structure refined from its start model on F and on F^2, its difference
// map, Dist and the CIF export in one batch run. The reflection CIF holds F^2: the observed
// values are the intensities of .m91, the calculated ones those of cctbx for the refined model
// (tools/ref/cif_fofc_cctbx.py, scale included), ratio 1 within 0.001 wherever the two decimals
// of F in .m83 allow it (F >= 20). The residual density items are within 0.1 e/A^3 of the
// extremes of cctbx's Fo-Fc map of the same reflections (the weighted map's are 0.14 lower).
TEST(CifOutputBatch, ReflectionsAndResidualDensityOfRefinedModels) {
  const fs::path whole = fs::path(VORN_TEST_DATA) / "refine/whole/p212121";
  const std::string reference = slurp(fs::path(VORN_TEST_DATA) / "cif/fofc_p212121_cctbx.txt");
  std::istringstream maps(reference.substr(reference.find("\nmap ")));
  const auto intensities = hklrows(slurp(whole / "s.m91"), 1);
  const auto cctbx = hklrows(reference, 2);
  ASSERT_EQ(cctbx.size(), 1807u);
  for (int fsquare = 0; fsquare <= 1; ++fsquare) {
    SCOPED_TRACE(fsquare);
    std::string word;
    double rhomax = 0., rhomin = 0.;
    maps >> word >> rhomax >> rhomin;
    testrun::Scratch s("vorn_ciffofc_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat", "cif_references.dat", "absor.dat"});
    std::ofstream(s.work / "s.m50") << slurp(whole / "s.m50") << std::string(79, '*') << "\nrefine\ntitle\ncycles 10 fsquare "
                                    << fsquare << " fofc 1\nend\nfourier\ntitle\nmaptype 6 peaks 0\nend\n"
                                    << "dist\n\ndmin 1.0 dmax 2.6\nend\n";
    fs::copy_file(whole / "start.m40", s.work / "s.m40");
    fs::copy_file(whole / "s.m91", s.work / "s.m91");
    std::ofstream(s.work / "s.smr") << "datred\nnumber90: 2345\nthmin/max: 2.10 27.50\nend\nmakem91\nnumber91: 1234 987\nend\n";
    std::ofstream(s.work / "c.cmd") << "run->refine\nrun->fourier\nrun->dist\nFile->Export structure to->CIF\n";
    const fs::path log = s.top / "out.txt";
    EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@c.cmd", "s"}, log), 0) << slurp(log);
    const std::string cif = slurp(s.work / "s.cif");
    const std::string fofc = slurp(s.work / "s-FoFc.cif");
    ASSERT_FALSE(fofc.empty()) << slurp(log);
    EXPECT_NE(cif.find(fsquare != 0 ? "_refine_ls_structure_factor_coef         Fsqd\n"
                                    : "_refine_ls_structure_factor_coef         F\n"),
              std::string::npos);
    for (const char* item : {" _refln_F_squared_meas\n", " _refln_F_squared_calc\n", " _refln_F_squared_sigma\n"})
      EXPECT_NE(fofc.find(item), std::string::npos) << item;
    const auto rows = hklrows(fofc, 3);
    ASSERT_EQ(rows.size(), cctbx.size());
    int compared = 0;
    for (const auto& [hkl, v] : rows) {
      ASSERT_EQ(cctbx.count(hkl), 1u);
      ASSERT_EQ(intensities.count(hkl), 1u);
      const double calc = cctbx.at(hkl)[static_cast<std::size_t>(fsquare)];
      if (v[0] < 400. || calc < 400.) continue;
      ++compared;
      EXPECT_NEAR(v[0] / intensities.at(hkl)[0], 1., 1e-3) << std::get<0>(hkl) << std::get<1>(hkl) << std::get<2>(hkl);
      EXPECT_NEAR(v[1] / calc, 1., 1e-3) << std::get<0>(hkl) << std::get<1>(hkl) << std::get<2>(hkl);
    }
    EXPECT_GT(compared, 1500);
    EXPECT_NEAR(cifvalue(cif, "_refine_diff_density_max"), rhomax, 0.1) << cif;
    EXPECT_NEAR(cifvalue(cif, "_refine_diff_density_min"), rhomin, 0.1);
  }
}
