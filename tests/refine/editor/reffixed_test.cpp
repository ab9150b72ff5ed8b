// The fixed dialog: the origin tests against gemmi's point groups, the kinds offered, the read
// routine and the lines composed from the form.
#include "refine/editor/reffixed.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "files/records/testparamstring.h"
#include "listdialog_scratch.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/symm.h"
#include "refine/commands/ktera.h"
#include "refine/site_scratch.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace vorn;
using namespace listtest;

namespace {

// Symmetry operators or a one-line list file are put into the shared blocks first, then either a
// predicate or the read routine is called directly, or runsteps opens the dialog and works through
// scripted steps. The steps capture nothing, so they leave what they saw in static variables,
// which the test compares once the dialog has ended. Control and field numbers come from
// fixedquest, so the dialog must be open when a step uses them.
class Fixed : public ListDialogTest {};

TEST_F(Fixed, PolarAxisExactlyInThePolarPointGroups) {
  const auto settings = sitetest::readsettings();
  std::ifstream f(sitetest::refpath("sg_pointgroups.txt"));
  const std::set<std::string> polar = {"1", "2", "m", "mm2", "3", "3m", "4", "4mm", "6", "6mm"};
  std::string line;
  int n = 0;
  while (std::getline(f, line)) {
    // Blank and # lines are passed over before the count, so n holds data lines only.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int number = 0;
    std::string hall, pg;
    s >> number >> hall >> pg;
    ASSERT_LE(number, static_cast<int>(settings.size()));
    // The numbers in the file start at 1 and the table at 0, so number 1 is settings[0]. The
    // assertion above keeps a too large number from reading past the table.
    const sitetest::Setting& st = settings[static_cast<std::size_t>(number - 1)];
    // The Hall symbol ties the two files together. If their order differed, the point group would
    // be tested against the operators of another setting.
    ASSERT_EQ(st.hall, hall);
    sitetest::setops(st.ops, {});
    EXPECT_EQ(polaraxis(), polar.count(pg) == 1) << hall << " " << pg;
    ++n;
  }
  // Without this an absent or shortened file would pass, since the loop would simply compare fewer
  // settings or none.
  EXPECT_EQ(n, static_cast<int>(settings.size()));
  // An implied inversion fixes the origin whatever operators are listed.
  sitetest::setops({{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}}, {});
  EXPECT_TRUE(polaraxis());
  // The operator list still holds the identity alone, so the change from true to false can come
  // only from the flag.
  symm.ICentro = 1;
  EXPECT_FALSE(polaraxis());
}

TEST_F(Fixed, X4AxisUnlessAnOperatorReversesX4) {
  model(4);
  const sitetest::Op identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0}};
  const sitetest::Op twofold{{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, {0, 0, 0, 0}};
  // The last diagonal element decides here: it is -1 in the mirror but +1 in the twofold operator,
  // which reverses x1 and x3 and leaves x4 alone.
  const sitetest::Op mirror{{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1}, {0, 0, 0, 0}};
  sitetest::setops({identity, twofold}, {}, 4);
  EXPECT_TRUE(polarx4axis());
  // One reversing operator among three is enough, although the other two keep x4.
  sitetest::setops({identity, twofold, mirror}, {}, 4);
  EXPECT_FALSE(polarx4axis());
  sitetest::setops({identity}, {}, 4);
  symm.ICentro = 1;
  EXPECT_FALSE(polarx4axis());
}

// Which kinds the dialog shows, and where the shown buttons stand.
TEST_F(Fixed, KindsOffered) {
  struct Case {
    const char* what;
    int ndim;
    std::vector<sitetest::Op> ops;
    std::vector<int> kinds;
  };
  const sitetest::Op e3{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}, i3{{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}};
  const sitetest::Op e4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0}};
  const sitetest::Op i4{{-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1}, {0, 0, 0, 0}};
  // Reverses x2 and x4 but keeps x1 and x3. An axis in space therefore stays free while x4 does
  // not, which is why its case below has kind 5 but not 6.
  const sitetest::Op m4{{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1}, {0, 0, 0, 0}};
  const Case cases[] = {
      {"centrosymmetric", 3, {e3, i3}, {1, 2, 3, 7, 8}},
      {"P1", 3, {e3}, {1, 2, 3, 5, 7, 8}},
      {"modulated P1", 4, {e4}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"modulated with -1 in (4,4)", 4, {e4, m4}, {1, 2, 3, 4, 5, 7, 8}},
      {"modulated centrosymmetric", 4, {e4, i4}, {1, 2, 3, 4, 7, 8}},
  };
  // Static because the step captures nothing. They are cleared inside the step, as otherwise the
  // buttons of one case would be added to those of the next.
  static std::vector<int> shown;
  static std::vector<float> x, y;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model(c.ndim);
    sitetest::setops(c.ops, {}, c.ndim);
    listfile("fixed", "");
    runsteps(reffixed, {[] {
               shown.clear();
               x.clear();
               y.clear();
               for (int k = 1; k <= 8; ++k) {
                 // The eight buttons are numbered in a row, so kind k is control FixedCrwFirst + k
                 // - 1. States 1 and 2 both count as shown.
                 const int b = fixedquest.FixedCrwFirst + k - 1;
                 if (crwstatequest(b) != 1 && crwstatequest(b) != 2) continue;
                 shown.push_back(k);
                 x.push_back(crwxminquest(b));
                 y.push_back(crwyminquest(b));
               }
             }});
    EXPECT_EQ(shown, c.kinds);
    // Four buttons in the first column, the others in a second one from the top.
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // The index runs over the shown buttons, not the kinds. With {1, 2, 3, 7, 8} kind 8 is the
      // fifth shown, so i is 4 and it opens the second column at the height of kind 1.
      EXPECT_FLOAT_EQ(x[i], i < 4 ? x[0] : x[4]) << i;
      EXPECT_FLOAT_EQ(y[i], y[i % 4]) << i;
    }
    if (shown.size() > 4) {
      EXPECT_GT(x[4], x[0]);
    }
  }
}

TEST_F(Fixed, ReadRoutine) {
  installparameternames();
  struct Case {
    const char* line;
    const char* error;
    int kind;
    const char* atoms;
    float value;
  };
  // Atom names come back in upper case, as c* gives C*, and the pol row keeps only the first of
  // its two atoms. An unknown word is no error but gives kind 0.
  const Case cases[] = {
      {"fixed beta C1", "", 3, "C1", 0.f},
      {"fixed xyz c*", "", 2, "C*", 0.f},
      {"fixed pol C1 C2", "", 5, "C1", 0.f},
      {"fixed value 0.25 ai[C1]", "", 8, "ai[C1]", 0.25f},
      {"fixed ind x[C*] y[C1]", "", 7, "x[C*] y[C1]", 0.f},
      {"fixed what C1", "", 0, "C1", 0.f},
      {"fixed", "the command is too short", 0, "", 0.f},
      {"fixed all", "the command is too short", 1, "", 0.f},
      {"fixed value 0.2x ai[C1]", "incorrect real \"0.2x\"", 8, "", 0.f},
      {"fixed pol C*", "\"C*\" wild character not applicable", 5, "", 0.f},
      {"fixed all Cq", "The string Cq doesn't define any atom", 1, "", 0.f},
      {"fixed ind xx[C1]", "parameter \"xx\" doesn't exist", 7, "", 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The value row leaves 0.25 here and the ind row after it expects 0, so the field is cleared
    // before each read.
    fixedquest.FixedDlgValue = 0.f;
    if (!taken(reffixedreadcommand, c.line, c.error)) continue;
    EXPECT_EQ(fixedquest.FixedKind, c.kind);
    EXPECT_EQ(usedpart(fixedquest.FixedAtoms), c.atoms);
    EXPECT_FLOAT_EQ(fixedquest.FixedDlgValue, c.value);
  }
}

// Loaded lines compose back in the written form; a line with an unknown code composes nothing
// until a kind is chosen; a chosen kind moves the focus to the field it uses.
TEST_F(Fixed, LoadedLinesComposeBack) {
  installparameternames();
  struct Case {
    const char* line;
    const char* written;  // "" nothing composed
    bool valueshown;
  };
  static const Case cases[] = {
      {"fixed beta C1", "fixed u C1", false},
      {"fixed value 0.2500001 ai[C1]", "fixed value 0.25 ai[C1]", true},
      {"fixed value 0.123456 ai[C1]", "fixed value 0.123456 ai[C1]", true},
      {"fixed what C1", "", false},
  };
  static std::string composed;
  static int ich = -1;
  static bool value = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    listfile("fixed", std::string(c.line) + "\n");
    runsteps(reffixed, {[] { loadrow(1); },
                        [] {
                          value = isopen(fixedquest.FixedEdwValue);
                          // The unknown code has to compose nothing, so text of the case before
                          // must not be left in the string.
                          composed.clear();
                          reffixedwritecommand(composed, ich);
                        }});
    EXPECT_EQ(value, c.valueshown);
    EXPECT_EQ(composed, c.written);
    EXPECT_EQ(ich, *c.written == '\0' ? 1 : 0);
  }
  // Choosing "%Set individual" opens its field and gives it the focus.
  static int focus = 0;
  listfile("fixed", "");
  runsteps(reffixed, {[] { dialogtest::key('S', DllAlt); },
                      [] {
                        value = isopen(fixedquest.FixedEdwValue);
                        // The focus is counted over the fields of all open dialogs, the number in
                        // the dialog from 1. With EdwFr 21 and the focus on 23 this gives 3.
                        focus = quest.QuestEdwFocus - edw.EdwFr + 1;
                      }});
  EXPECT_TRUE(value);
  EXPECT_EQ(focus, fixedquest.FixedEdwValue);
  EXPECT_EQ(fixedquest.FixedKind, 8);
}

}  // namespace
