/*
 * Checks the text that the error reports put on the console and the files and units they leave
 * behind. The read tests open a unit, usually provoke a failed read with unitread, then call
 * fereaderror and compare console() with the expected report. Each comparison covers just the
 * newest report, so console() has to be read after every one.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "platform/files_scratch.h"
#include "platform/session/deletepomfiles.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/files/structurenames.h"

using namespace vorn;
using filestest::present;
using filestest::writebytes;

namespace {

class ReadError : public filestest::ScratchTest {};

const std::string prompt = " Press enter to continue \n";

std::string report(const std::string& name, const std::string& record) {
  return " READING ERROR\n File name : " + name + "\n Record     : " + record + "\n" + prompt;
}

}  // namespace

TEST_F(ReadError, ShowsTheRecordThatFailed) {
  writebytes("st.m91", "   1   2   3\n   1   x   3\n");
  openfile(91, "st.m91", "formatted", "old");
  int h, k, l;
  ASSERT_EQ(unitread(91, "(3i4)", {h, k, l}), RecOk);
  // The first record reads well and the second stops at the x, so the report must show the second.
  ASSERT_NE(unitread(91, "(3i4)", {h, k, l}), RecOk);
  fereaderror(91);
  EXPECT_EQ(console(), report("st.m91", "   1   x   3"));
  // The report also closes the unit, which lets the next openfile use the number again.
  EXPECT_FALSE(unitopened(91));
}

TEST_F(ReadError, EndOfFileLongRecordAndUnformatted) {
  writebytes("st.m91", "   1   2   3\n");
  openfile(91, "st.m91", "formatted", "old");
  int h, k, l;
  unitread(91, "(3i4)", {h, k, l});
  // There is no record to show after the last one, so a marker takes its place in the report.
  ASSERT_EQ(unitread(91, "(3i4)", {h, k, l}), RecEnd);
  fereaderror(91);
  EXPECT_EQ(console(), report("st.m91", "### EOF detected ###"));

  // A record of 70 characters is cut to its first 60, followed by two dots.
  const std::string longrecord(70, 'r');
  writebytes("long.txt", longrecord + "\n");
  openfile(9, "long.txt", "formatted", "old");
  unitread(9, "(i4)", {h});
  fereaderror(9);
  EXPECT_EQ(console(), report("long.txt", std::string(60, 'r') + ".."));

  // The length 12 keeps the zero bytes in the string. No read is needed before this report, since
  // an unformatted file has no record text to show.
  writebytes("st.m80", std::string("\x04\0\0\0abcd\x04\0\0\0", 12));
  openfile(80, "st.m80", "unformatted", "old");
  fereaderror(80);
  EXPECT_EQ(console(), " READING ERROR\n File name : st.m80\n Unformatted file\n" + prompt);
}

// A file opened by its full path is named relative to the working directory, or else to the
// installation directory; a file below neither keeps its whole name.
TEST_F(ReadError, NamesTheFileRelativeToTheWorkingOrInstallationDirectory) {
  const std::string here = std::filesystem::current_path().string();
  std::filesystem::create_directories("inst/source/data");
  std::filesystem::create_directories("other");
  worksp.InstallDir = tofield(here + "/inst/", 256);
  // The working directory is now beside inst, so files below inst can be shortened through
  // InstallDir alone. The paths are built from here because relative ones would change their
  // meaning at this point.
  std::filesystem::current_path("other");
  writebytes(here + "/other/st.m91", "x\n");
  writebytes(here + "/inst/source/data/table.dat", "x\n");
  const struct {
    std::string opened, shown;
  } cases[] = {{here + "/other/st.m91", "st.m91"},
               {here + "/inst/source/data/table.dat", "source/data/table.dat"},
               {here + "/other/../inst/source/data/table.dat", "source/data/table.dat"}};
  // The third path begins with the working directory but leaves it again through "..", so it must
  // be resolved before it is compared.
  for (const auto& c : cases) {
    openfile(20, c.opened, "formatted", "old");
    int h;
    unitread(20, "(i4)", {h});
    fereaderror(20);
    EXPECT_EQ(console(), report(c.shown, "x")) << c.opened;
  }
  worksp.InstallDir = tofield(here + "/elsewhere/", 256);
  openfile(20, here + "/inst/source/data/table.dat", "formatted", "old");
  int h;
  unitread(20, "(i4)", {h});
  fereaderror(20);
  std::string whole;
  // The length of the full path depends on where the scratch directory lies, so the expected name
  // comes from fecutname and not from a fixed text.
  fecutname(here + "/inst/source/data/table.dat", whole, 62, 1);
  EXPECT_EQ(console(), report(whole, "x"));
  std::filesystem::current_path(here);
}

TEST_F(ReadError, IgnoredErrorsOnlyCloseTheUnit) {
  writebytes("a.txt", "x\n");
  openfile(20, "a.txt", "formatted", "old");
  // With this flag set the report prints nothing and shows no prompt, yet the unit is still
  // closed.
  units.IgnoreErrors = true;
  fereaderror(20);
  EXPECT_EQ(console(), "");
  EXPECT_FALSE(unitopened(20));
}

TEST_F(ReadError, KeywordWarningAndUnforeseenError) {
  // The name and the command are blank-padded fields, and the warning prints them without the
  // padding.
  nactic.KeyName(3) = tofield("ncycle", 8);
  nactic.KeyCommand = tofield("ncycle ten", 256);
  chybanacteni(3);
  EXPECT_EQ(console(), " Warning - \"ncycle\" will be skipped because of syntactic error\n" +
                           std::string(11, ' ') + "ncycle ten\n" + prompt);
  feunforeseenerror();
  EXPECT_EQ(console(), " INFORMATION\n Unforeseen error, please contact authors\n" + prompt);
  // With no information lines the output is the header and the prompt.
  infow.NInfo = 0;
  feinfoout(-1, -1, "HEADER ALONE");
  EXPECT_EQ(console(), " HEADER ALONE\n" + prompt);
}

TEST_F(ReadError, FatalMessageDeletesWorkAndRegisteredFilesAndStops) {
  writebytes("st.m40", "x\n");
  writebytes("st.l05", "x\n");
  writebytes("st_refine.tmp", "x\n");
  writebytes("scratch0000.tmp", "x\n");
  file.StructureName = tofield("st", 80);
  file.StructureNameLen = 2;
  // This name does not start with the structure name, and it is registered here so that the stop
  // removes it too.
  fetmpfilesadd("scratch0000.tmp");
  // The program stops with a failure code (the leak checker may put its own code).
  EXPECT_EXIT(fechybne(-1, -1, "out of memory", "", 0, 1),
              [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "");
  // EXPECT_EXIT runs the call in a child process, so changes to the blocks are lost here, but
  // deleted and written files can be checked on disk.
  EXPECT_FALSE(present("st.l05"));
  EXPECT_FALSE(present("st_refine.tmp"));
  EXPECT_FALSE(present("scratch0000.tmp"));
  // The clean-up goes by kind of file and not just by the structure name: st.l05 is removed while
  // st.m40 stays.
  EXPECT_TRUE(present("st.m40"));
  EXPECT_EQ(filestest::readbytes("st.usd"), "closed unlocked\n");
}
