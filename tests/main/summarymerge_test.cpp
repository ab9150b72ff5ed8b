// The summary fragment of a component merged after the command.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "main/dispatch.h"
#include "platform/blocks/file.h"
#include "platform/blocks/units.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// Binary mode keeps line ends as they are, so comparisons are byte for byte; a missing file reads
// as an empty string.
std::string bytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
// The temporary stream closes at the end of the statement, so the text is written out before
// mergesummary runs.
void put(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

TEST(SummaryMerge, OnlyAfterSuccessOnAnUnlockedStructure) {
  const scratchtest::ScratchFolder scratch("vornsmr");
  ASSERT_FALSE(scratch.path().empty());
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(scratch.path());
  resetunits();
  resetfile();
  file.StructureName = "nacl" + std::string(76, ' ');
  file.StructureNameLen = 4;
  // The summary already has a dist section. After a merge it is gone, angle line included, and the
  // fragment stands at the end; datred is untouched.
  const std::string smr = "datred\nRave: 0.03\nend\ndist\nangle: 90\nend\n";
  const std::string fragment = "dist\ndistance: Na Cl 2.82\nend\n";
  struct Case {
    const char* name;
    int locked, errflag;
    bool merged;
  };
  const Case cases[] = {{"unlocked", 0, 0, true}, {"locked", 1, 0, false}, {"failed", 0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are written anew for each case, since a merge changes the summary and removes the
    // fragment.
    put("nacl.smr", smr);
    put("nacl_dist.tmp", fragment);
    units.StructureLocked = c.locked;
    units.ErrFlag = c.errflag;
    mergesummary("dist");
    EXPECT_EQ(bytes("nacl.smr"), c.merged ? "datred\nRave: 0.03\nend\n" + fragment : smr);
    EXPECT_EQ(std::filesystem::exists("nacl_dist.tmp"), !c.merged);
  }
  resetunits();
  resetfile();
  std::filesystem::current_path(old);
}

}  // namespace
