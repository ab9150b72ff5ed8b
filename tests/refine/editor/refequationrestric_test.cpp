// The equation and restric dialogs: the read routines, the equation check, the restriction
// types and the cascading "Make identical:" boxes.
#include "refine/editor/refequationrestric.h"

#include <string>

#include "crystal/model/ortho.h"
#include "listdialog_scratch.h"
#include "platform/blocks/cross.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "refine/commands/equation.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace vorn;
using namespace listtest;

namespace {

class EquationRestric : public ListDialogTest {};

TEST_F(EquationRestric, EquationReadRoutine) {
  struct Case {
    const char* line;
    const char* error;
    bool forAtoms, ortho;
    const char* atoms;
    const char* text;
  };
  const Case cases[] = {
      {"equation : x[C1]=x[C2]", "", false, true, "", "x[C1]=x[C2]"},
      {"equation % x[C1]=x[C2]", "", false, false, "", "x[C1]=x[C2]"},
      {"equation & x[C1] = 1 - x[C2]", "", false, false, "", "x[C1] = 1 - x[C2]"},
      {"equation for C1 C2 : x[C1]=0.5", "", true, true, "C1 C2", "x[C1]=0.5"},
      {"equation FOR c1 c2 % y[C1]=0.5", "", true, false, "C1 C2", "y[C1]=0.5"},
      {"equation for C1 C2", "incorrect command \"for\"", true, true, "", ""},
      {"equation :x[C1]=x[C2]", "incorrect command \":x[C1]=x[C2]\"", false, true, "", ""},
      {"equation for C1 Cq : x[C1]=0", "incorrect command \"The string Cq doesn't define any atom\"", true, true,
       "", ""},
      {"equation :", "the command is too short", false, true, "", ""},
      {"equation", "the command is too short", false, true, "", ""},
      {"equation : x[C1]+1", "Syntax error in the equation", false, true, "", ""},
      {"equation : x[]=x[C2]", "Atom name missing", false, true, "", ""},
      {"equation : x[C1]=x[Cq]", "The string Cq doesn't define any atom", false, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    if (!taken(refequationreadcommand, c.line, c.error)) continue;
    EXPECT_EQ(equationquest.EquationForAtoms, c.forAtoms);
    EXPECT_EQ(equationquest.EquationOrtho, c.ortho);
    EXPECT_EQ(usedpart(equationquest.EquationAtoms), c.atoms);
    EXPECT_EQ(usedpart(equationquest.EquationText), c.text);
  }
}

TEST_F(EquationRestric, EquationCheckUsesItsOwnStore) {
  metrics.NPhase = 2;
  metrics.PhaseName(1) = "alpha";
  metrics.PhaseName(2) = "beta";
  equation.NEq = 1;
  equation.EqDepName(1) = "kept";
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"x[C1]=x[C2]", ""},
      {"x[c1] = 0.5*y[c2]", ""},
      {"scale1=scale2", ""},
      {"scale1[beta]=0.5", ""},
      {"scale1[gamma]=0.5", "Phase \"gamma\" doesn't exist"},
      {"x[C*]=0", "\"C*\" wild character not applicable"},
      {"x[]=0", "Atom name missing"},
      {"x[C1]+1", "Syntax error in the equation"},
      {"", "Syntax error in the equation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string message;
    refequationcheck(c.text, message);
    EXPECT_EQ(usedpart(message), c.message);
  }
  EXPECT_EQ(equation.NEq, 1);
  EXPECT_EQ(equation.EqDepName(1), "kept");
}

// The orthogonalised-waves box exists only with orthogonalised functions; ":" is written by
// default either way, and toggling "%Atom equation" keeps the typed equation.
TEST_F(EquationRestric, EquationForm) {
  static int box = -1;
  static std::string composed[3], kept;
  static int ich = -1;
  for (int northo : {0, 1}) {
    SCOPED_TRACE(northo);
    model(4);
    ortho.NOrtho = northo;
    listfile("equation", "");
    runsteps(refequation, {[] {
                             box = equationquest.EquationCrwOrtho;
                             settext(equationquest.EquationEdwText, "x[C1] = x[C2]");
                             refequationwritecommand(composed[0], ich);
                             dialogtest::key('A', DllAlt);  // atom equation on
                           },
                           [] {
                             kept = usedpart(edwstringquest(equationquest.EquationEdwText));
                             settext(equationquest.EquationEdwAtoms, "c1 c2");
                             settext(equationquest.EquationEdwText, "x[C1]=0.5");
                             refequationwritecommand(composed[1], ich);
                             if (equationquest.EquationCrwOrtho > 0) dialogtest::key('P', DllAlt);
                           },
                           [] {
                             composed[2].clear();
                             refequationwritecommand(composed[2], ich);
                           }});
    EXPECT_EQ(box > 0, northo > 0);
    EXPECT_EQ(composed[0], "equation : x[C1] = x[C2]");
    EXPECT_EQ(kept, "x[C1] = x[C2]");
    EXPECT_EQ(composed[1], "equation for C1 C2 : x[C1]=0.5");
    EXPECT_EQ(composed[2], northo > 0 ? "equation for C1 C2 % x[C1]=0.5" : "equation for C1 C2 : x[C1]=0.5");
  }
}

TEST_F(EquationRestric, RestrictionTypes) {
  struct Case {
    int type, occupancy, level;
  };
  const Case cases[] = {{-12, 1, 2}, {-11, 1, 1}, {-13, 1, 3}, {-1, 2, 1}, {-3, 2, 3},
                        {1, 3, 1},   {4, 3, 4},   {14, 4, 4},  {12, 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    int occupancy = 0, level = 0;
    refrestricchoice(c.type, occupancy, level);
    EXPECT_EQ(occupancy, c.occupancy);
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(refrestrictype(c.occupancy, c.level), c.type);
  }
  for (const char* bad : {"restric C1", "restric C1 x C2"}) {
    messages();
    int ich = -1;
    refrestricreadcommand(tofield(bad, 256), ich);
    EXPECT_EQ(ich, 1);
    const std::string shown = messages();
    EXPECT_TRUE(eqtest::shows(shown, std::string(bad) == "restric C1" ? "incorrect integer \"\"" : "incorrect integer \"x\""))
        << shown;
  }
}

// A loaded line sets the choices it stands for; clicking the boxes cascades.
TEST_F(EquationRestric, RestricForm) {
  model(4);
  static bool on[3][3], radio[2];
  static std::string composed;
  static int ich = -1;
  listfile("restric", "restric c1 -12 c2 C3\nrestric C1 14 C2\n");
  runsteps(refrestric, {[] { loadrow(1); },
                        [] {
                          for (int i = 0; i < 3; ++i) on[0][i] = crwlogicquest(restricquest.RestricCrwItem[i]);
                          radio[0] = crwlogicquest(restricquest.RestricCrwOccupancy[0]);
                          refrestricwritecommand(composed, ich);
                          loadrow(2);
                        },
                        [] {
                          for (int i = 0; i < 3; ++i) on[1][i] = crwlogicquest(restricquest.RestricCrwItem[i]);
                          radio[1] = crwlogicquest(restricquest.RestricCrwOccupancy[3]);
                          dialogtest::key('R', DllAlt);  // coordinates on: all set
                        },
                        [] {
                          for (int i = 0; i < 3; ++i) on[2][i] = crwlogicquest(restricquest.RestricCrwItem[i]);
                        }});
  EXPECT_EQ(composed, "restric C1 -12 C2 C3");
  EXPECT_TRUE(radio[0]);
  EXPECT_FALSE(on[0][0]);
  EXPECT_TRUE(on[0][1]);
  EXPECT_TRUE(on[0][2]);
  EXPECT_TRUE(radio[1]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(on[1][i]) << i;
    EXPECT_TRUE(on[2][i]) << i;
  }
  EXPECT_EQ(restricquest.RestricLevel, 1);

  // Not modulated: no modulations box, clearing the coordinates leaves the ADP set.
  model(3);
  listfile("restric", "");
  runsteps(refrestric, {[] {
                          on[0][1] = restricquest.RestricCrwItem[1] != 0;
                          radio[0] = restricquest.RestricCrwOccupancy[0] != 0;
                          settext(restricquest.RestricEdwAtoms, "C1 C2");
                          dialogtest::key('R', DllAlt);  // coordinates off
                        },
                        [] {
                          on[0][2] = crwlogicquest(restricquest.RestricCrwItem[2]);
                          refrestricwritecommand(composed, ich);
                          dialogtest::key('P', DllAlt);  // ADP off: nothing left
                        },
                        [] { on[1][0] = crwlogicquest(restricquest.RestricCrwItem[0]); }});
  EXPECT_FALSE(on[0][1]);
  EXPECT_FALSE(radio[0]);
  EXPECT_TRUE(on[0][2]);
  EXPECT_EQ(composed, "restric C1 12 C2");
  EXPECT_FALSE(on[1][0]);
  EXPECT_EQ(restricquest.RestricLevel, 4);
}

}  // namespace
