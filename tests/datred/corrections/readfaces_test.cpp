// The crystal faces: the three formats of a face file with their limits and messages, and the
// face editor driven by scripted presses (row edits, buttons, pages, closing by mode).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datred/corrections/readfaces.h"
#include "files/reflfiles/plochy.h"
#include "datred/import_scratch.h"
#include "platform/blocks/but.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

std::vector<std::function<void()>> steps;
std::size_t nextstep = 0;
void runstep() {
  if (nextstep < steps.size()) steps[nextstep++]();
}
// The next step behind the events queued so far.
void then() { dllscriptcall(runstep); }

// Edit window n (1..16) of the editor: row (n + 1) / 2, indices when n is odd.
int window(int n) { return edw.EdwFr + n - 1; }
void clickwindow(int n) {
  const int g = window(n);
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
}
void retype(int n, const char* text) {
  clickwindow(n);
  key(KeyEnd);
  for (int k = 0; k < 40; k++) key(KeyBackspace);
  type(text);
  key(KeyTab);
}
void ok() {
  const int i = quest.OkButton;
  click(but.ButtonXMin(i), but.ButtonXMax(i), but.ButtonYMin(i), but.ButtonYMax(i));
}

void setfaces(const std::vector<std::array<float, 4>>& f) {
  plochy.NFaces = static_cast<int>(f.size());
  for (int i = 1; i <= plochy.NFaces; i++)
    for (int c = 1; c <= 4; c++) plochy.FaceRec(c, i) = f[i - 1][c - 1];
}
std::array<float, 4> face(int i) {
  return {plochy.FaceRec(1, i), plochy.FaceRec(2, i), plochy.FaceRec(3, i), plochy.FaceRec(4, i)};
}

class Faces : public importtest::ImportTest {
 protected:
  // Runs the editor with the steps; returns ich.
  int edit(int mode, std::vector<std::function<void()>> s) {
    steps = std::move(s);
    nextstep = 0;
    then();
    int nbefore = -1, ich = -1;
    units.ErrFlag = 0;
    readfaces(mode, nbefore, ich);
    dllscriptreset();
    return ich;
  }
};

TEST_F(Faces, FaceFilesInThreeFormats) {
  std::string seventy, sixtyfour;
  for (int i = 0; i < 70; i++) (i < 64 ? sixtyfour : seventy) += "0 0 1 0.05\n";
  seventy = sixtyfour + seventy;
  struct Case {
    std::string text;
    int n;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"shape face 1 0 0 .1\nface 0 1 0 .1\n", 1, nullptr},
      {"\nFACE 1.00049 -2 0.0004 0.123456\nsome words\nface 0 0 1 .05\n", 2, nullptr},
      {sixtyfour, 64, nullptr},
      {seventy, 64, "Only first 64 faces read in"},
      {"crystal shape\n1 0 0 0.1\n", 0, "the file doesn't contain any face"},
      {"face 1 0 0 0.1\nface 1 0 x 0.1\n", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30));
    datredtest::writebytes("faces.txt", c.text);
    setfaces({{9, 9, 9, 9}});
    console();
    EXPECT_TRUE(readfacefile("faces.txt"));
    EXPECT_EQ(plochy.NFaces, c.n);
    const std::string con = console();
    if (c.message != nullptr) EXPECT_NE(con.find(c.message), std::string::npos) << con;
    else EXPECT_EQ(con.find("faces read in"), std::string::npos);
  }
  // The rounding to 0.001 and 0.0001, the first line of the shape-keyword file.
  datredtest::writebytes("faces.txt", "\nFACE 1.00049 -2 0.0004 0.123456\n");
  readfacefile("faces.txt");
  EXPECT_EQ(face(1), (std::array<float, 4>{1.f, -2.f, 0.f, 0.1235f}));
  datredtest::writebytes("faces.txt", "Shape Face 1 0 0 .1\nface 0 1 0 .1\n");
  readfacefile("faces.txt");
  EXPECT_EQ(face(1), (std::array<float, 4>{1.f, 0.f, 0.f, 0.1f}));
  // A file that is not there: the faces stay.
  setfaces({{1, 0, 0, .1f}});
  EXPECT_FALSE(readfacefile("missing.txt"));
  EXPECT_EQ(plochy.NFaces, 1);
  units.ErrFlag = 0;
}

TEST_F(Faces, RowEditsAndButtons) {
  // Blanking the indices of the third of five faces.
  setfaces({{1, 0, 0, .1f}, {2, 0, 0, .2f}, {3, 0, 0, .3f}, {4, 0, 0, .4f}, {5, 0, 0, .5f}});
  EXPECT_EQ(edit(0, {[] {
                       retype(5, "");
                       then();
                     },
                     [] { ok(); }}),
            0);
  ASSERT_EQ(plochy.NFaces, 4);
  EXPECT_EQ(face(3)[0], 4.f);
  EXPECT_EQ(face(4)[3], .5f);

  // Add opposite, then a face begun by its distance, then Ok in mode 0: kept, nothing asked.
  setfaces({{1, 1, 0, .2f}});
  EXPECT_EQ(edit(0, {[] {
                       clickwindow(1);
                       pressbutton("Add %opposite");
                       then();
                     },
                     [] {
                       retype(6, "0.3");
                       then();
                     },
                     [] { ok(); }}),
            0);
  ASSERT_EQ(plochy.NFaces, 3);
  EXPECT_EQ(face(2), (std::array<float, 4>{-1.f, -1.f, 0.f, .2f}));
  EXPECT_EQ(face(3), (std::array<float, 4>{0.f, 0.f, 0.f, .3f}));

  // The distance blanked: the error, the face as it was; Esc brings back the opening list.
  setfaces({{1, 0, 0, .1f}, {0, 1, 0, .1f}});
  EXPECT_EQ(edit(0, {[] {
                       retype(2, "");
                       then();
                     },
                     [] {
                       retype(3, "0 0 1");
                       then();
                     },
                     [] {
                       EXPECT_EQ(plochy.FaceRec(3, 2), 1.f);
                       key(KeyEsc);
                     }}),
            1);
  EXPECT_NE(console().find("to remove the face you have to delete thier indices"), std::string::npos);
  ASSERT_EQ(plochy.NFaces, 2);
  EXPECT_EQ(face(2), (std::array<float, 4>{0.f, 1.f, 0.f, .1f}));

  // The transformation with the rows (0 1 0), (1 0 0), (0 0 1) swaps h and k; d stays.
  setfaces({{1, 2, 3, .1f}, {-1, 0, 2, .2f}});
  EXPECT_EQ(edit(0, {[] {
                       pressbutton("%Transformation");
                       then();
                     },
                     [] {
                       // The matrix dialog: row i, column j is window 3 (i - 1) + j.
                       for (int k : {1, 2, 4, 5}) retype(k, k == 2 || k == 4 ? "1" : "0");
                       key(KeyEnter);
                       then();
                     },
                     [] { ok(); }}),
            0);
  EXPECT_EQ(face(1), (std::array<float, 4>{2.f, 1.f, 3.f, .1f}));
  EXPECT_EQ(face(2), (std::array<float, 4>{0.f, -1.f, 2.f, .2f}));

  // Eight faces: the down arrow is open and shows the empty page of faces 9 to 16.
  std::vector<std::array<float, 4>> eight;
  for (int i = 1; i <= 8; i++) eight.push_back({static_cast<float>(i), 0.f, 0.f, .1f});
  setfaces(eight);
  EXPECT_EQ(edit(0, {[] {
                       const int d = updownc.UpDownFr;
                       EXPECT_NE(std::abs(updownc.UpDownState(d)), 3);
                       click(updownc.UpDownXMin(d), updownc.UpDownXMax(d), updownc.UpDownYMin(d), updownc.UpDownYMax(d));
                       then();
                     },
                     [] {
                       EXPECT_EQ(std::string(usedpart(edw.EdwLabel(window(1)))), " 9th face");
                       EXPECT_EQ(std::string(usedpart(edw.EdwLabel(window(15)))), "16th face");
                       EXPECT_TRUE(usedpart(edw.EdwText(window(1))).empty());
                       ok();
                     }}),
            0);
  EXPECT_EQ(plochy.NFaces, 8);
}

TEST_F(Faces, ClosingFromTheAbsorptionDialog) {
  // Unchanged, or d changed by less than 0.0001: no question, no .m94.
  setfaces({{1, 0, 0, .1f}, {-1, 0, 0, .1f}});
  EXPECT_EQ(edit(1, {[] { ok(); }}), 0);
  EXPECT_EQ(edit(1, {[] {
                       retype(2, "0.10004");
                       then();
                     },
                     [] { ok(); }}),
            0);
  EXPECT_FALSE(fs::exists("s.m94"));
  // A change: the question; No restores the list, Yes writes .m94.
  for (const char* answer : {"No", "Yes"}) {
    SCOPED_TRACE(answer);
    static std::string a;
    a = answer;
    setfaces({{1, 0, 0, .1f}, {-1, 0, 0, .1f}});
    const int ich = edit(1, {[] {
                               retype(4, "0.25");
                               then();
                             },
                             [] {
                               ok();
                               then();
                             },
                             [] { pressbutton(a); }});
    EXPECT_EQ(ich, a == "No" ? 1 : 0);
    EXPECT_EQ(plochy.FaceRec(4, 2), a == "No" ? .1f : .25f);
    EXPECT_EQ(fs::exists("s.m94"), a == "Yes");
  }
  EXPECT_NE(datredtest::readbytes("s.m94").find("face"), std::string::npos);
}

}  // namespace
