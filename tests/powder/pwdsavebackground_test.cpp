// Saving the background of the profile to a .bac file: one line per point in the fields of
// the profile's own format, the rewrite question, Esc.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/const.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/records.h"
#include "powder/pwdsavebackground.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

void writeall(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

std::vector<std::string> lines(const std::string& name) {
  std::ifstream f(name);
  std::vector<std::string> out;
  std::string l;
  while (std::getline(f, l)) out.push_back(l);
  return out;
}

TEST(FirstTwoDescriptors, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"(f8.4,f10.0,f8.0,i4)", "(f8.4,f10.0)"},
      {"(f8.3,2f10.2)", "(f8.3,f10.2)"},
      {"(2f9.3,f8.1)", "(f9.3,f9.3)"},
      {"(f8.3)", "(f8.3)"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(firsttwodescriptors(in), want) << in;
}

class SaveBackground : public DialogTest {
 protected:
  SaveBackground() : DialogTest(2400) {}
  void SetUp() override {
    DialogTest::SetUp();
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    resetpwdp();
    resetpwdc();
    resetformc();
    // A zero count first and an excluded point inside: the range is 10.5 .. 12.5.
    writeall("s.m92",
             "  10.000       0.0   0.00\n  10.500     185.0  13.60\n  11.000     170.0  13.04\n"
             "  11.500     155.0  12.45\n  12.500     141.0  11.87\n     999\n"
             "  10.000     150.0\n  12.000     120.0\n     999\n");
    pwdc.NSkip = 1;
    pwdc.SkipLow(1) = 10.8f;
    pwdc.SkipHigh(1) = 11.2f;
    pwdc.BckgType = 1;
    pwdc.BckgNum = 2;
    pwdc.BckgPar(1) = 100.f;
    pwdc.BckgPar(2) = 20.f;
    pwdc.ManBckg = 1;
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
  // 100 + 20 x with x = (2theta - 11.5)/1, and the manual line 150 - 15 (2theta - 10).
  static float expected(float t) { return 100.f + 20.f * (t - 11.5f) + 150.f - 15.f * (t - 10.f); }
  void check() {
    const auto got = lines("s.bac");
    const float deg[] = {10.f, 10.5f, 11.f, 11.5f, 12.5f};
    ASSERT_EQ(got.size(), 5u);
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(got[i]);
      EXPECT_EQ(got[i].size(), 18u);  // f8.3 and f10.1 of the profile file
      float t = 0.f, b = 0.f;
      ASSERT_EQ(recread("(f8.3,f10.1)", got[i], {t, b}), RecOk);
      EXPECT_FLOAT_EQ(t, deg[i]);
      EXPECT_NEAR(b, expected(deg[i]), 0.051f);
    }
  }
};

TEST_F(SaveBackground, OneLinePerPointInTheProfileFormat) {
  key(KeyEnter);
  pwdsavebackground();
  EXPECT_EQ(quest.QuestLast, 0);
  check();
}

TEST_F(SaveBackground, AnExistingFileIsRewrittenAfterTheQuestion) {
  writeall("s.bac", "old\n");
  key(KeyEnter);  // the file manager
  key(KeyEnter);  // "Do you want to rewrite it?", Yes preselected
  pwdsavebackground();
  EXPECT_EQ(quest.QuestLast, 0);
  check();
}

TEST_F(SaveBackground, EscWritesNothing) {
  key(KeyEsc);
  pwdsavebackground();
  EXPECT_FALSE(existfile("s.bac"));
}

}  // namespace
