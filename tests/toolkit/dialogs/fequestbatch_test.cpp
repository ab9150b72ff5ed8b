// Dialogs and questions without graphics take the records of the batch command file that follow
// their command: values by label, "Ok", "Esc", "Yes" and "No"; what matches nothing is named.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/blocks/defsize.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/units.h"
#include "platform/blocks/but.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/sbw.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestsbw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/questions/fedosomethingorcancel.h"
#include "toolkit/questions/fegetilevel.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/questions/feselectonepossibility.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/questions/feyesnoall.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Puts the shared state back before and after each test: the record store, the error flag and the
// console input are globals, so a record or failure left by one test would change the next.
// Several tests also loop over a table and call resetbatchrecords themselves at the top of each
// round for the same reason.
class BatchRecordsTest : public DialogTest {
 protected:
  // The base set-up runs first, so graphics being off holds whatever the base chose. The console
  // input is empty, so an answer in a test has to come from a record or from the preselection.
  void SetUp() override {
    DialogTest::SetUp();
    baskeys.GraphicsOn = false;
    units.ErrFlag = 0;
    resetbatchrecords();
    consolesetinput("");
  }
  void TearDown() override {
    resetbatchrecords();
    consoleclearinput();
    units.ErrFlag = 0;
    DialogTest::TearDown();
  }
  // Opens a command first and then adds its records in order. With an empty list it only opens the
  // command; tests whose records sit in a vector use that and add them afterwards, because an
  // initializer_list cannot be built from a vector at run time.
  static void records(std::initializer_list<const char*> list) {
    batchcommandstart("File->Reflection file->Import file(s) from various sources");
    for (const char* r : list) batchaddrecord(r);
  }
};

// A dialog shaped like the import of a reflection file: a file name window and a number field
// that are check points, a check box, a radio group whose change renames the file as the
// caller does, and a window that stays closed.
struct Import {
  // Numbers given by the toolkit in make(); run() and the tests address the items by them. A fresh
  // Import is made for each table row, so no value carries over from the row before.
  int id = 0, name = 0, nindex = 0, scale = 0, transform = 0, closed = 0;
  int radio[2] = {};
  std::vector<std::string> checks;  // the check points the caller saw, in order

  // Makes all the items first and opens them afterwards, all but closed. That one has a label,
  // "Supercell", but is not open, which is the case a record for it must be refused in.
  void make() {
    id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 220.f, 0, 6, "Specify input reflection file", 1, colors.ColorLightGray, 0, 0);
    fequestedwmake(id, 5.f, 1, 70.f, 1, "%Reflection file", "L", 100.f, defsize.EdwYd, 1);
    name = edw.EdwLastMade;
    fequesteudmake(id, 5.f, 2, 105.f, 2, "N%umber of indices", "L", 15.f, defsize.EdwYd, 1);
    nindex = edw.EdwLastMade;
    // The last argument 0 makes this window no check point: a record that sets it does not come
    // back to the caller's loop, so it leaves no entry in checks.
    fequestedwmake(id, 5.f, 3, 105.f, 3, "Multipl%y input I/F by", "L", 25.f, defsize.EdwYd, 0);
    scale = edw.EdwLastMade;
    fequestedwmake(id, 5.f, 4, 105.f, 4, "Su%percell", "L", 25.f, defsize.EdwYd, 0);
    closed = edw.EdwLastMade;
    fequestcrwmake(id, 5.f, 5, 70.f, 5, "Tra%nsform indices", "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
    transform = cross.CrwLastMade;
    const char* labels[2] = {"S%HELX on F", "%SHELX on I"};
    for (int b = 0; b < 2; ++b) {
      fequestcrwmake(id, 140.f, 1 + b, 207.f, 1 + b, labels[b], "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
      radio[b] = cross.CrwLastMade;
    }
    fequeststringedwopen(name, "s.hkl");
    fequestintedwopen(nindex, 3, false);
    // The range is 3 to 6 in steps of 1. A record with 4 is therefore taken, and one with 9 is
    // refused and leaves the 3.
    fequesteudopen(nindex, 3, 6, 1, 0.f, 0.f, 0.f);
    fequestrealedwopen(scale, 1.f, false, false);
    fequestcrwopen(transform, false);
    // The group starts with the first button on, so a test can tell that setting the second one
    // also clears the first.
    fequestcrwopen(radio[0], true);
    fequestcrwopen(radio[1], false);
  }
  // The caller's loop; ich of the end.
  int run() {
    // flag is 0 for the first call of fequestevent and 1 for those after it, which continue the
    // same dialog.
    int ich = 0, flag = 0, calls = 0;
    for (;;) {
      // Turns a dialog that does not end into a test failure after 20 calls instead of a run that
      // hangs.
      if (++calls > 20) {
        ADD_FAILURE() << "the dialog loops";
        break;
      }
      fequestevent(id, flag, ich);
      flag = 1;
      if (event.CheckType == kCheckEnded) break;
      const int type = event.CheckType, number = event.CheckNumber;
      // The event that left an edit window goes on; the others are handled here.
      if (type != kEventEditWindow) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      // The event gives the button's number within the dialog, while OkButton is absolute, hence
      // the shift by ButtonFr - 1. Ok is answered by clearing the dialog's check and posting the
      // same button again, with both numbers filled in; the next fequestevent then ends the
      // dialog.
      if (type == kEventButton && but.ButtonFr + number - 1 == quest.OkButton) {
        quest.QuestCheck(id) = 0;
        event.EventType = kEventButton;
        event.EventNumber = number;
        event.EventNumberAbs = quest.OkButton;
        continue;
      }
      // Written as "type:number", so that a test can compare kinds, numbers and order in one go:
      // "2:" stands for an edit window and "3:" for a check box or radio button.
      checks.push_back(std::to_string(type) + ":" + std::to_string(number));
      // Renames only while the name is still the one make() gave, so a name that a record has
      // already set is not overwritten by a later change of the radio group.
      if (type == kEventCheckBox && number == radio[1] && usedpart(edwstringquest(name)) == "s.hkl")
        fequeststringedwopen(name, "s.hkl.i");
    }
    return ich;
  }
  std::string file() const { return std::string(usedpart(edwstringquest(name))); }
  void remove() { fequestremove(id); }
};

// The records differ from the labels in case and outer blanks and leave out the "%" of the labels,
// and still match. The radio button comes first on purpose: its rename to "s.hkl.i" has to happen
// before the name record is applied, or "data.hkl" would be lost.
TEST_F(BatchRecordsTest, ValuesSetByLabelInOrderThenOk) {
  records({"  shelx on i = on ", "Reflection file = data.hkl", "NUMBER OF INDICES = 4", "Transform indices = on",
           "Multiply input I/F by = 0.5", "Ok", "Yes"});
  Import d;
  d.make();
  EXPECT_EQ(d.run(), 0);
  // The radio button went through the loop as a click: the caller renamed the file first,
  // and the record after it set the name.
  EXPECT_EQ(d.file(), "data.hkl");
  EXPECT_TRUE(crwlogicquest(d.radio[1]));
  EXPECT_FALSE(crwlogicquest(d.radio[0]));
  EXPECT_TRUE(crwlogicquest(d.transform));
  EXPECT_EQ(edwintquest(1, d.nindex), 4);
  EXPECT_FLOAT_EQ(edwrealquest(1, d.scale), 0.5f);
  // The multiplier has no entry although its record is applied, since it is no check point. The
  // other entries follow the order of the records, not the order in which the items were made.
  const std::vector<std::string> checks = {"3:" + std::to_string(d.radio[1]), "2:" + std::to_string(d.name),
                                           "2:" + std::to_string(d.nindex), "3:" + std::to_string(d.transform),
                                           // the Ok checks the window that has the focus, as Enter does
                                           "2:" + std::to_string(d.name)};
  EXPECT_EQ(d.checks, checks);
  const std::string t = " Specify input reflection file: ";
  // The log uses the label's own spelling, "SHELX on I" for the record's "shelx on i", and puts
  // the dialog's title before each line.
  EXPECT_EQ(console(), t + "SHELX on I = on\n" + t + "Reflection file = data.hkl\n" + t + "Number of indices = 4\n" +
                           t + "Transform indices = on\n" + t + "Multiply input I/F by = 0.5\n" + t + "Ok\n");
  // The answer is left for a question.
  std::string next;
  ASSERT_TRUE(batchnextrecord(next));
  EXPECT_EQ(next, "Yes");
  EXPECT_FALSE(batchfailed());
  d.remove();
}

// When the records run out, or a plain Yes or No comes next, the dialog ends with ich 0 and logs
// an Ok. The answer stays in the store for the question that follows. Only "Esc" gives ich 1.
TEST_F(BatchRecordsTest, WithoutOkTheDialogEndsAsEnterBeforeAnAnswer) {
  struct Case {
    const char* what;
    std::vector<const char*> recs;
    int ich;
    const char* file;
    const char* left;  // the record left for what comes next, "" none
  };
  // In the last row the name is x.hkl although the dialog is cancelled: the values were applied
  // before the Esc was reached, and the edit window still shows them. The "Ok" behind the Esc is
  // not used up by this dialog.
  const Case cases[] = {
      {"no records", {}, 0, "s.hkl", ""},
      {"a value, then an answer", {"Reflection file = x.hkl", "No"}, 0, "x.hkl", "No"},
      {"an answer only", {"Yes"}, 0, "s.hkl", "Yes"},
      {"Esc after a value", {"Reflection file = x.hkl", "esc", "Ok"}, 1, "x.hkl", "Ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetbatchrecords();
    batchcommandstart("Run->Refine");
    for (const char* r : c.recs) batchaddrecord(r);
    Import d;
    d.make();
    EXPECT_EQ(d.run(), c.ich);
    EXPECT_EQ(d.file(), c.file);
    const std::string out = console();
    // The end has to be logged in both cases; the text tells an Ok, given or assumed, from a
    // cancel.
    EXPECT_NE(out.find(c.ich == 0 ? "Specify input reflection file: Ok\n" : "cancelled in batch mode\n"),
              std::string::npos)
        << out;
    std::string next;
    // The call must succeed exactly when the row names a record that is left over, so a record
    // taken by mistake fails here as well as one left by mistake.
    EXPECT_EQ(batchnextrecord(next), *c.left != 0);
    if (*c.left) {
      EXPECT_EQ(next, c.left);
    }
    EXPECT_FALSE(batchfailed());
    d.remove();
  }
}

TEST_F(BatchRecordsTest, RecordsThatMatchNothingOpenAreNamedAndCounted) {
  struct Case {
    const char* record;
    const char* second;  // the Warning's second line
  };
  // The rows go from no such label, over a closed window and a misspelt label, to labels that
  // match but whose value is refused: out of range, not a number, a number with a tail, "yes"
  // where a check box wants on or off, and "off" for the radio button that is on. The last row has
  // no "=" at all.
  const Case cases[] = {
      {"Kind = 2", "\"Specify input reflection file\" has no item \"Kind\""},
      {"Supercell = 1 1 2", "\"Specify input reflection file\" has no item \"Supercell\""},
      {"Numbr of indices = 4", "has no item \"Numbr of indices\"; the nearest are \"Number of indices\", "},
      {"Number of indices = 9", "its value does not fit \"Number of indices\" of \"Specify input reflection file\""},
      {"Number of indices = three", "its value does not fit \"Number of indices\""},
      {"Multiply input I/F by = 1.5x", "its value does not fit \"Multiply input I/F by\""},
      {"Transform indices = yes", "its value does not fit \"Transform indices\""},
      {"SHELX on F = off", "its value does not fit \"SHELX on F\""},
      {"SHELX on F", "\"Specify input reflection file\" takes \"label = value\", \"Ok\" or \"Esc\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    resetbatchrecords();
    // The Ok behind the bad record shows that a refused record is used up and that reading goes on
    // with the next one.
    records({c.record, "Ok"});
    Import d;
    d.make();
    EXPECT_EQ(d.run(), 0);
    // Nothing changed; the dialog still ended with its Ok.
    EXPECT_EQ(d.file(), "s.hkl");
    EXPECT_EQ(edwintquest(1, d.nindex), 3);
    EXPECT_FLOAT_EQ(edwrealquest(1, d.scale), 1.f);
    EXPECT_TRUE(crwlogicquest(d.radio[0]));
    EXPECT_FALSE(crwlogicquest(d.transform));
    const std::string out = console();
    EXPECT_NE(out.find(" Warning - the record \"" + std::string(c.record) + "\" matches nothing open\n"),
              std::string::npos)
        << out;
    // Only a part of the second line is compared, because the list of nearest labels goes on
    // behind the first of them.
    EXPECT_NE(out.find(c.second), std::string::npos) << out;
    EXPECT_NE(out.find("Specify input reflection file: Ok\n"), std::string::npos) << out;
    // No Error message of the number reading besides the Warning.
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    // One refused record counts once, although its Warning takes two lines.
    EXPECT_EQ(batchrecords.Failures, 1);
    d.remove();
  }
}

// The lines of a selection have no label of their own, so the dialog's title stands left of "="
// and the line's text right of it, in any case: "select atoms = o1" picks the line "O1".
TEST_F(BatchRecordsTest, SelectionLinesGoByTheDialogsTitle) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 120.f, 0, 4, "Select atoms", 0, colors.ColorLightGray, 0, 0);
  const char* names[3] = {"C1", "O1", "Fe1"};
  int first = 0;
  for (int i = 0; i < 3; ++i) {
    fequestselwmake(id, 5.f, i + 1, names[i], 35.f, defsize.SelwYd, 0, 0);
    // Only the first number is kept; the lines are made one after another, so the others are first
    // + 1 and first + 2.
    if (i == 0) first = selw.SelwLastMade;
    fequestselwopen(selw.SelwLastMade, i == 0);
  }
  records({"select atoms = o1", "Select atoms = N1", "Ok"});
  // Starts at -1, so the 0 expected below must have been set by the call.
  int ich = -1;
  fequestevent(id, 0, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(event.CheckType, kCheckEnded);
  // C1 was open as selected; choosing O1 clears it, so exactly one line is on at the end.
  EXPECT_FALSE(selwlogicquest(first));
  EXPECT_TRUE(selwlogicquest(first + 1));
  EXPECT_FALSE(selwlogicquest(first + 2));
  const std::string out = console();
  EXPECT_NE(out.find(" Select atoms: Select atoms = o1\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Warning - the record \"Select atoms = N1\" matches nothing open\n"), std::string::npos) << out;
  EXPECT_EQ(batchrecords.Failures, 1);
  fequestremove(id);
}

// Yes and No are read in any case and with blanks around them, and win over the preselection.
// Without such a record the preselection answers, and an "Ok" or a value stays for the dialog it
// belongs to.
TEST_F(BatchRecordsTest, QuestionsTakeYesOrNoAndLeaveOtherRecords) {
  struct Case {
    const char* record;  // nullptr: none
    int preset;
    bool answer;
    bool taken;
  } cases[] = {
      {"Yes", 0, true, true},  {" no ", 1, false, true}, {"YES", 0, true, true},
      {nullptr, 1, true, false}, {nullptr, 0, false, false}, {"Ok", 0, false, false},
      {"Reflection file = a.hkl", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record ? c.record : "none");
    resetbatchrecords();
    if (c.record) records({c.record});
    else records({});
    // The result is dropped on purpose: reading the console empties it, so the output checked
    // below starts with the question itself.
    console();
    EXPECT_EQ(feyesno(-1.f, -1.f, "Do you want to continue anyhow?", c.preset), c.answer);
    const std::string out = console();
    // rfind with position 0 can match only at the start, so this says that the output begins with
    // the question.
    EXPECT_EQ(out.rfind(" Do you want to continue anyhow?\n", 0), 0u) << out;
    EXPECT_NE(out.find(c.taken ? " (the record \"" : " (preselection)\n"), std::string::npos) << out;
    std::string next;
    // A record must be left exactly when there was one and the question did not use it.
    EXPECT_EQ(batchnextrecord(next), c.record != nullptr && !c.taken);
  }
  // The four-button question takes them as its first two answers.
  for (const char* r : {"yes", "No"}) {
    resetbatchrecords();
    records({r});
    int answer = 0;
    feyesnoall(-1.f, -1.f, "Overwrite the file?", 4, answer);
    // The answers are numbered, 1 for Yes and 2 for No. The test on the first letter relies on
    // "yes" being written in lower case in the list above.
    EXPECT_EQ(answer, r[0] == 'y' ? 1 : 2);
    std::string next;
    EXPECT_FALSE(batchnextrecord(next));
  }
}

TEST_F(BatchRecordsTest, LeftOverRecordsAreNamedWithTheirCommand) {
  batchcommandstart("File->Export structure to->CIF");
  batchaddrecord("Yes");
  batchaddrecord("Name = x");
  console();
  // Names each record still waiting, in order, together with the command it was given to, counts
  // it as a failure and empties the store. Here two records give two Warnings and Failures 2.
  batchleftover();
  EXPECT_EQ(console(),
            " Warning - the record \"Yes\" is left over\n"
            "           \"File->Export structure to->CIF\" did not take it\n"
            " Warning - the record \"Name = x\" is left over\n"
            "           \"File->Export structure to->CIF\" did not take it\n");
  EXPECT_EQ(batchrecords.Failures, 2);
  std::string next;
  EXPECT_FALSE(batchnextrecord(next));
  // Errors count only once the command loop runs.
  resetbatchrecords();
  // The reset has cleared the two failures from above and turned counting off, so this error
  // leaves batchfailed() false; the same call after batchstartcounting() makes it true.
  batcherror();
  EXPECT_FALSE(batchfailed());
  batchstartcounting();
  batcherror();
  EXPECT_TRUE(batchfailed());
}

}  // namespace

namespace {

// Copies the waiting records without taking them, so a test can compare the whole store, order
// included.
std::vector<std::string> left() {
  return std::vector<std::string>(batchrecords.Records.begin(), batchrecords.Records.end());
}

// The left side of a record may be any telling part of the question, here "continue anyhow" or
// just "anyhow", with case and runs of blanks ignored. A record that names the question is taken
// before a plain answer even when it stands behind it: with "Yes" and then "anyhow = No" the
// answer is No and "Yes" stays.
TEST_F(BatchRecordsTest, QuestionsAnsweredByTheirText) {
  struct Case {
    const char* what;
    std::vector<const char*> records;
    int preset;
    bool answer;
    const char* log;
    std::vector<std::string> after;  // the records left
  } cases[] = {
      {"its text", {"continue anyhow = Yes"}, 0, true, " Answer: Yes (the record \"continue anyhow = Yes\")\n", {}},
      {"case and blanks", {"  CONTINUE  anyhow=no"}, 1, false, " Answer: No (the record \"CONTINUE  anyhow=no\")\n", {}},
      {"another question's answer waits", {"rewrite it = Yes", "Yes"}, 0, true,
       " Answer: Yes (the record \"Yes\")\n", {"rewrite it = Yes"}},
      {"the named one comes first", {"Yes", "anyhow = No"}, 1, false, " Answer: No (the record \"anyhow = No\")\n",
       {"Yes"}},
      {"no record for it", {"save new commands = No"}, 1, true, " Answer: Yes (preselection)\n",
       {"save new commands = No"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetbatchrecords();
    batchcommandstart("File->Export structure to->CIF");
    for (const char* r : c.records) batchaddrecord(r);
    console();
    EXPECT_EQ(feyesno(-1.f, -1.f, "Do you want to continue anyhow?", c.preset), c.answer);
    const std::string out = console();
    EXPECT_NE(out.find(c.log), std::string::npos) << out;
    EXPECT_EQ(left(), c.after);
  }
  // A dialog passes over an answer that waits for its question, and names one given to its box.
  resetbatchrecords();
  // The first record fits no item but has an answer as its value, so it waits without a Warning.
  // The last one names a check box, which takes on or off, so it is refused. There is no Ok, and
  // the dialog still ends with 0.
  records({"continue anyhow = Yes", "SHELX on I = on", "Transform indices = No"});
  Import d;
  d.make();
  EXPECT_EQ(d.run(), 0);
  EXPECT_TRUE(crwlogicquest(d.radio[1]));
  const std::string out = console();
  EXPECT_NE(out.find(" Warning - the record \"Transform indices = No\" matches nothing open\n"), std::string::npos)
      << out;
  EXPECT_EQ(left(), std::vector<std::string>{"continue anyhow = Yes"});
  d.remove();
}

// A file that the run did not write is rewritten only on a record that names the question.
TEST_F(BatchRecordsTest, TheUsersOwnFileIsKeptUnlessNamed) {
  namespace fs = std::filesystem;
  const scratchtest::ScratchFolder scratch("vorn_ownfile_");
  ASSERT_FALSE(scratch.path().empty());
  const std::string dir = scratch.string();
  const std::string name = dir + "/source.cif";
  // The question holds the full path, so a part of the file name, as in "source.cif = Yes", names
  // it just as "rewrite it" does.
  const std::string question = "The file \"" + name + "\" already exists, rewrite it?";
  struct Case {
    const char* what;
    bool before;  // written before the run started
    std::vector<const char*> records;
    bool answer;
    std::size_t left;
  } cases[] = {
      {"a plain Yes", true, {"Yes"}, false, 1},
      {"named", true, {"rewrite it = Yes"}, true, 0},
      {"named by the file", true, {"source.cif = Yes"}, true, 0},
      {"a plain No", true, {"No"}, false, 0},
      {"written by the run", false, {"Yes"}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetbatchrecords();
    { std::ofstream(name) << "data_x\n"; }
    // The run started after the file was written, or at its writing.
    const long long written = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  fs::last_write_time(name).time_since_epoch()).count();
    // Start is compared with the file's own write time, in nanoseconds of the same clock. One
    // nanosecond later makes the file older than the run; equal times count as written by the run,
    // which is the edge the last row checks.
    batchrecords.Start = c.before ? written + 1 : written;
    batchcommandstart("File->Export structure to->CIF");
    for (const char* r : c.records) batchaddrecord(r);
    console();
    EXPECT_EQ(feyesno(-1.f, -1.f, question, 0), c.answer);
    // A plain Yes that is not accepted stays in the store, while a plain No is used up, since
    // keeping the file is what it asks for.
    EXPECT_EQ(batchrecords.Records.size(), c.left);
    const std::string out = console();
    // The note about the kept file belongs only to the plain Yes that was held back: there the
    // answer is false and the record is left. A plain No also gives false but leaves no record,
    // and prints no note.
    EXPECT_EQ(out.find("was not written by this run and is kept") != std::string::npos, c.before && !c.answer &&
                                                                                            c.left == 1)
        << out;
  }
}

// A record may give a line's whole text or a start that fits one line only; "%" is ignored on both
// sides. A name that fits no line, fits two or fits a disabled one gives 0, not the highlighted
// line, and is used up with a Warning. Ok, answers and values are left, and the highlighted line
// is taken.
TEST_F(BatchRecordsTest, MenusTakeTheLineARecordNames) {
  const std::vector<std::string> items = {"%Basic commands", "%Type of the map", "%Scope of the map",
                                          "Basic %shapes"};
  struct Case {
    const char* what;
    std::vector<const char*> records;
    std::vector<int> enabled;
    int start;
    int chosen;
    std::size_t left;
    bool warned;
  } cases[] = {
      {"its whole text", {"type of the map"}, {1, 1, 1, 1}, 1, 2, 0, false},
      {"a unique start", {" %Sco "}, {1, 1, 1, 1}, 1, 3, 0, false},
      {"a start of two lines", {"Basic"}, {1, 1, 1, 1}, 1, 0, 0, true},
      {"no such line", {"Peaks"}, {1, 1, 1, 1}, 1, 0, 0, true},
      {"a line that cannot be chosen", {"Scope"}, {1, 1, 0, 1}, 1, 0, 0, true},
      {"no record: the highlighted line", {}, {1, 1, 1, 1}, 1, 1, 0, false},
      {"no record and none highlighted", {}, {1, 1, 1, 1}, 0, 0, 0, false},
      {"a record named with none highlighted", {"Basic shapes"}, {1, 1, 1, 1}, 0, 4, 0, false},
      {"Ok, answers and values are for what follows", {"Ok"}, {1, 1, 1, 1}, 1, 1, 1, false},
      {"an answer", {"Yes"}, {1, 1, 1, 1}, 1, 1, 1, false},
      {"a value", {"Scale = 2"}, {1, 1, 1, 1}, 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetbatchrecords();
    batchcommandstart("Run->SetCommands");
    for (const char* r : c.records) batchaddrecord(r);
    console();
    // Lines are counted from 1 to 4. A start of 0 highlights none, so without a record the result
    // is then 0.
    EXPECT_EQ(femenunewat(-1.f, -1.f, items, c.enabled, 1, 4, c.start, 0, 20), c.chosen);
    EXPECT_EQ(batchrecords.Records.size(), c.left);
    EXPECT_EQ(batchrecords.Failures, c.warned ? 1 : 0);
    const std::string out = console();
    if (c.warned) {
      EXPECT_NE(out.find(" Warning - the record \"" + std::string(c.records[0]) + "\" names "), std::string::npos)
          << out;
    }
  }
  // A line with "=" in its text is named as any other.
  const std::vector<std::string> kuma = {"Generuj-psi=0", "Generuj-psi optimal"};
  // "generuj-psi=0" has the form of a value, which the menu would otherwise leave alone, as "Scale
  // = 2" above; it is taken because it equals a line's text. Nothing is highlighted, so a miss
  // would give 0 and could not pass for the right line.
  for (const auto& [record, chosen] : {std::pair{"generuj-psi=0", 1}, std::pair{"Generuj-psi o", 2}}) {
    resetbatchrecords();
    batchcommandstart("Tools->Specialities->KUMA procedures");
    batchaddrecord(record);
    EXPECT_EQ(femenu(-1.f, -1.f, kuma, 1, 2, 0, 0, 20), chosen) << record;
    EXPECT_TRUE(batchrecords.Records.empty());
  }
}

// The windows have a blank as label, so they are named by the dialog's title and their place,
// counted from 1. The title without a number means the first.
TEST_F(BatchRecordsTest, FieldsWithoutALabelGoByTheTitleAndTheirPlace) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 0, 3, "Position", 0, colors.ColorLightGray, 0, 0);
  int g[3] = {};
  for (int i = 0; i < 3; ++i) {
    fequestedwmake(id, 5.f, i + 1, 5.f, i + 1, " ", "L", 40.f, defsize.EdwYd, 0);
    g[i] = edw.EdwLastMade;
    fequestrealedwopen(g[i], 0.f, false, false);
  }
  // Given out of order, so the place and not the turn must decide: 0.5 goes to the second window,
  // 0.25 to the first and 0.125 to the third. There is no fourth, so that record is refused and
  // counts as the one failure.
  records({"Position 2 = 0.5", "position = 0.25", "Position 3 = 0.125", "Position 4 = 1", "Ok"});
  int ich = -1;
  fequestevent(id, 0, ich);
  EXPECT_EQ(ich, 0);
  float v[3] = {};
  for (int i = 0; i < 3; ++i) fequestrealfromedw(g[i], v[i]);
  EXPECT_FLOAT_EQ(v[0], 0.25f);
  EXPECT_FLOAT_EQ(v[1], 0.5f);
  EXPECT_FLOAT_EQ(v[2], 0.125f);
  const std::string out = console();
  EXPECT_NE(out.find(" Warning - the record \"Position 4 = 1\" matches nothing open\n"), std::string::npos) << out;
  EXPECT_EQ(batchrecords.Failures, 1);
  fequestremove(id);
}

// A field without a label goes by the text drawn nearest before it: left of it on its line, else
// above it; fields that share that text by "TEXT N". A text erased names nothing, nor one after
// the field.
TEST_F(BatchRecordsTest, FieldsWithoutALabelGoByTheTextBeforeThem) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 200.f, 0, 5, "Shift", 0, colors.ColorLightGray, 0, 0);
  // Stands left of the window on the same line, so it names it.
  fequestlabelmake(id, 5.f, 1, "Delta", "L");
  fequestedwmake(id, 70.f, 1, 70.f, 1, "", "L", 30.f, defsize.EdwYd, 0);
  const int delta = edw.EdwLastMade;
  // Stands right of the window at 70, so it names nothing, and "units = 2" must be refused.
  fequestlabelmake(id, 105.f, 1, "units", "L");
  // Stands on the line above two windows that have no text to their left. Both share it, so they
  // are told apart by number, the first also going without one.
  fequestlabelmake(id, 100.f, 2, "T%ranslation vector", "C");
  int shift[2] = {};
  for (int i = 0; i < 2; ++i) {
    fequestedwmake(id, 60.f, 3 + i, 60.f, 3 + i, " ", "L", 80.f, defsize.EdwYd, 0);
    shift[i] = edw.EdwLastMade;
  }
  fequestlabelmake(id, 5.f, 5, "Gone", "L");
  // Removed with the same arguments it was made with. The window on that line has its own label,
  // "Biso", and is reached by that.
  fequestlabelremove(id, 5.f, 5, "Gone", "L");
  fequestedwmake(id, 5.f, 5, 70.f, 5, "Biso", "L", 30.f, defsize.EdwYd, 0);
  const int biso = edw.EdwLastMade;
  // Opened as text, because a record here may hold three numbers, as in "0.5 0 0", and the whole
  // right side has to arrive unchanged.
  for (int g : {delta, shift[0], shift[1], biso}) fequeststringedwopen(g, "");
  records({"Delta = 1.5", "Translation vector 2 = 0 0.5 0", "translation vector = 0.5 0 0", "units = 2",
           "Gone = 1", "Biso = 3", "Ok"});
  int ich = -1;
  fequestevent(id, 0, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(usedpart(edwstringquest(delta)), "1.5");
  EXPECT_EQ(usedpart(edwstringquest(shift[0])), "0.5 0 0");
  EXPECT_EQ(usedpart(edwstringquest(shift[1])), "0 0.5 0");
  EXPECT_EQ(usedpart(edwstringquest(biso)), "3");
  const std::string out = console();
  EXPECT_NE(out.find(" Shift: translation vector = 0.5 0 0\n"), std::string::npos) << out;
  for (const char* r : {"units = 2", "Gone = 1"})
    EXPECT_NE(out.find(" Warning - the record \"" + std::string(r) + "\" matches nothing open\n"), std::string::npos)
        << r << out;
  EXPECT_EQ(batchrecords.Failures, 2);
  fequestremove(id);
}

// A list of lines (a scroll window) takes the line a record names, as a click on it; a button
// that shows only a sign goes by the text beside it.
TEST_F(BatchRecordsTest, ListsTakeTheLineARecordNames) {
  const scratchtest::ScratchFolder scratch("vornlist");
  ASSERT_FALSE(scratch.path().empty());
  const std::string dir = scratch.string();
  const std::string list = dir + "/list.txt";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the list window opens it. Two lines start with "restric" so that a short name can be
  // ambiguous.
  std::ofstream(list) << "restric O1 11 O2\nrestric N1 11 C1\nequation : Uiso[O1]=Uiso[O2]\n";
  struct Case {
    const char* record;
    int selected;  // the list opens on line 1
    bool named;    // else the record is named in a Warning
  } cases[] = {{"restric N1", 2, true},
               {"Equation : Uiso[O1]=Uiso[O2]", 3, true},
               {"restric O1 11 O2", 1, true},
               {"restric", 1, false},
               {"dontuse", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    resetbatchrecords();
    console();
    int id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 200.f, 0, 9, "Commands", 0, colors.ColorLightGray, 0, 0);
    fequestsbwmake(id, 5.f, 7, 150.f, 5.f * defsize.MenuLineYd);
    // SbwLastMade counts within the dialog, while SbwSel is indexed over all scroll windows, hence
    // the shift by SbwFr - 1.
    const int g = sbw.SbwLastMade + sbw.SbwFr - 1;
    fequestsbwmenuopen(sbw.SbwLastMade, list, 2);
    fequestabsbuttonmake(id, 100.f, 10.f, defsize.ButYd, defsize.ButYd, "#");
    const int load = but.ButtonLastMade;
    fequestbuttonopen(load, 1);
    // Ends at 97, just left of the button at 100, and is set at half its height, so it is the text
    // beside the button and the record "Load" can press it.
    fequestabslabelmake(id, 97.f, 10.f + defsize.ButYd / 2.f, "Load", "R");
    records({c.record, "Load"});
    int ich = -1;
    // One call handles both records: choosing the line does not return to the caller, pressing the
    // button does. The event checked below is therefore the button's, whether or not the line was
    // found.
    fequestevent(id, 0, ich);
    EXPECT_EQ(sbw.SbwSel(g), c.selected);
    EXPECT_EQ(event.CheckType, kEventButton);
    EXPECT_EQ(event.CheckNumber, load);
    EXPECT_EQ(batchrecords.Failures, c.named ? 0 : 1) << console();
    fequestremove(id);
  }
}

// The result is the button's number from 1, or 0 for Cancel, and also 0 when there is no record.
// Yes and No count only if buttons have those names: with "Append" and "Rewrite" a plain "Yes"
// gives 0 and stays for a later question.
TEST_F(BatchRecordsTest, QuestionsWithButtonsTakeTheButtonsName) {
  const std::string yesno[2] = {"%Yes", "%No"}, other[2] = {"%Append", "%Rewrite"};
  struct Case {
    const char* what;
    const std::string* labels;
    std::vector<const char*> records;
    int chosen;
    std::size_t left;
  } cases[] = {
      {"Yes", yesno, {"yes"}, 1, 0},
      {"by its text", yesno, {"add the new command = No"}, 2, 0},
      {"Cancel", yesno, {"Cancel"}, 0, 0},
      {"no record", yesno, {}, 0, 0},
      {"a button by its name", other, {"rewrite"}, 2, 0},
      {"an answer is not a name", other, {"Yes"}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetbatchrecords();
    records({});
    for (const char* r : c.records) batchaddrecord(r);
    EXPECT_EQ(fedosomethingorcancel("Do you want to add the new command?", c.labels, 2), c.chosen);
    EXPECT_EQ(batchrecords.Records.size(), c.left);
  }
}

}  // namespace

namespace {

TEST_F(BatchRecordsTest, ChoicesAndLevelsTakeTheRecordThatNamesThem) {
  struct Case {
    const char* record;  // nullptr: none
    int chosen;
  } cases[] = {{"Do not", 3}, {"accept the new m91", 2}, {"Accept", 1}, {nullptr, 1}};
  // The second line is also the start of the first. "accept the new m91" still gives 2, because a
  // whole text wins over a start; "Do not" is a start of the third line only.
  const char* lines[3] = {"Accept the new M91 and calculate coverage", "Accept the new M91", "Do not accept the new M91"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record ? c.record : "none");
    resetbatchrecords();
    records({});
    if (c.record) batchaddrecord(c.record);
    infow.NInfo = 3;
    // TextInfo counts from 1 and holds fields of fixed width, so each line is brought to 75
    // characters first.
    for (int i = 1; i <= 3; ++i) infow.TextInfo(i) = tofield(lines[i - 1], 75);
    // "Accept" starts two lines and names none: it is left for what follows.
    EXPECT_EQ(feselectonepossibility(-1.f, -1.f, 0, 1), c.chosen);
    EXPECT_EQ(batchrecords.Records.size(), c.record && std::string(c.record) == "Accept" ? 1u : 0u);
  }
  const struct {
    const char* record;
    float value;
    // The level can be named by the text before its window or by the question's title. A value
    // that is no number is refused with one failure, and the level keeps its 3.
    int failures;
  } levels[] = {{"Reflections I< = 2.5", 2.5f, 0}, {"Observability level used by the export routine = 4", 4.f, 0},
                {"Reflections I< = three", 3.f, 1}};
  for (const auto& l : levels) {
    SCOPED_TRACE(l.record);
    resetbatchrecords();
    records({l.record});
    // Differs from the 2.5 and 4 of the records, so a level that was not set shows up.
    float value = 3.f;
    int ich = -1;
    fegetilevel("Observability level used by the export routine", "Reflections I<", "*sig(I) will be sorted",
                "", value, ich);
    EXPECT_EQ(ich, 0);
    EXPECT_FLOAT_EQ(value, l.value);
    EXPECT_EQ(batchrecords.Failures, l.failures);
    // The refused record is used up too; nothing is left for the next command to stumble on.
    EXPECT_TRUE(batchrecords.Records.empty());
  }
}

}  // namespace
