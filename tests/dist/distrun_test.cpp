// Run->Dist end to end: the program in batch mode on a simulated structure.
#include <gtest/gtest.h>
#include "dist_scratch.h"
#include "runprogram.h"

namespace {

using namespace disttest;

TEST(DistRun, BatchRunListsEveryDistance) {
  char tmpl[] = "/tmp/vorndistrunXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path top = tmpl, inst = top / "inst", work = top / "work";
  fs::create_directories(inst / "tmp");
  fs::create_directories(work);
  fs::copy(fs::path(VORN_TEST_DATA) / "install", inst, fs::copy_options::recursive);
  for (const char* ext : {".m40", ".m50"})
    fs::copy_file(fs::path(VORN_TEST_DATA) / "dist" / "p21c" / (std::string("p21c") + ext), work / (std::string("p21c") + ext));
  std::ofstream(work / "cmds.txt") << "Run->Dist\n";
  const fs::path log = top / "out.txt";
  const int status = testrun::runprogram(work, inst, {"@cmds.txt", "p21c"}, log);
  EXPECT_EQ(status, 0) << readtext(log);
  const std::string dis = readtext(work / "p21c.dis");
  EXPECT_NE(dis.find("Limits for atom type : C       from  0.500 to  3.200"), std::string::npos) << dis;
  int cells = 0, records = 0;
  for (const std::string& l : lines(dis))
    for (std::size_t at = l.find("....."); at != std::string::npos; at = l.find(".....", at + 32)) ++cells;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "dist_p21c.txt")))
    records += !l.empty() && l[0] != '#';
  EXPECT_EQ(cells, records);
  // The summary got one distance line per pair.
  int summary = 0;
  for (const std::string& l : lines(readtext(work / "p21c.smr"))) summary += l.rfind("distance: ", 0) == 0;
  EXPECT_EQ(summary, records / 2);
  fs::remove_all(top);
}

}  // namespace
