// The Fo/Fc summary run: each reflection of the final list followed by its measured
// equivalents of .m95, and the user's files as they were before the run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/reflfiles/m95refl.h"
#include "platform/strings/fieldtext.h"
#include "refine/refcommands_scratch.h"
#include "refine/run/refsummary.h"
#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) { return std::string(VORN_TEST_DATA) + "/" + name; }

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The numbers among the words of a text (the marks of a list line are left out).
std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  for (std::string w; in >> w;) {
    char* end = nullptr;
    const double x = std::strtod(w.c_str(), &end);
    if (end != w.c_str() && *end == 0) v.push_back(x);
  }
  return v;
}

// One measured reflection as a text of its numbers rounded as the summary writes them.
std::string measured(const std::vector<double>& v) {
  char b[160];
  std::snprintf(b, sizeof b, "%d %d %d %.1f %.5f %.5f %.5f", int(v[0]), int(v[1]), int(v[2]), v[3], v[4], v[5],
                v[6]);
  return b;
}

// Expected equivalents per list reflection "h k l", from the gemmi script.
std::map<std::string, std::multiset<std::string>> expectedgroups() {
  std::map<std::string, std::multiset<std::string>> out;
  std::istringstream in(testrun::slurp(fixture("refine/summary_p21c_groups.txt")));
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    const std::vector<double> h = numbers(line.substr(0, colon));
    auto& group = out[std::to_string(int(h[0])) + " " + std::to_string(int(h[1])) + " " + std::to_string(int(h[2]))];
    std::istringstream items(line.substr(colon + 1));
    for (std::string item; std::getline(items, item, ';');)
      if (numbers(item).size() == 7) group.insert(measured(numbers(item)));
  }
  return out;
}

struct SummaryRun : testrun::Scratch {
  SummaryRun() : testrun::Scratch("vorn_refsummary_") {
    // The summary is an item of the developer's menu.
    write(inst / "Vorn2000.ini", "vorn2000.DelejKontroly: 1\n");
    const std::string block = "cycles 3 fsquare 1\ndontuse hkl l=2n+1\nskipflag 4\n";
    write(work / "s.m50", testrun::slurp(fixture("fourier/p21c/s.m50")) + refcmdtest::Separator +
                              "\nrefine\ntitle\n" + block + "end\n");
    fs::copy_file(fixture("fourier/p21c/s.m40"), work / "s.m40");
    fs::copy_file(fixture("refine/refine_p21c.m91"), work / "s.m91");
    fs::copy_file(fixture("refine/summary_p21c.m95"), work / "s.m95");
    write(work / "s.ref", "the listing of the last run\n");
    write(work / "s.m80", "   0   0   0   1  the user's m80\n");
  }
  std::string run() const {
    write(work / "cmds.txt", "Tools->Our specialities->Refinement summary\n");
    const fs::path log = top / "out.txt";
    testrun::runprogram(work, inst, {"@cmds.txt", "s"}, log);
    return testrun::slurp(log);
  }
  std::string file(const std::string& name) const { return testrun::slurp(work / name); }
};

TEST(RefSummary, ListLinesWithTheirMeasuredEquivalents) {
  SummaryRun s;
  const std::string m50 = s.file("s.m50"), ref = s.file("s.ref"), m80 = s.file("s.m80");
  const std::string out = s.run();
  const std::string xsm = s.file("s.xsm");
  ASSERT_FALSE(xsm.empty()) << out;
  const auto expected = expectedgroups();
  std::map<std::string, std::multiset<std::string>> got;
  std::string current;
  int listlines = 0;
  for (const std::string& line : refcmdtest::lines(xsm)) {
    const std::vector<double> v = numbers(line);
    if (v.size() == 7) {
      ASSERT_FALSE(current.empty()) << line;
      got[current].insert(measured(v));
      continue;
    }
    // The list line: indices, seven values, nref, sinthl, ext, sc and the three squares.
    ASSERT_EQ(v.size(), 17u) << line;
    ++listlines;
    current = std::to_string(int(v[0])) + " " + std::to_string(int(v[1])) + " " + std::to_string(int(v[2]));
    EXPECT_NEAR(v[14], v[3] * v[3], 0.05 + 2e-4 * v[3] * v[3]) << line;  // Fo squared
    EXPECT_NEAR(v[15], v[4] * v[4], 0.05 + 2e-4 * v[4] * v[4]) << line;  // Fc squared
    EXPECT_NEAR(v[16], v[12] * v[12], 2e-3) << line;                      // ext squared
    EXPECT_TRUE(expected.count(current)) << line;
    got[current];
  }
  EXPECT_GE(listlines, 40) << xsm;
  for (const auto& [h, group] : got) EXPECT_EQ(group, expected.at(h)) << h;
  // Some list reflections have measured equivalents, Friedel mates among them.
  EXPECT_EQ(got.at("-4 0 4").size(), 2u);
  EXPECT_EQ(got.at("-3 0 4").size(), 4u);

  EXPECT_EQ(s.file("s.m50"), m50);
  EXPECT_EQ(s.file("s.ref"), ref);
  EXPECT_EQ(s.file("s.m80"), m80);
  EXPECT_FALSE(fs::exists(s.work / "s.m83"));
  EXPECT_FALSE(fs::exists(s.work / "s.l65"));
  EXPECT_FALSE(fs::exists(s.work / "s_temp.m50"));
  EXPECT_FALSE(fs::exists(s.work / "s_temp.ref"));
}

// The checks before the run, in the program's own process.
class RefSummaryChecks : public refcmdtest::RefCommandsTest {
 protected:
  void SetUp() override {
    RefCommandsTest::SetUp();
    structure("cycles 3\n");
  }
  // An .m95 of P2_1/c records with these indices, flags 1 1.
  void m95(const std::vector<std::array<int, 3>>& hkl) {
    std::string text;
    int n = 0;
    for (const auto& h : hkl) {
      char b[200];
      std::snprintf(b, sizeof b, "%6d%4d%4d%4d   0.00   0.00   0.00  10.00   1.000000E+02   1.000000E+01     1.000 1 1\n",
                    ++n, h[0], h[1], h[2]);
      text += b;
      text += "   1.000000E+00   1.000000E+00  0.1000  0.0000  0.0000  1.0000  0.0000  0.0000  1.0000  0.0000\n";
    }
    m50test::writebytes("s.m95", text);
  }
  std::string run() {
    messages();
    vorn::refsummary();
    return messages();
  }
};

TEST_F(RefSummaryChecks, CommandBlocksComeBackWithTheBasicData) {
  // No reflection file for the run: it fails after the temporary commands were saved.
  m50test::writebytes("s.m95", m50test::readbytes(std::string(VORN_TEST_DATA) + "/refine/summary_p21c.m95"));
  const std::string m50 = m50test::readbytes("s.m50"), l51 = m50test::readbytes("s.l51");
  run();
  EXPECT_EQ(m50test::readbytes("s.m50"), m50);
  EXPECT_EQ(m50test::readbytes("s.l51"), l51);
  EXPECT_FALSE(std::filesystem::exists("s.xsm"));
}

TEST_F(RefSummaryChecks, StopsBeforeTheRun) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> hkl;
    bool file;
    const char* message;
  } cases[] = {
      {"no .m95", {}, false, "M95 file does't exist"},
      {"indices too large for the codes", {{999, -999, 999}, {1, 2, 3}}, true,
       "diffraction indices are too large to be sorted and averaged"},
  };
  const std::string m50 = m50test::readbytes("s.m50");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("s.m95");
    if (c.file) m95(c.hkl);
    const std::string shown = run();
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    EXPECT_FALSE(std::filesystem::exists("s.xsm"));
    EXPECT_FALSE(std::filesystem::exists("s.l65"));
    EXPECT_FALSE(std::filesystem::exists("s_temp.m50"));
    EXPECT_EQ(m50test::readbytes("s.m50"), m50);
  }
}

}  // namespace

namespace {

TEST(RefSummary, AFailedRunWritesNoSummary) {
  SummaryRun s;
  fs::remove(s.work / "s.m91");
  const std::string m50 = s.file("s.m50"), ref = s.file("s.ref"), m80 = s.file("s.m80");
  const std::string out = s.run();
  EXPECT_FALSE(fs::exists(s.work / "s.xsm")) << out;
  EXPECT_EQ(s.file("s.m50"), m50);
  EXPECT_EQ(s.file("s.ref"), ref);
  EXPECT_EQ(s.file("s.m80"), m80);
  EXPECT_FALSE(fs::exists(s.work / "s.l65"));
}

}  // namespace
