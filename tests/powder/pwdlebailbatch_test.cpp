// Tools -> Powder -> Make LeBail from a batch command file on the NaCl pattern of
// tools/ref/lebail_pattern.py: the F^2 of .m91 against cctbx, the profile R factor of .prf.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) { return std::string(VORN_TEST_DATA) + "/powder/lebail/" + name; }

using Key = std::array<int, 3>;
Key key(int h, int k, int l) {
  Key r = {std::abs(h), std::abs(k), std::abs(l)};
  std::sort(r.begin(), r.end());
  return r;
}

// Cu Ka1, then the Ka1/Ka2 doublet.
class LeBailBatch : public ::testing::TestWithParam<const char*> {};

TEST_P(LeBailBatch, MakeLeBailOnNaCl) {
  const std::string pattern = GetParam();
  testrun::Scratch s("vorn_lebail_", {"spgroup.dat"});
  for (const std::string ext : {"m40", "m41"}) fs::copy_file(fixture("nacl_pwd." + ext), s.work / ("nacl_pwd." + ext));
  fs::copy_file(fixture(pattern + ".m50"), s.work / "nacl_pwd.m50");
  fs::copy_file(fixture(pattern + ".m92"), s.work / "nacl_pwd.m92");
  std::ofstream(s.work / "lebail.cmd") << "Tools->Powder->Make LeBail\n";
  const fs::path log = s.top / "out.txt";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@lebail.cmd", "nacl_pwd"}, log), 0);
  const std::string out = testrun::slurp(log);
  EXPECT_NE(out.find("LeBail decomposition"), std::string::npos) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;

  std::map<Key, float> ref;
  {
    std::ifstream in(fixture("nacl_ref.txt"));
    int h, k, l, m;
    float t, f2;
    while (in >> h >> k >> l >> m >> t >> f2) ref[key(h, k, l)] = f2;
  }
  std::istringstream m91(testrun::slurp(s.work / "nacl_pwd.m91"));
  std::string line;
  int n = 0;
  float top = 0.f;
  while (std::getline(m91, line) && line != " 999") {
    std::istringstream r(line);
    int h, k, l, m, n2, p;
    float f2;
    r >> h >> k >> l >> m >> n2 >> p >> f2;
    top = std::max(top, f2);
    const Key kk = key(h, k, l);
    if (kk == Key{1, 1, 5} || kk == Key{3, 3, 3}) continue;  // one position
    ASSERT_TRUE(ref.count(kk)) << line;
    EXPECT_NEAR(f2, ref[kk], 0.02f * ref[kk]) << line;
    ++n;
  }
  EXPECT_GE(n, 9) << out;
  EXPECT_FLOAT_EQ(top, 10000.f);
  EXPECT_FALSE(fs::exists(s.work / "nacl_pwd.l91"));
  // The basic data written back keep the wavelength's digits.
  const auto lambda = [](const std::string& text) {
    std::istringstream r(text.substr(text.find("lambda")));
    std::string key, value = "0";
    r >> key >> value;
    return value;
  };
  EXPECT_NEAR(std::stod(lambda(testrun::slurp(s.work / "nacl_pwd.m50"))),
              std::stod(lambda(testrun::slurp(fixture(pattern + ".m50")))), 1e-7);

  // Rp from the profile records of .prf.
  std::istringstream prf(testrun::slurp(s.work / "nacl_pwd.prf"));
  while (std::getline(prf, line) && line != " 999") {
  }
  double diff = 0., sum = 0.;
  int points = 0;
  while (std::getline(prf, line)) {
    std::istringstream r(line);
    double t, yo = 0, yc = 0;
    r >> t >> yo >> yc;
    if (t == 999.) break;
    ++points;
    diff += std::fabs(yo - yc);
    sum += yo;
  }
  EXPECT_EQ(points, 4001);
  EXPECT_LT(diff / sum, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Patterns, LeBailBatch, ::testing::Values("nacl_ka1", "nacl_doublet"));

// The number after the first "key" at or after from in text (NAN when there is none).
double numberafter(const std::string& text, const std::string& key, std::size_t from = 0) {
  const std::size_t at = text.find(key, from);
  return at == std::string::npos ? NAN : std::stod(text.substr(at + key.size()));
}

// The structure s of a Le Bail refinement in work: the pattern's .m50 with its refine block
// filled in, the model m40, .m41 and .m92 of the fixtures, or the pattern data to import.
void lebailstructure(const testrun::Scratch& s, const std::string& pattern, const std::string& m40,
                     const std::string& m41, const std::string& m92) {
  std::string m50 = testrun::slurp(fixture(pattern + ".m50"));
  const std::string empty = "refine\n\nend";
  ASSERT_NE(m50.find(empty), std::string::npos);
  m50.replace(m50.find(empty), empty.size(), "refine\ntitle\ncycles 0 dolebail 1\nend");
  std::ofstream(s.work / "s.m50") << m50;
  std::ofstream(s.work / "s.m41") << m41;
  fs::copy_file(fixture(m40), s.work / "s.m40");
  if (!m92.empty()) fs::copy_file(fixture(m92), s.work / "s.m92");
}

// Make LeBail and then a Le Bail refinement (background refined) for the same profile
// parameters: its cycle 0 has the Rp of the menu's decomposition, whatever the phases, the
// radiation lines, the excluded regions and whether the model holds atoms (a Le Bail cycle 0
// once computed the profile from the atoms' structure factors). The peaks stand where the
// cell puts them, not at the six decimals of sin(th)/lambda of the work list (which left the
// exact pattern at Rp 0.197 % against 0.01 % of the refinement); both decompositions stop
// once Rp no longer improves (no "did not converge" after 500 steps on an exact fit).
// The two-phase pattern is imported as its own free-format file, its excluded regions kept.
TEST(LeBailBatchRp, MakeLeBailAndCycleZeroOfTheRefinement) {
  struct Case {
    const char* what;
    const char* pattern;
    const char* m40;
    const char* width;  // the Gaussian W of .m41 for the NaCl patterns
    int atoms;          // in the model, each with its Uiso key set
  };
  const Case cases[] = {
      {"NaCl, Cu Ka1, exact width", "nacl_ka1", "nacl_pwd.m40", "18.00000", 0},
      {"NaCl, doublet, width 3 % off", "nacl_doublet", "nacl_pwd.m40", "18.50000", 0},
      {"NaCl with its atoms, doublet", "nacl_doublet", "nacl_atoms.m40", "18.50000", 2},
      {"SiC and Zn, no atoms", "sic_zn", "sic_zn.m40", "", 0},
      {"SiC and Zn with their atoms", "sic_zn", "sic_zn_atoms.m40", "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testrun::Scratch s("vorn_lebailrp_", {"spgroup.dat", "atoms.dat"});
    const std::string pattern = c.pattern;
    std::string commands = "Tools->Powder->Make LeBail\nrun->refine\n";
    if (pattern == "sic_zn") {
      fs::copy_file(fixture("sic_zn.dat"), s.work / "sic_zn.dat");
      lebailstructure(s, pattern, c.m40, testrun::slurp(fixture("sic_zn.m41")), "");
      commands = "File->Reflection file->Import file(s) from various sources\nPowder diffraction data = on\nOk\n"
                 "Free format = on\nFile name = sic_zn.dat\nOk\nYes\n" + commands;
    } else {
      std::string m41 = testrun::slurp(fixture("nacl_pwd.m41"));
      const std::string width = " 0.000000 0.000000 18.00000 0.000000", background = " 50.00000" + std::string(51, ' ') + "0";
      ASSERT_NE(m41.find(width), std::string::npos);
      ASSERT_NE(m41.find(background), std::string::npos);
      m41.replace(m41.find(width), width.size(), std::string(" 0.000000 0.000000 ") + c.width + " 0.000000");
      m41.replace(m41.find(background) + background.size() - 1, 1, "1");
      lebailstructure(s, pattern, c.m40, m41, pattern + ".m92");
    }
    std::ofstream(s.work / "c.cmd") << commands;
    const fs::path log = s.top / "out.txt";
    EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@c.cmd", "s"}, log), 0);
    const std::string out = testrun::slurp(log);
    ASSERT_NE(testrun::slurp(s.work / "s.ref").find("=>cycles 0 dolebail 1<="), std::string::npos) << out;
    const std::size_t cycle0 = out.find("Cycle : 0");
    ASSERT_NE(cycle0, std::string::npos) << out;
    // The menu's last step before the refinement.
    const std::size_t last = out.rfind("Rp(i)     =", cycle0);
    ASSERT_NE(last, std::string::npos) << out;
    const double menu = numberafter(out, "Rp(i)     =", last);
    const double refinement = numberafter(out, "Rp    =", cycle0);
    EXPECT_NEAR(menu, refinement, 0.0051) << out;
    EXPECT_EQ(out.find("did not converge"), std::string::npos) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    // The model's atoms stay in .m40 as they were, their keys with them: the run refines none
    // of them (it once wrote them back with every key cleared).
    const std::vector<std::string> model = testrun::lines(testrun::slurp(fixture(c.m40)));
    const std::vector<std::string> written = testrun::lines(testrun::slurp(s.work / "s.m40"));
    for (std::size_t i = 0; i < model.size() && model[i].find('.') == std::string::npos; ++i) {
      ASSERT_LT(i, written.size());
      EXPECT_EQ(written[i], model[i]) << "the counts of the model";
    }
    int atoms = 0;
    for (std::size_t i = 0; i + 1 < model.size(); ++i) {
      if (!std::isalpha(static_cast<unsigned char>(model[i][0]))) continue;
      ++atoms;
      const auto at = std::find(written.begin(), written.end(), model[i]);
      ASSERT_NE(at, written.end()) << model[i];
      ASSERT_NE(at + 1, written.end()) << model[i];
      EXPECT_EQ(*(at + 1), model[i + 1]) << model[i];
    }
    EXPECT_EQ(atoms, c.atoms);
    // The model's scale, too: the Le Bail scale takes its slot during the cycles only.
    if (c.atoms > 0) {
      ASSERT_GT(written.size(), 1u);
      EXPECT_EQ(written[1], model[1]) << "the scale record";
    }
  }
}

}  // namespace

// The profile viewer from a command file after the decomposition: it returns at once and
// leaves .m41 as it was.
TEST(ProfileViewerBatch, ReturnsAndLeavesM41) {
  testrun::Scratch s("vorn_prfview_", {"spgroup.dat"});
  for (const std::string ext : {"m40", "m41"}) fs::copy_file(fixture("nacl_pwd." + ext), s.work / ("nacl_pwd." + ext));
  fs::copy_file(fixture("nacl_ka1.m50"), s.work / "nacl_pwd.m50");
  fs::copy_file(fixture("nacl_ka1.m92"), s.work / "nacl_pwd.m92");
  std::ofstream(s.work / "lebail.cmd") << "Tools->Powder->Make LeBail\n";
  const fs::path log = s.top / "out.txt";
  ASSERT_EQ(testrun::runprogram(s.work, s.inst, {"@lebail.cmd", "nacl_pwd"}, log), 0) << testrun::slurp(log);
  ASSERT_TRUE(fs::exists(s.work / "nacl_pwd.prf"));
  const std::string before = testrun::slurp(s.work / "nacl_pwd.m41");
  std::ofstream(s.work / "viewer.cmd") << "Tools->Powder->Profile viewer\n";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@viewer.cmd", "nacl_pwd"}, log), 0) << testrun::slurp(log);
  const std::string out = testrun::slurp(log);
  EXPECT_EQ(out.find("not built"), std::string::npos) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  EXPECT_EQ(testrun::slurp(s.work / "nacl_pwd.m41"), before);
}
