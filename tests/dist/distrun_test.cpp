// Run->Dist end to end: the program in batch mode on a simulated structure.
#include <gtest/gtest.h>
#include "dist_scratch.h"

namespace {

using namespace disttest;

TEST(DistRun, BatchRunListsEveryDistance) {
  const BatchDist run("p21c");
  EXPECT_EQ(run.status, 0) << run.log;
  const std::string dis = run.file("p21c.dis");
  EXPECT_NE(dis.find("Limits for atom type : C       from  0.500 to  3.200"), std::string::npos) << dis;
  int cells = 0, records = 0;
  for (const std::string& l : lines(dis))
    for (std::size_t at = l.find("....."); at != std::string::npos; at = l.find(".....", at + 32)) ++cells;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "dist_p21c.txt")))
    records += !l.empty() && l[0] != '#';
  EXPECT_EQ(cells, records);
  // The summary got one distance line per pair.
  int summary = 0;
  for (const std::string& l : lines(run.file("p21c.smr"))) summary += l.rfind("distance: ", 0) == 0;
  EXPECT_EQ(summary, records / 2);
}

}  // namespace
