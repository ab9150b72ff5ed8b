// The structure "s" with the profile fixture of tools/ref/profiles_numpy.py as its .m95 (30
// records, 29 with 40-point profiles), the P21/c cell of that script, and its references.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/m95edit/editprofile.h"
#include "datred/m95edit/ioprofil.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "datred/import_scratch.h"
#include "platform/files/fileunits.h"

namespace profiletest {

// The reference lines: the first word, then numbers.
inline std::map<std::string, std::vector<double>> readref() {
  std::map<std::string, std::vector<double>> m;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/datred/profiles_ref.txt");
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    std::string key;
    s >> key;
    // The record number becomes part of the key: "bpb 7 1234.5 35.6" is stored under bpb7 as
    // intensity and sigma. The cast to int keeps decimals out of the key.
    if (key == "bpb") {
      double n, i, sig;
      s >> n >> i >> sig;
      m["bpb" + std::to_string(static_cast<int>(n))] = {i, sig};
      continue;
    }
    // Values are appended, so a list may be spread over several lines with the same first word.
    for (double v; s >> v;) m[key].push_back(v);
  }
  return m;
}

class ProfileTest : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    usem50(datredtest::P21cM50);
    // copy_file throws if the target exists, so this needs the fresh folder set up before it.
    std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/datred/profiles.m95", "s.m95");
    vorn::m94info.nref95 = 30;
    // Loaded positions and edits outlive a test, so they are dropped here and again at the end.
    vorn::ioprofilforget();
    vorn::prfforget();
    ref = readref();
  }
  void TearDown() override {
    vorn::ioprofilforget();
    vorn::prfforget();
    ImportTest::TearDown();
  }
  // Opening as "old" requires the file to exist.
  void open95() { ASSERT_EQ(vorn::unitopen(95, "s.m95", vorn::UnitForm::Formatted, "old"), vorn::UnitOk); }
  // Row r (0..5) of the loaded profile.
  static std::vector<double> row(int r) {
    std::vector<double> v;
    // Points count from 1, the vector from 0: point 20 is at index 19.
    for (int i = 1; i <= vorn::prfr.NPrf; i++) v.push_back(vorn::prfr.prf(i, r));
    return v;
  }
  // Changes the loaded profile alone; ioprofil(n, 1) has to follow to keep the edit.
  static void setrow2(const std::vector<double>& v) {
    for (int i = 1; i <= static_cast<int>(v.size()); i++) vorn::prfr.prf(i, 2) = static_cast<float>(v[i - 1]);
  }
  static std::vector<double> edited() {
    std::vector<double> v;
    for (int i = 1; i <= vorn::prfr.NPrf; i++) v.push_back(vorn::prfr.PrfCountsEd(i));
    return v;
  }
  std::map<std::string, std::vector<double>> ref;
};

}  // namespace profiletest
