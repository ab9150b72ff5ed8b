// Run->Dist end to end: the program in batch mode on a simulated structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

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

// The neighbours that the compact listing gives each central atom, with their distances: the
// cells of a page stand in four columns of 32 characters, read column after column.
std::map<std::string, std::vector<std::pair<std::string, double>>> listedaround(const std::string& dis) {
  std::map<std::string, std::vector<std::pair<std::string, double>>> out;
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& l : lines(dis)) {
    if (l.rfind("Calculating of distances", 0) == 0) pages.emplace_back();
    else pages.back().push_back(l);
  }
  std::string central;
  for (const auto& page : pages)
    for (std::size_t column = 0; column < 4; ++column)
      for (const std::string& l : page) {
        if (l.size() <= column * 32) continue;
        const std::string cell = l.substr(column * 32, 32);
        if (cell.rfind("* atom ", 0) == 0) {
          central = cell.substr(7, cell.find(' ', 7) - 7);
        } else if (const std::size_t dots = cell.find("....."); dots != std::string::npos && dots > 0 && cell[0] != ' ') {
          const std::size_t value = cell.find_first_not_of('.', dots);
          out[central].push_back({cell.substr(0, dots), std::atof(cell.c_str() + value)});
        }
      }
  return out;
}

// How often the neighbour name comes at d (to 0.0015 A) around a central atom.
int around(const std::map<std::string, std::vector<std::pair<std::string, double>>>& listed,
           const std::string& central, const std::string& name, double d) {
  const auto it = listed.find(central);
  if (it == listed.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [&](const auto& n) {
    return n.first == name && std::fabs(n.second - d) < 0.0015;
  }));
}

// With the default block every type's limit is its "atradius" (tools/make_atoms.py): the README
// example, an organic molecule and a silicate list every bond within r_cov(A) + r_cov(B) +
// 0.4 A, from one atom of the pair at least, and no 1-3 distance C...C (tools/ref/dist_bonds.py).
// A pair within the limit of either type is listed around both atoms, whichever comes first.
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
    const auto cells = listedaround(run.file(name + ".dis"));
    for (const auto& [a, b, d] : bonds[name]) {
      EXPECT_GE(around(cells, a, b, 1e-3 * d), 1) << "around " << a << ": " << b << " " << d;
      EXPECT_GE(around(cells, b, a, 1e-3 * d), 1) << "around " << b << ": " << a << " " << d;
    }
    // Rock salt: six neighbours of the other kind around either ion, and only those.
    if (name == "nacl") {
      EXPECT_EQ(around(cells, "Na", "Cl", 2.8201), 6);
      EXPECT_EQ(around(cells, "Cl", "Na", 2.8201), 6);
      EXPECT_EQ(cells.at("Na").size() + cells.at("Cl").size(), 12u);
    }
    // The listing carries the types' limits.
    if (name == "organic") {
      const std::string dis = run.file("organic.dis");
      EXPECT_NE(dis.find("Limits for atom type : C       from  0.000 to  1.860"), std::string::npos) << dis;
    }
  }
}

}  // namespace
