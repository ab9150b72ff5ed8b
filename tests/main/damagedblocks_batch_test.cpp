// The command blocks of .m50 (refine, fourier, dist), one value of a good block damaged,
// through the batch command that reads the block: every message about the damage names .m50
// and the line (the end of the file for a block cut short), the run ends within its limit, and
// the good block and its CR-only form give no message at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "damagedrun.h"

namespace fs = std::filesystem;
using damagedrun::Damage;

namespace {

std::string data(const std::string& name) { return testrun::slurp(fs::path(VORN_TEST_DATA) / name); }

struct Block {
  const char* what;
  std::map<std::string, std::string> files;
  std::string line;  // the line of s.m50 damaged
  int token;         // its word damaged, from 0
  std::string commands;
};

std::vector<Block> blocks() {
  const std::string stars = std::string(79, '*') + "\n";
  std::string fourier = data("fourier/p212121/s.m50") + stars +
                        "fourier\ntitle\nmaptype 6 peaks 0 orient 123\nxlim 0 0.9 0.1\nylim 0 0.9166667 0.0833333\n"
                        "zlim 0 0.9285714 0.0714286\nend\n";
  return {
      {"refine",
       {{"s.m40", data("fuzz/crash-calc145-m91-short-record/s.m40")},
        {"s.m50", data("fuzz/lost-m40-nul-refine/s.m50")},
        {"s.m91", data("fuzz/lost-m40-nul-refine/s.m91")}},
       "cycles 2",
       1,
       "Run->Refine\n"},
      {"fourier",
       {{"s.m40", data("fourier/p212121/s.m40")}, {"s.m50", fourier}, {"s.m80", data("fourier/p212121/s.m80")}},
       "xlim 0 0.9 0.1",
       2,
       "Run->Fourier\n"},
      {"dist",
       {{"s.m40", data("dist/angp21c/angp21c.m40")}, {"s.m50", data("dist/angp21c/angp21c.m50")}},
       "dmin 0 dmax 2.9 angles 1",
       3,
       "Run->Dist\n"},
  };
}

class DamagedBlocksBatch : public ::testing::TestWithParam<int> {};

TEST_P(DamagedBlocksBatch, MessagesNameTheLineOfM50) {
  const Block b = blocks().at(static_cast<std::size_t>(GetParam()));
  const std::string good = b.files.at("s.m50");
  const std::vector<std::string> ls = damagedrun::lines(good);
  int l = 0;
  while (l < static_cast<int>(ls.size()) && ls[static_cast<std::size_t>(l)] != b.line) ++l;
  ASSERT_LT(l, static_cast<int>(ls.size())) << b.line;
  std::vector<Damage> cases = {{"good", good}, {"CR line ends", good}};
  for (char& c : cases[1].text)
    if (c == '\n') c = '\r';
  for (const Damage& d : damagedrun::damages(good, l, b.token)) cases.push_back(d);
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    const testrun::Scratch scratch("vorn_damagedblocks_", {"atoms.dat", "spgroup.dat", "wavef.dat"});
    for (const auto& [name, bytes] : b.files) std::ofstream(scratch.work / name, std::ios::binary) << bytes;
    std::ofstream(scratch.work / "s.m50", std::ios::binary | std::ios::trunc) << d.text;
    std::ofstream(scratch.work / "cmds") << b.commands;
    const fs::path log = scratch.top / "out.txt";
    const int status = damagedrun::runlimited(scratch.work, scratch.inst, log, 60);
    const std::string output = testrun::slurp(log);
    ASSERT_NE(status, -1) << "no end within the limit\n" << output;
    ASSERT_NE(status, 128) << output;
    if (d.what == "good" || d.what == "CR line ends") {
      EXPECT_EQ(status, 0) << output;
      EXPECT_EQ(output.find("Error"), std::string::npos) << output;
      // Two cycles do not bring the refinement to its end, which it says; no other Warning.
      const std::size_t unconverged = output.find(" Warning - the refinement did not converge in ");
      EXPECT_EQ(output.find("Warning", unconverged == std::string::npos ? 0 : unconverged + 2), std::string::npos)
          << output;
      continue;
    }
    // The damaged line is line l + 1; a file cut in it ends after it; a NUL byte makes .m50 a
    // file that does not open as text.
    const std::string place = d.what == "cut"   ? "s.m50, after line " + std::to_string(l + 1)
                              : d.what == "NUL" ? "Error - the file \"s.m50\""
                                                : "s.m50, line " + std::to_string(l + 1);
    EXPECT_NE(output.find(place), std::string::npos) << place << "\n" << output;
    // The side file the blocks are read from is never named.
    EXPECT_EQ(output.find(".l51"), std::string::npos) << output;
  }
}

std::string blockname(const ::testing::TestParamInfo<int>& i) { return blocks().at(static_cast<std::size_t>(i.param)).what; }

INSTANTIATE_TEST_SUITE_P(Readers, DamagedBlocksBatch, ::testing::Range(0, 3), blockname);

}  // namespace
