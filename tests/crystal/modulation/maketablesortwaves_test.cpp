// Lines of the ortho matrix in the table of atomic parameters.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "crystal/modulation/maketablesortwaves.h"
#include "platform/files/fileunits.h"

using namespace vorn;

namespace {

TEST(MakeTablesOrtWaves, RowsOfTheMatrix) {
  const std::string name = testing::TempDir() + "atoms_orthotable.txt";
  ASSERT_EQ(unitopen(31, name, UnitForm::Formatted, "replace"), UnitOk);
  const int use[65] = {1, 1, 1, 0, 0, 1, 1};
  // 5 x 5 lower triangular by columns: a(i, j) = i + j / 10 (+ a sign on row 2).
  std::vector<float> a(25, 0.f);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= i; ++j) a[(j - 1) * 5 + i - 1] = (i == 2 ? -1.f : 1.f) * (i + j / 10.f);
  a[(1 - 1) * 5 + 3 - 1] = 12.34567f;
  maketablesortwaves(31, "Ortho matrix", use, a.data(), 5, 3);
  unitclose(31);
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const std::vector<std::string> expected = {
      "Orthomatrix;o1;-2.100;-2.200",
      "        o2;12.346;3.200;3.300",
      "        o3;4.100;4.200;4.300;-;-;4.400",
  };
  EXPECT_EQ(lines, expected);
  std::remove(name.c_str());
}

}  // namespace
