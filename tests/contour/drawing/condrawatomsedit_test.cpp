// Drawatom commands: their text form, the callbacks of the command-list editor and the Atoms
// edit dialog over its staging file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contour/drawing/condrawatomsedit.h"
#include "contour/sections/nacticontour.h"
#include "files/commands/repeatcommands.h"
#include "platform/strings/fixedstrings.h"
#include "toolkit/dialogs/fequestedw.h"
#include "contour/viewer_scratch.h"

using namespace vorn;
using namespace viewertest;

namespace {

// Loads a structure whose atom names the commands are matched against, and clears the global form
// so that no field survives from an earlier test.
class Drawatoms : public Viewer {
 protected:
  void SetUp() override {
    Viewer::SetUp();
    structure("contour/pm1", "pm1");
    defaultbasiccontour();
    drawatomquest = Drawatomquest{};
  }
};

// Reading and writing back normalises a command: a missing limit becomes 2, 3.0 shortens to 3, fe1
// takes the spelling Fe1, and the colour Violet falls back to Default. A leading exclamation mark
// is kept.
TEST_F(Drawatoms, TextFormReadAndWrittenBack) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"!drawatom O1 Red", "!drawatom O1 Red 2"},
      {"drawatom O1 Red", "drawatom O1 Red 2"},
      {"drawatom O2 Red 2.35", "drawatom O2 Red 2.35"},
      {"drawatom O2 Red 3.0", "drawatom O2 Red 3"},
      {"drawatom fe1 default 2.5", "drawatom Fe1 Default 2.5"},
      {"drawatom FE1 DEFAULT", "drawatom Fe1 Default 2"},
      {"drawatom O1 Violet 1", "drawatom O1 Default 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // The slot number goes in by reference and is checked afterwards, because callers store the
    // returned value as the new command count.
    int n = 1;
    conreaddrawatstring(c.in, n, 80);
    ASSERT_EQ(n, 1);
    std::string s;
    conmakedrawatstring(1, s);
    EXPECT_EQ(s, c.out);
  }
  // The atom word is stored in its written form too.
  drawatc.DrawAtomText(1) = tofield("fe1", 80);
  std::string s;
  // Called for its side effect on DrawAtomText; the string itself is not examined.
  conmakedrawatstring(1, s);
  EXPECT_EQ(usedpart(drawatc.DrawAtomText(1)), "Fe1");
}

TEST_F(Drawatoms, ReadCallbackFillsTheFormOrRefuses) {
  struct Case {
    const char* line;
    int ich;
    const char* message;
    const char* atom;
    int colour;
    float limit;
  } cases[] = {
      {"drawatom fe1 Red 2.35", 0, "", "Fe1", 5, 2.35f},
      {"!drawatom O1 default 3", 0, "", "O1", 0, 3.f},
      {"drawatom O1 Red abc", 1, "incorrect real \"abc\"", "", 0, 2.f},
      {"drawatom O* Red 2", 1, "incorrect command \"", "", 0, 2.f},
      {"drawatom O? Red 2", 1, "incorrect command \"", "", 0, 2.f},
      {"drawatom Xx9 Red 2", 1, "incorrect command \"", "", 0, 2.f},
      {"drawbond O1 Red 2", 1, "incorrect command \"drawbond\"", "", 0, 2.f},
      {"drawatom O1 Red", 1, "the command is too short", "O1", 5, 2.f},
      {"drawatom", 1, "the command is too short", "", 0, 2.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    drawatomquest = Drawatomquest{};
    // Drops earlier output so that the next call returns just the messages of this line.
    console();
    int ich = -1;
    condrawatomreadcommand(tofield(c.line, 256), ich);
    const std::string shown = console();
    EXPECT_EQ(ich, c.ich);
    if (c.ich == 0) {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(drawatomquest.Colour, c.colour);
      EXPECT_FLOAT_EQ(drawatomquest.Limit, c.limit);
    } else {
      EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
      EXPECT_NE(shown.find("Edit or delete the relevant command"), std::string::npos) << shown;
    }
    // Also checked for refused lines, since fields are filled as the words are read: "drawatom O1
    // Red" fails for want of a limit but has already stored O1. An empty expectation skips the
    // comparison.
    if (*c.atom != 0) { EXPECT_EQ(usedpart(drawatomquest.AtomText), c.atom); }
  }
  // Blank lines and remarks are accepted without a message, not refused as unknown commands.
  for (const char* ignored : {"", "# a comment", "* a remark"}) {
    int ich = -1;
    condrawatomreadcommand(tofield(ignored, 256), ich);
    EXPECT_EQ(ich, 0);
  }
  EXPECT_EQ(console(), "");
}

// The editor on a list of two commands, with scripted events.
class DrawatomEditor : public Drawatoms {
 protected:
  void SetUp() override {
    Drawatoms::SetUp();
    drawatc.NDrawAtom = 0;
    for (const char* c : {"drawatom O1 Red 2.35", "!drawatom Fe1 Default"}) {
      // The reader is given the first free slot, and the count is then taken from n.
      int n = drawatc.NDrawAtom + 1;
      conreaddrawatstring(c, n, 80);
      drawatc.NDrawAtom = n;
    }
    console();
  }
  // Rebuilds the commands from the stored data, so comparisons see the normalised text: the second
  // command was entered without a limit and reads back with 2.
  std::vector<std::string> list() {
    std::vector<std::string> out;
    for (int i = 1; i <= drawatc.NDrawAtom; ++i) {
      std::string s;
      conmakedrawatstring(i, s);
      out.push_back(s);
    }
    return out;
  }
};

// What the form's fields held while the dialog was open.
std::vector<std::string> fields;
// Runs as a scripted step because the fields have to be read while the dialog exists; the copies
// are compared after it has closed.
void seefields() {
  fields = {std::string(usedpart(edwstringquest(drawatomquest.AtomEdw))),
            std::string(usedpart(edwstringquest(drawatomquest.ColourEdw))),
            std::string(usedpart(edwstringquest(drawatomquest.LimitEdw)))};
}

TEST_F(DrawatomEditor, OkKeepsTheListAndAddsATypedCommand) {
  // Events are queued before condrawatomsedit runs and are consumed in this order, so this first
  // step sees the form as it opened, before any typing.
  dllscriptcall(seefields);
  key('A', DllAlt);
  type("o2");
  key('L', DllAlt);
  key(KeyEnd);
  // Five backspaces are more than enough to clear the initial "2"; otherwise the typed limit would
  // be appended to it.
  for (int i = 0; i < 5; ++i) key(KeyBackspace);
  type("3.0");
  key(KeyUp, DllCtrl);  // Add
  key(KeyEnter);
  condrawatomsedit();
  EXPECT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(fields, (std::vector<std::string>{"", "Default", "2"}));
  // The typed o2 and 3.0 come back normalised, and the untouched colour field supplies Default.
  EXPECT_EQ(list(), (std::vector<std::string>{"drawatom O1 Red 2.35", "!drawatom Fe1 Default 2",
                                              "drawatom O2 Default 3"}));
  EXPECT_FALSE(fs::exists(dir_ / "v_drawatom.tmp"));
}

TEST_F(DrawatomEditor, EmptyAtomBuildsNothingAndEscKeepsTheList) {
  key(KeyUp, DllCtrl);  // Add with an empty atom field: nothing, silently
  key(KeyEsc);
  condrawatomsedit();
  // Leaving by Esc is reported through the global error flag, which the test then clears itself.
  EXPECT_NE(units.ErrFlag, 0);
  units.ErrFlag = 0;
  EXPECT_EQ(console().find("Error"), std::string::npos);
  // The limit 2 on the second command comes from its first reading in SetUp, not from an edit.
  EXPECT_EQ(list(), (std::vector<std::string>{"drawatom O1 Red 2.35", "!drawatom Fe1 Default 2"}));
  EXPECT_FALSE(fs::exists(dir_ / "v_drawatom.tmp"));
}

TEST_F(DrawatomEditor, WriteCallbackRefusesWildcards) {
  key('A', DllAlt);
  type("O*");
  key(KeyUp, DllCtrl);
  // The error box takes this key first; the Esc after it then reaches the dialog.
  key(KeyEnter);  // the error box
  key(KeyEsc);
  condrawatomsedit();
  units.ErrFlag = 0;
  const std::string shown = console();
  EXPECT_NE(shown.find("Error"), std::string::npos) << shown;
  // The refused command was not added, so the two from SetUp remain.
  EXPECT_EQ(drawatc.NDrawAtom, 2);
}

}  // namespace
