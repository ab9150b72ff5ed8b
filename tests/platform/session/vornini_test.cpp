#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/files/maketmpdir.h"
#include "platform/strings/fixedstrings.h"
#include "platform/session/vornini.h"
#include "platform/files/wholefiles.h"
#include "platform/window_scratch.h"

using namespace vorn;
using windowtest::readtext;
using windowtest::writetext;

namespace {

const std::string Data = std::string(VORN_TEST_DATA) + "/window/";

class Settings : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    worksp.InstallDir = tofield(install_, 256);
    w95.DisplayWidth = 1280;
    w95.DisplayHeight = 1024;
    w95.DisplayColors = 16777216;
  }
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace

TEST_F(Settings, ReadingFollowsTheKeyRules) {
  std::filesystem::copy_file(Data + "settings_read.ini", ini());
  fevornini(0, ini());
  EXPECT_EQ(w95.WindowSizeType, 3);                  // capitals, blanks inside the name
  EXPECT_EQ(std::string(usedpart(worksp.EditorCommand)), "vi");  // no blank after the colon
  EXPECT_EQ(w95.WindowWidth, 800);
  EXPECT_EQ(w95.WindowHeight, 819);                  // not a number: the default stays
  // One separator; the folder cannot be made, the run has its own and the setting is kept.
  EXPECT_EQ(std::string(usedpart(worksp.TmpDir)), runtmpdir());
  EXPECT_EQ(std::string(usedpart(worksp.Sir97Name)), "sir97.exe");
  EXPECT_EQ(std::string(usedpart(worksp.Sir97Dir)), "/opt/sir/");
  EXPECT_EQ(std::string(usedpart(worksp.ExpoName)), "expo.exe");
  EXPECT_EQ(idel(worksp.ExpoDir), 0);
  EXPECT_EQ(colors.ColorGreen, 12);
  EXPECT_EQ(std::string(usedpart(worksp.PSPrinter)), "laser 2");
  EXPECT_EQ(w95.DisplayWidth, 1280);                 // never read
  EXPECT_EQ(w95.WindowX, 33);                        // key in lower case
  EXPECT_EQ(w95.WindowY, 102);                       // "Window Y" is no key; no colon: skipped
  EXPECT_FLOAT_EQ(w95.BasicFontWidth, 1.5f);
  EXPECT_FALSE(grc.UseViewer);
  EXPECT_EQ(worksp.DelejKontroly, 1);
  EXPECT_EQ(colors.WindowColors, 64);
  EXPECT_EQ(worksp.PrintStyle, 3);
  EXPECT_EQ(colors.ColorBlue, 160);
  EXPECT_EQ(std::string(usedpart(worksp.DisplayColorMode)), "PCcol");
  // The full write holds only its own lines, colours only when they differ from the default.
  fevornini(1, ini());
  EXPECT_EQ(readtext(ini()), readtext(Data + "settings_written.ini"));
  EXPECT_FALSE(std::filesystem::exists(besidecopy(ini())));
}

TEST_F(Settings, MissingOrEmptyFileIsCreatedWithTheDefaults) {
  for (bool empty : {false, true}) {
    if (empty) writetext(ini(), "");
    else std::filesystem::remove(ini());
    fevornini(0, ini());
    auto got = lines(readtext(ini()));
    std::vector<std::string> keys;
    for (const auto& l : got) keys.push_back(l.substr(0, l.find(':')));
    const std::vector<std::string> written = {
        "DisplayWidth", "DisplayHeight", "DisplayColors", "WindowWidth", "WindowHeight", "WindowX",
        "WindowY", "WindowSizeType", "EditorCommand", "DosShellCommand", "XShapeCommand", "TmpDir",
        "SIRCommand", "SIR97Command", "SIR2002Command", "UseViewer", "GraphicCommand", "ExpoCommand",
        "Expo2004Command", "PSPrinter", "BasicFontXScale", "BasicFontYScale", "BasicFontWidth",
        "BasicFontHeight", "BasicFontHeightCorr", "ViewerFontXScale", "ViewerFontYScale",
        "ViewerFontWidth", "ViewerFontHeight", "ViewerFontHeightCorr"};
    ASSERT_EQ(keys.size(), written.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], "vorn2000." + written[i]);
    EXPECT_EQ(got[3], "vorn2000.WindowWidth: 1092");
    EXPECT_EQ(got[4], "vorn2000.WindowHeight: 819");
    EXPECT_EQ(got[2], "vorn2000.DisplayColors: 128");
    // The temporary folder is the run's own under $TMPDIR, not written as a setting.
    EXPECT_EQ(got[11], "vorn2000.TmpDir:");
    EXPECT_EQ(std::string(usedpart(worksp.TmpDir)), runtmpdir());
    EXPECT_NE(std::string(usedpart(worksp.TmpDir)).rfind(install_, 0), 0u);
    EXPECT_EQ(got[15], "vorn2000.UseViewer: 1");
  }
}

TEST_F(Settings, WindowDefaultsFollowTheScreenWidthAndFitItsHeight) {
  // The usable area is that of the screen less the desktop's panels and the window's frame
  // (as the kit reports it); 0 stands for the whole screen.
  struct Case {
    int screen, screenh, usablew, usableh, width, height, x, y, type;
  } cases[] = {{1920, 1200, 0, 0, 1280, 960, 160, 120, 1},    {1600, 1200, 0, 0, 1280, 960, 160, 120, 1},
               {1599, 1200, 0, 0, 1092, 819, 94, 102, 1},     {1152, 900, 0, 0, 920, 690, 116, 87, 1},
               {1024, 768, 0, 0, 816, 612, 103, 77, 1},       {800, 600, 0, 0, 640, 480, 80, 60, 1},
               {799, 600, 0, 0, 620, 465, 10, 0, 3},
               // Too low for the row of its width: the next row that fits, moved up into the area.
               {1600, 1000, 1584, 952, 1092, 819, 94, 102, 1}, {1920, 1080, 1904, 1032, 1280, 960, 160, 72, 1},
               {1366, 768, 1350, 720, 920, 690, 116, 30, 1},   {1280, 800, 1264, 728, 920, 690, 116, 38, 1},
               // Nothing fits: the last row, moved in as far as it goes.
               {640, 400, 624, 352, 620, 465, 4, 0, 3}};
  for (const auto& c : cases) {
    std::filesystem::remove(ini());
    w95.DisplayWidth = c.screen;
    w95.DisplayHeight = c.screenh;
    w95.UsableWidth = c.usablew;
    w95.UsableHeight = c.usableh;
    fevornini(0, ini());
    EXPECT_EQ(w95.WindowWidth, c.width) << c.screen << "x" << c.screenh;
    EXPECT_EQ(w95.WindowHeight, c.height) << c.screen << "x" << c.screenh;
    EXPECT_EQ(w95.WindowX, c.x) << c.screen << "x" << c.screenh;
    EXPECT_EQ(w95.WindowY, c.y) << c.screen << "x" << c.screenh;
    EXPECT_EQ(w95.WindowSizeType, c.type) << c.screen << "x" << c.screenh;
  }
}

TEST_F(Settings, RewritingOneKeyKeepsEveryOtherLine) {
  std::filesystem::copy_file(Data + "rewrite_in.ini", ini());
  ferewritevornini("PSPrinter", "lp1   ");
  std::string cmd = "diff -u '" + Data + "rewrite_expected.ini' '" + ini() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(besidecopy(ini())));
  // A key without a line of its own is appended.
  ferewritevornini("EditorCommand", "vim");
  auto got = lines(readtext(ini()));
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got.back(), "vorn2000.EditorCommand: vim");
  EXPECT_EQ(got[3], "vorn2000.PSPrinter: lp1");
}

// Two first runs of a fresh installation write its settings at once (each process many times):
// each writes its own copy, so neither stops on a copy the other renamed nor puts a
// half-written file in place.
TEST_F(Settings, TwoRunsWritingTheFileAtOnceBothSucceed) {
  fevornini(0, ini());
  fevornini(1, ini());
  const std::string whole = readtext(ini());
  auto writer = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      for (int k = 0; k < 300; ++k) fevornini(1, ini());
      _exit(0);
    }
    return pid;
  };
  const pid_t a = writer(), b = writer();
  for (pid_t p : {a, b}) {
    int status = 0;
    waitpid(p, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(readtext(ini()), whole);
  EXPECT_FALSE(std::filesystem::exists(besidecopy(ini())));
}

TEST_F(Settings, TraceShowsTheValuesInForce) {
  std::filesystem::copy_file(Data + "settings_read.ini", ini());
  baskeys.DebugTrace = true;
  ASSERT_EQ(unitopen(44, "vorn2000.log", UnitForm::Formatted, "replace"), UnitOk);
  fevornini(0, ini());
  unitclose(44);
  auto log = lines(readtext("vorn2000.log"));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "PARAMS - as read from \"" + ini() + "\"");
  EXPECT_EQ(log.back(), "PARAMS - end");
  auto expected = lines(readtext(Data + "settings_written.ini"));
  EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end() - 1), expected);
}

TEST_F(Settings, TheUsersFileTakesTheInstallationsAsItsDefaultAndABatchRunWritesNothing) {
  const std::string home = dir_ + "/home", config = dir_ + "/config";
  const char* was = getenv("HOME");
  const std::string washome = was ? was : "";
  std::filesystem::create_directories(home);
  writetext(ini(), "vorn2000.EditorCommand: vi\nvorn2000.WindowWidth: 816\n");
  struct Case {
    const char* name;
    const char* xdg;  // XDG_CONFIG_HOME, nullptr unset
    const char* home;
    std::string file;  // where the settings are
  } cases[] = {
      {"XDG folder", config.c_str(), home.c_str(), config + "/vorn2000/Vorn2000.ini"},
      {"home's .config", nullptr, home.c_str(), home + "/.config/vorn2000/Vorn2000.ini"},
      {"relative XDG folder is ignored", "cfg", home.c_str(), home + "/.config/vorn2000/Vorn2000.ini"},
      {"no home", nullptr, "", ini()},
      {"no home, an XDG folder", config.c_str(), "", ini()},
      {"home that does not exist", nullptr, "/nonexistent/home", ini()},
  };
  const std::string installed = readtext(ini());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(config);
    std::filesystem::remove_all(home + "/.config");
    if (c.xdg) setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(vorninifile(), c.file);
    // A run without a display reads, and writes nothing.
    baskeys.BatchMode = true;
    fevornini(0, vorninifile());
    EXPECT_EQ(std::string(usedpart(worksp.EditorCommand)), "vi");
    fevornini(1, vorninifile());
    baskeys.BatchMode = false;
    EXPECT_EQ(std::filesystem::exists(c.file), c.file == ini());
    EXPECT_EQ(readtext(ini()), installed);
    // With a display the user's file is made from the installation's.
    fevornini(0, vorninifile());
    EXPECT_EQ(std::string(usedpart(worksp.EditorCommand)), "vi");
    EXPECT_EQ(w95.WindowWidth, 816);
    const std::string made = readtext(c.file);
    EXPECT_NE(made.find("vorn2000.EditorCommand: vi\n"), std::string::npos) << made;
    if (c.file != ini()) {
      EXPECT_EQ(readtext(ini()), installed);
    }
  }
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", washome.c_str(), 1);
}
