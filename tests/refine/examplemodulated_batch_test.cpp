// The modulated example run as its README says: the (3+1)-dimensional structure in
// Pmmm(00g)s00 with one displacive wave, imported with four indices and refined on F^2, against
// the least-squares fit of tools/ref/example_modulated.py.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "examplerun.h"

namespace {

using testrun::field;
using testrun::lastafter;

TEST(ExampleModulated, TheWaveRefinesToTheLeastSquaresFit) {
  testrun::Example e("modulated");
  ASSERT_EQ(e.run("modulated.cmd", "wave"), 0) << e.out;
  EXPECT_EQ(e.out.find("Warning"), std::string::npos) << e.out;
  EXPECT_NE(e.out.find("Regular end of RODIVA program"), std::string::npos) << e.out;
  // Every line of the file came in with its satellite index: 618 reflections, none averaged.
  EXPECT_NE(e.out.find("[618=332+286/7]"), std::string::npos) << e.out;
  ASSERT_TRUE(std::filesystem::exists(e.work / "wave.m91"));

  // The overall R factors of the last cycle, as the fit gives them.
  const std::size_t overall = e.out.rfind("Overall R factors");
  ASSERT_NE(overall, std::string::npos);
  const std::string last = e.out.substr(overall);
  EXPECT_NEAR(std::stod(last.substr(last.find("R(obs) =") + 8)), 1.325, 0.01) << last;
  EXPECT_NEAR(std::stod(last.substr(last.find("Rw(obs) =") + 9)), 3.092, 0.01) << last;
  EXPECT_NEAR(std::stod(last.substr(last.find("R(all) =") + 8)), 3.011, 0.01) << last;
  EXPECT_NEAR(std::stod(last.substr(last.find("Rw(all) =") + 9)), 4.268, 0.01) << last;
  // By class, near those of the true model: the satellites of order 2 are mostly unobserved.
  for (const auto& [head, cls] : {std::pair{"R factors for main", "R ls scale main"},
                                  std::pair{"R factors for satellites of order 1", "R ls scale m1"},
                                  std::pair{"R factors for satellites of order 2", "R ls scale m2"}}) {
    const std::size_t at = last.find(head);
    ASSERT_NE(at, std::string::npos) << head;
    const double robs = std::stod(last.substr(last.find("R(obs) =", at) + 8));
    const double wrall = std::stod(last.substr(last.find("Rw(all) =", at) + 9));
    EXPECT_NEAR(robs, testrun::refvalue("example_modulated.txt", cls, "R(obs)"),
                0.06 * testrun::refvalue("example_modulated.txt", cls, "R(obs)")) << head;
    EXPECT_NEAR(wrall, testrun::refvalue("example_modulated.txt", cls, "wR(all)"),
                0.03 * testrun::refvalue("example_modulated.txt", cls, "wR(all)")) << head;
  }

  // The wave of Te1 (the record after its Uiso), its height and the three Uiso.
  const std::string m40 = e.file("wave.m40");
  const auto ref = testrun::refparams("example_modulated.txt");
  const std::map<std::string, double> got{
      {"z_Te1", field(m40, "Te1 ", 0, 3, 18)}, {"U_Ba1", field(m40, "Ba1 ", 1, 0)},
      {"U_Ni1", field(m40, "Ni1 ", 1, 0)},     {"U_Te1", field(m40, "Te1 ", 1, 0)},
      {"S_Te1", field(m40, "Te1 ", 2, 0)},     {"C_Te1", field(m40, "Te1 ", 2, 3)},
  };
  for (const auto& [name, v] : got) {
    ASSERT_EQ(ref.at(name).size(), 4u) << name;
    EXPECT_NEAR(v, ref.at(name)[2], ref.at(name)[3] / 3) << name << "\n" << m40;
  }
}

}  // namespace
