// The Preferences dialog on a 1280 x 1024 screen with a 816 x 612 window, driven by scripted
// events; the settings file is read back after each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/messages/console.h"
#include "platform/blocks/control.h"
#include "platform/blocks/cross.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/kit/kit.h"
#include "platform/window/setconstants.h"
#include "platform/session/vornini.h"
#include "platform/blocks/w95.h"
#include "platform/blocks/worksp.h"
#include "toolkit/settings/fepreferences.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/quest.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;
using windowtest::readtext;
using windowtest::writetext;
using dialogtest::click;
using dialogtest::findbox;
using dialogtest::findbutton;
using dialogtest::findedw;
using dialogtest::pressbutton;

namespace {

// Gives -1 when findbutton() finds no such label, so an absent button can't pass for the states 1
// and 3 that the tests expect.
int buttonstate(const std::string& label) {
  const int i = findbutton(label);
  return i > 0 ? but.ButtonState(i) : -1;
}

// The position is looked up when this runs, so it must be called from a callback while the dialog
// is open. An unknown label queues no click, and the test then fails at a later expectation.
void pressbox(const std::string& label) {
  const int i = findbox(label);
  if (i > 0) click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
}

// Clicks into the window and replaces its text.
void retype(const std::string& label, const std::string& text) {
  // The click comes first because the keys that follow go to the window with the focus.
  const int i = findedw(label);
  if (i <= 0) return;
  click(edw.EdwXMin(i), edw.EdwXMax(i), edw.EdwYMin(i), edw.EdwYMax(i));
  dllscriptkey(KeyEnd);
  // End puts the cursor after the last character, so 40 backspaces clear any text of up to 40
  // characters.
  for (int k = 0; k < 40; ++k) dllscriptkey(KeyBackspace);
  for (char c : text) dllscriptchar(c);
}

// An absent window and a blank one both give an empty string.
std::string edwtext(const std::string& label) {
  const int i = findedw(label);
  return i > 0 ? std::string(usedpart(edw.EdwText(i))) : std::string();
}

// Line ends are dropped. A last line without one still counts, and a final line end adds no empty
// line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The value of KEY in the settings text; "<none>" when the key has no line.
std::string value(const std::string& text, const std::string& key) {
  // The colon is part of the match, so a key that merely begins with KEY isn't taken. With
  // WindowX, the line "vorn2000.WindowX: 100" gives "100". The first matching line wins.
  const std::string head = "vorn2000." + key + ": ";
  for (const std::string& l : lines(text)) {
    if (l.rfind(head, 0) == 0) return l.substr(head.size());
    if (l == "vorn2000." + key + ":") return "";
  }
  return "<none>";
}

// What the callbacks saw half-way through the dialog.
struct Seen {
  std::vector<std::string> heights;
  std::vector<int> windowheights;
  std::vector<int> backstates;
  std::vector<int> browsestates;
  // Callbacks add 1 only if they run while a question is up, so 0 means none was asked.
  int questions = 0;
  int dialogsbehind = 0;  // dialogs open under the save question
  // Mostly a text read from the dialog. The Browse test also uses it to hand a directory to its
  // callbacks.
  std::string field;
  std::vector<float> margins;  // bottom and top of the graph window inside the basic window
};
// The callbacks capture nothing, so whatever they note for the test body has to go through this
// object. It must be cleared before each run, since the vectors are appended to.
Seen seen;

class Preferences : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    seen = Seen{};
    // The expected sizes below follow from this screen: 80 % of 1024 is 819 pixels and 75 % is
    // 768.
    kitsetscreensize(1280, 1024);
  }
  void TearDown() override {
    consolecapturestop();
    resetquestloop();
    resetcontrol();
    // Checked before the base class tears down, so a dialog left open by any of these tests is
    // reported.
    EXPECT_EQ(quest.QuestLast, 0);
    ToolkitTest::TearDown();
  }
  // Starts the graphics with these extra settings; WRITER rewrites the file as the program
  // writes it before the dialog opens.
  void begin(const std::string& extra = "", bool writer = false) {
    // TmpDir points into the scratch installation, which is where notmpfiles() looks. EXTRA goes
    // last and must consist of whole lines, each with its own line end.
    writetext(ini(), "# my settings\nvorn2000.WindowWidth: 816\nvorn2000.WindowHeight: 612\n"
                     "vorn2000.WindowX: 100\nvorn2000.WindowY: 80\nvorn2000.EditorCommand: nano\n"
                     "vorn2000.TmpDir: " + install_ + "tmp/\n"
                     "vorn2000.BasicFontWidth: 2.1\nvorn2000.BasicFontHeight: 4.2\n"
                     "vorn2000.BasicFontHeightCorr: 0.3\n" + extra);
    // The directory must be set and the file written before inic(), and the graph window is made
    // only after the settings and constants are in place.
    worksp.InstallDir = tofield(install_, 256);
    inic();
    setconstants();
    femakegrwin(0.f, 0.f, 14.f, 0.f);
    resetquestloop();
    resetcontrol();
    consolecapturestart();
    if (writer) fevornini(1, ini());
    // Read last, after the optional rewrite, so that a comparison with before_ shows only what the
    // dialog itself did to the file.
    before_ = readtext(ini());
  }
  // No snapshot or previous file is left behind.
  void notmpfiles() {
    // The iterator throws if the tmp directory does not exist, so it has to be there before this
    // is called.
    for (const auto& e : std::filesystem::directory_iterator(install_ + "tmp"))
      ADD_FAILURE() << "left over: " << e.path();
  }
  std::string before_;
};

// Each callback queues its clicks and then the next callback. The inner one therefore runs after
// those clicks have been handled and can read their effect.
TEST_F(Preferences, SizeChoicesGiveTheirHeights) {
  begin();
  dllscriptcall([] {
    pressbox("%Minimal window");
    pressbox("%Exactly");
    dllscriptcall([] {
      seen.heights.push_back(edwtext("%Height"));
      pressbox("%Normal window");
      pressbox("%Exactly");
      dllscriptcall([] {
        seen.heights.push_back(edwtext("%Height"));
        pressbox("in %%");
        dllscriptcall([] {
          seen.heights.push_back(edwtext("%Height"));
          // 75 is typed while the unit is percent. Switching to pixels must convert it: 0.75 x
          // 1024 = 768.
          retype("%Height", "75");
          pressbox("in %pixels");
          dllscriptcall([] {
            seen.heights.push_back(edwtext("%Height"));
            dllscriptkey(KeyEsc);
          });
        });
      });
    });
  });
  fepreferences();
  ASSERT_EQ(seen.heights.size(), 4u);
  EXPECT_EQ(seen.heights[0], "510");
  EXPECT_EQ(seen.heights[1], "819");
  EXPECT_EQ(std::stof(seen.heights[2]), 80.f);
  EXPECT_EQ(seen.heights[3], "768");
  // Esc: the file and the settings as they were.
  EXPECT_EQ(readtext(ini()), before_);
  EXPECT_EQ(w95.WindowSizeType, 1);
  EXPECT_EQ(w95.WindowHeight, 612);
  EXPECT_TRUE(baskeys.GraphicsOn);
  notmpfiles();
}

TEST_F(Preferences, AppliedSizesAreStoredAndTheWindowClosed) {
  struct Case {
    const char* box;
    const char *height, *width, *x, *y, *type;
  };
  // Width is 4/3 of height in each row: 819 gives 1092, 510 gives 680 and 1023 gives 1364. Only
  // the full screen moves the window's corner from 100, 80.
  const Case cases[] = {
      {"%Normal window", "819", "1092", "100", "80", "Normal"},
      {"%Minimal window", "510", "680", "100", "80", "Minimal"},
      // The height is cut to a multiple of 3.
      {"F%ull screen", "1023", "1364", "-1", "0", "Fullscreen"},
  };
  // Static, so that the callbacks can reach the current case without capturing it.
  static const Case* current = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    current = &c;
    // Starting from Exactly makes each of the three boxes a real change of type.
    begin("vorn2000.WindowSizeType: Exactly\n");
    dllscriptcall([] {
      pressbox(current->box);
      dllscriptkey(KeyEnter);
      dllscriptcall([] {
        seen.questions += quest.QuestLast > 0;
        dllscriptkey(KeyEnter);  // Yes
      });
    });
    fepreferences();
    EXPECT_EQ(seen.questions, 1);
    const std::string got = readtext(ini());
    EXPECT_EQ(value(got, "WindowHeight"), c.height);
    EXPECT_EQ(value(got, "WindowWidth"), c.width);
    EXPECT_EQ(value(got, "WindowX"), c.x);
    EXPECT_EQ(value(got, "WindowY"), c.y);
    EXPECT_EQ(value(got, "WindowSizeType"), c.type);
    // Both fonts are measured again when their windows open.
    EXPECT_EQ(value(got, "BasicFontWidth"), "0");
    EXPECT_EQ(value(got, "ViewerFontWidth"), "0");
    EXPECT_EQ(w95.WindowHeight, std::stoi(c.height));
    // The new size takes effect when the main loop opens the window again.
    EXPECT_FALSE(baskeys.GraphicsOn);
    notmpfiles();
    // SetUp and TearDown run once for the whole test, so the loop itself must undo a case before
    // begin() starts the next: stop the capture, close the graphics, reset the blocks and set the
    // screen size again.
    consolecapturestop();
    fegrquit();
    windowtest::resetwindowside();
    eventtest::reseteventside();
    resetquest();
    seen = Seen{};
    kitsetscreensize(1280, 1024);
  }
}

// The file from begin() still has its hand-written comment line and order here, so a file merely
// written anew with the same values would not pass.
TEST_F(Preferences, NoToTheSaveQuestionRestoresTheFileByteForByte) {
  begin("vorn2000.PSPrinter: lp0\n");
  const std::string dir = std::filesystem::current_path().string();
  dllscriptcall([] {
    retype("E%ditor name", "vi");
    dllscriptkey(KeyEnter);
    dllscriptcall([] {
      seen.questions += quest.QuestLast > 0;
      // QuestLast counts the question too, hence the 1 taken off.
      seen.dialogsbehind = quest.QuestLast - 1;
      dllscriptkey(KeyTab);  // to No
      dllscriptkey(KeyEnter);
    });
  });
  fepreferences();
  EXPECT_EQ(seen.questions, 1);
  // The Preferences stay whole behind the question.
  EXPECT_EQ(seen.dialogsbehind, 1);
  EXPECT_EQ(readtext(ini()), before_);
  EXPECT_EQ(usedpart(worksp.EditorCommand), "nano");
  EXPECT_TRUE(baskeys.GraphicsOn);
  EXPECT_EQ(std::filesystem::current_path().string(), dir);
  notmpfiles();
}

TEST_F(Preferences, YesKeepsAnEditorChangeWithoutClosingTheWindow) {
  begin();
  dllscriptcall([] {
    retype("E%ditor name", "vi");
    retype("She%ll command", "bash");
    dllscriptkey(KeyEnter);
    dllscriptcall([] {
      seen.questions += quest.QuestLast > 0;
      // Yes is preselected, so Enter alone accepts; the test for No needs a Tab first.
      dllscriptkey(KeyEnter);
    });
  });
  fepreferences();
  EXPECT_EQ(seen.questions, 1);
  const std::string got = readtext(ini());
  EXPECT_EQ(value(got, "EditorCommand"), "vi");
  EXPECT_EQ(value(got, "DosShellCommand"), "bash");
  // Only the programs changed: the font cell stays known and the window open.
  EXPECT_EQ(value(got, "BasicFontWidth"), "2.1");
  EXPECT_EQ(usedpart(worksp.EditorCommand), "vi");
  EXPECT_TRUE(baskeys.GraphicsOn);
}

TEST_F(Preferences, OkWithNothingChangedAsksNothing) {
  // The file is first put into the program's own form, so writing unchanged settings again gives
  // the same bytes.
  begin("vorn2000.SIR97Command: /opt/sir/sir97.exe\n", true);
  dllscriptcall([] {
    // The SIR97 box off and on again brings the same path back.
    pressbox("Use %SIR97 for solution");
    pressbox("Use %SIR97 for solution");
    dllscriptcall([] {
      seen.field = edwtext("SIR9%7 command");
      dllscriptkey(KeyEnter);
      // Taken only by a question.
      dllscriptcall([] {
        ++seen.questions;
        dllscriptkey(KeyEnter);
      });
    });
  });
  fepreferences();
  EXPECT_EQ(seen.field, "/opt/sir/sir97.exe");
  EXPECT_EQ(seen.questions, 0);
  EXPECT_EQ(readtext(ini()), before_);
  // The command is kept split after its last slash: "/opt/sir/" and "sir97.exe".
  EXPECT_EQ(usedpart(worksp.Sir97Name), "sir97.exe");
  EXPECT_EQ(usedpart(worksp.Sir97Dir), "/opt/sir/");
  EXPECT_TRUE(baskeys.GraphicsOn);
  notmpfiles();
}

TEST_F(Preferences, ProgramBoxesOffBlankTheirCommands) {
  begin("vorn2000.SIR97Command: /opt/sir/sir97.exe\nvorn2000.GraphicCommand: viewer -x\n", true);
  dllscriptcall([] {
    pressbox("Use %SIR97 for solution");
    pressbox("Use g%raphic viewer");
    pressbox("Use X-Sh%ape");
    dllscriptcall([] {
      // The X-Shape field opened with the focus; the others closed.
      seen.field = std::to_string(quest.QuestEdwFocus == findedw("X%-Shape command")) +
                   std::to_string(edw.EdwState(findedw("SIR9%7 command")));
      // Typed without a click, so the text arrives only if the field really took the focus.
      for (char c : std::string("xshape")) dllscriptchar(c);
      dllscriptkey(KeyEnter);
      dllscriptcall([] { dllscriptkey(KeyEnter); });
    });
  });
  fepreferences();
  EXPECT_EQ(seen.field, "14");
  const std::string got = readtext(ini());
  EXPECT_EQ(value(got, "SIR97Command"), "");
  EXPECT_EQ(value(got, "SIR2002Command"), "");
  EXPECT_EQ(value(got, "GraphicCommand"), "");
  EXPECT_EQ(value(got, "XShapeCommand"), "xshape");
  EXPECT_EQ(usedpart(worksp.Sir97Name), "");
  EXPECT_EQ(usedpart(worksp.Sir97Dir), "");
}

TEST_F(Preferences, BrowseIsUsableOnlyOnProgramFields) {
  begin();
  const std::string dir = std::filesystem::current_path().string();
  std::filesystem::create_directories(dir_ + "/bin");
  // A real file, so that the file manager is given a name that exists.
  writetext(dir_ + "/bin/ed.sh", "#\n");
  dllscriptcall([] {
    retype("%Tmp directory", "/tmp/");
    dllscriptcall([] {
      // The focus is in the directory field here, which gives state 3; after the move to the
      // editor field the button has state 1.
      seen.browsestates.push_back(buttonstate("Bro%wse"));
      retype("E%ditor name", "");
      dllscriptcall([] {
        seen.browsestates.push_back(buttonstate("Bro%wse"));
        pressbutton("Bro%wse");
        dllscriptkey(KeyEsc);  // the file manager
        dllscriptcall([] {
          // seen.field still holds the directory set before the dialog started. The last callback
          // overwrites it with the name that came back.
          retype("E%ditor name", seen.field + "/ed.sh");
          pressbutton("Bro%wse");
          dllscriptkey(KeyEnter);  // takes the name it was given
          dllscriptcall([] {
            seen.field = edwtext("E%ditor name");
            dllscriptkey(KeyEsc);
          });
        });
      });
    });
  });
  seen.field = dir_ + "/bin";
  fepreferences();
  EXPECT_EQ(seen.browsestates, (std::vector<int>{3, 1}));
  EXPECT_EQ(seen.field, dir_ + "/bin/ed.sh");
  // The dialog leaves the directory where it found it.
  EXPECT_EQ(std::filesystem::current_path().string(), dir);
  EXPECT_EQ(readtext(ini()), before_);
}

TEST_F(Preferences, CheckSettingReopensTheWindowAndReturnGoesBack) {
  begin();
  dllscriptcall([] {
    pressbox("%Normal window");
    pressbutton("Che%ck setting");
    dllscriptcall([] {
      // The window opened again as the main loop makes it: the margin at the bottom.
      seen.margins = {worksp.YMinGrWin - worksp.YMinBasWin, worksp.YMaxBasWin - worksp.YMaxGrWin};
      seen.windowheights.push_back(winfowindow(2));
      seen.backstates.push_back(buttonstate("Return to pre%vious"));
      pressbutton("Return to pre%vious");
      dllscriptcall([] {
        seen.windowheights.push_back(winfowindow(2));
        seen.backstates.push_back(buttonstate("Return to pre%vious"));
        dllscriptkey(KeyEsc);
      });
    });
  });
  fepreferences();
  EXPECT_EQ(seen.windowheights, (std::vector<int>{819, 612}));
  ASSERT_EQ(seen.margins.size(), 2u);
  // 14 is the bottom margin begin() passes to femakegrwin(). One pixel of difference is allowed
  // for rounding.
  EXPECT_NEAR(seen.margins[0], 14.f, worksp.PixelHeight);
  EXPECT_NEAR(seen.margins[1], 0.f, worksp.PixelHeight);
  // State 1 while there is a setting to go back to, 3 once it has been restored.
  EXPECT_EQ(seen.backstates, (std::vector<int>{1, 3}));
  const std::string got = readtext(ini());
  EXPECT_EQ(value(got, "WindowHeight"), "612");
  EXPECT_EQ(value(got, "WindowWidth"), "816");
  EXPECT_TRUE(baskeys.GraphicsOn);
  EXPECT_EQ(w95.WindowHeight, 612);
  notmpfiles();
}

}  // namespace
