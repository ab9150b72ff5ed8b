// The restraint dialog: its read routine on listed lines, the form it shows after a load and
// the line it composes from the form.
#include "refine/editor/refrestrain.h"

#include <string>

#include "listdialog_scratch.h"
#include "platform/blocks/cross.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/symm.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace vorn;
using namespace listtest;

namespace {

// The keyword is set first, since it decides which lines are accepted, how many atoms make a group
// and which defaults apply. Lines then go through the read routine into restrainquest, or through
// a list file into the open dialog, where a step calls compose to turn the form back into a line.
// Steps capture nothing, so results pass through static or file-level variables. Compose has to be
// called while the dialog is open.
class Restrain : public ListDialogTest {};

std::string composed;
int composedich = -1;
void compose() {
  // The start text makes a refusal visible: a string that still reads so was never written to.
  composed = "unchanged";
  refrestrainwritecommand(composed, composedich);
}

TEST_F(Restrain, ReadRoutineTakesOrRefusesLines) {
  symm.NSymm = 2;  // operator 2 for the symmetry parts
  // The indices are 1, 5 and 9, the diagonal of the matrix, so operator 2 is an inversion. Part s2
  // is then valid and s7 is not.
  for (int i = 1; i <= 3; ++i) symm.SymmRot((i - 1) * 3 + i, 2, 1, 1) = -1.f;
  cm4.AtPhase(scratch_.atom("H3")) = 2;
  // H2 differs from C1 in the composite part only and H3 in the phase only, so each refusal below
  // has a single cause.
  cm4.AtPart(scratch_.atom("H2")) = 2;
  struct Case {
    // The keyword of the dialog, which may differ from the one in the line. The anglefix line
    // offered to distfix is refused for that reason.
    const char* keyword;
    const char* line;
    const char* error;  // "" accepted
    bool usevalue;
    float value, su;
    const char* atoms;
  };
  // A * for either number switches to the refined value and leaves the default in its place: 1.5
  // for the distance, 0.01 for the s.u. of the angle. Atoms are put in upper case and each full
  // group ends in a semicolon. The lone C3 is no full pair and gets none.
  const Case cases[] = {
      {"distfix", "distfix * 0.002 C1 C2", "", false, 1.5f, 0.002f, "C1 C2;"},
      {"anglefix", "anglefix 120 * C1 C2 C3", "", false, 120.f, 0.01f, "C1 C2 C3;"},
      {"distfix", "!distfix 1.54 0.001 c1 c2;", "", true, 1.54f, 0.001f, "C1 C2;"},
      {"distfix", "distfix 1.5 0.001 C1 C2 ; C3 C4", "", true, 1.5f, 0.001f, "C1 C2; C3 C4;"},
      {"distfix", "distfix 1.5 0.001 C1 C2; C3 C4", "", true, 1.5f, 0.001f, "C1 C2; C3 C4;"},
      {"distfix", "distfix 2 0.01 C1 C2#s2; C3", "", true, 2.f, 0.01f, "C1 C2#s2; C3"},
      {"torsfix", "TORSFIX 60 0.1 C1 C2 C3 C4", "", true, 60.f, 0.1f, "C1 C2 C3 C4;"},
      {"distfix", "distfix 1.5 0.001 C1 C2 C3 C4", "semicolon is missing", true, 0, 0, ""},
      {"distfix", "distfix 1.5", "the command is too short", true, 0, 0, ""},
      {"distfix", "distfix 1.5 0.00x C1 C2", "incorrect real \"0.00x\"", true, 0, 0, ""},
      {"distfix", "anglefix 109 0.1 C1 C2 C3", "incorrect command \"anglefix\"", true, 0, 0, ""},
      {"distfix", "distfix 1.5 0.001 C1 Cx", "Atom \"Cx\" doesn't exist", true, 0, 0, ""},
      {"distfix", "distfix 1.5 0.001 C1 C2#s7", "The symmetry part isn't correct : C2#s7", true, 0, 0, ""},
      {"distfix", "distfix 1.5 0.001 C1 H2", "\"C1\" \"H2\"  are not from the same composite part", true, 0, 0,
       ""},
      {"distfix", "distfix 1.5 0.001 C1 H3", "\"C1\" \"H3\"  are not from the same phase", true, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    refrestrainsetkeyword(c.keyword);
    if (!taken(refrestrainreadcommand, c.line, c.error)) continue;
    EXPECT_EQ(restrainquest.RestrainUseValue, c.usevalue);
    EXPECT_FLOAT_EQ(restrainquest.RestrainValue, c.value);
    EXPECT_FLOAT_EQ(restrainquest.RestrainSu, c.su);
    EXPECT_EQ(usedpart(restrainquest.RestrainAtoms), c.atoms);
  }
  // A comment line gives the defaults of the keyword.
  refrestrainsetkeyword("torsfix");
  // Values that are not the defaults, so that the comment line has to restore them: 180 and 0.01
  // for a torsion angle.
  restrainquest.RestrainSu = 5.f;
  restrainquest.RestrainUseValue = false;
  int ich = -1;
  refrestrainreadcommand(tofield("# torsfix 1 2 C1", 256), ich);
  EXPECT_EQ(ich, 0);
  EXPECT_TRUE(restrainquest.RestrainUseValue);
  EXPECT_FLOAT_EQ(restrainquest.RestrainValue, 180.f);
  EXPECT_FLOAT_EQ(restrainquest.RestrainSu, 0.01f);
}

TEST_F(Restrain, MoleculesAreComparedOnlyWhenBothAtomsBelongToOne) {
  cm4.AtMolFlag(scratch_.atom("C1")) = 1;   // molecule 1
  cm4.AtMolFlag(scratch_.atom("C3")) = 21;  // molecule 2
  refrestrainsetkeyword("distfix");
  std::string message;
  // C2 belongs to no molecule, so the pair passes although C1 is in one.
  refrestraincheckatomstring("C1 C2", message);
  EXPECT_EQ(usedpart(message), "");
  refrestraincheckatomstring("C1 C3", message);
  EXPECT_EQ(usedpart(message), "\"C1\" \"C3\"  are not from the same molecule");
}

// Loaded lines of a modulated structure show the refined value with the Value field hidden,
// and compose back as they were.
TEST_F(Restrain, LoadedLinesComposeBack) {
  // The radio buttons exist only for a modulated structure, so the fourth dimension is needed to
  // test them.
  model(4);
  struct Case {
    const char* keyword;
    const char* line;
    bool valueshown;
    const char* written;
  };
  // With the refined value the number in the line is not kept: 120 with * as s.u. comes back as *
  // with 0.01. Numbers also lose trailing zeros, as 180.00 becomes 180.
  static const Case cases[] = {
      {"distfix", "distfix * 0.002 C1 C2", false, "distfix * 0.002 C1 C2;"},
      {"anglefix", "anglefix 120 * C1 C2 C3", false, "anglefix * 0.01 C1 C2 C3;"},
      {"distfix", "distfix 1.5 0.001 C1 C2 ; C3 C4", true, "distfix 1.5 0.001 C1 C2; C3 C4;"},
      {"torsfix", "torsfix 180.00 0.0100 c1 c2 c3 c4", true, "torsfix 180 0.01 C1 C2 C3 C4;"},
  };
  static bool radio = false, value = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    listfile(c.keyword, std::string(c.line) + "\n");
    refrestrainsetkeyword(c.keyword);
    runsteps([] { refrestrain(restrainquest.RestrainKeyword); },
             {[] { loadrow(1); },
              [] {
                radio = crwlogicquest(restrainquest.RestrainCrwRefined);
                value = isopen(restrainquest.RestrainEdwValue);
                compose();
              }});
    // The radio button and the Value field exclude each other: the field is open only when the
    // value is typed and not refined.
    EXPECT_EQ(radio, !c.valueshown);
    EXPECT_EQ(value, c.valueshown);
    EXPECT_EQ(composedich, 0);
    EXPECT_EQ(composed, c.written);
  }
}

TEST_F(Restrain, TypedFieldsCompose) {
  struct Case {
    float value, su;
    const char* atoms;
    int ich;
    const char* written;  // or the message
  };
  // The s.u. is taken to four decimals, so 0.00012 is written as 0.0001. By the same rounding
  // 0.00004 becomes 0 and is refused, although the typed number is positive. An empty atom field
  // is refused without a message.
  static const Case cases[] = {
      {1.54f, 0.00012f, "c1 c2", 0, "distfix 1.54 0.0001 C1 C2;"},
      {2.f, 0.01f, "C1 C2; C3", 0, "distfix 2 0.01 C1 C2; C3"},
      {1.5f, 0.00004f, "C1 C2", 1, "the s.u. has to be positive"},
      {1.5f, 0.001f, "C1 Cq", 1, "Atom \"Cq\" doesn't exist"},
      {1.5f, 0.001f, "", 1, ""},
  };
  // The step captures nothing and reaches the current case through this pointer, which is set
  // before the dialog opens.
  static const Case* now = nullptr;
  static bool radios = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atoms);
    now = &c;
    listfile("distfix", "");
    // The result is thrown away: the call only empties the console, so that messages of the last
    // case are not taken for this one.
    messages();
    runsteps([] { refrestrain("DISTFIX"); },
             {[] {
               radios = restrainquest.RestrainCrwValue != 0;
               fequestrealedwopen(restrainquest.RestrainEdwValue, now->value, false, false);
               fequestrealedwopen(restrainquest.RestrainEdwSu, now->su, false, false);
               settext(restrainquest.RestrainEdwAtoms, now->atoms);
               compose();
             }});
    EXPECT_FALSE(radios);  // not modulated: no radio buttons
    EXPECT_EQ(composedich, c.ich);
    const std::string shown = messages();
    if (c.ich == 0)
      EXPECT_EQ(composed, c.written);
    else
      EXPECT_TRUE(eqtest::shows(shown, c.written)) << shown;
  }
}

// Add puts the composed line into the list file; Esc puts the file back, Ok keeps it.
TEST_F(Restrain, AddedLineIsKeptByOk) {
  listfile("distfix", "distfix 1.5 0.001 C1 C2;\n");
  runsteps([] { refrestrain("distfix"); },
           {[] {
              // Only the atoms are typed. The 1.5 and 0.001 in the added line are what the form of
              // a new distfix command starts with.
              settext(restrainquest.RestrainEdwAtoms, "C3 C4");
              dialogtest::key(KeyUp, DllCtrl);
            },
            [] { dialogtest::key(KeyEnter); }});
  // The new line goes behind the one already there, in the composed form with its closing
  // semicolon.
  EXPECT_EQ(readlist("distfix"), "distfix 1.5 0.001 C1 C2;\ndistfix 1.5 0.001 C3 C4;\n");
}

}  // namespace

namespace {

// A locked structure's dialogs have no Ok button, so that their changes cannot be kept.
TEST_F(Restrain, LockedStructureHasNoOk) {
  static int ok[2];
  for (int locked : {0, 1}) {
    units.StructureLocked = locked;
    listfile("distfix", "");
    static int* slot;
    // Picks the array element for this pass: the step cannot capture the loop variable, but it can
    // use a static pointer.
    slot = &ok[locked];
    runsteps([] { refrestrain("distfix"); }, {[] { *slot = quest.OkButton; }});
  }
  // The flag is shared by all dialogs, so it is put back before later tests open theirs.
  units.StructureLocked = 0;
  EXPECT_GT(ok[0], 0);
  EXPECT_EQ(ok[1], 0);
}

}  // namespace
