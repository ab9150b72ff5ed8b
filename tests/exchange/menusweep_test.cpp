// The dialogs of the main menus opened through the scripted event source, at the font sizes of
// the Preferences, and measured as they are shown: no label wider than its place, no box outside
// its dialog or over a label, no dialog outside the window. Each dialog, page by page of a tab
// card, is measured once and left with Esc; the steps of an entry lead to the dialogs behind
// menus and buttons.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "contour/installcontour.h"
#include "datred/installdatred.h"
#include "diffractometer/installdiffractometer.h"
#include "dist/dist.h"
#include "editm40/editm40.h"
#include "editm50/editm50.h"
#include "exchange/exchange.h"
#include "files/dialogs/selatoms.h"
#include "fourier/fouprelim.h"
#include "fourier/memexport.h"
#include "main/codal.h"
#include "main/dispatch.h"
#include "main/install_scratch.h"
#include "main/menubar.h"
#include "main/menutree.h"
#include "main/startup.h"
#include "main/testuzavreni.h"
#include "files/reset/vornreset.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/kart.h"
#include "platform/blocks/units.h"
#include "platform/blocks/w95.h"
#include "platform/dll/dllmessages.h"
#include "platform/messages/console.h"
#include "platform/blocks/event.h"
#include "platform/window/drawing.h"
#include "platform/window/inic.h"
#include "platform/window/feevent.h"
#include "platform/window/openworkspace.h"
#include "platform/window_scratch.h"
#include "powder/installpowder.h"
#include "refine/commands/ktera.h"
#include "refine/editor/setcommandsrefine.h"
#include "refine/run/refinerun.h"
#include "rivavo/rivavo.h"
#include "runprogram.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/layout_scratch.h"
#include "toolkit/quest.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

// One walk through a command: the steps that lead to the dialogs behind it, then Esc.
struct Walk {
  std::vector<std::string> steps;
  std::size_t next = 0;
  int calls = 0;
  std::set<std::string> measured;
  std::vector<std::string> faults;
  std::set<int> pages;  // tab pages already brought to the front
  bool expect = false;  // the last step opens a dialog
  std::string before;   // the dialog in front at the last step
};
Walk walk;

std::string dialogname(int id) {
  std::string t(usedpart(quest.QuestTitle(id)));
  if (kart.KartId == id && kart.KartPage >= 1) t += " / " + std::string(usedpart(kart.KartTitle(kart.KartPage)));
  return t.empty() ? "dialog " + std::to_string(id) : t;
}

int frontdialog() { return kart.KartId > 0 ? kart.KartId : quest.QuestLast; }

// A dialog is known by its title and its items, so one slot reused by another dialog counts
// anew; "" when none is in front.
std::string frontkey() {
  const int id = frontdialog();
  if (id < 1 || id > MaxQuest) return "";
  std::string key = dialogname(id);
  for (int i = quest.QuestEdwFr(id); i <= quest.QuestEdwTo(id); ++i)
    key += "|" + std::string(usedpart(edw.EdwLabel(i)));
  for (int i = quest.QuestButtonFr(id); i <= quest.QuestButtonTo(id); ++i)
    key += "|" + std::string(usedpart(but.ButtonText(i)));
  for (int i = quest.QuestCrwFr(id); i <= quest.QuestCrwTo(id); ++i)
    key += "|" + std::string(usedpart(cross.CrwText(i)));
  return key;
}

void measure() {
  const std::string key = frontkey();
  if (key.empty() || !walk.measured.insert(key).second) return;
  const int id = frontdialog();
  // The dialog inside the program's window, to a pixel.
  const layouttest::Box d{quest.QuestXMin(id), quest.QuestXMax(id), quest.QuestYMin(id), quest.QuestYMax(id), "dialog"},
      w{worksp.XMinBasWin, worksp.XMaxBasWin, worksp.YMinBasWin, worksp.YMaxBasWin, "window"};
  if (!layouttest::inside(d, w, worksp.PixelWidth, worksp.PixelHeight))
    walk.faults.push_back(dialogname(id) + ": outside the window: " + layouttest::describe(d) + " in " +
                          layouttest::describe(w));
  for (const std::string& f : layouttest::layoutfaults(id)) walk.faults.push_back(dialogname(id) + ": " + f);
}

// The button, box or edit window of the front dialog labelled TEXT: presses it; false when
// there is none.
bool pressitem(const std::string& text) {
  const int id = frontdialog();
  if (id < 1) return false;
  for (int i = quest.QuestButtonFr(id); i <= quest.QuestButtonTo(id); ++i)
    if (usedpart(but.ButtonText(i)) == text && but.ButtonState(i) >= 1 && but.ButtonState(i) <= 3) {
      dialogtest::click(but.ButtonXMin(i), but.ButtonXMax(i), but.ButtonYMin(i), but.ButtonYMax(i));
      return true;
    }
  for (int i = quest.QuestCrwFr(id); i <= quest.QuestCrwTo(id); ++i)
    if (usedpart(cross.CrwText(i)) == text && cross.CrwState(i) >= 1 && cross.CrwState(i) <= 3) {
      dialogtest::click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
      return true;
    }
  return false;
}

// A question box (its buttons Yes and No): Esc changes nothing there, so the walk answers No.
bool yesno() {
  const int id = frontdialog();
  if (id < 1 || quest.QuestButtonTo(id) - quest.QuestButtonFr(id) != 1) return false;
  return usedpart(but.ButtonText(quest.QuestButtonFr(id))) == "Yes" &&
         usedpart(but.ButtonText(quest.QuestButtonTo(id))) == "No";
}

// A message box with its one button Ok, which Esc does not close.
bool onlyok() {
  const int id = frontdialog();
  return id >= 1 && quest.QuestButtonTo(id) == quest.QuestButtonFr(id) &&
         usedpart(but.ButtonText(quest.QuestButtonFr(id))) == "Ok";
}

// Leaves the dialog in front: No to a question, Ok to a message, else Esc.
void leave() {
  if (!(yesno() && pressitem("No")) && !(onlyok() && pressitem("Ok"))) dialogtest::key(KeyEsc);
}

// The next tab page not yet in front; false when every page was.
bool nextpage() {
  if (kart.KartId < 1 || kart.KartPages < 1) return false;
  walk.pages.insert(kart.KartPage);
  for (int k = 1; k <= kart.KartPages; ++k)
    if (walk.pages.insert(k).second) {
      dialogtest::click(kart.KartTabXMin(k), kart.KartTabXMax(k), kart.KartTabYMin(k), kart.KartTabYMax(k));
      return true;
    }
  return false;
}

// Called at every wait for an event: measures what is shown, then takes the next step, the
// next tab page, No to a question, Ok to a message or Esc. A walk that goes on too long is left to the dry script.
//   "=x"  types the hot letter x of a menu line that opens a dialog,
//   "-x"  types a hot letter that opens no dialog (another menu),
//   "esc" leaves the dialog in front (No to a question, Ok to a message),
//   "~label" presses the button or box of that label, which opens no dialog,
//   any other step is the label of a button or box to press, which opens a dialog.
void onwait() {
  if (++walk.calls > 400) {
    if (walk.calls == 401) walk.faults.push_back("still waiting after 400 events");
    return;
  }
  measure();
  if (walk.expect && (frontkey() == walk.before || frontkey().empty()))
    walk.faults.push_back("step \"" + walk.steps[walk.next - 1] + "\" showed no dialog");
  walk.expect = false;
  if (walk.next < walk.steps.size()) {
    const std::string& s = walk.steps[walk.next++];
    walk.before = frontkey();
    if (s == "esc") {
      leave();
    } else if (s.size() == 2 && (s[0] == '=' || s[0] == '-')) {
      dialogtest::type(s.c_str() + 1);
      walk.expect = s[0] == '=';
    } else if (pressitem(s[0] == '~' ? s.substr(1) : s)) {
      walk.expect = s[0] != '~';
    } else {
      walk.faults.push_back("no item \"" + s + "\" in " + dialogname(frontdialog()));
    }
  } else if (!nextpage()) {
    leave();
  }
  dllscriptcall(onwait);
}

// The steps that open each line of a menu in turn (by the hot letters LETTERS) and leave its
// dialog with Esc, after the steps FIRST that lead to the menu.
std::vector<std::string> eachline(std::vector<std::string> first, const char* letters) {
  for (const char* c = letters; *c; ++c) {
    first.push_back(std::string("=") + *c);
    first.push_back("esc");
  }
  return first;
}

struct Entry {
  const char* path;                // the menu path, as a command file names it
  std::vector<std::string> steps;  // the items pressed on the way to the dialogs
};

struct Font {
  float x, y;
};
// The sizes of the font dialog: the corners of its range (0.2 to 1 either way) and the start-up
// default.
const Font Fonts[] = {{0.2f, 0.2f}, {0.85f, 0.65f}, {1.f, 1.f}, {1.f, 0.2f}, {0.2f, 1.f}};

class MenuSweep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    installmodules();
    scratch.emplace("vorn_menusweep_");
    top = scratch->path();
    installtest::makeinstallation(top / "inst");
    fs::create_directories(top / "inst" / "tmp");
    fs::create_directories(top / "own");
    for (const char* f : {"own.ins", "own.hkl"})
      fs::copy_file(fs::path(VORN_SOURCE_DIR) / "examples/own" / f, top / "own" / f);
    std::ofstream(top / "own" / "run.cmd")
        << "File->Import structure from->SHELX\nDefine the input SHELX file = own.ins\n";
    ASSERT_EQ(testrun::runprogram(top / "own", top / "inst", {"@run.cmd", "own"}, top / "import.txt"), 0)
        << testrun::slurp(top / "import.txt");
    // "bare": the same model without reflections, as before an import.
    fs::create_directories(top / "bare");
    for (const char* ext : {".m40", ".m50"})
      fs::copy_file(top / "own" / ("own" + std::string(ext)), top / "bare" / ("own" + std::string(ext)));
    // "map": refined, with a Fourier map for the contours.
    fs::copy(top / "own", top / "map", fs::copy_options::recursive);
    std::ofstream(top / "map" / "run.cmd") << "Run->Refine\nRun->Fourier\n";
    testrun::runprogram(top / "map", top / "inst", {"@run.cmd", "own"}, top / "map.txt");
    // "coll": reflections of a data collection; "mod": a (3+1)-dimensional model without
    // reflections; "powder": a powder structure; "twin": a twinned crystal.
    fixture("coll",
            {"main/avg/avg.m40", "main/avg/avg.m50", "main/avg/avg.m91", "main/avg/avg.m94", "main/avg/avg.m95"});
    fixture("twin", {"refine/whole/p4twin/start.m40", "refine/whole/p4twin/s.m50", "refine/whole/p4twin/s.m91"});
    fixture("mod", {"dist/mod31/mod31.m40", "dist/mod31/mod31.m50"});
    fixture("powder", {"powder/lebail/nacl_pwd.m40", "powder/lebail/nacl_pwd.m41", "powder/lebail/nacl_ka1.m50",
                       "powder/lebail/nacl_ka1.m92"});
  }
  // The structure "own" in DIR made of the fixtures FILES (each renamed to own.ext).
  static void fixture(const char* dir, std::initializer_list<const char*> files) {
    fs::create_directories(top / dir);
    for (const char* f : files)
      fs::copy_file(fs::path(VORN_TEST_DATA) / f, top / dir / ("own" + fs::path(f).extension().string()));
  }
  static void TearDownTestSuite() { scratch.reset(); }
  static void installmodules() {
    installem50services();
    installem40services();
    installparameternames();
    installrefine();
    installsetcommandsrefine();
    installatomselection();
    installpowder();
    installdist();
    installfourier();
    installcontour();
    installrivavo();
    installmemexport();
    installdatred();
    installdiffractometer();
    installexchange();
  }
  void SetUp() override {
    old = fs::current_path();
    work = top / "work";
  }
  void TearDown() override {
    fegrquit();
    reset();
    fs::current_path(old);
  }
  void reset() {
    windowtest::resetwindowside();
    resetquest();
    resetevent();
    resetfeevent();
    resetmenutree();
    resetmenubar();
    dllscriptreset();
    consolesetinput("");
  }
  // The program started on a fresh copy of the structure with the font FONT.
  void begin(const Font& font, const char* structure) {
    fegrquit();
    reset();
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::copy(top / structure, work, fs::copy_options::recursive);
    fs::current_path(work);
    setenv("VORNDIR", (top / "inst").c_str(), 1);
    char ini[128];
    std::snprintf(ini, sizeof ini, "vorn2000.BasicFontXScale: %.2f\nvorn2000.BasicFontYScale: %.2f\n", font.x, font.y);
    windowtest::writetext((top / "inst" / "Vorn2000.ini").string(), ini);
    kitsetscreensize(1280, 1024);
    std::string program = "vorn2000", name = "own";
    std::vector<char*> argv{program.data(), name.data()};
    consolecapturestart();
    startup(2, argv.data());
    consolecapturestop();
    ASSERT_TRUE(baskeys.GraphicsOn);
  }
  // Runs the command of PATH with its steps; the dialogs it showed, or -1 when the menu offers
  // no such line now.
  int run(const Entry& e) {
    // The main menu shown once (the script is dry, so it returns at once), with the structure's
    // state and the greying of its lines.
    int kind = 0, line = 0, item = 0;
    dllscriptreset();
    codal(kind, line, item);
    setmenuflags();
    if (!batchcommand(e.path, kind, line, item)) return -1;
    if (!menutree.LineOn(line, kind) || (item > 0 && !menutree.SubOn(item, line, kind))) return -1;
    vornreset();
    walk = Walk{};
    walk.steps = e.steps;
    dllscriptcall(onwait);
    consolecapturestart();
    const bool after = dispatch(kind, line, item);
    consolecapturestop();
    dllscriptreset();
    testuzavreni();
    if (after && !baskeys.GraphicsOn) openworkspace();
    if (baskeys.GraphicsOn) femakegrwin(0.f, 0.f, 14.f, 0.f);
    for (const std::string& f : walk.faults) faults.push_back(std::string(e.path) + ": " + f);
    return static_cast<int>(walk.measured.size());
  }
  // Every entry at every font size: each shows at least one dialog, and none has a fault.
  void sweep(const std::vector<Entry>& entries, const char* structure = "own") {
    for (const Font& font : Fonts) {
      SCOPED_TRACE("font " + std::to_string(font.x) + " x " + std::to_string(font.y));
      begin(font, structure);
      for (const Entry& e : entries) {
        faults.clear();
        const int shown = run(e);
        EXPECT_GT(shown, 0) << e.path;
        EXPECT_EQ(faults, std::vector<std::string>{});
      }
    }
  }
  static std::optional<scratchtest::ScratchFolder> scratch;
  static fs::path top;
  fs::path old, work;
  std::vector<std::string> faults;
};
std::optional<scratchtest::ScratchFolder> MenuSweep::scratch;
fs::path MenuSweep::top;

TEST_F(MenuSweep, File) {
  sweep({{"File->Import structure from->SHELX", {"Yes", "%Browse", "esc"}},
         {"File->Import structure from->CIF", {"Yes"}},
         {"File->Export structure to->SHELX", {}},
         {"File->Export structure to->CIF", {}},
         {"File->Structure->Open", {}},
         {"File->Structure->Save as", {}},
         {"File->Structure->Copy in", {}},
         {"File->Reflection file->Make space group test", {"Yes"}},
         {"File->Reflection file->Exclude reflections from m95", {}},
         {"File->Reflection file->Create refinement file m91", {}},
         {"File->Structure->History", {}},
         {"File->Exit", {}}});
}

TEST_F(MenuSweep, EditAndRun) {
  sweep({{"Edit/View->Editing of file", {}},
         {"Run->EditM50", {}},
         {"Run->EditM40", eachline({"-k", "=s", "esc", "-k", "=a", "esc", "-5", "=x", "esc"},
                                   "temradpnc")},
         // A run's Esc asks whether to cancel it.
         {"Run->Refine", {"esc", "Yes"}},
         {"Run->Fourier", {}},
         {"Run->Dist", {"esc", "Yes"}},
         {"Run->Contour", {"~%Quit"}},
         {"Tools->Reciprocal space viewer", {}}});
}

// Before the reflections are imported.
TEST_F(MenuSweep, ImportAndDatRed) {
  sweep({{"File->Reflection file->Import file(s) from various sources", {"~%Single crystal data", "Ok"}},
         {"Run->DatRed", {}}},
        "bare");
}

TEST_F(MenuSweep, DatRed) {
  sweep({{"Run->DatRed", eachline({"-c", "=m", "esc", "-e"}, "ahge")}}, "coll");
}

TEST_F(MenuSweep, Modulated) {
  sweep({{"Run->EditM50", {}},
         {"Run->EditM40", {"=w", "~Select %all", "Ok", "esc"}},
         {"Run->SetCommands", eachline({"-r"}, "m")},
         {"Run->SetCommands", eachline({"-d"}, "m")},
         {"Run->SetCommands", eachline({"-f"}, "s")},
         {"Parameters->Atoms", {}},
         {"Tools->Transformations->Change modulation vector", {}},
         {"Tools->Transformations->Go to basic-3d structure", {}},
         {"File->Export structure to->HRTEM", {}},
         {"File->Reflection file->Import file(s) from various sources", {"~%Single crystal data", "Ok"}}},
        "mod");
}

TEST_F(MenuSweep, Powder) {
  sweep({{"Run->EditM50", {}},
         {"Parameters->Powder", {}},
         {"Parameters->Options", {}},
         {"Run->SetCommands", eachline({"-r"}, "b")},
         {"Tools->Powder->Profile viewer", {"%Options", "esc", "~%Quit"}},
         {"Tools->Powder->Save background", {}}},
        "powder");
}

TEST_F(MenuSweep, Twins) {
  sweep({{"Parameters->Twin fractions", {}}, {"Run->EditM50", {}}}, "twin");
}

TEST_F(MenuSweep, Contour) {
  sweep({{"Tools->Recover files", {}},
         {"Run->Contour", {"Optio%ns", "esc", "~New %map", "-8", "~%Contours", "%Go to", "esc", "~%Quit"}}}, "map");
}

TEST_F(MenuSweep, SetCommands) {
  sweep({{"Run->SetCommands", eachline({"-r"}, "bnlswrqfdciatk")},
         {"Run->SetCommands", eachline({"-f"}, "btsp")},
         {"Run->SetCommands", eachline({"-d"}, "bsetpv")}});
}

TEST_F(MenuSweep, ParametersAndTools) {
  sweep({{"Parameters->Options", {}},
         {"Parameters->Scale", {}},
         {"Parameters->Extinction", {}},
         {"Parameters->f',f\"", {}},
         {"Parameters->Atoms", {}},
         {"Tools->Transformations->Cell transformation", {"=m", "esc", "-e"}},
         {"Tools->Transformations->Origin shift transform", {}},
         {"Tools->Transformations->Go to subgroup structure", {}},
         {"Tools->Special tools->Tables for publication", {}},
         {"Tools->Special tools->Make simulated structure", {}},
         {"Tools->Phases->New phase", {}},
         {"Tools->Tolmem/Orvanta files", {}},
         {"Tools->Preferences", {"Set %font"}},
         {"Tools->Settings", {}},
         {"Tools->About Vorn2000", {}}});
}

}  // namespace
