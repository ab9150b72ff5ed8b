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
using testrun::lastoverall;

TEST(ExampleModulated, TheWaveRefinesToTheLeastSquaresFit) {
  testrun::Example e("modulated");
  ASSERT_TRUE(e.ranclean("modulated.cmd", "wave", {"Regular end of RODIVA program"}));
  // Every line of the file came in with its satellite index: 618 reflections, none averaged.
  EXPECT_NE(e.out.find("[618=332+286/7]"), std::string::npos) << e.out;
  ASSERT_TRUE(std::filesystem::exists(e.work / "wave.m91"));

  // The overall R factors of the last cycle, as the fit gives them (its line "R of the fit").
  EXPECT_NEAR(lastoverall(e.out, "R(obs) ="), 1.325, 0.01);
  EXPECT_NEAR(lastoverall(e.out, "Rw(obs) ="), 3.092, 0.01);
  EXPECT_NEAR(lastoverall(e.out, "R(all) ="), 3.011, 0.01);
  EXPECT_NEAR(lastoverall(e.out, "Rw(all) ="), 4.268, 0.01);
  // By class, near those of the true model: the satellites of order 2 are mostly unobserved.
  for (const auto& [head, cls] : {std::pair{"R factors for main", "R ls scale main"},
                                  std::pair{"R factors for satellites of order 1", "R ls scale m1"},
                                  std::pair{"R factors for satellites of order 2", "R ls scale m2"}}) {
    const double robs = testrun::refvalue("example_modulated.txt", cls, "R(obs)");
    const double wrall = testrun::refvalue("example_modulated.txt", cls, "wR(all)");
    EXPECT_NEAR(lastoverall(e.out, "R(obs) =", head), robs, 0.06 * robs) << head;
    EXPECT_NEAR(lastoverall(e.out, "Rw(all) =", head), wrall, 0.03 * wrall) << head;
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
