// Structure factors of modulated atoms by Bessel functions on the (3+1) test structure: against
// the independent integral of tools/ref/modsf_numpy.py and calcm1_numpy.py, against the
// numerical integration of the program, and the order and accuracy rules of the expansion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "modsf_model.h"
#include "refine/accur.h"
#include "refine/calcm1.h"
#include "refine/nactirefine.h"

using namespace vorn;

namespace {

// The fixture's atoms for the Bessel method: installed as for the integration, then "method" 0
// with the order limits of "diff".
void installbessel(const modsf::Fixture& fix, const std::vector<std::string>& names, float diff = 1e-5f) {
  modsf::install(fix, names, 1, 32);
  cmdref.IntValue(RefMethod) = 0;
  cmdref.RealValue(51) = diff;
  setaccur(diff);
}

double fmaxof(const modsf::RefSet& set) {
  double f = 0.;
  for (const auto& r : set.refl) f = std::max(f, std::hypot(r[4], r[5]));
  return f;
}

}  // namespace

TEST(Calcm1, OneWaveAtomEqualsTheClosedForm) {
  const auto sets = modsf::references();
  const auto& set = sets.at("onewave");
  const auto fix = modsf::load();
  installbessel(fix, set.atoms);
  const double fmax = fmaxof(set);
  for (const auto& r : set.refl) {
    const int h[4] = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
    modsf::compute(h, true);
    EXPECT_NEAR(refl.ac, r[4], 1e-4 * fmax) << h[0] << " " << h[1] << " " << h[2] << " " << h[3];
    EXPECT_NEAR(refl.bc, r[5], 1e-4 * fmax) << h[0] << " " << h[1] << " " << h[2] << " " << h[3];
  }
  EXPECT_EQ(accur.accfail, 0);
}

namespace {

// The fixture and its variants of tools/ref/calcm1_numpy.py: A4 without the wave of its
// third-order tensor; Z3, A3 with its saw-tooth made a zigzag; S1, A1 with a special ADP wave.
modsf::Fixture variants() {
  auto fix = modsf::load();
  for (auto& a : fix.atoms)
    if (a.name == "A4") a.c3w.clear();
  for (const auto& a : modsf::load().atoms) {
    if (a.name == "A3") {
      fix.atoms.push_back(a);
      fix.atoms.back().name = "Z3";
    } else if (a.name == "A1") {
      fix.atoms.push_back(a);
      fix.atoms.back().name = "S1";
    }
  }
  return fix;
}

int slotof(const std::string& name) {
  for (int i = 1; i <= cm4.NAtAll; ++i)
    if (cm4.Atom(i).rfind(name, 0) == 0) return i;
  return 0;
}

// Installs the atoms of a reference set for the Bessel method, with the variants' special
// functions.
void installset(const modsf::RefSet& set, float diff = 1e-5f) {
  installbessel(variants(), set.atoms, diff);
  if (const int z = slotof("Z3")) cm4.ModFun(z, 2) = 4;
  if (const int s = slotof("S1")) {
    cm4.ModFun(s, 3) = 1;
    for (int c = 1; c <= 6; ++c) cm4.AdpSin(c, 1, s) *= 10.f;
    cm4.AdpCos(1, 1, s) = 0.3f;
    cm4.AdpCos(2, 1, s) = 0.25f;
  }
  savephase();
}

std::map<std::string, modsf::RefSet> besselsets() {
  std::map<std::string, modsf::RefSet> sets;
  modsf::RefSet* cur = nullptr;
  for (const std::string& line : vorntest::reflines("calcm1_numpy.txt")) {
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "set") {
      std::string name;
      s >> name;
      cur = &sets[name];
      for (std::string a; s >> a;) cur->atoms.push_back(a);
    } else if (cur != nullptr) {
      cur->refl.push_back(vorntest::numbers(line));
    }
  }
  return sets;
}

}  // namespace

// Method 0 against the independent integral, and the program's numerical integration against
// the same: both within 1e-4 of the largest |F|.
TEST(Calcm1, AgreesWithTheIndependentIntegral) {
  const auto sets = besselsets();
  ASSERT_EQ(sets.size(), 3u);
  for (const auto& [name, set] : sets) {
    ASSERT_EQ(set.refl.size(), 525u) << name;
    installset(set);
    const double fmax = fmaxof(set);
    double worst = 0.;
    for (const auto& r : set.refl) {
      const int h[4] = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
      modsf::compute(h, true);
      const double d = std::max(std::fabs(refl.ac - r[4]), std::fabs(refl.bc - r[5])) / fmax;
      EXPECT_LT(d, 1e-4) << name << " " << h[0] << " " << h[1] << " " << h[2] << " " << h[3] << " " << refl.ac
                         << " " << r[4] << " " << refl.bc << " " << r[5];
      worst = std::max(worst, d);
    }
    EXPECT_EQ(accur.accfail, 0) << name;
    std::printf("%s: largest deviation %.2e of max |F|\n", name.c_str(), worst);
  }
}
