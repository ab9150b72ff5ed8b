// The later steps of the space-group test run on the simulated sets: the installation's
// space-group table, the candidate file in a scratch directory, and small read-outs.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/maths/arrays.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/file.h"
#include "platform/blocks/worksp.h"
#include "datred/sgtest_scratch.h"
#include "scratchfolder.h"

namespace sgtesttest {

class SgSteps : public SgTest {
 protected:
  void SetUp() override {
    SgTest::SetUp();
    dir_ = scratch_.make("sgsteps").string();
    setup();
  }
  void TearDown() override {
    SgTest::TearDown();
    scratch_.remove();
  }
  // After every reset of the blocks.
  void setup() {
    vorn::worksp.InstallDir = vorn::tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    const std::string base = dir_ + "/test";
    vorn::file.StructureName = vorn::tofield(base, 80);
    vorn::file.StructureNameLen = int(base.size());
  }
  void fresh() {
    reset();
    setup();
  }
  std::string candidatefile() const { return dir_ + "/test_spgroups.tmp"; }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
};

// The words of a line.
inline std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

inline const SimSet& findset(const std::vector<SimSet>& sets, const std::string& symbol) {
  for (const SimSet& s : sets)
    if (s.symbol == symbol) return s;
  ADD_FAILURE() << symbol;
  return sets[0];
}

}  // namespace sgtesttest
