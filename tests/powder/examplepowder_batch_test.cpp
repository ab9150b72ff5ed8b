// The powder examples run as their READMEs say: the Rietveld refinement of rutile and the Le
// Bail fit of corundum, against the least-squares figures of tools/ref/example_rietveld.py and
// tools/ref/example_lebail.py.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "examplerun.h"

namespace {

using testrun::field;
using testrun::lastafter;

// From the shipped start every one of the 15 parameters comes to the weighted least-squares
// minimum, within a third of its standard uncertainty there.
TEST(ExamplePowder, RietveldOfRutileReachesTheLeastSquaresMinimum) {
  testrun::Example e("powder-rietveld");
  ASSERT_TRUE(e.ranclean("rietveld.cmd", "rutile", {"Regular end of RODIVA program"}));
  EXPECT_NEAR(lastafter(e.out, "Rp    ="), testrun::refvalue("example_rietveld.txt", "R least-squares fit", "Rp"), 0.02);
  EXPECT_NEAR(lastafter(e.out, "Rwp    ="), testrun::refvalue("example_rietveld.txt", "R least-squares fit", "Rwp"),
              0.02);

  const std::string m40 = e.file("rutile.m40"), m41 = e.file("rutile.m41");
  const std::map<std::string, double> got{
      {"scale", field(m40, "", 1, 0)},
      {"x_O", field(m40, "O1 ", 0, 1, 18)},
      {"U_Ti", field(m40, "Ti1 ", 1, 0)},
      {"U_O", field(m40, "O1 ", 1, 0)},
      {"zero", field(m41, "# Shift", 1, 0)},
      {"B0", field(m41, "# Background", 1, 0)},
      {"B1", field(m41, "# Background", 1, 1)},
      {"B2", field(m41, "# Background", 1, 2)},
      {"a", field(m41, "# Cell", 1, 0)},
      {"c", field(m41, "# Cell", 1, 2)},
      {"GU", field(m41, "# Gauss", 1, 0)},
      {"GV", field(m41, "# Gauss", 1, 1)},
      {"GW", field(m41, "# Gauss", 1, 2)},
      {"LX", field(m41, "# Lorentz", 1, 0)},
      {"LY", field(m41, "# Lorentz", 1, 2)},
  };
  const auto ref = testrun::refparams("example_rietveld.txt");
  ASSERT_EQ(ref.size(), got.size());
  for (const auto& [name, v] : ref) {
    ASSERT_EQ(v.size(), 4u) << name;
    EXPECT_NEAR(got.at(name), v[2], v[3] / 3) << name << "\n" << m40 << m41;
  }
  // y of O1 is tied to x.
  EXPECT_EQ(field(m40, "O1 ", 0, 1, 18), field(m40, "O1 ", 0, 2, 18));
}

// The first stage (cell, zero and background) and the second (the profile keyed as well) end
// at the floor of a free decomposition, with the cell of the simulation.
TEST(ExamplePowder, LeBailOfCorundumInTwoStages) {
  testrun::Example e("powder-lebail");
  ASSERT_TRUE(e.ranclean("lebail.cmd", "corundum", {"Regular end of RODIVA program"}));
  const std::size_t second = e.out.find("GU key = on");
  ASSERT_NE(second, std::string::npos) << e.out;
  // The first stage leaves the profile as it was: above the floor.
  EXPECT_GT(lastafter(e.out.substr(0, second), "Rwp    ="), 8.0);
  EXPECT_NEAR(lastafter(e.out, "Rwp    ="), testrun::refvalue("example_lebail.txt", "R decomposition floor", "Rwp"),
              0.05);
  EXPECT_NEAR(lastafter(e.out, "Rp    ="), testrun::refvalue("example_lebail.txt", "R decomposition floor", "Rp"), 0.05);
  EXPECT_LT(lastafter(e.out, "Rwp    ="), testrun::refvalue("example_lebail.txt", "R true model", "Rwp"));

  const std::string m41 = e.file("corundum.m41");
  const auto ref = testrun::refparams("example_lebail.txt");
  EXPECT_NEAR(field(m41, "# Cell", 1, 0), ref.at("a")[0], 0.0002) << m41;
  EXPECT_NEAR(field(m41, "# Cell", 1, 1), ref.at("a")[0], 0.0002) << m41;
  EXPECT_NEAR(field(m41, "# Cell", 1, 2), ref.at("c")[0], 0.001) << m41;
  EXPECT_NEAR(field(m41, "# Shift", 1, 0), ref.at("zero")[0], 0.1) << m41;
  // The profile was refined in the second stage.
  EXPECT_NE(field(m41, "# Gauss", 1, 2), ref.at("GW")[1]) << m41;
  EXPECT_NEAR(field(m41, "# Lorentz", 1, 0), ref.at("LX")[0], 0.2) << m41;
}

}  // namespace
