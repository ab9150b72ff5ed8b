/*
 * Launches outside programs through feedit, feshell, fegraphicviewer and fesystem and checks which
 * words reach them. The programs are shell scripts written on the spot; they save their argument
 * count and arguments to one shared args.txt, which is read back after the launch returns. The
 * commands come from the global settings in worksp, and baskeys.GraphicsOn decides whether a
 * launch is treated as coming from the window. PATH, VISUAL, GraphicsOn and the message hook
 * outlive a test, so the tests that change them put them back at the end. Splitting a command line
 * and feprikaz are tested directly, without a process.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files_scratch.h"
#include "runprogram.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/worksp.h"
#include "platform/messages/messages.h"
#include "platform/session/fesystem.h"
#include "platform/strings/fieldtext.h"

using namespace vorn;
using filestest::present;
using filestest::readbytes;
using filestest::writebytes;

namespace {

class OutsidePrograms : public filestest::ScratchTest {
 protected:
  // A program that writes its arguments, one per line, into args.txt beside it.
  std::string stub(const std::string& name, const std::string& extra = "") {
    // Absolute, so that a stub starts without a PATH search. The same directory is the current
    // one, which is why other tests name files there without dir_.
    const std::string path = dir_ + "/" + name;
    // The count comes first, so an argument with blanks can be told from two arguments: called
    // with "a b" and c, the script writes 2, a b, c on three lines; without arguments it writes 0.
    // The text of extra runs before the recording and has to end in a newline.
    writebytes(path, "#!/bin/sh\n" + extra + "printf '%s\\n' \"$#\" \"$@\" > \"" + dir_ + "/args.txt\"\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  // The record is that of the last stub that ran. Nothing deletes it between launches, so a launch
  // that did nothing would show the previous one.
  std::string args() { return readbytes(dir_ + "/args.txt"); }
};

// Quotes group but do not end a word, so 'x y'z is the one word x yz. An empty pair of quotes
// still gives a word, and a quote of the other kind inside a group is an ordinary character.
TEST(SplitCommand, WordsAtBlanksWithQuotedGroups) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"vi", {"vi"}},
      {"  a  \"b c\" d  ", {"a", "b c", "d"}},
      {"'x y'z", {"x yz"}},
      {"e \"\"", {"e", ""}},
      {"say \"it's\"", {"say", "it's"}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitcommand(c.line), c.words) << c.line;
}

TEST_F(OutsidePrograms, EditorGetsTheFileAsOneArgument) {
  worksp.EditorCommand = tofield(stub("ed.sh"), 80);
  feedit("my data/x.ref", true);
  EXPECT_EQ(args(), "1\nmy data/x.ref\n");
  // If the name were pasted into a shell line, its quote would end the word and the touch commands
  // would create the two files looked for below. Passed on as a single argument it arrives
  // unchanged.
  const std::string odd = "x\"; touch PWNED; \"$(touch PWNED2)";
  feedit(odd, false);
  EXPECT_EQ(args(), "1\n" + odd + "\n");
  EXPECT_FALSE(present("PWNED"));
  EXPECT_FALSE(present("PWNED2"));
}

// Quotes are needed in the setting because the program's own path has a blank. The words of the
// setting come first and the file is added last, hence a count of 2 with -n before a.ref.
TEST_F(OutsidePrograms, QuotedProgramPathAndOptionsOfTheSettingsAreWords) {
  mkdir("my tools", 0755);
  const std::string prog = stub("my tools/ed.sh");
  worksp.EditorCommand = tofield("\"" + prog + "\" -n", 80);
  feedit("a.ref", false);
  EXPECT_EQ(args(), "2\n-n\na.ref\n");
}

// The directory is put in after the command has been split, so its blank and semicolon do not make
// new words. The first %p is replaced, even at the start of a longer word: "%pend %p" gives the
// directory followed by "end", and then a literal %p.
TEST_F(OutsidePrograms, ShellGetsTheCurrentDirectoryInsideItsWord) {
  const std::string prog = stub("sh.sh");
  baskeys.CurrentDir = tofield("/data/a b;c$(touch PWNED)/", 256);
  struct Case {
    std::string command, expected;
  } cases[] = {
      {prog + " --dir=%p --x", "2\n--dir=/data/a b;c$(touch PWNED)/\n--x\n"},
      {prog + " %p", "1\n/data/a b;c$(touch PWNED)/\n"},
      {prog + " %pend %p", "2\n/data/a b;c$(touch PWNED)/end\n%p\n"},
      {prog + " plain", "1\nplain\n"},
  };
  for (const Case& c : cases) {
    worksp.DosShellCommand = tofield(c.command, 80);
    feshell();
    EXPECT_EQ(args(), c.expected) << c.command;
  }
  EXPECT_FALSE(present("PWNED"));
}

TEST_F(OutsidePrograms, TrailingAmpersandDoesNotWait) {
  // The exit comes before the recording line, so this script never writes args.txt and cannot
  // disturb the record of quick.sh when it wakes up later.
  const std::string slow = stub("slow.sh", "sleep 2\nexit 0\n");
  const auto t0 = std::chrono::steady_clock::now();
  fesystem(slow + " a &  ");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The limit lies below the two seconds of sleep, so a launch that waited would fail here. The
  // blanks after the ampersand must not hide it.
  EXPECT_LT(seconds, 1.5);
  // Without it the command is waited for.
  fesystem(stub("quick.sh") + " b");
  // Reading the record at once works because fesystem returned after the script had ended.
  EXPECT_EQ(args(), "1\nb\n");
}

TEST_F(OutsidePrograms, DrawingProgramGetsTheFileWithoutItsQuotes) {
  worksp.GraphicCommand = tofield(stub("draw.sh") + " -v", 256);
  fegraphicviewer("\"/x y/s.cif\"");
  EXPECT_EQ(args(), "2\n-v\n/x y/s.cif\n");
  EXPECT_EQ(console(), "");
}

// The same call as for draw.sh, but the program's name makes the difference: CPAtoms.sh is started
// without arguments, and the file is named in a message instead.
TEST_F(OutsidePrograms, AtomsProgramIsToldAboutTheFileInstead) {
  worksp.GraphicCommand = tofield(stub("CPAtoms.sh"), 256);
  fegraphicviewer("\"/x y/s.cif\"");
  EXPECT_EQ(args(), "0\n");
  // Kept in a variable because reading the console uses up its text; a second call would not
  // return these lines again.
  const std::string out = console();
  EXPECT_NE(out.find(" INFORMATION\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" VORN2000 will now start the ATOMS program to draw your structure.\n"), std::string::npos);
  EXPECT_NE(out.find(" The pre-prepared CIF file named: /x y/s.cif\n"), std::string::npos);
  EXPECT_NE(out.find(" can be read in by the internal import command.\n"), std::string::npos);
}

TEST_F(OutsidePrograms, ProgramThatCannotBeStartedIsNamedInAnError) {
  // A terminal program from the window needs the terminal: a PATH with the editor and the
  // shell but without a terminal emulator.
  const char* oldpath = std::getenv("PATH");
  // Copied at once, since the pointer from getenv may no longer hold the old text after setenv.
  const std::string path = oldpath ? oldpath : "";
  std::filesystem::create_directories(dir_ + "/bin");
  // Both programs exist and can be executed, so in the window cases the terminal emulator is what
  // is lacking, and the error has to name it rather than vi or bash.
  for (const char* name : {"vi", "bash"}) {
    writebytes(dir_ + "/bin/" + name, "#!/bin/sh\n");
    std::filesystem::permissions(dir_ + "/bin/" + name, std::filesystem::perms::owner_all);
  }
  struct Case {
    const char* name;
    std::string editor, shell;  // the one that is blank is not started
    bool window;
    std::string first, second;
  } cases[] = {
      {"missing editor", dir_ + "/missing-editor", "", false,
       "the program \"" + dir_ + "/missing-editor\" could not be started",
       "name another one in Tools -> Preferences, \"Editor name\""},
      {"missing shell", "", "missing-shell-program", false, "the program \"missing-shell-program\" could not be started",
       "name another one in Tools -> Preferences, \"Shell command\""},
      {"editor without a terminal", "vi", "", true,
       "the terminal \"x-terminal-emulator\" needed to run \"vi\" could not be started",
       "install a terminal emulator, or name a program with a window of its own in Tools -> Preferences, \"Editor "
       "name\""},
      {"shell without a terminal", "", "bash", true,
       "the terminal \"x-terminal-emulator\" needed to run \"bash\" could not be started",
       "install a terminal emulator, or name a program with a window of its own in Tools -> Preferences, \"Shell "
       "command\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("PATH", (dir_ + "/bin").c_str(), 1);
    // Switches between the two kinds of error: without the window the program itself is reported,
    // with it the terminal.
    baskeys.GraphicsOn = c.window;
    if (!c.editor.empty()) {
      worksp.EditorCommand = tofield(c.editor, 80);
      feedit("a.ref", false);
    } else {
      worksp.DosShellCommand = tofield(c.shell, 80);
      feshell();
    }
    baskeys.GraphicsOn = false;
    setenv("PATH", path.c_str(), 1);
    // The lines of a long message joined again.
    const std::string out = testrun::unwrapped(console());
    EXPECT_NE(out.find(c.first), std::string::npos) << out;
    EXPECT_NE(out.find(c.second), std::string::npos) << out;
    // The advice has to lead to the Preferences menu and not to the settings file.
    EXPECT_EQ(out.find("Vorn2000.ini"), std::string::npos) << out;
  }
  // A command of blanks is no error: nothing is started and nothing is printed.
  fesystem("   ");
  EXPECT_FALSE(present("args.txt"));
  EXPECT_EQ(console(), "");
}

// Without an editor of its own the user's $VISUAL is taken; from the program's window a
// terminal program runs inside the desktop's terminal emulator.
TEST_F(OutsidePrograms, EditorWithoutSettingAndTerminalProgramsInAWindow) {
  const char* oldpath = std::getenv("PATH");
  const char* oldvisual = std::getenv("VISUAL");
  const std::string path = oldpath ? oldpath : "";
  // The text is needed to restore the variable, while the pointer further down tells an unset
  // VISUAL from an empty one.
  const std::string visual = oldvisual ? oldvisual : "";
  stub("x-terminal-emulator");
  // The scratch directory goes in front, so the stub is found before a real terminal emulator of
  // the machine.
  setenv("PATH", (dir_ + ":" + path).c_str(), 1);
  setenv("VISUAL", (stub("vis.sh") + " -f").c_str(), 1);
  worksp.EditorCommand = std::string(80, ' ');
  feedit("a.ref", false);
  EXPECT_EQ(args(), "2\n-f\na.ref\n");
  baskeys.GraphicsOn = true;
  worksp.EditorCommand = tofield("vi", 80);
  feedit("a.ref", false);
  EXPECT_EQ(args(), "3\n-e\nvi\na.ref\n");
  // A terminal program is recognised with a path in front of it too, and the path is passed on in
  // full after -e.
  worksp.DosShellCommand = tofield("/bin/bash", 80);
  feshell();
  EXPECT_EQ(args(), "2\n-e\n/bin/bash\n");
  // A program with a window of its own runs as it is.
  worksp.EditorCommand = tofield(stub("ed.sh"), 80);
  feedit("a.ref", false);
  EXPECT_EQ(args(), "1\na.ref\n");
  baskeys.GraphicsOn = false;
  setenv("PATH", path.c_str(), 1);
  if (oldvisual) setenv("VISUAL", visual.c_str(), 1);
  else unsetenv("VISUAL");
  EXPECT_EQ(console(), "");
}

// The desktop's opener ends before the file is edited: in the window a box waits for the user
// before the file is read back; a program that waits for its editor gets no box.
TEST_F(OutsidePrograms, DesktopOpenerIsFollowedByABoxThatWaits) {
  // Static, so that the hook below can reach it without a capture. It therefore survives a
  // repeated run of the test and is emptied first.
  static std::vector<std::string> shown;
  shown.clear();
  const auto oldbox = messagehooks.infobox;
  messagehooks.infobox = [](float, float, std::string_view header) {
    shown.push_back(std::string(header) + "|" + std::string(usedpart(infow.TextInfo(1))));
  };
  baskeys.GraphicsOn = true;
  worksp.EditorCommand = tofield(stub("xdg-open"), 80);
  feedit("a.ref", false);
  EXPECT_EQ(args(), "1\na.ref\n");
  ASSERT_EQ(shown.size(), 1u);
  // rfind from position 0 tests for a beginning; the rest of the message is left open.
  EXPECT_EQ(shown[0].rfind("INFORMATION|The file is open in the desktop's editor", 0), 0u) << shown[0];
  worksp.EditorCommand = tofield(stub("ed.sh"), 80);
  feedit("a.ref", false);
  // Still the one box from before, so ed.sh added none.
  EXPECT_EQ(shown.size(), 1u);
  baskeys.GraphicsOn = false;
  messagehooks.infobox = oldbox;
}

// The old contents are replaced by 240 blanks, a full-width field and not an empty string.
TEST(Prikaz, GivesAnEmptyCommand) {
  std::string cmd = "old";
  feprikaz(cmd, "a.ps", 1);
  EXPECT_EQ(cmd, std::string(240, ' '));
}

}  // namespace
