// Run->Dist end to end: the program in batch mode on a simulated structure.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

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

// With the default block every type's limit is its "atradius" (tools/make_atoms.py): the README
// example, an organic molecule and a silicate list every bond within r_cov(A) + r_cov(B) +
// 0.4 A, from one atom of the pair at least, and no 1-3 distance C...C (tools/ref/dist_bonds.py).
TEST(DistRun, DefaultLimitsListTheBonds) {
  using Pair = std::tuple<std::string, std::string, long>;
  std::map<std::string, std::set<Pair>> bonds, cc13;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "dist_bonds.txt"))) {
    std::istringstream r(l);
    std::string kind, structure, a, b;
    double d = 0.;
    if (!(r >> kind >> structure >> a >> b >> d)) continue;
    (kind == "bond" ? bonds : cc13)[structure].insert({a, b, std::lround(d * 1e3)});
  }
  ASSERT_EQ(bonds["organic"].size(), 17u);
  ASSERT_EQ(cc13["organic"].size(), 8u);
  ASSERT_EQ(bonds["silicate"].size(), 14u);
  ASSERT_EQ(bonds["nacl"].size(), 1u);
  for (const std::string name : {"organic", "silicate", "nacl"}) {
    SCOPED_TRACE(name);
    const fs::path from = name == "nacl" ? fs::path(VORN_SOURCE_DIR) / "examples" / "nacl"
                                         : fs::path(VORN_TEST_DATA) / "dist" / name;
    const BatchDist run(from, name, "", {"spgroup.dat", "atoms.dat"});
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("Error"), std::string::npos) << run.log;
    // The summary's distance lines, one per pair listed, by names and distance to 0.001 A.
    std::set<Pair> listed;
    for (const std::string& l : lines(run.file(name + ".smr"))) {
      std::istringstream w(l);
      std::string tag, a, b;
      double d = 0.;
      if (w >> tag >> a >> b >> d && tag == "distance:") listed.insert({std::min(a, b), std::max(a, b), std::lround(d * 1e3)});
    }
    for (const Pair& b : bonds[name])
      EXPECT_TRUE(listed.count(b)) << std::get<0>(b) << " " << std::get<1>(b) << " " << std::get<2>(b);
    for (const Pair& c : cc13[name])
      EXPECT_FALSE(listed.count(c)) << std::get<0>(c) << " " << std::get<1>(c) << " " << std::get<2>(c);
    // The listing carries the types' limits.
    if (name == "organic") {
      const std::string dis = run.file("organic.dis");
      EXPECT_NE(dis.find("Limits for atom type : C       from  0.000 to  1.860"), std::string::npos) << dis;
    }
  }
}

}  // namespace
