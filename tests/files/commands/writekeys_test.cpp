// Rewriting a command block: the copy of .l51, the questions, and the save into .m50.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdblock_scratch.h"
#include "crystal/basic.h"
#include "files/commands/makekeywordfile.h"
#include "files/commands/writekeys.h"
#include "files/m50_scratch.h"
#include "platform/blocks/control.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/nactic.h"
#include "files/commands/najdi.h"
#include "platform/blocks/tmpfiles.h"
#include "platform/blocks/units.h"

using namespace vorn;
using m50test::readbytes;

namespace {

constexpr int Print = 1, Cycles = 3, Badref = 41, Restric = 101;

const std::string stars(79, '*');

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t e = text.find('\n', p);
    out.push_back(text.substr(p, e - p));
    if (e == std::string::npos) break;
    p = e + 1;
  }
  return out;
}

bool copyregistered() {
  for (int i = 1; i <= MaxTmpFiles; ++i)
    if (tmpfiles.TmpFileName(i).find("vcmd") != std::string::npos) return true;
  return false;
}

class WriteKeys : public m50test::M50Test {
 protected:
  // A structure whose .m50 has been written once, so that a rewrite keeps its bytes.
  void start(const std::string& basic, const std::string& blocks) {
    use(basic + stars + "\n" + blocks);
    read();
    write();
    read();
    m50_ = readbytes("s.m50");
  }
  // What the refinement does to load its commands: keywords, and the keyword file of restric.
  void load() {
    cmdtest::loadrefine();
    ASSERT_EQ(unitopen(units.CommandUnit, "s.l51", UnitForm::Formatted, "old"), UnitOk);
    int ich = 0;
    najdi("refine", ich);
    ASSERT_EQ(ich, 1);
    cmdtest::readblock(units.CommandUnit);
    unitclose(units.CommandUnit);
    int nenabled = 0, ndisabled = 0;
    makekeywordfile("restric", "refine", nenabled, ndisabled);
  }
  // What it does to save them.
  void save(int mode) {
    units.ErrFlag = 0;
    writekeys("refine");
    mergefiletom50("restric");
    unitwriterecord(CommandCopyUnit, "end");
    dopiskeys(mode);
  }
  std::string m50_;
};

const std::string basic = "title Test\ncell 5 6 7 90 90 90\nlambda 1.5418\nend\n";
const std::string blocks =
    "refine\nFirst refinement\nprint 1 cycles 5\nrestric Fe1 xyz\nend\nfourier\n\nmaptype 6\nend\n"
    "dist\n\nend\ncontour\n\nend\n";

TEST_F(WriteKeys, AnUnchangedBlockIsNotSaved) {
  start(basic, blocks);
  const std::string l51 = readbytes("s.l51");
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    load();
    messages();
    save(mode);
    EXPECT_EQ(readbytes("s.m50"), m50_);
    EXPECT_EQ(readbytes("s.l51"), l51);
    // Only a run from the commands editor asks whether to start; Enter takes Yes.
    const std::string asked = messages();
    EXPECT_EQ(asked.find("Do you want to start the program?") != std::string::npos, mode == 0) << asked;
    EXPECT_EQ(control.RunAfterCommands, mode == 0 ? 1 : 0);
    EXPECT_FALSE(copyregistered());
    EXPECT_FALSE(unitopened(units.CommandUnit));
    EXPECT_FALSE(unitopened(CommandCopyUnit));
  }
}

TEST_F(WriteKeys, OneChangedKeywordChangesOnlyItsLine) {
  start(basic, blocks);
  auto before = lines(m50_);
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    load();
    EXPECT_EQ(nactic.KeyValue(Cycles).i, mode == 1 ? 5 : 20);
    nactic.KeyValue(Cycles).i = mode == 1 ? 20 : 30;
    messages();
    save(mode);
    const auto after = lines(readbytes("s.m50"));
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
      if (after[i] != before[i]) {
        ++changed;
        EXPECT_EQ(after[i], mode == 1 ? "print 1 cycles 20" : "print 1 cycles 30");
      }
    EXPECT_EQ(changed, 1);
    before = after;
    // Mode 0 asks; Enter takes the preselected Yes+start.
    EXPECT_EQ(messages().find("Do you want to save new commands?") != std::string::npos, mode == 0);
    EXPECT_EQ(control.RunAfterCommands, mode == 0 ? 1 : 0);
    EXPECT_FALSE(copyregistered());
    EXPECT_NE(readbytes("s.l51").find("\nrefine\nFirst refinement\nprint 1 cycles"), std::string::npos);
  }
}

TEST_F(WriteKeys, ChangedKeywordsAreWrittenShortInLinesUnder78) {
  start(basic, blocks);
  load();
  nactic.KeyValue(Badref).r = 5.0f;
  nactic.KeyValue(Badref + 1).r = 2.5f;    // yomin
  nactic.KeyValue(Badref + 11).r = 1e-6f;  // siglevel, too small for six decimals
  nactic.KeyValue(Print).i = -2;           // back to its default: not written
  for (int i = 4; i <= 30; ++i) nactic.KeyValue(i).i = nactic.KeyDefault(i).i + 1;
  save(1);
  const std::string l51 = readbytes("s.l51");
  const std::size_t head = l51.find("refine\nFirst refinement\n");
  ASSERT_NE(head, std::string::npos);
  const auto block = lines(l51.substr(head));
  std::string all;
  std::size_t i = 2;
  for (; block[i].rfind("restric", 0) != 0; ++i) {
    EXPECT_LT(block[i].size(), 78u) << block[i];
    all += block[i] + " ";
  }
  EXPECT_GT(i, 3u);  // several lines
  EXPECT_EQ(block[i], "restric Fe1 xyz");
  EXPECT_NE(all.find("cycles 5 fofc 1 "), std::string::npos) << all;
  EXPECT_NE(all.find("badref 5 "), std::string::npos) << all;
  EXPECT_NE(all.rfind("print", 0), 0u);
  EXPECT_EQ(all.find(" print "), std::string::npos);
  EXPECT_NE(all.find("yomin 2.5 "), std::string::npos) << all;
  EXPECT_NE(all.find("siglevel 0.1"), std::string::npos) << all;
  // Read back, the values are the ones written.
  load();
  EXPECT_FLOAT_EQ(nactic.KeyValue(Badref + 1).r, 2.5f);
  EXPECT_FLOAT_EQ(nactic.KeyValue(Badref + 11).r, 1e-6f);
  EXPECT_EQ(nactic.KeyValue(30).i, nactic.KeyDefault(30).i + 1);
}

TEST_F(WriteKeys, HeadsOfTheSecondPhase) {
  start("phase first\nphase second\n" + basic,
        "refine\nAll phases\ncycles 5\nend\ndist\nFirst phase\ndmax 3\nend\ncontour first\n\nend\n"
        "fourier first\n\nend\n");
  ASSERT_EQ(metrics.NPhase, 2);
  metrics.KPhase = 2;
  // "dist" without a phase name is the first phase's: the second phase's block is new.
  cmdtest::loadrefine();
  title.BlockTitle = tofield("Second phase", 80);
  units.ErrFlag = 0;
  writekeys("dist");
  unitwriterecord(CommandCopyUnit, "end");
  dopiskeys(1);
  metrics.KPhase = 2;
  std::string l51 = readbytes("s.l51");
  EXPECT_NE(l51.find("\ndist\nFirst phase\ndmax 3\nend\n"), std::string::npos) << l51;
  EXPECT_NE(l51.find("\ndist second\nSecond phase\n"), std::string::npos) << l51;
  // "refine" serves every phase: its block is replaced in place, without a phase name.
  title.BlockTitle = tofield("Again", 80);
  units.ErrFlag = 0;
  writekeys("refine");
  unitwriterecord(CommandCopyUnit, "end");
  dopiskeys(1);
  l51 = readbytes("s.l51");
  EXPECT_NE(l51.find(stars + "\nrefine\nAgain\nend\ndist\nFirst phase\n"), std::string::npos) << l51;
  EXPECT_EQ(l51.find("cycles 5"), std::string::npos) << l51;
}

TEST_F(WriteKeys, MissingSideFileLeavesNothingToDo) {
  start(basic, blocks);
  std::remove("s.l51");
  cmdtest::loadrefine();
  messages();
  writekeys("refine");
  EXPECT_NE(messages(), "");  // the failed open is reported
  dopiskeys(1);
  EXPECT_EQ(readbytes("s.m50"), m50_);
  EXPECT_FALSE(copyregistered());
  EXPECT_EQ(control.RunAfterCommands, 0);
}

}  // namespace
