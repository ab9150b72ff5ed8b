// The basic-data listing: a (3+1)-dimensional composite structure against the layout written
// out by tools/ref/atomdata_inform50.py, and the variants of its lines.
#include "crystal/scattering/inform50.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "crystal/atomdata_scratch.h"
#include "crystal/basic.h"
#include "crystal/symmetry/finsym.h"
#include "crystal/metrics/setmet.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/blocks/title.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

std::vector<std::string> splitlines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

class Listing : public atomdatatest::InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    resetcomp();
    resetsymm();
    resetmodul();
    // The group naming reads the repository's space-group table.
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  }
  std::vector<std::string> run() {
    openfile(units.ListingUnit, dir_ + "/t.lst", "formatted", "unknown");
    EXPECT_EQ(units.ErrFlag, 0);
    // A page begun just now: its header is above, 52 lines are free.
    title.PageNumber = 1;
    units.ListingLines = 3;
    inform50();
    unitclose(units.ListingUnit);
    return splitlines(atomdatatest::readtext(dir_ + "/t.lst"));
  }
  void onetype(int fftype) {
    atomy.NAtFormula = 1;
    atomy.FFType = fftype;
    atomy.AtTypeFull(1, 1) = tofield("Fe", 7);
    atomy.FFra(1, 1) = -1.134f;
    atomy.FFia(1, 1) = 3.197f;
    for (int k = 1; k <= 121; ++k) atomy.FFTable(k, 1, 1) = 26.f - 0.1f * static_cast<float>(k - 1);
  }
  void cell(float a, float b, float c) {
    const float v[6] = {a, b, c, 90.f, 90.f, 90.f};
    for (int i = 0; i < 6; ++i) metrics.CellDir(i + 1, 1, 1) = v[i];
  }
};

// Page headers (three records, the first holding "page =") taken out of a listing that began
// on a fresh page; breaks get the positions in the result where a new page began.
std::vector<std::string> withoutheaders(const std::vector<std::string>& lines, std::vector<std::size_t>& breaks) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].find("page =") != std::string::npos) {
      // The page before it was full: 52 records of the first page, 55 of each later one.
      EXPECT_EQ((i - 52) % 55, 0u) << "header at record " << i + 1;
      breaks.push_back(out.size());
      i += 3;
      continue;
    }
    out.push_back(lines[i++]);
  }
  return out;
}

TEST_F(Listing, CompositeModulatedStructure) {
  freshsymmetry(4);
  comp.NComp = 2;
  ASSERT_TRUE(addop("x1 x2 x3 x4"));
  ASSERT_TRUE(addop("-x1 -x2 -x3 -x4"));
  symm.GroupSymbol = tofield("P-1(a00)0", GroupSymbolLen);
  cell(10.f, 5.f, 4.f);
  modul.QVec(1, 1, 1, 1) = 0.4f;
  const float swap[16] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0};
  for (int i = 1; i <= 16; ++i) {
    comp.WMat(i, 1, 1) = (i - 1) % 5 == 0 ? 1.f : 0.f;
    comp.WMatInv(i, 1, 1) = comp.WMat(i, 1, 1);
    comp.WMat(i, 2, 1) = swap[i - 1];
    comp.WMatInv(i, 2, 1) = swap[i - 1];
  }
  setmet(0);
  finsym(0);
  ASSERT_EQ(units.ErrFlag, 0);
  atomy.Radiation = 1;
  onetype(121);
  const auto listed = run();
  const auto expected =
      splitlines(atomdatatest::readtext(std::string(VORN_TEST_DATA) + "/atomdata/inform50_composite.txt"));
  std::vector<std::size_t> breaks;
  const auto content = withoutheaders(listed, breaks);
  ASSERT_EQ(breaks.size(), 1u);
  // Empty lines that fill the page before its break are no part of the listing: the
  // listing is the content with some of the empty lines just before the break taken out.
  std::size_t run = 0;
  while (run < breaks[0] && content[breaks[0] - 1 - run].empty()) ++run;
  std::vector<std::string> got;
  for (std::size_t k = 0; k <= run; ++k) {
    got = content;
    got.erase(got.begin() + static_cast<std::ptrdiff_t>(breaks[0] - k),
              got.begin() + static_cast<std::ptrdiff_t>(breaks[0]));
    if (got.size() == expected.size()) break;
  }
  // The table of Fe's 121 values stays on one page.
  std::size_t fe = 0;
  while (fe < content.size() && content[fe].rfind("Fe ", 0) != 0) ++fe;
  ASSERT_LT(fe, content.size());
  EXPECT_TRUE(breaks[0] <= fe || breaks[0] >= fe + 16) << breaks[0];
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const std::size_t mark = expected[i].find('@');
    if (mark == std::string::npos) {
      EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
    } else {
      // The symbol of part 2 comes from the group naming: its point-group part is -1.
      EXPECT_EQ(got[i].substr(0, mark), expected[i].substr(0, mark)) << "line " << i + 1;
      EXPECT_EQ(got[i].substr(mark, 3), "P-1") << got[i];
    }
  }
  // The basic data are as they were.
  EXPECT_EQ(usedpart(symm.GroupSymbol), "P-1(a00)0");
}

TEST_F(Listing, ThreeDimensionalVariants) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  ASSERT_TRUE(addop("-x y+1/2 -z"));
  symm.GroupSymbol = tofield("P21", GroupSymbolLen);
  cell(6.f, 7.f, 8.f);
  setmet(0);
  finsym(0);
  atomy.Radiation = 1;
  onetype(-9);
  const float coef[10] = {0, 11.7695f, 4.7611f, 7.3573f, 0.3072f, 3.5222f, 15.3535f, 2.3045f,
                          76.8805f, 1.0369f};
  for (int i = 1; i <= 10; ++i) atomy.FFTable(i, 1, 1) = coef[i - 1];
  auto lines = run();
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  EXPECT_EQ(all.find("Composite part"), std::string::npos);
  EXPECT_NE(all.find("\nNon-centrosymmetric space group : P21\n"), std::string::npos) << all;
  EXPECT_NE(all.find("\n -x    1/2+y -z\n"), std::string::npos) << all;
  EXPECT_NE(all.find("\n            f'      f\"" + std::string(31, ' ') +
                     "atomic scattering coefficients\n"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("\nFe       -1.134   3.197   11.769500  4.761100  7.357300  0.307200  3.522200 "
                     "15.353500  2.304500 76.880501  1.036900\n\n"),
            std::string::npos)
      << all;
  // Neutrons: the scattering lengths; electrons: no scattering section.
  atomy.Radiation = 2;
  atomy.FFn(1, 1) = 9.45f;
  atomy.FFni(1, 1) = -0.5f;
  lines = run();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], std::string(12, ' ') + "neutron scaterring length");
  EXPECT_EQ(lines.back(), "Fe     " + std::string(14, ' ') + "   9.450  -0.500");
  atomy.Radiation = 3;
  lines = run();
  EXPECT_EQ(lines.back(), " -x    1/2+y -z");
}

TEST_F(Listing, RadiationAndMultipoleTables) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  cell(5.f, 5.f, 5.f);
  setmet(0);
  baskeys.ComponentName = tofield("Refine", 20);
  baskeys.MultipoleModel = 1;
  atomy.Radiation = 1;
  atomy.LamType = 5;
  atomy.LpFactor = 1;
  atomy.LamAve = 1.5418f;
  atomy.KAlpha1 = 1.54051f;
  atomy.KAlpha2 = 1.54433f;
  atomy.KAlphaRatio = 0.5f;
  atomy.MonAngle = 13.25f;
  onetype(-62);
  const auto lines = run();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "*************");
  EXPECT_EQ(lines[2], "* Radiation *");
  EXPECT_EQ(lines[5], "Radiation type : X-ray tube");
  EXPECT_EQ(lines[6],
            "Wave length - average : 1.54180, KAlpha1 : 1.54051, KAlpha2=1.54433, "
            "I(KAlpa2)/I(KAlpa1) : 0.500");
  EXPECT_EQ(lines[7], "Monochromator - perpendicular setting, glancing angle : 13.25");
  std::size_t i = 0;
  while (i < lines.size() && lines[i].find("in steps as in IT, vol.C") == std::string::npos) ++i;
  ASSERT_LT(i + 1, lines.size());
  EXPECT_EQ(lines[i].find("Atomic scattering tables"), 45u);
  // 62 values in eight lines, "free" before them; then core and valence tables.
  EXPECT_EQ(lines[i + 1].substr(23, 10), "     free ");
  EXPECT_EQ(lines[i + 9], "");
  EXPECT_EQ(lines[i + 10].substr(0, 33), std::string(28, ' ') + "core ");
  EXPECT_EQ(lines[i + 19].substr(0, 33), std::string(25, ' ') + "valence ");
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines.size(), i + 28);
}

}  // namespace
