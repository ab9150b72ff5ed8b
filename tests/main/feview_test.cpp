/*
 * Checks that feview shows a listing in the built-in viewer or hands it to the external editor,
 * depending on grc.UseViewer. The fixture names a small shell script as the editor, so what the
 * editor was given can be read back from args.txt. Input for the viewer is scripted before feview
 * is called.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "main/feview.h"
#include "platform/dll/dllmessages.h"
#include "platform/strings/fieldtext.h"
#include "platform/window/setconstants.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;
using windowtest::readtext;
using windowtest::writetext;

namespace {

// Global because the scripted lambda captures nothing; SetUp clears it for each test.
std::string shown;

class ViewListing : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The editor writes its arguments into args.txt; it is in the settings, which the main
    // window reads again when the viewer closes.
    writetext(dir_ + "/ed.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + dir_ + "/args.txt\"\n");
    // The script needs its execute bit to be started as a command.
    chmod((dir_ + "/ed.sh").c_str(), 0755);
    writetext(ini(),
              "vorn2000.WindowWidth: 400\nvorn2000.WindowHeight: 300\nvorn2000.BasicFontWidth: 2.1\n"
              "vorn2000.BasicFontHeight: 4.2\nvorn2000.ViewerFontWidth: 1.5\nvorn2000.ViewerFontHeight: 2.9\n"
              "vorn2000.EditorCommand: " + dir_ + "/ed.sh\n");
    worksp.InstallDir = tofield(install_, 256);
    inic();
    setconstants();
    resetquestloop();
    shown.clear();
  }
  void TearDown() override {
    resetquestloop();
    ToolkitTest::TearDown();
  }
};

TEST_F(ViewListing, TheViewerOrTheEditorBySetting) {
  writetext("quartz.ref", "Distances\n");
  // Runs before the Esc, while the viewer is still open; "main window" would show that it never
  // opened.
  dllscriptcall([] { shown = worksp.ViewerMode ? std::string(usedpart(sbw.SbwFile(1))) : "main window"; });
  dllscriptkey(KeyEsc);
  feview("quartz.ref");
  EXPECT_EQ(shown, "quartz.ref");
  EXPECT_FALSE(worksp.ViewerMode);
  EXPECT_EQ(winfowindow(1), 400);
  // The script writes at least its argument count, so empty text means it did not run.
  EXPECT_EQ(readtext(dir_ + "/args.txt"), "");
  ASSERT_EQ(usedpart(worksp.EditorCommand), dir_ + "/ed.sh");
  // Switched off: the editor gets the name as one word.
  grc.UseViewer = false;
  feview("my dir/quartz.dis");
  // The count comes first: a name split at its blank would give 2 and two lines.
  EXPECT_EQ(readtext(dir_ + "/args.txt"), "1\nmy dir/quartz.dis\n");
}

}  // namespace
