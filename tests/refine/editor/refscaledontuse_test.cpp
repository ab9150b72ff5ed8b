// The scale and dontuse dialogs: the group and condition checks, the read routines and the
// lines composed from the form.
#include "refine/editor/refscaledontuse.h"

#include <string>

#include "listdialog_scratch.h"
#include "platform/strings/fieldtext.h"

using namespace vorn;
using namespace listtest;

namespace {

// Checks the scale and dontuse commands at three stages: the group and condition tests on bare
// strings, the read routines that parse a command line into scalequest and dontusequest, and the
// write routines that compose a line from an open form. A group is judged against the current
// number of dimensions, so the model has to be set before a group of another length is tried.
// Errors come back as a message text or as a nonzero flag together with a shown message.
class ScaleDontuse : public ListDialogTest {};

TEST_F(ScaleDontuse, GroupsHaveExactlyNDimLettersAsWritten) {
  struct Case {
    int ndim;
    const char* group;
    bool ok;
  };
  // Each position takes either its own letter of h, k, l, m, n, p in lower case or 0, and the
  // length must equal ndim. In six dimensions hkl0n0 passes, but hklmpn fails because p stands in
  // the fifth place. In three dimensions hk is too short and hkl0 too long.
  const Case cases[] = {{3, "hkl", true},   {3, "hk0", true},    {3, "00l", true},    {3, "hkl0", false},
                        {3, "hk", false},   {3, "HKL", false},   {3, "khl", false},   {4, "hklm", true},
                        {4, "hk00", true},  {4, "0000", true},   {4, "hkl", false},   {4, "HKLM", false},
                        {4, "hklmn", false}, {6, "hklmnp", true}, {6, "hkl0n0", true}, {6, "hklmpn", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ndim) + " " + c.group);
    model(c.ndim);
    std::string message;
    testgind(c.group, message);
    if (c.ok)
      EXPECT_EQ(usedpart(message), "");
    else
      EXPECT_EQ(usedpart(message), std::string("unacceptable group of reflections : ") + c.group);
  }
  // The condition parser's first coefficient decides.
  for (const char* ok : {"h=2n", "h+k=2n", "l=2n+1", "6h=0"}) {
    std::string message;
    testcind(ok, message);
    EXPECT_EQ(usedpart(message), "") << ok;
  }
  // A leading 7 is refused where 6 was accepted above, x is not an index letter, and h+ breaks off
  // after the sign. The message repeats the rejected text.
  for (const char* bad : {"7h=0", "x=2n", "h+"}) {
    std::string message;
    testcind(bad, message);
    EXPECT_EQ(usedpart(message), std::string("incorrect condition : ") + bad) << bad;
  }
}

TEST_F(ScaleDontuse, ReadRoutines) {
  struct Case {
    void (*read)(const std::string&, int&);
    const char* line;
    const char* error;  // "" accepted
    const char* fields;
  };
  // Joining the fields with bars lets one comparison cover all three. The result has two bars even
  // when the fields are empty, so it can never equal the empty fields of an error row; those rows
  // must stop at the continue.
  auto scale = [] {
    return std::to_string(scalequest.ScaleNumber) + "|" + scalequest.ScaleDlgGroup + "|" + scalequest.ScaleCondition;
  };
  auto dontuse = [] {
    return dontusequest.DontuseDlgGroup + "|" + dontusequest.DontuseCondition + "|" + dontusequest.DontuseDlgExcept;
  };
  // The prefix has 9 characters, so the whole is 9 + 32 + 1 = 42. Cut to 40, it keeps the prefix
  // and 31 zeros and loses the last zero and the final 1.
  const std::string long41 = "h+k+l=2n+" + std::string(32, '0') + "1";
  // No model is set here, so refusing hklm relies on the fixture starting with three dimensions. A
  // leading exclamation mark and a word after the scale condition are accepted. Capitals pass for
  // DONTUSE and EXCEPT but not for FOR.
  const Case cases[] = {
      {refscalereadcommand, "scale 3 for hkl : h=2n", "", "3|hkl|h=2n"},
      {refscalereadcommand, "!scale 4 for hk0 : h+k=2n extra", "", "4|hk0|h+k=2n"},
      {refscalereadcommand, "scale 3 FOR hkl : h=2n", "incorrect command \"FOR\"", ""},
      {refscalereadcommand, "scale 2 for hkl h=2n", "incorrect command \"h=2n\"", ""},
      {refscalereadcommand, "scale 2 for hkl", "the command is too short", ""},
      {refscalereadcommand, "scale x for hkl : h=2n", "incorrect integer \"x\"", ""},
      {refscalereadcommand, "scale 2 for hklm : h=2n", "unacceptable group of reflections : hklm", ""},
      {refscalereadcommand, "scale 2 for hkl : 7h=0", "incorrect condition : 7h=0", ""},
      {refdontusereadcommand, "dontuse hkl : l=2n except h=0", "", "hkl|l=2n|h=0"},
      {refdontusereadcommand, "dontuse hkl : k=2n", "", "hkl|k=2n|"},
      {refdontusereadcommand, "DONTUSE hkl : k=2n EXCEPT h=0", "", "hkl|k=2n|h=0"},
      {refdontusereadcommand, "dontuse hkl : k=2n but h=0", "incorrect command \"but\"", ""},
      {refdontusereadcommand, "dontuse hkl :", "the command is too short", ""},
      {refdontusereadcommand, "dontuse hkl : k=2n except", "the command is too short", ""},
      {refdontusereadcommand, "dontuse hkl = k=2n", "incorrect command \"=\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A stale value shows whether the read routine clears the field: the line without an except
    // part must leave it empty, not "old".
    dontusequest.DontuseDlgExcept = "old";
    if (!taken(c.read, c.line, c.error)) continue;
    EXPECT_EQ(c.read == refscalereadcommand ? scale() : dontuse(), c.fields);
  }
  // A condition longer than 40 characters is cut to 40 in the state.
  int ich = -1;
  refdontusereadcommand(tofield("dontuse hkl : " + long41, 256), ich);
  EXPECT_EQ(dontusequest.DontuseCondition, long41.substr(0, 40));
}

// The defaults shown in a (3+1)-dimensional structure, and the lines composed from typed fields.
TEST_F(ScaleDontuse, FormsCompose) {
  model(4);
  // The step lambdas capture nothing, so their results reach the checks through statics.
  static std::string group, composed[4];
  static int ich[4];
  listfile("scale", "");
  listfile("dontuse", "");
  runsteps(refscale, {[] {
             // Read before anything is typed, this is the form's own default, which follows the
             // four dimensions set above.
             group = usedpart(edwstringquest(scalequest.ScaleEdwGroup));
             fequestintedwopen(scalequest.ScaleEdwNumber, 3, false);
             settext(scalequest.ScaleEdwCondition, "h+k=2n");
             refscalewritecommand(composed[0], ich[0]);
             settext(scalequest.ScaleEdwGroup, "hkl");
             // The assignment yields ich[1] itself, so the call can set it. Starting from 0, the
             // expected 1 must come from refusing the three-letter group in four dimensions.
             refscalewritecommand(composed[1], ich[1] = 0);
           }});
  EXPECT_EQ(group, "hklm");
  EXPECT_EQ(ich[0], 0);
  EXPECT_EQ(composed[0], "scale 3 for hklm : h+k=2n");
  EXPECT_EQ(ich[1], 1);
  EXPECT_TRUE(eqtest::shows(messages(), "unacceptable group of reflections : hkl"));
  runsteps(refdontuse, {[] {
             settext(dontusequest.DontuseEdwGroup, "hk00");
             settext(dontusequest.DontuseEdwCondition, "h=2n");
             refdontusewritecommand(composed[2], ich[2]);
             // The line composed just before had this field empty and must carry no except clause;
             // filling it adds the clause and changes nothing else.
             settext(dontusequest.DontuseEdwExcept, "k=0");
             refdontusewritecommand(composed[3], ich[3]);
           }});
  EXPECT_EQ(composed[2], "dontuse hk00 : h=2n");
  EXPECT_EQ(composed[3], "dontuse hk00 : h=2n except k=0");
  EXPECT_EQ(ich[3], 0);
}

}  // namespace
