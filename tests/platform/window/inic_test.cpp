#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edwa.h"
#include "platform/blocks/ikonc.h"
#include "platform/strings/fieldtext.h"
#include "platform/session/vornini.h"
#include "platform/window/setconstants.h"
#include "platform/window_scratch.h"

using namespace vorn;
using windowtest::readtext;
using windowtest::writetext;

namespace {

class StartUp : public windowtest::WindowTest {
 protected:
  // Runs the program in the working directory, after the shell command before (in which $$ is
  // the program's process number); returns its exit status, stderr in err.
  int run(const std::string& env, const std::string& args, std::string& err, const std::string& before = "") {
    std::string errfile = dir_ + "/stderr.txt";
    std::string cmd = "cd '" + dir_ + "/work' && " + before + "exec env -u DISPLAY -u WAYLAND_DISPLAY -u VORNDIR " +
                      env + " '" + VORN_PROGRAM + "' " + args + " < /dev/null > /dev/null 2> '" + errfile + "'";
    int status = std::system(cmd.c_str());
    err = readtext(errfile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A fresh installation (its data files and temporary directory, but no settings file yet)
  // and an empty command file in the working directory; returns the installation.
  std::string freshinstallation() {
    writetext(dir_ + "/work/cmds.txt", "");
    std::string inst = dir_ + "/fresh";
    std::filesystem::create_directories(inst + "/tmp");
    std::filesystem::copy(std::string(VORN_TEST_DATA) + "/install", inst, std::filesystem::copy_options::recursive);
    return inst;
  }
  void startwith(const std::string& settings) {
    writetext(ini(), settings);
    worksp.InstallDir = tofield(install_, 256);
    inic();
  }
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

const char* const WrittenKeys[] = {
    "DisplayWidth", "DisplayHeight", "DisplayColors", "WindowWidth", "WindowHeight", "WindowX", "WindowY",
    "WindowSizeType", "EditorCommand", "DosShellCommand", "XShapeCommand", "TmpDir", "SIRCommand",
    "SIR97Command", "SIR2002Command", "UseViewer", "GraphicCommand", "ExpoCommand", "Expo2004Command",
    "PSPrinter", "BasicFontXScale", "BasicFontYScale", "BasicFontWidth", "BasicFontHeight",
    "BasicFontHeightCorr", "ViewerFontXScale", "ViewerFontYScale", "ViewerFontWidth", "ViewerFontHeight",
    "ViewerFontHeightCorr"};

}  // namespace

TEST_F(StartUp, AWindowStartCreatesTheSettingsFileAndABatchRunLeavesItAsItIs) {
  const std::string inst = freshinstallation();
  std::filesystem::remove(ini());
  worksp.InstallDir = tofield(install_, 256);
  fevornini(0, vorninifile());
  auto got = lines(readtext(ini()));
  ASSERT_EQ(got.size(), std::size(WrittenKeys));
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i].substr(0, got[i].find(':')), std::string("vorn2000.") + WrittenKeys[i]);
  EXPECT_EQ(got[11], "vorn2000.TmpDir:");  // the run's own folder under $TMPDIR
  EXPECT_EQ(got[15], "vorn2000.UseViewer: 1");
  for (const auto& l : got) EXPECT_NE(l.rfind("vorn2000.Color", 0), 0u) << l;
  // A batch run (also one without a display, "-vorndir" naming the installation) makes no
  // file and leaves one there byte for byte.
  // The structure has a file: a batch run on a structure without files ends in an Error.
  writetext(dir_ + "/work/some.m40", "    0    0    0    0\n");
  std::string err;
  for (const char* settings : {"", "vorn2000.WindowWidth: 1092\nvorn2000.WindowHeight: 819\n# mine\n"}) {
    std::filesystem::remove(inst + "/Vorn2000.ini");
    if (*settings) writetext(inst + "/Vorn2000.ini", settings);
    ASSERT_EQ(run("VORNDIR='" + inst + "'", "@cmds.txt", err), 0) << err;
    ASSERT_EQ(run("", "-vorndir '" + inst + "///' some.m40", err), 0) << err;
    EXPECT_EQ(std::filesystem::exists(inst + "/Vorn2000.ini"), *settings != 0);
    if (*settings) {
      EXPECT_EQ(readtext(inst + "/Vorn2000.ini"), settings);
    }
  }
}

TEST_F(StartUp, ASettingsFileThatCannotBeWrittenStopsAWindowStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::filesystem::remove(ini());
  worksp.InstallDir = tofield(install_, 256);
  // The settings are written to the run's own copy first; here it lands on a full device.
  EXPECT_EXIT(
      {
        std::filesystem::create_symlink("/dev/full", ini() + "." + std::to_string(getpid()) + ".tmp");
        inic();
      },
      ::testing::ExitedWithCode(1), "Vorn2000.ini : writing error");
}

TEST_F(StartUp, ABatchRunNeverLoadsTheWindowLibrary) {
  const std::string inst = freshinstallation();
  std::string err;
  // The loader names each library it maps on stderr.
  ASSERT_EQ(run("LD_DEBUG=libs VORNDIR='" + inst + "'", "@cmds.txt", err), 0) << err;
  EXPECT_NE(err.find("libc.so"), std::string::npos) << err.substr(0, 2000);
  EXPECT_EQ(err.find("libSDL2"), std::string::npos);
  // Nor the drawing library, when nothing is drawn.
  EXPECT_EQ(err.find("libcairo"), std::string::npos);
}

TEST_F(StartUp, InstallationFailuresStopWithTheirMessage) {
  struct Case {
    std::string env, first, second, before;
  } cases[] = {
      {"VORNDIR='" + dir_ + "/missing'", "VORNDIR names no folder: \"" + dir_ + "/missing/\"",
       "Please set VORNDIR to the installation folder (a copy of source/ and bmp/)", ""},
      {"", "The environment variable VORNDIR is not defined.", "", ""},
      {"VORNDIR='" + dir_ + "/broken'", "Vorn2000.ini : reading error",
       "Please check if the file exist and has proper attributes", ""},
  };
  // A settings "file" that is a directory cannot be read.
  std::filesystem::create_directories(dir_ + "/broken/Vorn2000.ini/x");
  writetext(dir_ + "/work/cmds.txt", "");
  for (const auto& c : cases) {
    std::string err;
    EXPECT_NE(run(c.env, "@cmds.txt", err, c.before), 0) << c.first;
    auto got = lines(err);
    ASSERT_GE(got.size(), 1u) << c.first;
    EXPECT_EQ(got[0], c.first);
    if (!c.second.empty()) {
      ASSERT_GE(got.size(), 2u);
      EXPECT_EQ(got[1], c.second);
    }
  }
}

TEST_F(StartUp, SmallScreenGivesTheLargestFittingWindowAndRewritesTheSettings) {
  // A configured size the screen cannot hold becomes the largest default size that fits; when
  // none fits, the window the screen allows is cut to 4:3 with a height divisible by 3.
  struct Case {
    int screenw, screenh, width, height, x, y;
  } cases[] = {{800, 600, 640, 480, 160, 120}, {1000, 700, 920, 690, 80, 10}, {900, 1000, 816, 612, 84, 120},
               {1280, 1024, 1280, 960, 0, 64}, {600, 420, 560, 420, 0, 0}};
  for (const auto& c : cases) {
    windowtest::resetwindowside();
    kitsetscreensize(c.screenw, c.screenh);
    startwith(
        "vorn2000.WindowWidth: 1280\nvorn2000.WindowHeight: 960\nvorn2000.WindowX: 160\nvorn2000.WindowY: 120\n"
        "vorn2000.BasicFontWidth: 2\nvorn2000.BasicFontHeight: 4\n");
    EXPECT_EQ(w95.WindowWidth, c.width) << c.screenw;
    EXPECT_EQ(w95.WindowHeight, c.height) << c.screenw;
    EXPECT_EQ(winfowindow(1), c.width);
    EXPECT_EQ(winfowindow(2), c.height);
    EXPECT_EQ(w95.WindowX, c.x) << c.screenw;
    EXPECT_EQ(w95.WindowY, c.y) << c.screenw;
    EXPECT_LE(w95.WindowX + w95.WindowWidth, c.screenw);
    EXPECT_LE(w95.WindowY + w95.WindowHeight, c.screenh);
    EXPECT_EQ(w95.WindowHeight % 3, 0);
    EXPECT_EQ(3 * w95.WindowWidth, 4 * w95.WindowHeight);
    std::string text = readtext(ini());
    EXPECT_NE(text.find("vorn2000.WindowHeight: " + std::to_string(c.height) + "\n"), std::string::npos);
    EXPECT_NE(text.find("vorn2000.WindowWidth: " + std::to_string(c.width) + "\n"), std::string::npos);
    // The canvas bitmap matches the window it copies.
    int w, h;
    kitsnapshot(w95.CanvasBitmap, w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_FLOAT_EQ(worksp.PixelWidth, 279.4f / c.width);
    fegrquit();
  }
}

TEST_F(StartUp, FontIsMeasuredOnceAndStored) {
  kitsetscreensize(1024, 768);
  startwith("vorn2000.WindowWidth: 640\nvorn2000.WindowHeight: 480\n# a comment\n");
  const float pw = 279.4f / 640;
  EXPECT_FLOAT_EQ(worksp.PixelWidth, pw);
  // DejaVu Sans Mono advances 1233/2048 of the em; the em is 4.0 x 0.85 canvas units wide.
  const float advance = 1233.f / 2048 * 4.0f * 0.85f;
  EXPECT_NEAR(w95.BasicFontWidth, advance, pw);
  EXPECT_EQ(grc.CharWidth, w95.BasicFontWidth);
  // The band from the top of "/" to the bottom of "_" spans roughly the em height, 6.4 x 0.65.
  EXPECT_GT(w95.BasicFontHeight, 0.8f * 6.4f * 0.65f);
  EXPECT_LT(w95.BasicFontHeight, 1.4f * 6.4f * 0.65f);
  EXPECT_LT(std::fabs(w95.BasicFontHeightCorr), w95.BasicFontHeight / 2);
  std::string text = readtext(ini());
  EXPECT_EQ(text.find("# a comment"), std::string::npos);  // rewritten as a whole
  EXPECT_NE(text.find("vorn2000.BasicFontWidth: "), std::string::npos);
  EXPECT_EQ(text.find("vorn2000.BasicFontWidth: 0\n"), std::string::npos);
  // The measuring text was cleared away again.
  int w, h;
  auto window = kitsnapshot(0, w, h);
  for (auto p : window) ASSERT_EQ(p, 0xFFFFFFu);
  float width = w95.BasicFontWidth;
  int x = w95.WindowX, y = w95.WindowY;
  fegrquit();
  EXPECT_FALSE(baskeys.GraphicsOn);
  EXPECT_EQ(w95.WindowXClosed, x);
  EXPECT_EQ(w95.WindowYClosed, y);
  // A second start reads the stored cell: the file is not rewritten, the comment survives.
  writetext(ini(), readtext(ini()) + "# kept\n");
  w95.WindowX = 1;
  inic();
  EXPECT_NE(readtext(ini()).find("# kept"), std::string::npos);
  EXPECT_NEAR(w95.BasicFontWidth, width, 1e-5);
  EXPECT_EQ(w95.WindowX, x);  // reopened where it was closed
}

TEST_F(StartUp, DefaultSizesFallOnWholePixels) {
  start(400, 300);
  setconstants();
  const float p = 279.4f / 400;
  EXPECT_FLOAT_EQ(defsize.CrwXd, 10 * p);      // 7 / 0.6985 = 10.02
  EXPECT_FLOAT_EQ(defsize.CheckYd, 7 * p);     // 5 / 0.6985 = 7.16
  EXPECT_FLOAT_EQ(defsize.MenuLineYd, 11 * p); // 8 / 0.6985 = 11.45
  EXPECT_FLOAT_EQ(defsize.ButYd, 10 * p);
  EXPECT_FLOAT_EQ(defsize.FrameWidth, 3 * p);
  EXPECT_FLOAT_EQ(edwa.CaretUnit, 2 * p);
  EXPECT_EQ(edwa.ClickPos, -1);
  EXPECT_FLOAT_EQ(ikonc.IkonWidth, 50 * p);
}

TEST_F(StartUp, RealWindowOnAVirtualScreen) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  std::string err;
  std::string cmd = "cd '" + dir_ + "/work' && timeout 20 xvfb-run -a -s '-screen 0 1024x768x24' env -u WAYLAND_DISPLAY VORNDIR='" +
                    install_ + "' '" + VORN_PROGRAM + "' < /dev/null > /dev/null 2> '" + dir_ + "/stderr.txt'";
  // The window opens and the settings are written before the installation's data are checked;
  // this installation has none, and the error box then waits for a press that never comes, so
  // the run is cut short.
  std::system(cmd.c_str());
  std::string text = readtext(ini());
  // The screen comes from the display; its width picks the 816 x 612 window; the font is measured.
  EXPECT_NE(text.find("vorn2000.DisplayWidth: 1024\n"), std::string::npos);
  EXPECT_NE(text.find("vorn2000.WindowWidth: 816\n"), std::string::npos);
  EXPECT_EQ(text.find("vorn2000.BasicFontWidth: 0\n"), std::string::npos);
}

TEST_F(StartUp, ASizeWrittenForAnotherScreenThatIsSmallerThanItsDefaultGivesWay) {
  struct Case {
    const char* name;
    const char* settings;
    int width, height;
    bool rewritten;
  } cases[] = {
      {"written without a display",
       "vorn2000.DisplayWidth: 0\nvorn2000.DisplayHeight: 0\nvorn2000.WindowWidth: 620\nvorn2000.WindowHeight: 465\n"
       "vorn2000.WindowSizeType: Fullscreen\n",
       1092, 819, true},
      {"written for this screen",
       "vorn2000.DisplayWidth: 1280\nvorn2000.DisplayHeight: 1024\nvorn2000.WindowWidth: 620\nvorn2000.WindowHeight: 465\n",
       620, 465, false},
      {"larger than the default, from another screen",
       "vorn2000.DisplayWidth: 1920\nvorn2000.DisplayHeight: 1080\nvorn2000.WindowWidth: 1200\nvorn2000.WindowHeight: 900\n",
       1200, 900, false},
      {"no screen named", "vorn2000.WindowWidth: 620\nvorn2000.WindowHeight: 465\n", 620, 465, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windowtest::resetwindowside();
    kitsetscreensize(1280, 1024);
    startwith(std::string(c.settings) + "vorn2000.BasicFontWidth: 2\nvorn2000.BasicFontHeight: 4\n");
    EXPECT_EQ(w95.WindowWidth, c.width);
    EXPECT_EQ(w95.WindowHeight, c.height);
    const std::string text = readtext(ini());
    EXPECT_EQ(text.find("vorn2000.WindowWidth: " + std::to_string(c.width) + "\n") != std::string::npos, true);
    // A full write adds the keys the file lacked.
    EXPECT_EQ(text.find("vorn2000.EditorCommand: ") != std::string::npos, c.rewritten) << text;
    fegrquit();
  }
}
