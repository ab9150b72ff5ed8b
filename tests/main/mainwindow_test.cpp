// The program started off-screen as a user starts it: the main window on the example
// structure, the boxes shown before the first menu, and the temporary folder.
#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "install_scratch.h"
#include "main/codal.h"
#include "main/framestate.h"
#include "main/menubar.h"
#include "main/menutree.h"
#include "main/roleta.h"
#include "main/startup.h"
#include "platform/files/maketmpdir.h"
#include "platform/dll/dllmessages.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/window_scratch.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/questions/feyesnoall.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/quest.h"
#include "toolkit/widgets_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
namespace fs = std::filesystem;
using widgettest::Black;
using widgettest::Canvas;
using widgettest::LightGray;

namespace {

// What the window showed when the scripted call came.
Canvas shown;
Ikonc icons;
void look() {
  shown = widgettest::snap(0);
  icons = ikonc;
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    top = scratch_.make("vorn_mainwindow_");
    ASSERT_FALSE(top.empty());
    inst = top / "inst";
    work = top / "work";
    installtest::makeinstallation(inst);
    fs::copy(fs::path(VORN_SOURCE_DIR) / "examples" / "nacl", work, fs::copy_options::recursive);
    old = fs::current_path();
    fs::current_path(work);
    setenv("VORNDIR", inst.c_str(), 1);
    reset();
  }
  void TearDown() override {
    fegrquit();
    reset();
    clocktest(false);
    consoleclearinput();
    fs::current_path(old);
    scratch_.remove();
  }
  void reset() {
    windowtest::resetwindowside();
    resetquest();
    resetinfow();
    resetevent();
    resetfeevent();
    resetmetrics();
    resetmodul();
    resetcm4();
    resetframestate();
    resetmenutree();
    resetmenubar();
    resetsubrol();
    dllscriptreset();
    consolesetinput("");
  }
  // Starts the program on a screen of 1280 x 1024 with the window size of SETTINGS (the
  // default size when blank), on the structure NAME (none when blank).
  void begin(const std::string& settings, const std::string& name) {
    if (!settings.empty()) windowtest::writetext((inst / "Vorn2000.ini").string(), settings);
    kitsetscreensize(1280, 1024);
    std::string program = "vorn2000", structure = name;
    std::vector<char*> argv{program.data()};
    if (!structure.empty()) argv.push_back(structure.data());
    startup(static_cast<int>(argv.size()), argv.data());
    ASSERT_TRUE(baskeys.GraphicsOn);
  }
  // The menu as the first pass of the main loop shows it, seen through a scripted call.
  Canvas menu() {
    dllscriptcall(look);
    int kind = 0, item = 0, line = 0;
    codal(kind, line, item);
    return shown;
  }
  fs::path top, inst, work, old;
  scratchtest::ScratchFolder scratch_;
};

// The pixels of a picture file, rows from the top.
std::vector<std::uint32_t> picturepixels(const fs::path& file, int& w, int& h) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  std::vector<std::uint32_t> px;
  w = h = 0;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    w = cairo_image_surface_get_width(s);
    h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        px.push_back(reinterpret_cast<const std::uint32_t*>(data + r * stride)[c] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return px;
}

// The window's pixels where icon I shows its picture (the picture's top-left corner at the
// rectangle's upper-left pixel).
std::vector<std::uint32_t> iconpixels(const Canvas& c, int i, int w, int h) {
  int col = 0, row = 0;
  igrunitstopixels(icons.IkonXMin(i), icons.IkonYMax(i), col, row);
  row = w95.WindowHeight - row - 1;
  std::vector<std::uint32_t> px;
  for (int r = 0; r < h; ++r)
    for (int k = 0; k < w; ++k) px.push_back(c.pixel(col + k, row + r));
  return px;
}

bool nearicon(float x, float y) {
  for (int i = 1; i <= 9; ++i)
    if (x >= icons.IkonXMin(i) - 15.f && x <= icons.IkonXMax(i) + 15.f &&
        y >= icons.IkonYMin(i) - 5.f - 2 * grc.CharHeight && y <= icons.IkonYMax(i) + worksp.PixelHeight)
      return true;
  return false;
}

}  // namespace

TEST_F(MainWindow, ExampleStructureShowsTheBlackWindowWithPicturedIcons) {
  begin("", "nacl");
  const Canvas c = menu();
  // The menu bar at the top, Black everywhere else in the graph window but the icons.
  EXPECT_EQ(c.at((menubar.Edge(1) + menubar.Edge(2)) / 2, menubar.Top - worksp.PixelHeight), LightGray);
  int samples = 0;
  for (float x = worksp.XMinGrWin + 1.f; x < worksp.XMaxGrWin; x += 6.f)
    for (float y = worksp.YMinGrWin + 1.f; y < menubar.Bottom - 1.f; y += 6.f) {
      if (nearicon(x, y)) continue;
      ++samples;
      ASSERT_EQ(c.at(x, y), Black) << x << ", " << y;
    }
  EXPECT_GT(samples, 500);
  const float p = worksp.PixelWidth;
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE("icon " + std::to_string(i));
    ASSERT_EQ(icons.IkonState(i), i == 8 ? 3 : 1);
    std::set<std::uint32_t> colours;
    for (float x = icons.IkonXMin(i); x <= icons.IkonXMax(i) - p; x += p)
      for (float y = icons.IkonYMin(i) + p; y <= icons.IkonYMax(i); y += p) colours.insert(c.at(x, y));
    EXPECT_GE(colours.size(), 3u);
    // The label under the icon stands out from the background.
    const float y = icons.IkonYMin(i) - 5.f;
    int lit = 0;
    for (float x = icons.IkonXMin(i) - 10.f; x <= icons.IkonXMax(i) + 10.f; x += p)
      for (float yy = y - grc.CharHeight; yy <= y + grc.CharHeight; yy += p) lit += c.at(x, yy) != Black;
    EXPECT_GT(lit, 20);
  }
  // Icon 2 shows its "off" picture exactly; Rivavo, greyed for a 3-D structure, its "disable"
  // picture, which differs from its "off" picture.
  int w = 0, h = 0;
  const auto toff = picturepixels(inst / "bmp" / "toff.bmp", w, h);
  ASSERT_EQ(w, 50);
  ASSERT_EQ(h, 50);
  EXPECT_EQ(iconpixels(c, 2, w, h), toff);
  const auto goff = picturepixels(inst / "bmp" / "goff.bmp", w, h);
  const auto gdisable = picturepixels(inst / "bmp" / "gdisable.bmp", w, h);
  EXPECT_EQ(iconpixels(c, 8, w, h), gdisable);
  EXPECT_NE(gdisable, goff);
}

TEST_F(MainWindow, ClosedPullDownAndNextMenuKeepTheBlackWindow) {
  begin("", "nacl");
  const Canvas first = menu();
  // Alt+F opens File's pull-down, Esc twice closes it; the window is as before. The next
  // menu, after a command, looks the same again.
  dllscriptkey('F', DllAlt);
  dllscriptkey(KeyEsc);
  dllscriptkey(KeyEsc);
  const Canvas closed = menu();
  EXPECT_EQ(closed.px, first.px);
  femakegrwin(0.f, 0.f, 14.f, 0.f);
  EXPECT_EQ(menu().px, first.px);
}

TEST_F(MainWindow, BoxesBeforeTheFirstMenuStandCentredInTheWindow) {
  struct Size {
    const char* what;
    const char* settings;  // blank: the default window for the screen
    int width, height;
  } sizes[] = {{"basic window", "", 1092, 819},
               {"full screen", "vorn2000.WindowWidth: 1280\nvorn2000.WindowHeight: 1024\n", 1280, 1024}};
  struct Box {
    const char* what;
    void (*show)();
  } boxes[] = {
      {"fechybne", [] { fechybne(-1.f, -1.f, "the temporary directory is missing", "second line", 0, 2); }},
      {"feinfoout", [] {
         infow.NInfo = 2;
         infow.TextInfo(1) = tofield("There are 40 VORN temporary files which are probably idle", 75);
         infow.TextInfo(2) = tofield("second line", 75);
         feinfoout(-1.f, -1.f, "INFORMATION");
       }},
      {"feyesno", [] { feyesno(-1.f, -1.f, "Do you want to continue anyhow?", 0); }},
      {"feyesnoall", [] {
         int answer = 0;
         feyesnoall(-1.f, -1.f, "File \"/tmp/x.tmp\" is READONLY. Delete it?", 1, answer);
       }},
  };
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.what);
    reset();
    begin(size.settings, "");
    ASSERT_EQ(w95.WindowWidth, size.width);
    ASSERT_EQ(w95.WindowHeight, size.height);
    for (const Box& box : boxes) {
      SCOPED_TRACE(box.what);
      dllscriptcall(look);
      box.show();
      // The box is what differs from the black graph window; the frame belongs to it.
      const Canvas& c = shown;
      int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
      igrunitstopixels(worksp.XMinGrWin, worksp.YMaxGrWin, col1, row1);
      igrunitstopixels(worksp.XMaxGrWin, worksp.YMinGrWin, col2, row2);
      row1 = c.height - 1 - row1;
      row2 = c.height - 1 - row2;
      int left = c.width, right = -1, top = c.height, bottom = -1;
      for (int r = 0; r < c.height; ++r)
        for (int k = 0; k < c.width; ++k) {
          const bool inside = k > col1 && k < col2 && r > row1 && r < row2;
          if (!inside || c.pixel(k, r) == Black) continue;
          left = std::min(left, k);
          right = std::max(right, k);
          top = std::min(top, r);
          bottom = std::max(bottom, r);
        }
      ASSERT_GE(right, left);
      // Wholly inside the graph window, with black all round it.
      EXPECT_GT(left, col1 + 1);
      EXPECT_LT(right, col2 - 1);
      EXPECT_GT(top, row1 + 1);
      EXPECT_LT(bottom, row2 - 1);
      EXPECT_LE(std::abs((left + right) - (col1 + col2)), 4) << left << " " << right << " " << col1 << " " << col2;
      EXPECT_LE(std::abs((top + bottom) - (row1 + row2)), 4) << top << " " << bottom << " " << row1 << " " << row2;
    }
    fegrquit();
  }
}

// The run's own temporary folder under $TMPDIR is made, not the installation's tmp/.
TEST_F(MainWindow, MissingTemporaryFolderIsMadeAndTheFirstDialogOpens) {
  fs::remove_all(inst / "tmp");
  const fs::path systmp = inst.parent_path() / "systmp";
  fs::create_directories(systmp);
  setenv("TMPDIR", systmp.c_str(), 1);
  begin("", "nacl");
  const fs::path own = fs::path(runtmpdir()).parent_path();
  EXPECT_EQ(own.parent_path(), systmp);
  EXPECT_TRUE(fs::is_directory(own));
  EXPECT_FALSE(fs::exists(inst / "tmp"));
  EXPECT_EQ(units.ErrFlag, 0);
  // A dialog saves the screen under it into the folder and gives it back.
  const int id = 1;
  fequestcreate(id, -1.f, -1.f, 80.f, 0, 3, " ", 0, colors.ColorLightGray, 0, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  const std::string saved(usedpart(quest.QuestBackground(id)));
  EXPECT_EQ(fs::path(saved).parent_path(), own);
  EXPECT_TRUE(fs::exists(saved));
  fequestremove(id);
  EXPECT_FALSE(fs::exists(saved));
  unsetenv("TMPDIR");
}

TEST_F(MainWindow, WithoutATemporaryFolderDialogsKeepTheirScreensInMemory) {
  // $TMPDIR names no folder: the run's own temporary folder cannot be made.
  setenv("TMPDIR", (inst.parent_path() / "gone").c_str(), 1);
  begin("", "nacl");
  unsetenv("TMPDIR");
  const Canvas before = widgettest::snap();
  // Two nested dialogs get two names and give the screen back in turn.
  fequestcreate(1, -1.f, -1.f, 80.f, 0, 3, " ", 0, colors.ColorLightGray, 0, 0);
  const Canvas one = widgettest::snap();
  fequestcreate(2, 10.f, 10.f, 80.f, 0, 3, " ", 0, colors.ColorWhite, 0, 0);
  EXPECT_NE(usedpart(quest.QuestBackground(1)), usedpart(quest.QuestBackground(2)));
  fequestremove(2);
  EXPECT_EQ(widgettest::snap().px, one.px);
  fequestremove(1);
  EXPECT_EQ(widgettest::snap().px, before.px);
  EXPECT_EQ(units.ErrFlag, 0);
}

// A structure that another run has open, not taken over (No, the answer preselected): the
// window is that of a start without a structure, the icons and the status line included.
TEST_F(MainWindow, AStructureNotTakenOverLeavesTheWindowWithoutAStructure) {
  struct Look {
    int states[9] = {};
    Canvas canvas;
    int namelen = -1;
  };
  auto startas = [&](const std::string& name, bool opened) {
    reset();
    fs::remove(work / "nacl.usd");
    if (opened) windowtest::writetext((work / "nacl.usd").string(), "opened unlocked\n");
    if (opened) dllscriptkey(KeyEnter);
    begin("", name);
    Look l;
    l.canvas = menu();
    for (int i = 1; i <= 9; ++i) l.states[i - 1] = icons.IkonState(i);
    l.namelen = file.StructureNameLen;
    fegrquit();
    return l;
  };
  const Look none = startas("", false), refused = startas("nacl", true), taken = startas("nacl", false);
  EXPECT_EQ(refused.namelen, 0);
  EXPECT_GT(taken.namelen, 0);
  EXPECT_EQ(std::vector<int>(refused.states, refused.states + 9), std::vector<int>(none.states, none.states + 9));
  // The status line names no structure ("..."), as without one.
  EXPECT_TRUE(refused.canvas.px == none.canvas.px);
  EXPECT_FALSE(taken.canvas.px == none.canvas.px);
  // The other run's mark stays.
  EXPECT_EQ(windowtest::readtext((work / "nacl.usd").string()).rfind("opened", 0), 0u);
}
