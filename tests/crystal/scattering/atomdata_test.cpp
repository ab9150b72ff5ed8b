// The atom data bank readers: on a small fixture (layout rules and every ierr) and on the
// shipped "atoms.dat" against cctbx, xraylib and the neutron table.
#include "crystal/scattering/atomdata.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crystal/atomdata_scratch.h"
#include "crystal/model/atomy.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

class AtomFile : public atomdatatest::InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    installfixture("atoms.dat", "atoms.dat");
  }
};

TEST_F(AtomFile, SingleValuesByTypeAndKeyword) {
  struct Case {
    const char* type;
    const char* keyword;
    int n;
    float value;
  };
  // Columns 1-7 name the type whatever follows; case is ignored; 12 reads as 12.0; the N-th
  // word runs across lines and TABs.
  const Case cases[] = {
      {"Fe", "atweight", 0, 55.85f},   {"Fe3+", "atweight", 0, 55.845f},
      {"fe", "ATRADIUS", 0, 12.f},     {"Fe", "Xray_f'", 6, -1.6f},
      {"Fe", "Xray_f'", 2, -1.2f},     {"Fe3+", "Xray_f'", 7, 7.f},
      {"Fe3+", "Xray_f'", 3, 3.f},     {"O", "Neutron_cross_section", 2, 0.19f},
  };
  for (const Case& c : cases) {
    float v = -99.f;
    int ierr = -1;
    realfromatomfile(c.type, c.keyword, v, c.n, ierr);
    EXPECT_EQ(ierr, 0) << c.type << " " << c.keyword;
    EXPECT_FLOAT_EQ(v, c.value) << c.type << " " << c.keyword << " " << c.n;
    EXPECT_TRUE(unitsclosed());
  }
  std::string colour(15, '*');
  int ierr = -1;
  stringfromatomfile("Fe", "color", colour, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(colour, "Red            ");
}

TEST_F(AtomFile, ListsAndTheBlockEnd) {
  int ierr = -1;
  int n[8] = {};
  intafromatomfile("Fe", "NSlater", n, 8, ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(n[i], i + 1);
  // " end" with a leading blank does not close the block.
  int pop[3] = {};
  intafromatomfile("Fe", "PopCore", pop, 3, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(pop[0], 2);
  EXPECT_EQ(pop[2], 6);
  float f[7] = {};
  realafromatomfile("Fe", "Xray_f'", f, 7, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(f[6], -1.7f);
  EXPECT_TRUE(unitsclosed());
}

TEST_F(AtomFile, ErrorCodes) {
  struct Case {
    const char* type;
    const char* keyword;
    int n;
    int ierr;
  };
  const Case cases[] = {
      {"Xx", "atweight", 0, 1},        // no such type
      {"Fe3+", "atradius", 0, 1},      // only in the later block of Fe
      {"Fe", "PopVal", 0, 1},          // not in the block
      {"Cu", "atweight", 0, 1},        // the file ends inside the block
      {"Cu", "PopCore", 28, 2},        // fewer values than asked
      {"Fe", "DzSlater", 3, 3},        // "bad" does not convert
      {"Fe", "NSlater", 9, 3},         // the ninth word is the next keyword
  };
  for (const Case& c : cases) {
    float values[28] = {};
    int ierr = -1;
    realafromatomfile(c.type, c.keyword, values, c.n == 0 ? 1 : c.n, ierr);
    if (c.n == 0) realfromatomfile(c.type, c.keyword, values[0], 0, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.type << " " << c.keyword;
    EXPECT_TRUE(unitsclosed());
  }
  // Each read error was reported with its record.
  const std::string shown = console();
  EXPECT_NE(shown.find("1.5 2.5 bad"), std::string::npos) << shown;
  EXPECT_NE(shown.find("DzSlater"), std::string::npos) << shown;
}

// Lookups keep the file's lines in memory; a file changed in place, even to the same size
// within the same instant, is read again.
TEST_F(AtomFile, ChangedFileIsReadAgain) {
  const std::string text = atomdatatest::readtext(dir_ + "/source/data/atoms.dat");
  const std::size_t at = text.find("55.85");
  ASSERT_NE(at, std::string::npos);
  for (const char* weight : {"55.85", "44.75", "55.85"}) {
    std::string changed = text;
    changed.replace(at, 5, weight);
    install("atoms.dat", changed);
    float w = 0.f;
    int ierr = -1;
    realfromatomfile("Fe", "atweight", w, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FLOAT_EQ(w, std::stof(weight));
    EXPECT_TRUE(unitsclosed());
  }
}

// A file kept once its times have settled is searched without reading while its stamp stays;
// a change of the same size with the modification time put back still reads anew.
TEST_F(AtomFile, SettledFileChangedUnderTheSameTimes) {
  const std::string path = dir_ + "/source/data/atoms.dat";
  const std::string text = atomdatatest::readtext(path);
  const std::size_t at = text.find("55.85");
  ASSERT_NE(at, std::string::npos);
  const auto written = std::filesystem::last_write_time(path);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  float w = 0.f;
  int ierr = -1;
  realfromatomfile("Fe", "atweight", w, 0, ierr);
  EXPECT_FLOAT_EQ(w, 55.85f);
  realfromatomfile("Fe", "atweight", w, 0, ierr);
  EXPECT_FLOAT_EQ(w, 55.85f);
  std::string changed = text;
  changed.replace(at, 5, "44.75");
  atomdatatest::writetext(path, changed);
  std::filesystem::last_write_time(path, written);
  realfromatomfile("Fe", "atweight", w, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(w, 44.75f);
  EXPECT_TRUE(unitsclosed());
}

TEST_F(AtomFile, FirstLineWithoutHashIsData) {
  installfixture("atoms_noheader.dat", "atoms.dat");
  float w = 0.f;
  int ierr = -1;
  realfromatomfile("Na", "atweight", w, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(w, 22.99f);
}

TEST_F(AtomFile, MissingFileIsNotCreated) {
  std::filesystem::remove(dir_ + "/source/data/atoms.dat");
  float w = 0.f;
  int ierr = -1;
  realfromatomfile("Fe", "atweight", w, 0, ierr);
  EXPECT_EQ(ierr, 4);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/source/data/atoms.dat"));
  EXPECT_TRUE(unitsclosed());
}

TEST_F(AtomFile, AbsorptionCrossSection) {
  float mu = -1.f;
  int ierr = -1;
  atomy.Radiation = 1;
  atomy.LamType = 3;
  crlreadabscoeff("Fe", mu, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(mu, 30.f);
  // Neutrons: the tabulated value at 1.798 A, proportional to the wavelength.
  atomy.Radiation = 2;
  atomy.LamAve = 1.798f;
  crlreadabscoeff("O", mu, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(mu, 0.19f);
  atomy.LamAve = 0.899f;
  crlreadabscoeff("O", mu, ierr);
  EXPECT_FLOAT_EQ(mu, 0.095f);
  // A type without the keyword leaves Mu as it was.
  mu = 7.f;
  crlreadabscoeff("Fe", mu, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_FLOAT_EQ(mu, 7.f);
  atomy.Radiation = 3;
  mu = 5.f;
  crlreadabscoeff("Fe", mu, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(mu, 5.f);
}

TEST(AtomFileWords, FifteenColumnConversion) {
  float v = 0.f;
  EXPECT_TRUE(realfromword("12", v));
  EXPECT_FLOAT_EQ(v, 12.f);
  EXPECT_TRUE(realfromword("-1.5e3", v));
  EXPECT_FLOAT_EQ(v, -1500.f);
  EXPECT_TRUE(realfromword("2E2", v));
  EXPECT_FLOAT_EQ(v, 200.f);
  EXPECT_FALSE(realfromword("2.5.1", v));
  EXPECT_FALSE(realfromword("end", v));
  int i = 0;
  EXPECT_TRUE(intfromword("12", i));
  EXPECT_EQ(i, 12);
  EXPECT_FALSE(intfromword("1.2", i));
}

// The shipped bank against the packages it was made from (values in tools/ref/atomdata_ref.py).
class ShippedBank : public atomdatatest::InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    installshipped("atoms.dat");
    std::ifstream f(std::string(VORN_TEST_DATA) + "/ref/atomdata_scattering.txt");
    std::string line;
    while (std::getline(f, line)) {
      std::istringstream in(line);
      std::string type, what;
      in >> type >> what;
      std::vector<double> v;
      double x;
      while (in >> x) v.push_back(x);
      ref_[type + " " + what] = v;
      if (what == "analytical") types_.push_back(type);
    }
    ASSERT_GE(types_.size(), 10u);
  }
  std::map<std::string, std::vector<double>> ref_;
  std::vector<std::string> types_;
};

TEST_F(ShippedBank, FormFactorsMatchTheIT1992Table) {
  for (const std::string& t : types_) {
    float coef[9] = {};
    int ierr = -1;
    realafromatomfile(t, "Xray_form_factor_analytical", coef, 9, ierr);
    ASSERT_EQ(ierr, 0) << t;
    float steps[62] = {};
    realafromatomfile(t, "Xray_form_factor_in_steps", steps, 62, ierr);
    ASSERT_EQ(ierr, 0) << t;
    const auto& refsteps = ref_.at(t + " steps");
    ASSERT_EQ(refsteps.size(), 62u);
    const auto& grid = t == "H" ? atomy.SinThLTabH : atomy.SinThLTab;
    for (int k = 1; k <= 62; ++k) {
      const double s = grid(k);
      double f = coef[8];
      for (int i = 0; i < 4; ++i) f += coef[2 * i] * std::exp(-coef[2 * i + 1] * s * s);
      const double tol = 1e-4 * std::fmax(1.0, std::fabs(refsteps[k - 1]));
      EXPECT_NEAR(f, refsteps[k - 1], tol) << t << " analytical at s = " << s;
      EXPECT_NEAR(steps[k - 1], refsteps[k - 1], tol) << t << " steps at s = " << s;
    }
  }
}

TEST_F(ShippedBank, DispersionAndCrossSectionsMatchXraylib) {
  for (const std::string& t : types_) {
    for (int tube = 1; tube <= 7; ++tube) {
      float fp = 0.f, fpp = 0.f, cs = 0.f;
      int e1 = -1, e2 = -1, e3 = -1;
      realfromatomfile(t, "Xray_f'", fp, tube, e1);
      realfromatomfile(t, "Xray_f\"", fpp, tube, e2);
      atomy.Radiation = 1;
      atomy.LamType = tube;
      crlreadabscoeff(t, cs, e3);
      ASSERT_EQ(e1 + e2 + e3, 0) << t;
      EXPECT_NEAR(fp, ref_.at(t + " fprime")[tube - 1], 1e-4) << t << " tube " << tube;
      EXPECT_NEAR(fpp, ref_.at(t + " fdouble")[tube - 1], 1e-4) << t << " tube " << tube;
      const double refcs = ref_.at(t + " cross")[tube - 1];
      EXPECT_NEAR(cs, refcs, 1e-5 * refcs) << t << " tube " << tube;
    }
  }
}

TEST_F(ShippedBank, NeutronValuesMatchTheNeutronNewsTable) {
  for (const std::string& t : types_) {
    float re[2] = {}, im[2] = {}, mu = -1.f;
    int e1 = -1, e2 = -1, e3 = -1;
    realafromatomfile(t, "Neutron_scattering_length_real", re, 2, e1);
    realafromatomfile(t, "Neutron_scattering_length_imaginary", im, 2, e2);
    atomy.Radiation = 2;
    atomy.LamAve = 1.798f;
    crlreadabscoeff(t, mu, e3);
    auto it = ref_.find(t + " neutron");
    if (it == ref_.end()) {
      // No neutron data for the element: the keyword is left out.
      EXPECT_EQ(e1, 1) << t;
      continue;
    }
    ASSERT_EQ(e1 + e2 + e3, 0) << t;
    EXPECT_NEAR(re[1], it->second[0], 1e-4) << t;
    EXPECT_NEAR(im[1], it->second[1], 1e-4) << t;
    EXPECT_NEAR(mu, it->second[2], 1e-4 * std::fmax(1.0, it->second[2])) << t;
  }
}

TEST_F(ShippedBank, PopulationsAddUpToTheAtomicNumber) {
  struct Case {
    const char* type;
    int z, core;
  };
  // Noble-gas cores: Fe [Ar] 3d6 4s2, Ar all core, H all valence.
  const Case cases[] = {{"H", 1, 0}, {"Ar", 18, 18}, {"Fe", 26, 18}, {"U", 92, 86}};
  for (const Case& c : cases) {
    int core[28] = {}, val[28] = {};
    int e1 = -1, e2 = -1;
    intafromatomfile(c.type, "PopCore", core, 28, e1);
    intafromatomfile(c.type, "PopVal", val, 28, e2);
    ASSERT_EQ(e1 + e2, 0) << c.type;
    int sc = 0, sv = 0;
    for (int i = 0; i < 28; ++i) {
      sc += core[i];
      sv += val[i];
    }
    EXPECT_EQ(sc, c.core) << c.type;
    EXPECT_EQ(sc + sv, c.z) << c.type;
  }
  // Ions carry no populations; Slater functions are shipped up to Xe only.
  int pop[28];
  int ierr = -1;
  intafromatomfile("Fe3+", "PopCore", pop, 28, ierr);
  EXPECT_EQ(ierr, 1);
  intafromatomfile("Fe", "NSlater", pop, 8, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<int>(pop, pop + 8), (std::vector<int>{4, 4, 4, 4, 4, 5, 6, 7}));
  intafromatomfile("U", "NSlater", pop, 8, ierr);
  EXPECT_EQ(ierr, 1);
}

}  // namespace
