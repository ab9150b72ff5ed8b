// The data-reduction example run as its README says: a CAD4 file with standards, corrected for
// decay, Lp and a spherical crystal's absorption, averaged to .m91 and refined, against the
// reduction and the least-squares fit of tools/ref/example_datred.py.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "examplerun.h"

namespace {

using testrun::field;

TEST(ExampleDatred, FromTheCad4FileToARefinement) {
  testrun::Example e("datred");
  ASSERT_TRUE(e.ranclean("datred.cmd", "sese", {"Regular end of RODIVA program"}));
  ASSERT_TRUE(std::filesystem::exists(e.work / "sese.m91"));

  // The transmission of the sphere at theta 0 and at the largest theta.
  const std::string ref = testrun::slurp(std::filesystem::path(VORN_TEST_DATA) / "ref/example_datred.txt");
  const std::size_t astar = ref.find("A* ");
  ASSERT_NE(astar, std::string::npos);
  const double a0 = std::stod(ref.substr(astar + 3)), a1 = std::stod(ref.substr(ref.find(".. ", astar) + 3));
  const std::size_t t = e.out.find("T(min) :");
  ASSERT_NE(t, std::string::npos) << e.out;
  EXPECT_NEAR(std::stod(e.out.substr(t + 8)), 1 / a0, 1e-4);
  EXPECT_NEAR(std::stod(e.out.substr(e.out.find("T(max) :", t) + 8)), 1 / a1, 1e-4);

  // The merging in 2/m with the decay of the standards: Rint, and the unique reflections
  // without the absences.
  const std::size_t rint = e.out.find("Rint(obs/all) =");
  ASSERT_NE(rint, std::string::npos) << e.out;
  EXPECT_NEAR(std::stod(e.out.substr(e.out.find('/', rint + 15) + 1)), 1.255, 0.01) << e.out.substr(rint, 60);
  EXPECT_NE(e.out.find("for 528/582 reflections", rint), std::string::npos) << e.out.substr(rint, 60);
  EXPECT_EQ(testrun::refvalue("example_datred.txt", "R linear-decay", "nobs"), 528);
  EXPECT_EQ(testrun::refvalue("example_datred.txt", "R linear-decay", "nall"), 582);

  // The refinement on F^2 ends at the least-squares fit of the same corrected data.
  EXPECT_NEAR(testrun::lastoverall(e.out, "R(obs) ="), testrun::refvalue("example_datred.txt", "R fit", "R(obs)"), 0.01);
  EXPECT_NEAR(testrun::lastoverall(e.out, "Rw(all) ="), testrun::refvalue("example_datred.txt", "R fit", "wR(all)"), 0.01);
  const std::string m40 = e.file("sese.m40");
  const auto params = testrun::refparams("example_datred.txt");
  int compared = 0;
  for (const auto& [name, v] : params) {
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos) continue;
    const std::string atom = name.substr(0, colon) + " ", what = name.substr(colon + 1);
    const double got = what == "Uiso" ? field(m40, atom, 1, 0) : field(m40, atom, 0, 1 + (what[0] - 'x'), 18);
    EXPECT_NEAR(got, v[2], v[3] / 2) << name << "\n" << m40;
    ++compared;
  }
  EXPECT_EQ(compared, 20);
}

}  // namespace
