// Scattering data of atom types: the values of the tube line or of "anom.dat", the neutron
// lengths, the tables by kind against cctbx's IT1992 Gaussians, the core and valence tables of
// the multipole model (hydrogen's Slater function against scipy quadrature), the ".cvf" check,
// and copying and clearing a type.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "crystal/atomdata_scratch.h"
#include "editm50/copyatomformfactors.h"
#include "editm50/em50buildfftables.h"
#include "editm50/em50readallformfactors.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/file.h"

using namespace vorn;

namespace {

std::map<std::string, std::vector<float>> it1992() {
  std::map<std::string, std::vector<float>> out;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/formfactors_it1992.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string t;
    s >> t;
    float v = 0.f;
    while (s >> v) out[t].push_back(v);
  }
  return out;
}

class FormFactors : public atomdatatest::InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    installshipped("atoms.dat");
    atomy.Radiation = 1;
  }
  // Types of phase 1 by full name.
  void types(std::initializer_list<const char*> names) {
    atomy.NAtFormula = 0;
    for (const char* n : names) {
      ++atomy.NAtFormula;
      atomy.AtTypeFull(atomy.NAtFormula, 1) = tofield(n, 7);
      std::string sym(n);
      sym = sym.substr(0, sym.find_first_of("0123456789+-.#"));
      atomy.AtTypeName(atomy.NAtFormula, 1) = tofield(sym, 2);
    }
  }
};

TEST_F(FormFactors, AnomalousTermsOfTheTubeLineOrOfTheTable) {
  // A small data bank whose tube values are their own place numbers.
  install("atoms.dat",
          "# v\nXx\natweight 12.5\natradius 0.77\ncolor Green\nXray_f'\n"
          "0.1 0.2 0.3 0.4 0.5 0.6 0.7\nXray_f\"\n1.1 1.2 1.3 1.4 1.5 1.6 1.7\n"
          "Neutron_scattering_length_real\n9.1 6.6\nNeutron_scattering_length_imaginary\n"
          "-0.1 -0.2\nend\nYy\natweight 3\nend\n");
  install("anom.dat", "# v\nXx\nE f f\n5 -1 2\n10 -2 2\n15 -3 2\n20 -4 2\n");
  types({"Xx", "Yy"});
  atomy.AtColor(2, 1) = tofield("Blue", 15);
  atomy.FFra(2, 1) = 7.f;
  atomy.LamType = 5;
  em50readallformfactors();
  EXPECT_FLOAT_EQ(atomy.AtWeight(1, 1), 12.5f);
  EXPECT_FLOAT_EQ(atomy.AtRadius(1, 1), 0.77f);
  EXPECT_EQ(usedpart(atomy.AtColor(1, 1)), "Green");
  EXPECT_FLOAT_EQ(atomy.FFra(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(atomy.FFia(1, 1), 1.5f);
  // Not in the bank: the values stay.
  EXPECT_FLOAT_EQ(atomy.AtWeight(2, 1), 3.f);
  EXPECT_FLOAT_EQ(atomy.FFra(2, 1), 7.f);
  EXPECT_EQ(usedpart(atomy.AtColor(2, 1)), "Blue");
  // No tube line: the table at 12.5 keV.
  atomy.LamType = 0;
  atomy.LamAve = static_cast<float>(12.39852 / 12.5);
  em50readallformfactors();
  EXPECT_NEAR(atomy.FFra(1, 1), -2.5f, 1e-4f);
  EXPECT_NEAR(atomy.FFia(1, 1), 2.f, 1e-4f);
  EXPECT_EQ(atomy.FFra(2, 1), 0.f);  // not in the table
  atomy.Radiation = 2;
  em50readallformfactors();
  EXPECT_FLOAT_EQ(atomy.FFn(1, 1), 6.6f);
  EXPECT_FLOAT_EQ(atomy.FFni(1, 1), -0.2f);
  // One type under its full name, the table under its element; the colour that does not
  // read is blanked.
  atomy.Radiation = 1;
  install("atoms.dat", "# v\nXx2+\natweight 11\nend\n");
  em50formfactorsfromfile("Xx2+", 2, true);
  EXPECT_FLOAT_EQ(atomy.AtWeight(2, 1), 11.f);
  EXPECT_NEAR(atomy.FFra(2, 1), -2.5f, 1e-4f);
  EXPECT_EQ(usedpart(atomy.AtColor(2, 1)), "");
  EXPECT_TRUE(unitsclosed());
}

TEST_F(FormFactors, ShippedTubeValuesOfFe) {
  types({"Fe", "Fe3+"});
  atomy.LamType = 5;
  em50readallformfactors();
  // The fifth values under the keys of Fe's block (xraylib at Cu K-alpha: -1.1346, 3.1973).
  EXPECT_NEAR(atomy.FFra(1, 1), -1.13f, 0.02f);
  EXPECT_NEAR(atomy.FFia(1, 1), 3.20f, 0.02f);
  EXPECT_NEAR(atomy.AtWeight(1, 1), 55.85f, 0.01f);
}

// The multipole defaults of the shipped data: zeta = 2 x the occupation-weighted mean of the
// valence exponents of Clementi & Raimondi, the powers of the element's period; none past Xe,
// where the type keeps what it held.
TEST_F(FormFactors, ShippedSlaterDefaultsOfTheMultipoleModel) {
  types({"C", "N", "O", "Fe", "Pb"});
  baskeys.MultipoleModel = 1;
  for (int l = 1; l <= 8; ++l) {
    atomy.ZSlater(l, 5, 1) = 0.f;
    atomy.NSlater(l, 5, 1) = 0;
  }
  em50readallformfactors();
  baskeys.MultipoleModel = 0;
  struct Case {
    float zeta;
    std::vector<int> powers;
  } cases[] = {
      {2.f * (2 * 1.6083f + 2 * 1.5679f) / 4, {2, 2, 2, 3, 4, 5, 6, 7}},                 // C 2s2 2p2
      {2.f * (2 * 1.9237f + 3 * 1.9170f) / 5, {2, 2, 2, 3, 4, 5, 6, 7}},                 // N 2s2 2p3
      {2.f * (2 * 2.2458f + 4 * 2.2266f) / 6, {2, 2, 2, 3, 4, 5, 6, 7}},                 // O 2s2 2p4
      {2.f * (2 * 1.3585f + 6 * 3.7266f) / 8, {4, 4, 4, 4, 4, 5, 6, 7}},                 // Fe 4s2 3d6
      {0.f, {0, 0, 0, 0, 0, 0, 0, 0}},                                                    // Pb
  };
  EXPECT_NEAR(cases[0].zeta, 3.176f, 5e-4f);
  for (int t = 1; t <= 5; ++t) {
    const Case& c = cases[t - 1];
    for (int l = 1; l <= 8; ++l) {
      EXPECT_NEAR(atomy.ZSlater(l, t, 1), c.zeta, 1e-4f) << t << " " << l;
      EXPECT_EQ(atomy.NSlater(l, t, 1), c.powers[static_cast<std::size_t>(l - 1)]) << t << " " << l;
    }
  }
}

TEST_F(FormFactors, TablesByKindFollowIT1992) {
  const auto ref = it1992();
  ASSERT_EQ(ref.size(), 7u);
  types({"H", "C", "O", "Fe", "Fe3+", "Br", "Gd"});
  atomy.FFType = FFPoints;
  em50buildfftables();
  for (int i = 1; i <= atomy.NAtFormula; ++i) {
    const std::string t(usedpart(atomy.AtTypeFull(i, 1)));
    const std::vector<float>& f = ref.at(t);
    ASSERT_EQ(f.size(), 41u);
    for (int j = 1; j <= 41; ++j)
      EXPECT_NEAR(atomy.FFBasic(j, i, 1), f[j - 1], 2e-3f) << t << " at s = " << 0.05 * (j - 1);
  }
  // Hydrogen's grid only for the name H: H1 read on the standard grid goes wrong.
  types({"H1"});
  install("atoms.dat", atomdatatest::readtext(std::string(VORN_SOURCE_DIR) + "/source/data/atoms.dat") +
                           "H1\n" + [] {
                             const std::string all = atomdatatest::readtext(
                                 std::string(VORN_SOURCE_DIR) + "/source/data/atoms.dat");
                             const std::size_t a = all.find("\nXray_form_factor_in_steps");
                             return all.substr(a + 1, all.find("\nNeutron", a) - a) + "end\n";
                           }());
  em50buildfftables();
  EXPECT_GT(std::fabs(atomy.FFBasic(11, 1, 1) - ref.at("H")[10]), 0.01f);
  // Tables in steps as they are; the analytical form in places 2..10.
  types({"O"});
  atomy.FFType = -62;
  em50buildfftables();
  EXPECT_NEAR(atomy.FFBasic(1, 1, 1), ref.at("O")[0], 2e-3f);
  EXPECT_NEAR(atomy.FFBasic(62, 1, 1), 0.f, 0.5f);
  atomy.FFType = -9;
  for (int j = 1; j <= FFPoints; ++j) atomy.FFBasic(j, 1, 1) = -1.f;
  em50buildfftables();
  EXPECT_EQ(atomy.FFBasic(1, 1, 1), -1.f);
  float sum = atomy.FFBasic(10, 1, 1);
  for (int j = 2; j <= 8; j += 2) sum += atomy.FFBasic(j, 1, 1);
  EXPECT_NEAR(sum, ref.at("O")[0], 2e-3f);  // a1 + .. + a4 + c = f(0)
  EXPECT_EQ(atomy.FFBasic(11, 1, 1), -1.f);
}

TEST_F(FormFactors, BuildingStopsAtATypeWithoutTable) {
  types({"O", "Qq", "C"});
  atomy.FFType = FFPoints;
  for (int j = 1; j <= FFPoints; ++j) atomy.FFBasic(j, 3, 1) = -1.f;
  em50buildfftables();
  EXPECT_NEAR(atomy.FFBasic(1, 1, 1), 8.f, 0.01f);
  EXPECT_EQ(atomy.FFBasic(1, 3, 1), -1.f);
}

TEST_F(FormFactors, MultipoleCoreAndValence) {
  installshipped("wavef.dat");
  baskeys.WaveFile = tofield("wavef.dat", 256);
  baskeys.MultipoleModel = 1;
  types({"Fe", "O", "H", "H"});
  atomy.FFType = -62;
  em50readallformfactors();  // the populations of the atom data
  atomy.PopVal(1, 3, 1) = -1.f;  // SDS hydrogen
  atomy.PopVal(1, 4, 1) = -2.f;  // Slater hydrogen
  atomy.SlaterValN(4, 1) = 0;
  atomy.SlaterValZeta(4, 1) = 2.3f;
  em50buildfftables();
  EXPECT_EQ(atomy.FFType, FFPoints);
  EXPECT_EQ(console().find("Clementi"), std::string::npos);
  // f(0) of the core is the number of core electrons, the valence per electron is 1, and the
  // sum is the whole atom.
  for (int i : {1, 2}) {
    float core = 0.f;
    for (int k = 1; k <= 28; ++k) core += atomy.PopCore(k, i, 1);
    EXPECT_GT(core, 1.f);
    EXPECT_NEAR(atomy.FFCore(1, i, 1), core, 0.01f) << i;
    EXPECT_NEAR(atomy.FFVal(1, i, 1), 1.f, 0.001f) << i;
  }
  EXPECT_NEAR(atomy.FFBasic(1, 1, 1), 26.f, 0.02f);
  EXPECT_NEAR(atomy.FFBasic(1, 2, 1), 8.f, 0.02f);
  const auto ref = it1992();
  for (int j = 1; j <= 41; ++j) {
    EXPECT_NEAR(atomy.FFBasic(j, 2, 1), ref.at("O")[j - 1], 0.05f) << j;
    EXPECT_NEAR(atomy.FFVal(j, 3, 1), ref.at("H")[j - 1], 2e-3f) << j;  // SDS on the hydrogen grid
  }
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/formfactors_slaterh.txt");
  int n = 0, cases = 0;
  float zeta = 0.f, s = 0.f, f = 0.f;
  while (in >> n >> zeta >> s >> f) {
    atomy.SlaterValN(4, 1) = n;
    atomy.SlaterValZeta(4, 1) = zeta;
    em50buildfftables();
    const int j = static_cast<int>(std::lround(s / 0.05f)) + 1;
    EXPECT_NEAR(atomy.FFVal(j, 4, 1), f, 1e-5f) << n << " " << zeta << " " << s;
    ++cases;
  }
  EXPECT_EQ(cases, 21);
  // A wave-function file that does not open ends the multipole tables; FFBasic still read.
  baskeys.WaveFile = tofield("nothere.dat", 256);
  for (int j = 1; j <= FFPoints; ++j) atomy.FFVal(j, 2, 1) = -1.f;
  em50buildfftables();
  EXPECT_EQ(atomy.FFVal(1, 2, 1), -1.f);
  EXPECT_NEAR(atomy.FFBasic(1, 2, 1), 8.f, 0.01f);
  EXPECT_TRUE(unitsclosed());
}

TEST_F(FormFactors, CvfCheckNamesWhatIsMissing) {
  file.StructureName = tofield(dir_ + "/st", 80);
  file.StructureNameLen = static_cast<int>(dir_.size()) + 3;
  struct Case {
    std::string cvf;
    int allow, count;
    const char* what;  // nullptr: no warning
  };
  const Case cases[] = {
      {"", 0, 0, "core and valence form factors"},
      {"Fe core\n1 2\nO valence\n", 1, 1, "valence form factor"},
      {"fe Valence\n1\nFE CORE x\n", 1, 11, nullptr},
      {"Fe valence\n", 1, 10, "core form factor"},
      {"Fe core\nFe valence\n", 0, 0, "core and valence form factors"},
  };
  for (const Case& c : cases) {
    atomdatatest::writetext(dir_ + "/st.cvf", c.cvf);
    baskeys.AllowCvf = c.allow;
    console();
    EXPECT_EQ(em50cvfwarning("Fe"), c.count) << c.cvf;
    const std::string out = console();
    if (c.what == nullptr) {
      EXPECT_EQ(out.find("Clementi"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find("the Clementi form factor for \"Fe\" is not on the file"), std::string::npos) << out;
      EXPECT_NE(out.find(std::string("Please add ") + c.what + " to \"cvf\" file"), std::string::npos) << out;
    }
  }
  // A valence orbital missing from the wave-function file: the warning, no valence table.
  install("wavef.dat", "# v\n");
  baskeys.WaveFile = tofield("wavef.dat", 256);
  baskeys.MultipoleModel = 1;
  baskeys.AllowCvf = 0;
  types({"O"});
  atomy.PopVal(3, 1, 1) = 4.f;
  atomy.FFVal(5, 1, 1) = 3.f;
  atomy.FFType = FFPoints;
  em50buildfftables();
  EXPECT_NE(console().find("the Clementi form factor for \"O\""), std::string::npos);
  EXPECT_EQ(atomy.FFVal(5, 1, 1), 0.f);
  EXPECT_TRUE(unitsclosed());
}

TEST_F(FormFactors, CopyAndClearTakeEveryDatum) {
  types({"Fe3+", "O"});
  atomy.FFType = FFPoints;
  atomy.LamType = 6;
  em50readallformfactors();
  em50buildfftables();
  atomy.PopVal(28, 1, 1) = 2.f;
  atomy.ZSlater(8, 1, 1) = 4.5f;
  atomy.SlaterValZeta(1, 1) = 2.3f;
  atomy.FFTable(121, 1, 1) = 0.25f;
  atomy.FFValWF(7, 1, 1) = 0.5f;
  copyatomformfactors(1, 2);
  EXPECT_EQ(atomy.AtTypeFull(2, 1), atomy.AtTypeFull(1, 1));
  EXPECT_EQ(atomy.AtTypeName(2, 1), atomy.AtTypeName(1, 1));
  EXPECT_EQ(atomy.FFra(2, 1), atomy.FFra(1, 1));
  EXPECT_EQ(atomy.FFBasic(60, 2, 1), atomy.FFBasic(60, 1, 1));
  EXPECT_EQ(atomy.PopVal(28, 2, 1), 2.f);
  EXPECT_EQ(atomy.ZSlater(8, 2, 1), 4.5f);
  EXPECT_EQ(atomy.SlaterValZeta(2, 1), 2.3f);
  EXPECT_EQ(atomy.FFTable(121, 2, 1), 0.25f);
  EXPECT_EQ(atomy.FFValWF(7, 2, 1), 0.5f);
  clearatomformfactor(1);
  EXPECT_EQ(atomy.AtTypeFull(1, 1), std::string(7, ' '));
  EXPECT_EQ(atomy.AtTypeName(1, 1), std::string(2, ' '));
  EXPECT_EQ(atomy.AtColor(1, 1), std::string(15, ' '));
  EXPECT_EQ(atomy.AtWeight(1, 1), 0.f);
  EXPECT_EQ(atomy.FFBasic(60, 1, 1), 0.f);
  EXPECT_EQ(atomy.PopVal(28, 1, 1), 0.f);
  EXPECT_EQ(atomy.FFValWF(7, 1, 1), 0.f);
  EXPECT_NE(atomy.FFBasic(60, 2, 1), 0.f);  // the copy keeps its own
}

}  // namespace
