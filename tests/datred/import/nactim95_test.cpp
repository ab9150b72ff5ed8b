// The import of data-collection files through the scripted form: the counts, the records
// against cctbx's Bragg angles, the form's checks, Rewrite, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/import/nactim95.h"
#include "datred/import/prelimdatred.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/m50/setbasic.h"
#include "datred/import_scratch.h"
#include "platform/blocks/cross.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/messages/messages.h"
#include "toolkit/messages/fechybnebox.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace vorn;
using namespace dialogtest;
using importtest::ImportTest;
namespace fs = std::filesystem;

namespace {

// Has a wave length but no cell, so the form comes up with the cell still to be given.
const char* const NoCellM50 = "title fresh\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\nend\n";

// The edit window labelled label, 0 when the form has none.
int edwof(const std::string& label) {
  // Looks only at the fields of the form now open, which lie from EdwFr to EdwMax in the shared
  // table.
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
    if (usedpart(edw.EdwLabel(i)) == label) return i;
  return 0;
}
// Turns a place in the shared table into the form's own number, counted from 1: with EdwFr 5,
// place 7 is field 3. The quest and open calls take the form's number, the coordinates in edw the
// place in the table.
int localedw(const std::string& label) { return findedw(label) - edw.EdwFr + 1; }
std::string field(const std::string& label) { return std::string(usedpart(edwstringquest(localedw(label)))); }
void clickbox(const std::string& label) {
  const int i = findbox(label);
  // A label that isn't found gives no click at all, so a misspelt one shows only in the later
  // checks.
  if (i > 0) click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
}
// A text into the field as its kind takes it: numbers into the number fields.
void setfield(const std::string& label, const std::string& text) {
  const int i = localedw(label);
  // The file name goes in as it stands; the other fields are split into numbers below.
  if (label == "Fi%le name") {
    fequeststringedwopen(i, text);
    return;
  }
  std::vector<float> v;
  std::istringstream in(text);
  for (float x; in >> x;) v.push_back(x);
  // No number in the text means an empty field. The case with blank cell parameters depends on
  // this.
  if (v.empty()) fequeststringedwopen(i, "");
  else if (label == "Target %dimension") fequestintedwopen(i, static_cast<int>(v[0]), false);
  else fequestrealaedwopen(i, v.data(), static_cast<int>(v.size()), false, false);
}
// Into the field, its text typed anew, out of it with Tab; then next.
std::string typedlabel, typedtext;
// The steps handed to dllscriptcall are plain functions or lambdas without captures, so what they
// need passes through variables that outlive the call.
void (*typednext)() = nullptr;
void typeinto(const std::string& label, const std::string& text, void (*next)()) {
  const int g = findedw(label);
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  typedlabel = label;
  typedtext = text;
  typednext = next;
  // The keys wait for a later step, so that the click has put the cursor into the field before
  // they arrive.
  dllscriptcall([] {
    key(KeyEnd);
    // The length is taken before the first Backspace; field() would give a shorter text after each
    // one.
    const std::size_t n = field(typedlabel).size();
    for (std::size_t i = 0; i < n; i++) key(KeyBackspace);
    type(typedtext.c_str());
    // Leaving the field sets off its own check, such as the one on the cell or the limits of the
    // dimension. Setting the text directly, as setfield() does, is no substitute in tests of those
    // checks.
    key(KeyTab);
    if (typednext != nullptr) dllscriptcall(typednext);
  });
}

// The script of one form: the source, the file name, the fields, then Ok.
struct FormScript {
  std::string source;  // radio label, "" to keep
  std::string name;    // file name, "" to keep the default
  std::vector<std::pair<std::string, std::string>> fields;
  // This one and shownwave are results: formstep2() fills them for the test to compare.
  std::string shownname;  // the name field after the source was chosen
  std::string shownwave;
  std::string dim;  // typed into the dimension field first, "" none
  bool ok = true;
  int answer = -1;  // a question after Ok: 1 Yes, 0 No
};
// One script at a time, shared by the steps below. A test fills it before it starts the import,
// and SetUp() empties it.
FormScript script;

void yesno() {
  // The default -1 presses nothing, for imports in which no question is expected.
  if (script.answer >= 0) pressbutton(script.answer == 1 ? "Yes" : "No");
}

// Last step of the form: fills in name and fields, then leaves with Esc or presses Ok. yesno() is
// queued after Ok because a question can appear only then.
void formstep3() {
  if (!script.name.empty()) setfield("Fi%le name", script.name);
  for (const auto& [label, text] : script.fields) setfield(label, text);
  if (!script.ok) {
    key(KeyEsc);
    return;
  }
  pressbutton("Ok");
  dllscriptcall(yesno);
}

// Runs once the form has reacted to the chosen source, and notes what it shows before anything is
// changed.
void formstep2() {
  script.shownname = field("Fi%le name");
  const int w = edwof("%Wave length");
  // The wave length is read only when its field exists and is open (state 1); otherwise shownwave
  // stays empty.
  if (w > 0 && edwstatequest(w - edw.EdwFr + 1) == 1) script.shownwave = field("%Wave length");
  // The dimension is typed with keys since leaving that field opens the vector fields. formstep3()
  // is passed on as the next step, so it finds them open.
  if (!script.dim.empty()) typeinto("Target %dimension", script.dim, formstep3);
  else formstep3();
}

// First step of the form. The click on the source and the reading of the fields are separate
// steps, so the form can change its default name in between.
void formstep1() {
  if (!script.source.empty()) clickbox(script.source);
  dllscriptcall(formstep2);
}

void copyfixture(const std::string& from, const std::string& to) {
  datredtest::writebytes(to, datredtest::fixture("datred/" + from));
}

struct Rec {
  int h, k, l;
  float ri, rs, theta, phi;
};
// Returns the records up to the end or the first reading error. A file that can't be opened gives
// an empty list, so the tests compare the size before they use the elements.
std::vector<Rec> readm95(const std::string& name) {
  std::vector<Rec> v;
  if (unitopen(95, name, UnitForm::Formatted, "old") != UnitOk) return v;
  for (;;) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(95, iend, ierr);
    if (iend != 0 || ierr != 0) break;
    const M95refl& r = m95refl;
    v.push_back({r.Ih95(1), r.Ih95(2), r.Ih95(3), r.Ri95, r.Rs95, r.Ang95(4), r.Ang95(1)});
    EXPECT_FLOAT_EQ(r.Ang95(3), r.Ang95(4));
  }
  unitclose(95);
  return v;
}

// One row of numbers for each line of the reference file. A missing file gives no rows, which the
// comparison of sizes brings out.
std::vector<std::vector<double>> table(const std::string& name) {
  std::vector<std::vector<double>> t;
  std::ifstream f(std::string(VORN_TEST_DATA) + "/ref/" + name);
  for (std::string line; std::getline(f, line);) {
    std::istringstream in(line);
    std::vector<double> row;
    for (double x; in >> x;) row.push_back(x);
    t.push_back(row);
  }
  return t;
}

class Nacti : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    script = FormScript{};
    // Drops steps an earlier test left in the queue; they would otherwise be played into the first
    // form of this one.
    dllscriptreset();
  }
  // The first import of a structure with basic data: .m94 from .m50, then the form.
  void firstimport(const char* m50) {
    usem50(m50);
    units.M50Lack = 0;
    // The steps are queued before the import starts, because prelimdatred() returns only when its
    // dialogs are over.
    dllscriptcall(formstep1);
    prelimdatred();
  }
};

// The counts add up to the length of the file: 112 handled, 5 skipped and 3 without a positive
// sigma make 120. The closing warning names the 8 that were not taken.
TEST_F(Nacti, IpdsCountsSkippedAndDroppedRecordsAndThetaAgreesWithCctbx) {
  copyfixture("ipds120.hkl", "s.hkl");
  script.source = "%IPDS Stoe";
  firstimport(datredtest::P21cM50);
  const std::string out = console();
  ASSERT_EQ(units.ErrFlag, 0) << out;
  EXPECT_EQ(script.shownname, "s.hkl");
  EXPECT_EQ(m94info.nref95, 112);
  EXPECT_EQ(m94info.difcode, 4);
  // Three records with sigma 0 are counted as passed over; the run ends with a Warning.
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(1))), "From    120 measured reflections read");
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(2))), "        112 sucessefully handled");
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(3))), "          5 skipped");
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(4))), "          3 passed over, their sigma is not positive");
  EXPECT_NE(out.find("Warning - 8 records of \"s.hkl\" were not taken"), std::string::npos) << out;
  EXPECT_NE(out.find(") has unreallistic indices"), std::string::npos);
  const std::vector<Rec> got = readm95("s.m95");
  const auto want = table("ipds_cctbx.txt");
  ASSERT_EQ(got.size(), 112u);
  ASSERT_EQ(want.size(), 112u);
  for (std::size_t i = 0; i < got.size(); i++) {
    EXPECT_EQ(got[i].h, want[i][0]) << i;
    EXPECT_EQ(got[i].k, want[i][1]) << i;
    EXPECT_EQ(got[i].l, want[i][2]) << i;
    EXPECT_NEAR(got[i].ri, want[i][3], 0.05) << i;
    EXPECT_NEAR(got[i].rs, want[i][4], 0.05) << i;
    // The angles stand in .m95 with two decimals, which alone can shift them by 0.005; the limit
    // lies just above that.
    EXPECT_NEAR(got[i].theta, want[i][5], 0.006) << i;
  }
  // The cosines of the first record: the incident ones change sign.
  ASSERT_EQ(unitopen(95, "s.m95", UnitForm::Formatted, "old"), UnitOk);
  int iend = 0, ierr = 0;
  drgetreflectionfromm95(95, iend, ierr);
  unitclose(95);
  std::string line0 = datredtest::lines(datredtest::fixture("datred/ipds120.hkl"))[0];
  for (int i = 1; i <= 3; i++) {
    // From column 32 on, the line holds pairs of 8 characters each, incident then outgoing: 32 and
    // 40 for the first axis, 48 and 56 for the second, 64 and 72 for the third.
    const float in = std::stof(line0.substr(32 + 16 * (i - 1), 8)), outc = std::stof(line0.substr(40 + 16 * (i - 1), 8));
    EXPECT_NEAR(m95refl.DirCos95(i, 1), -in, 1e-4);
    EXPECT_NEAR(m95refl.DirCos95(i, 2), outc, 1e-4);
  }
  EXPECT_EQ(m94info.corrlp, 1);
  // The records are gathered in s.l95 first, and no trace of it may stay after a successful
  // import.
  EXPECT_FALSE(fs::exists("s.l95"));
}

TEST_F(Nacti, XdsRecordsAndBraggAnglesAgreeWithCctbx) {
  copyfixture("xds_ascii.hkl", "s.hkl");
  script.source = "%XDS";
  firstimport(datredtest::P21cM50);
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_FLOAT_EQ(atomy.LamAve, 0.9795f);
  EXPECT_FLOAT_EQ(zakladd.cell1(5), 103.71f);
  const auto want = table("xds_cctbx.txt");
  const std::vector<Rec> got = readm95("s.m95");
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(m94info.nref95, static_cast<int>(want.size()));
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(1))),
            "All " + std::to_string(want.size()) + " measured reflections were properly handled");
  for (std::size_t i = 0; i < got.size(); i++) {
    EXPECT_EQ(got[i].h, want[i][0]) << i;
    EXPECT_EQ(got[i].k, want[i][1]) << i;
    EXPECT_EQ(got[i].l, want[i][2]) << i;
    // The limit is relative, one part in a thousand, since intensities range over several powers
    // of ten and a fixed limit would suit only some of them.
    EXPECT_NEAR(got[i].ri, want[i][3], 1e-3 * want[i][3]) << i;
    EXPECT_NEAR(got[i].rs, want[i][4], 1e-3 * want[i][4]) << i;
    EXPECT_NEAR(got[i].theta, want[i][5], 0.006) << i;
    EXPECT_NEAR(got[i].phi, want[i][6], 0.006) << i;
  }
}

// In each case a single thing is wrong, so the message shows which check refused the form.
// Dimension 4 asks for 4 - 3 = 1 modulation vector, and that one is left blank.
TEST_F(Nacti, FormChecksEachFieldInTurn) {
  struct Case {
    const char* what;
    const char* m50;
    const char* source;
    std::vector<std::pair<std::string, std::string>> fields;
    const char* name;
    const char* message;
    const char* dim = "";
  };
  const Case cases[] = {
      {"cell blank", NoCellM50, "%IPDS Stoe", {{"Cell %parameters", ""}}, "", "cell parameters weren't defined"},
      {"wave blank", datredtest::P21cM50, "%Nonius-CCD", {{"%Wave length", ""}}, "", "wave length wasn't defined"},
      {"vector", datredtest::P21cM50, "%XDS", {}, "", "1st modulation vector wasn't defined", "4"},
      {"file", datredtest::P21cM50, "%XDS", {}, "none.hkl", "the file \"none.hkl\" does not exist, try again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case uses the directory the fixture has made; the later ones get a new one, so no
    // file or flag is carried over.
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    // The data file exists in all cases, so a missing file can't hide the message that is looked
    // for.
    datredtest::writebytes("s.hkl", "!END_OF_HEADER\n");
    script.source = c.source;
    script.fields = c.fields;
    script.name = c.name;
    script.dim = c.dim;
    firstimport(c.m50);
    const std::string out = console();
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(out.find(std::string("Error - ") + c.message), std::string::npos) << out;
    // The form was refused and then left: nothing is made.
    EXPECT_FALSE(fs::exists("s.m95"));
    EXPECT_FALSE(fs::exists("s.m94"));
  }
}

TEST_F(Nacti, FirstIpdsChoiceShowsTheDefaultWaveLengthAndSwapsOnlyTheDefaultName) {
  // Neither .m50 nor .m94: the flags are clear, so lambda comes up as 0.71073.
  datredtest::writebytes("s.m50", NoCellM50);
  units.ExistM(3) = 0;
  script.source = "%IPDS Stoe";
  script.ok = false;
  dllscriptcall(formstep1);
  nactim95(0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(script.shownwave, "0.71073");
  // CAD4's default name becomes XDS's; an edited name stays.
  for (const char* start : {"s.dat", "mine.dat"}) {
    // Static because the lambdas below capture nothing and still have to reach both strings.
    static std::string shown, begin;
    begin = start;
    dllscriptreset();
    dllscriptcall([] {
      clickbox("%CAD4");
      dllscriptcall([] {
        // Sets the name while CAD4 is chosen. For s.dat this is the default itself, so the form
        // sees no edited name.
        setfield("Fi%le name", begin);
        clickbox("%XDS");
        dllscriptcall([] {
          shown = field("Fi%le name");
          key(KeyEsc);
        });
      });
    });
    nactim95(0);
    // Choosing XDS replaces the name only if it is still CAD4's default: s.dat turns into s.hkl,
    // while mine.dat is kept.
    EXPECT_EQ(shown, std::string(start) == "s.dat" ? "s.hkl" : "mine.dat");
  }
}

TEST_F(Nacti, CellCheckRefusesCoplanarAndNonPositiveCells) {
  struct Case {
    const char* cell;
    const char* message;
  };
  // The first cell has a zero edge. In the second, gamma 180 equals alpha + beta, so the three
  // vectors lie in one plane and the volume is 0.
  for (const Case& c : {Case{"0 6 7 90 90 90", "non-positive, try again"},
                        Case{"5 6 7 90 90 180", "basic vectors are coplanar, try again"}}) {
    static std::string cell;
    cell = c.cell;
    dllscriptreset();
    dllscriptcall([] {
      clickbox("%IPDS Stoe");
      // The cell is typed and left with Tab, since this check belongs to leaving the field and
      // comes before Ok. Esc then closes the form without an import.
      dllscriptcall([] { typeinto("Cell %parameters", cell, [] { key(KeyEsc); }); });
    });
    nactim95(0);
    const std::string out = console();
    EXPECT_NE(out.find(std::string("Error - ") + c.message), std::string::npos) << c.cell << out;
  }
}

// A first import of IPDS records, the structure's .m95 and .m94 in place.
class Appended : public Nacti {
 protected:
  void SetUp() override {
    Nacti::SetUp();
    const std::vector<std::string> all = datredtest::lines(datredtest::fixture("datred/ipds120.hkl"));
    std::string ten;
    // The first twelve records keep the import short. Some of them may be refused, so the tests
    // reckon with nref_ and not with 12.
    for (int i = 0; i < 12; i++) ten += all[static_cast<std::size_t>(i)] + "\n";
    datredtest::writebytes("s.hkl", ten);
    script.source = "%IPDS Stoe";
    firstimport(datredtest::P21cM50);
    ASSERT_EQ(units.ErrFlag, 0) << console();
    nref_ = m94info.nref95;
    ASSERT_GT(nref_, 5);
    // The steps and the script of the first import are dropped, so each test queues its own. An
    // empty source then keeps the one the form offers.
    dllscriptreset();
    script = FormScript{};
  }
  int nref_ = 0;
};

int questionanswer = 0;  // nastavm95: 0 Append, 1 Rewrite
// Answers the question that comes before the form. Append is the default and needs only Enter;
// Rewrite has to be clicked first.
void appendorrewrite() {
  if (questionanswer == 1) clickbox("%Rewrite");
  dllscriptcall([] {
    key(KeyEnter);
    dllscriptcall(formstep1);
  });
}

TEST_F(Appended, AppendAddsTheRecordsAfterTheOldOnes) {
  const std::string before = datredtest::readbytes("s.m95");
  questionanswer = 0;
  dllscriptcall(appendorrewrite);
  nactim95(1);
  ASSERT_EQ(units.ErrFlag, 0) << console();
  // s.hkl is still the file of the first import, so appending it again doubles the count.
  EXPECT_EQ(m94info.nref95, 2 * nref_);
  const std::string after = datredtest::readbytes("s.m95");
  // The old file has to be an unchanged beginning of the new one, byte for byte.
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(readm95("s.m95").size(), static_cast<std::size_t>(2 * nref_));
}

TEST_F(Appended, RewriteNoDeletesNothingAndYesDeletesTheFourFiles) {
  // Only the presence of this file matters: it has to outlast No and disappear with Yes.
  datredtest::writebytes("s.m91", "   1   0   0    10.0     1.0\n");
  const std::string m50 = datredtest::readbytes("s.m50"), m94 = datredtest::readbytes("s.m94"),
                    m95 = datredtest::readbytes("s.m95");
  questionanswer = 1;
  script.answer = 0;
  // The question comes before the form: answer it, and leave the form should it come.
  dllscriptcall([] {
    clickbox("%Rewrite");
    dllscriptcall([] {
      key(KeyEnter);
      dllscriptcall([] {
        pressbutton("No");
        dllscriptcall([] { key(KeyEsc); });
      });
    });
  });
  nactim95(1);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(datredtest::readbytes("s.m50"), m50);
  EXPECT_EQ(datredtest::readbytes("s.m94"), m94);
  EXPECT_EQ(datredtest::readbytes("s.m95"), m95);
  EXPECT_TRUE(fs::exists("s.m91"));
  // Yes: the four files go, and the import starts afresh in the full form.
  dllscriptreset();
  script = FormScript{};
  script.source = "%IPDS Stoe";
  // The cell went with the deleted .m50, so it has to be entered again before Ok can be accepted.
  script.fields = {{"Cell %parameters", "7.1 9.3 11.2 90 104.5 90"}};
  dllscriptcall([] {
    clickbox("%Rewrite");
    dllscriptcall([] {
      key(KeyEnter);
      dllscriptcall([] {
        pressbutton("Yes");
        dllscriptcall(formstep1);
      });
    });
  });
  nactim95(1);
  ASSERT_EQ(units.ErrFlag, 0) << console();
  // No longer the 0 that firstimport() had set: with .m50 gone its data count as lacking.
  EXPECT_EQ(units.M50Lack, 11100);
  EXPECT_FALSE(fs::exists("s.m50"));
  EXPECT_FALSE(fs::exists("s.m91"));
  // s.m94 and s.m95 exist again by now, made by the new import. That they were deleted shows in
  // the count, which is nref_ and not twice that.
  EXPECT_EQ(m94info.nref95, nref_);
  EXPECT_EQ(readm95("s.m95").size(), static_cast<std::size_t>(nref_));
}

// Damaged data files leave every structure file as it was.
TEST_F(Appended, DamagedFilesAreErrorsThatChangeNoFile) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"letter in a count", "   1   2   3  12x.50    3.10     0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n",
       "READING ERROR"},
      {"letter in an index", "   1   x   3  120.50    3.10     0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n",
       "READING ERROR"},
  };
  const std::string m50 = datredtest::readbytes("s.m50"), m94 = datredtest::readbytes("s.m94"),
                    m95 = datredtest::readbytes("s.m95");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A good record goes first, so the error comes when one record has already been accepted. That
    // record must not reach s.m95 either.
    datredtest::writebytes("s.hkl", std::string("   2   1   0  100.00    3.00     0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n") + c.text);
    dllscriptreset();
    script = FormScript{};
    questionanswer = 0;
    dllscriptcall(appendorrewrite);
    nactim95(1);
    const std::string out = console();
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    // The message quotes the start of the damaged line. Both damaged lines begin with index 1 and
    // the good one with 2, so this tells which record was refused.
    EXPECT_NE(out.find("Record     :    1"), std::string::npos) << out;
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_EQ(datredtest::readbytes("s.m50"), m50);
    EXPECT_EQ(datredtest::readbytes("s.m94"), m94);
    EXPECT_EQ(datredtest::readbytes("s.m95"), m95);
    EXPECT_FALSE(fs::exists("s.l95"));
  }
}

// An index too wide for its .m95 field is refused with the record it came from.
TEST_F(Nacti, ValueTooWideForItsFieldIsAnErrorWithItsRecord) {
  // An index has four characters in .m95 and -1500 needs five. The edge of 4000 keeps the
  // reflection within reach, with sin theta = 0.9795 * 1500 / (2 * 4000) = 0.18, so the width is
  // the only reason to refuse it.
  datredtest::writebytes("s.hkl",
                         "!UNIT_CELL_CONSTANTS= 4000.0 10.0 10.0 90 90 90\n!X-RAY_WAVELENGTH= 0.9795\n!END_OF_HEADER\n"
                         "     1     0     1  1.000E+02  2.000E+00 1 1 1 1 1 1   10.0\n"
                         " -1500     0     1  1.000E+02  2.000E+00 1 1 1 1 1 1   10.0\n!END_OF_DATA\n");
  script.source = "%XDS";
  firstimport(datredtest::P21cM50);
  const std::string out = console();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("Record     :  -1500"), std::string::npos) << out;
  // The first record was good, but an import that fails partway leaves no .m95 behind.
  EXPECT_FALSE(fs::exists("s.m95"));
  EXPECT_FALSE(fs::exists("s.l95"));
}

TEST_F(Appended, XdsWithoutEndOfHeaderIsRefused) {
  const std::string m94 = datredtest::readbytes("s.m94"), m95 = datredtest::readbytes("s.m95");
  m94info.difcode = 12;
  iom94(1);
  // The state to compare with is taken after difcode was changed and written; the .m94 read at the
  // top is already out of date.
  const std::string m94xds = datredtest::readbytes("s.m94");
  datredtest::writebytes("s.hkl", "!FORMAT=XDS_ASCII\n!X-RAY_WAVELENGTH= 0.9795\n   1   2   3 100. 2.\n");
  questionanswer = 0;
  dllscriptcall(appendorrewrite);
  nactim95(1);
  const std::string out = console();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("XDS - the keyword END_OF_HEADER not found."), std::string::npos) << out;
  EXPECT_EQ(datredtest::readbytes("s.m94"), m94xds);
  EXPECT_EQ(datredtest::readbytes("s.m95"), m95);
  (void)m94;
}

}  // namespace

namespace {

TEST_F(Nacti, Cad4PreScanPassesOverLeadingLinesAndAnEmptyFileIsAReadError) {
  // Two empty lines and one of control characters come before the first line with numbers.
  datredtest::writebytes("s.dat", std::string("\n\n\x01\x02\x03\n    5 6 7 8\n123 4567 89\n"));
  script.source = "%CAD4";
  firstimport(datredtest::P21cM50);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(zakladd.Cad4Blank, 1);
  // The lines passed over are followed by no header record.
  EXPECT_NE(console().find("CAD4 - basic information missing"), std::string::npos);
  EXPECT_FALSE(fs::exists("s.m95"));
  // Nothing but lines passed over: the file ends before its first data line.
  TearDown();
  SetUp();
  datredtest::writebytes("s.dat", "\n  \n");
  script.source = "%CAD4";
  firstimport(datredtest::P21cM50);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(console().find("READING ERROR"), std::string::npos);
  EXPECT_FALSE(fs::exists("s.m95"));
}

TEST_F(Appended, PsiScansGoToM96AndLeaveM95) {
  const std::string m95 = datredtest::readbytes("s.m95");
  // The psi file is a copy of the records already imported, so nref_ of them are expected in
  // s.m96.
  datredtest::writebytes("s.psi", datredtest::readbytes("s.hkl"));
  zakladd.DataFile = std::string(256, ' ');  // a blank name shows as ".psi"
  script.name = "s.psi";
  // This form is given no source, so the script skips the first two steps and begins with the
  // name.
  dllscriptcall([] {
    script.shownname = field("Fi%le name");
    formstep3();
  });
  nactim95(2);
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(script.shownname, ".psi");
  EXPECT_EQ(datredtest::readbytes("s.m95"), m95);
  EXPECT_EQ(readm95("s.m96").size(), static_cast<std::size_t>(nref_));
  EXPECT_EQ(zakladd.PsiExists, 1);
  // The counts in memory are wiped and read back, so the checks below are about what s.m94 holds:
  // the new count next to the old one.
  resetm94info();
  iom94(0);
  EXPECT_EQ(m94info.nref96, nref_);
  EXPECT_EQ(m94info.nref95, nref_);
}

// Appended records that are no numbers, or none that can be used: an Error, and .m95 as it was.
TEST_F(Appended, DamagedOrUnusableRecordsLeaveTheM95) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"   1   2   0    150.0      4.0\n   0   0   2      NaN      3.0\n 999   0   0\n", "READING ERROR"},
      {"   0   0   2     50.0      0.0\n 999   0   0\n", "no reflection of \"s.hkl\" could be used"},
  };
  const std::string before = datredtest::readbytes("s.m95");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    m94info.difcode = 99;
    iom94(1);
    datredtest::writebytes("s.hkl", c.text);
    questionanswer = 0;
    dllscriptcall(appendorrewrite);
    nactim95(1);
    const std::string out = console();
    EXPECT_EQ(units.ErrFlag, 1) << out;
    EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    EXPECT_NE(out.find("s.hkl"), std::string::npos) << out;
    EXPECT_EQ(datredtest::readbytes("s.m95"), before);
  }
}

TEST_F(Appended, PlainListOfTheStructuresOwnDataUsesTheDefaultOfKumaCcd) {
  m94info.difcode = 99;
  iom94(1);
  datredtest::writebytes("s.hkl", "   1   2   0    150.0      4.0\n   0   0   2     50.0      0.0\n 999   0   0\n");
  questionanswer = 0;
  dllscriptcall(appendorrewrite);
  nactim95(1);
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_EQ(script.shownname, "s.hkl");
  const std::vector<Rec> got = readm95("s.m95");
  // Of the two records before the 999 line one has sigma 0, so a single one is added.
  ASSERT_EQ(got.size(), static_cast<std::size_t>(nref_ + 1));
  EXPECT_EQ(got.back().h, 1);
  EXPECT_EQ(got.back().k, 2);
  EXPECT_FLOAT_EQ(got.back().ri, 150.f);
  // The orientation matrix of the structure's own data: the inverse of the orthogonalisation.
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      float s = 0.f;
      // Element (i, j) of UB times OrthoMat; the product has to be the unit matrix, 1 on the
      // diagonal and 0 elsewhere.
      for (int k = 1; k <= 3; k++) s += ormat.UB(i, k) * metrics.OrthoMat(k, j, 1, 1);
      EXPECT_NEAR(s, i == j ? 1.f : 0.f, 1e-5);
    }
  // The record with sigma 0 is passed over and counted; 999 ends the list.
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(1))), "From      2 measured reflections read");
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(2))), "          1 sucessefully handled");
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(4))), "          1 passed over, their sigma is not positive");
}

}  // namespace

namespace {

// The warnings of the records beyond reach, answered in the report-handling box.
class Warned : public Nacti {
 protected:
  void SetUp() override {
    Nacti::SetUp();
    resetmessagehooks();
    // Set after the base class has done its work, so that warnings open the box here. TearDown()
    // takes the hooks out again before the other tests run.
    installfechybnebox();
  }
  void TearDown() override {
    resetmessagehooks();
    Nacti::TearDown();
  }
};

int handling = 0;  // the hot key of the handling chosen at the first warning
void afterok() {
  // The first wait after the form is the first warning.
  key(KeyEsc);
  dllscriptkey(handling, DllAlt);
  key(KeyEnter);
}

TEST_F(Warned, SkipWarningsLeavesTheFarRecordsOutAndBreakKeepsTheRecordsRead) {
  // Records with sigma > 0 before the first one beyond reach (indices of 25 and more).
  const std::vector<std::string> lines = datredtest::lines(datredtest::fixture("datred/ipds120.hkl"));
  int before = 0;
  for (const std::string& l : lines) {
    if (std::stoi(l.substr(0, 4)) >= 25) break;
    // Sigma stands in columns 20 to 27. Records without a positive one are not written, so they
    // must not be counted among those that the break keeps.
    before += std::stof(l.substr(20, 8)) > 0.f ? 1 : 0;
  }
  ASSERT_GT(before, 0);
  for (const int hot : {'S', 'B'}) {
    SCOPED_TRACE(static_cast<char>(hot));
    if (hot == 'B') {
      TearDown();
      SetUp();
    }
    copyfixture("ipds120.hkl", "s.hkl");
    handling = hot;
    script.source = "%IPDS Stoe";
    usem50(datredtest::P21cM50);
    units.M50Lack = 0;
    // The steps are written out here because afterok() has to follow Ok, where formstep3() would
    // queue yesno().
    dllscriptcall([] {
      clickbox(script.source);
      dllscriptcall([] {
        pressbutton("Ok");
        dllscriptcall(afterok);
      });
    });
    prelimdatred();
    if (hot == 'S') {
      ASSERT_EQ(units.ErrFlag, 0);
      EXPECT_TRUE(units.IgnoreWarnings);
      // The same 112 as without the box: the far records are left out in either case, and the
      // choice only silences the warnings.
      EXPECT_EQ(m94info.nref95, 112);
      EXPECT_EQ(std::string(usedpart(infow.TextInfo(3))), "          5 skipped");
    } else {
      // The break: the records read so far stand, and .m94 counts them.
      EXPECT_EQ(units.ErrFlag, 1);
      EXPECT_EQ(readm95("s.m95").size(), static_cast<std::size_t>(before));
      // Wiped and read again, so the count comes from s.m94 and not from memory.
      resetm94info();
      iom94(0);
      EXPECT_EQ(m94info.nref95, before);
    }
    // The flag is global. Left on, it would suppress the warning that the turn with B has to
    // answer, and those of later tests.
    units.IgnoreWarnings = false;
  }
}

}  // namespace

namespace {

// The dimension field keeps to 3..6 by itself; a new dimension opens the vector fields.
TEST_F(Nacti, DimensionFieldClampsAndOpensTheVectorFields) {
  usem50(datredtest::P21cM50);
  // The .m94 is made here from .m50 and flagged as present, because nactim95() is called directly
  // and not through prelimdatred().
  setbasicm94();
  units.ExistM(6) = 1;
  static int open1 = -1, open3 = -1;
  dllscriptcall([] {
    clickbox("%XDS");
    dllscriptcall([] {
      // 7 is cut to 6, and 6 - 3 = 3 modulation vectors, so the first and the third field must
      // both be open.
      typeinto("Target %dimension", "7", [] {
        // The states are read after Tab has left the dimension field and before Esc closes the
        // form.
        open1 = edwstatequest(localedw("1st modulation vector"));
        open3 = edwstatequest(localedw("3rd modulation vector"));
        key(KeyEsc);
      });
    });
  });
  nactim95(0);
  EXPECT_EQ(units.ErrFlag, 1);
  // The dimension stays at 6 although the form was left with Esc and ErrFlag is 1.
  EXPECT_EQ(modul.NDim, 6);
  EXPECT_EQ(open1, 1);
  EXPECT_EQ(open3, 1);
}

}  // namespace
