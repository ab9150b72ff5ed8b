/*
 * Drives text entry windows with scripted characters, keys and clicks, then checks the text, the
 * caret, the scrolled view and the pixels. Input is queued first; feedwedit then works through it
 * in a loop, while feevent followed by feedwmakeaction handles a single event. Window data lives
 * in the global tables edw and edwa, the current event in event and the insert mode in grc, so the
 * steps of a test act on each other through them. A window is made, given its text and opened
 * before it takes input, which the fixture's window() does in that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dll/dllmessages.h"
#include "toolkit/widgets/fedrtx.h"
#include "toolkit/widgets/feedw.h"
#include "toolkit/widgets/feupdown.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;
using widgettest::Black;
using widgettest::Canvas;
using widgettest::snap;
using widgettest::White;

namespace {

// One scripted input: a character, a key of the key table, or Ctrl with a letter.
struct Input {
  // The kind decides how the code is read: a character for Char, a key table entry for Key, a
  // capital letter for Ctrl.
  enum Kind { Char, Key, Ctrl } kind;
  int code;
};

// Queues the inputs in order without acting on them; they take effect once feedwedit runs.
void feed(const std::vector<Input>& inputs) {
  for (const Input& in : inputs) {
    if (in.kind == Input::Char) dllscriptchar(in.code);
    else if (in.kind == Input::Key) dllscriptkey(in.code);
    else dllscriptkey(in.code, DllCtrl);
  }
}

std::vector<Input> chars(const std::string& s) {
  std::vector<Input> v;
  for (char c : s) v.push_back({Input::Char, c});
  return v;
}

// The stored text is padded with blanks to 256 characters, so the used length has to cut it;
// trimming blanks instead would lose typed ones at the end.
std::string textof(int i) { return edw.EdwText(i).substr(0, static_cast<std::size_t>(edw.EdwLen(i))); }

class Feedw : public widgettest::WidgetTest {
 protected:
  // Window 1 of the whole canvas run, 100 units wide at (20, 100), open with TEXT.
  void window(const std::string& text = "", int i = 1, float x = 20.f, float width = 100.f) {
    // EdwFr and EdwMax bound the run of windows belonging to the dialog. Taking the maximum keeps
    // window 2 in the run if window 1 is opened again after it.
    edw.EdwFr = 1;
    edw.EdwMax = std::max(edw.EdwMax, i);
    feedwmake(i, 0, x, 100.f, width, 7.f);
    // The text goes in between make and open, padded to the full field. No length is set here, so
    // feedwopen has to work it out from the text.
    edw.EdwText(i) = text;
    edw.EdwText(i).resize(256, ' ');
    feedwopen(i);
  }
  // The text starts five caret units inside the left edge, which leaves room for the scroll mark
  // at two units.
  float textx(int i = 1) const { return edw.EdwXMin(i) + 5 * edwa.CaretUnit; }
  float ymid(int i = 1) const { return (edw.EdwYMin(i) + edw.EdwYMax(i)) / 2; }
};

// One row of the editing table. The caret counts the characters to its left, so it runs from 0 to
// the text length, 256 at most.
struct EditCase {
  const char* name;
  std::string start;
  int insertmode;
  std::vector<Input> inputs;
  std::string text;
  int caret;
};

}  // namespace

TEST_F(Feedw, EditingTable) {
  const std::string full(256, 'q');
  const std::string rest255 = full.substr(1);
  // Opening leaves the caret at the end of the text. In "Left, Left, Backspace" it therefore goes
  // from 4 to 2, and Backspace removes the b before it, giving "acd" with the caret at 1. In a
  // full window an insert is refused even at the start, while overwriting works until the caret
  // stands at 256, where it would have to append.
  const std::vector<EditCase> cases = {
      {"typed into an empty window", "", 1, chars("abc"), "abc", 3},
      {"Home then x overwrites", "abc", 0, {{Input::Key, KeyHome}, {Input::Char, 'x'}}, "xbc", 1},
      {"Home then x inserts", "abc", 1, {{Input::Key, KeyHome}, {Input::Char, 'x'}}, "xabc", 1},
      {"overwrite at the end appends", "abc", 0, chars("de"), "abcde", 5},
      {"Left, Left, Backspace", "abcd", 1, {{Input::Key, KeyLeft}, {Input::Key, KeyLeft}, {Input::Key, KeyBackspace}},
       "acd", 1},
      {"Backspace at the start changes nothing", "abc", 1, {{Input::Key, KeyHome}, {Input::Key, KeyBackspace}}, "abc", 0},
      {"Delete inside keeps the caret", "abcd", 1, {{Input::Key, KeyHome}, {Input::Key, KeyRight}, {Input::Key, KeyDelete}},
       "acd", 1},
      {"Delete at the end changes nothing", "abc", 1, {{Input::Key, KeyDelete}}, "abc", 3},
      {"Right at the end stays, End after Home", "ab", 1,
       {{Input::Key, KeyRight}, {Input::Key, KeyHome}, {Input::Key, KeyEnd}, {Input::Char, 'c'}}, "abc", 3},
      {"Left at the start stays", "ab", 1, {{Input::Key, KeyHome}, {Input::Key, KeyLeft}, {Input::Char, 'z'}}, "zab", 1},
      {"Ctrl+Y empties", "abc", 1, {{Input::Ctrl, 'Y'}, {Input::Char, 'k'}}, "k", 1},
      {"256 characters: insert refuses", full, 1, {{Input::Key, KeyHome}, {Input::Char, 'x'}}, full, 0},
      {"256 characters: overwrite replaces inside", full, 0, {{Input::Key, KeyHome}, {Input::Char, 'x'}},
       "x" + rest255, 1},
      {"256 characters: overwrite refuses at the end", full, 0, chars("x"), full, 256},
      {"255 characters: insert at the end fills the last place", rest255, 1, chars("x"), rest255 + "x", 256},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Tables, caret and script are cleared before the window is made, so that no case inherits a
    // caret or a leftover key from the one before.
    resetedw();
    resetedwa();
    dllscriptreset();
    grc.InsertMode = c.insertmode;
    window(c.start);
    feed(c.inputs);
    // No case queues an event that ends the loop, so feedwedit returns when the script runs out.
    feedwedit(1);
    EXPECT_EQ(textof(1), c.text);
    EXPECT_EQ(edw.EdwLen(1), static_cast<int>(c.text.size()));
    EXPECT_EQ(edwa.CaretPos, c.caret);
    EXPECT_EQ(edw.EdwCaret(1), c.caret);
    EXPECT_EQ(edwa.EdwActive, 1);
    // Nothing is kept past the used length.
    EXPECT_EQ(edw.EdwText(1).size(), 256u);
    // With 256 characters the search starts at the end of the string and finds nothing, so the
    // check holds for a full window too.
    EXPECT_EQ(edw.EdwText(1).find_first_not_of(' ', static_cast<std::size_t>(edw.EdwLen(1))), std::string::npos);
    EXPECT_EQ(dllscriptpending(), 0);
  }
}

TEST_F(Feedw, EventsLeftToTheDialogEndTheLoopAndStay) {
  window("");
  // The release and Right at the end do not end the loop; Ctrl+Z does, and 'b' waits.
  dllscriptchar('a');
  dllscriptkey(KeyRight);
  dllscriptrelease(200.f, 10.f);
  dllscriptkey('Z', DllCtrl);
  dllscriptchar('b');
  feedwedit(1);
  EXPECT_EQ(textof(1), "a");
  EXPECT_EQ(event.EventType, kEventCtrlKey);
  EXPECT_EQ(event.EventNumber, 'Z');
  EXPECT_GT(dllscriptpending(), 0);

  // One step with an event of the dialog (Enter) changes nothing and leaves the event.
  event.EventType = kEventKey;
  // The event is set by hand because feedwmakeaction works on the one already in the event table
  // and does not wait for another.
  event.EventNumber = 3;
  feedwmakeaction(1);
  EXPECT_EQ(textof(1), "a");
  EXPECT_EQ(event.EventType, kEventKey);
  EXPECT_EQ(edwa.CaretPos, 1);
}

TEST_F(Feedw, ClickThroughTheHitTestPlacesTheCaret) {
  window("abc");
  float y = ymid();
  // Past the end of the text: the caret goes to the end.
  dllscriptpress(edw.EdwXMax(1) - 1.f, y);
  // The wait does the hit test: it names the window in EventNumber and leaves the clicked column
  // in ClickPos. That column is not yet limited to the text, hence a value above 3 for "abc".
  feevent(1);
  ASSERT_EQ(event.EventType, kEventEditWindow);
  EXPECT_EQ(event.EventNumber, 1);
  EXPECT_GT(edwa.ClickPos, 3);
  // Opening left the caret at 3, the very place the click should give. Moving it to 0 first makes
  // the check below depend on the click.
  edwa.CaretPos = 0;
  edw.EdwCaret(1) = 0;
  feedwmakeaction(1);
  EXPECT_EQ(edwa.CaretPos, 3);
  // Using the click resets ClickPos to -1, so it cannot move the caret a second time.
  EXPECT_EQ(edwa.ClickPos, -1);
  // After the first character, then typing there inserts.
  dllscriptpress(textx() + 1.4f * grc.CharWidth, y);
  feevent(1);
  ASSERT_EQ(event.EventType, kEventEditWindow);
  feedwmakeaction(1);
  EXPECT_EQ(edwa.CaretPos, 1);
  dllscriptchar('x');
  feedwedit(1);
  EXPECT_EQ(textof(1), "axbc");
}

TEST_F(Feedw, ClickOnAnotherWindowIsLeftToTheDialog) {
  window("abc", 1, 20.f);
  window("def", 2, 150.f);
  dllscriptpress(edw.EdwXMax(2) - 1.f, ymid(2));
  feevent(1);
  ASSERT_EQ(event.EventType, kEventEditWindow);
  ASSERT_EQ(event.EventNumber, 2);
  int click = edwa.ClickPos;
  // Opening window 2 left its own position in CaretPos. The step for window 1 has to load the
  // caret from EdwCaret(1), which the 1 makes visible.
  edw.EdwCaret(1) = 1;
  feedwmakeaction(1);
  EXPECT_EQ(edwa.CaretPos, 1);
  // The click stays unused, so the dialog can still pass it on to window 2.
  EXPECT_EQ(edwa.ClickPos, click);
}

TEST_F(Feedw, InsertKeySwitchesEveryWindow) {
  window("abc", 1, 20.f);
  window("def", 2, 150.f);
  ASSERT_EQ(grc.InsertMode, 1);
  dllscriptkey(KeyInsert);
  feedwedit(1);
  // The mode is held in grc and not per window, which is why a key pressed in window 1 changes
  // typing in window 2.
  EXPECT_EQ(grc.InsertMode, 0);
  EXPECT_EQ(edwa.CaretFill, 0);
  // The other window now overwrites as well.
  dllscriptkey(KeyHome);
  dllscriptchar('x');
  feedwedit(2);
  EXPECT_EQ(textof(2), "xef");
  dllscriptkey(KeyInsert);
  // The caret still stands at 1 after the x, so y is inserted between x and e.
  dllscriptchar('y');
  feedwedit(2);
  EXPECT_EQ(grc.InsertMode, 1);
  EXPECT_EQ(textof(2), "xyef");
}

TEST_F(Feedw, MakeSetsTheBoxAndTheSpan) {
  // Window of 43 pixels less 22 for the caret units: 21 pixels hold 3.5 characters of 6 pixels.
  grc.CharWidth = 6 * p;
  // The box is given relative to its dialog's corner at 10, 20 pixels: the left edge lands at 10 +
  // 5 = 15 and the right at 15 + 43 = 58, the lower at 20 + 7 = 27 and the upper at 27 + 20 = 47.
  quest.QuestXMin(2) = 10 * p;
  quest.QuestYMin(2) = 20 * q;
  feedwmake(3, 2, 5 * p, 7 * q, 43 * p, 20 * q);
  EXPECT_FLOAT_EQ(edw.EdwXMin(3), 15 * p);
  EXPECT_FLOAT_EQ(edw.EdwXMax(3), 58 * p);
  EXPECT_FLOAT_EQ(edw.EdwYMin(3), 27 * q);
  EXPECT_FLOAT_EQ(edw.EdwYMax(3), 47 * q);
  EXPECT_EQ(edw.EdwFirst(3), 1);
  EXPECT_EQ(edw.EdwLast(3), 4);  // nint(3.5)
  // State 4 is made but not open; feedwopen turns it into 1.
  EXPECT_EQ(edw.EdwState(3), 4);
  EXPECT_EQ(edwa.EdwActive, 0);
}

TEST_F(Feedw, OpenDrawsTheSunkenBoxAndShowsTheEndOfALongText) {
  window("");
  Canvas c = snap();
  float x1 = edw.EdwXMin(1), y1 = edw.EdwYMin(1), x2 = edw.EdwXMax(1), y2 = edw.EdwYMax(1);
  EXPECT_EQ(c.at(x1 + 5 * p, y1 + 3 * p), White);
  EXPECT_EQ(c.at(x1 - p, (y1 + y2) / 2), widgettest::Gray);   // the closed line
  EXPECT_EQ(c.at(x1 - 2 * p, (y1 + y2) / 2), widgettest::Gray);  // upper and left band
  EXPECT_EQ(c.at(x2 + 2 * p, (y1 + y2) / 2), White);           // lower and right band
  EXPECT_EQ(c.at(x2 + 3 * p, (y1 + y2) / 2), White);           // untouched canvas
  EXPECT_EQ(edw.EdwState(1), 1);

  // 60 characters in a window of 44 places: the view ends at the end of the text.
  std::string longtext;
  for (int k = 0; k < 60; ++k) longtext += static_cast<char>('a' + k % 26);
  window(longtext);
  int shown = edw.EdwLast(1) - edw.EdwFirst(1) + 1;
  EXPECT_EQ(edw.EdwLast(1), 60);
  // The same 11 caret units are taken off the width as when the window is made, so scrolling does
  // not change the number of places.
  EXPECT_EQ(shown, felengthtx(edw.EdwXMax(1) - edw.EdwXMin(1) - 11 * edwa.CaretUnit));
  EXPECT_EQ(edwa.CaretPos, 60);
  EXPECT_EQ(edwa.CaretEdw, 0);  // no caret after opening
}

TEST_F(Feedw, TypingPastTheRightEdgeScrollsWithTheMarks) {
  face();
  window("", 1, 20.f, 30.f);
  // An empty window starts its view at 1, so the last place is also the number of places.
  int places = edw.EdwLast(1);
  ASSERT_GT(places, 2);
  float u = edwa.CaretUnit;
  float leftmark = edw.EdwXMin(1) + 2 * u, rightmark = edw.EdwXMax(1) - 2 * u;
  std::string typed;
  // Four characters more than fit push the view four to the right: it ends at places + 4 and
  // starts at 5.
  for (int k = 0; k < places + 4; ++k) typed += static_cast<char>('a' + k % 26);
  feed(chars(typed));
  feedwedit(1);
  EXPECT_EQ(edw.EdwLast(1), places + 4);
  EXPECT_EQ(edw.EdwFirst(1), 5);
  Canvas c = snap();
  // A mark is Black on a side where text is hidden. At the end of the text that is the left side
  // alone.
  EXPECT_EQ(c.at(leftmark, ymid()), Black);
  EXPECT_EQ(c.at(rightmark, ymid()), White);

  // Home: the view goes back to the start, the left mark is painted away and the right one shown.
  dllscriptkey(KeyHome);
  feedwedit(1);
  EXPECT_EQ(edw.EdwFirst(1), 1);
  EXPECT_EQ(edw.EdwLast(1), places);
  c = snap();
  EXPECT_EQ(c.at(leftmark, ymid()), White);
  EXPECT_EQ(c.at(rightmark, ymid()), Black);
  EXPECT_EQ(edwa.EdwDrawn, 1);
}

TEST_F(Feedw, RewritingANumberChangesOnlyItsLastCell) {
  window("12.345");
  Canvas before = snap();
  feredrtx(1, 1, 0, "12.346");
  Canvas after = snap();
  EXPECT_EQ(textof(1), "12.346");
  // The cell of the sixth character as the text helpers erase it.
  float xmin, xmax, ymin, ymax, xa, ya, xb, yb;
  // The sixth cell begins five character widths after the start of the text, which is rounded to a
  // pixel first.
  float x0 = fexpixround(textx()) + 5 * grc.CharWidth;
  fegettextrectangle(x0, ymid(), "6", "L", xmin, xmax, ymin, ymax, xa, ya, xb, yb);
  int changed = 0, outside = 0;
  for (int r = 0; r < after.height; ++r)
    for (int col = 0; col < after.width; ++col) {
      if (before.pixel(col, r) == after.pixel(col, r)) continue;
      ++changed;
      // Rows count from the top, so the upper edge ymax gives the smaller row number.
      if (col < after.col(xmin) || col > after.col(xmax) || r < after.row(ymax) || r > after.row(ymin)) ++outside;
    }
  // Without a changed pixel the check for stray ones would pass even if nothing had been
  // rewritten.
  EXPECT_GT(changed, 0);
  EXPECT_EQ(outside, 0);
}

TEST_F(Feedw, CaretIsExclusiveOrAndKeepsItsShape) {
  window("abc");
  Canvas plain = snap();
  // Opening draws no caret; the edit loop does, and End keeps it at 3.
  dllscriptkey(KeyEnd);
  feedwedit(1);
  // Apex after the third character, a quarter of a character below the middle.
  float ax = textx() + 3 * grc.CharWidth, ay = ymid() - 0.25f * grc.CharHeight;
  // Point 1 is the apex. Points 2 and 3 are the ends of the base, 0.4 of a character height below
  // it and 0.8 apart.
  EXPECT_FLOAT_EQ(edwa.CaretX(1), ax);
  EXPECT_FLOAT_EQ(edwa.CaretY(1), ay);
  EXPECT_FLOAT_EQ(edwa.CaretX(3) - edwa.CaretX(2), 0.8f * grc.CharHeight);
  EXPECT_FLOAT_EQ(edwa.CaretY(2), ay - 0.4f * grc.CharHeight);
  EXPECT_EQ(edwa.CaretEdw, 1);
  EXPECT_EQ(edwa.CaretFill, 4);
  Canvas withcaret = snap();
  // Filled in insert mode: the middle of the triangle is inverted.
  EXPECT_EQ(withcaret.at(ax, ay - 0.27f * grc.CharHeight), Black);
  // Drawing by exclusive or undoes itself, so one toggle must bring back the plain picture and a
  // second the caret.
  fezmenkurzor();
  EXPECT_EQ(snap().px, plain.px);
  fezmenkurzor();
  EXPECT_EQ(snap().px, withcaret.px);

  // Overwrite: an outline, removed from its old place before it is drawn anew.
  dllscriptkey(KeyInsert);
  feedwedit(1);
  EXPECT_EQ(edwa.CaretFill, 0);
  Canvas outline = snap();
  // At 0.27 of a height below the apex the point is inside the triangle, blank for an outline; at
  // 0.4 it lies on the base line.
  EXPECT_EQ(outline.at(ax, ay - 0.27f * grc.CharHeight), White);
  EXPECT_EQ(outline.at(ax, ay - 0.4f * grc.CharHeight), Black);
  fezmenkurzor();
  EXPECT_EQ(snap().px, plain.px);
  // Puts the caret back, since the skip test below compares with the picture that shows it.
  fezmenkurzor();

  // A toggle the tab card asked to skip draws nothing.
  fezmenkurzorskip();
  fezmenkurzor();
  EXPECT_EQ(snap().px, outline.px);
}

TEST_F(Feedw, MovingTheCaretLeavesNoTrace) {
  window("abcdef");
  dllscriptkey(KeyHome);
  feedwedit(1);
  Canvas athome = snap();
  // Each move has to erase the caret at its old place with exactly the shape drawn there;
  // otherwise inverted pixels would remain at the end of the text or at the start.
  dllscriptkey(KeyEnd);
  dllscriptkey(KeyHome);
  feedwedit(1);
  EXPECT_EQ(snap().px, athome.px);
}

TEST_F(Feedw, CloseAndRemoveTakeTheArrowsAlong) {
  face();
  window("5");
  feupdownmake(1, 0, edw.EdwXMax(1) + 3.f, 104.f, 4.f, 3.f, "up");
  feupdownmake(2, 0, edw.EdwXMax(1) + 3.f, 100.f, 4.f, 3.f, "down");
  feupdownopen(1, 1);
  feupdownopen(2, 1);
  // These links tell the window which arrows are its own; close and remove reach the arrows
  // through them.
  edw.EdwUp(1) = 1;
  edw.EdwDown(1) = 2;
  // Pretends the caret is shown in this window, so that the 0 expected after closing must come
  // from feedwclose.
  edwa.CaretEdw = 1;
  feedwclose(1);
  EXPECT_EQ(edw.EdwState(1), 4);
  EXPECT_EQ(updownc.UpDownState(1), 4);
  // A closed down arrow keeps a negative state, the up arrow a positive one.
  EXPECT_EQ(updownc.UpDownState(2), -4);
  EXPECT_EQ(edwa.CaretEdw, 0);
  EXPECT_EQ(edwa.EdwActive, 0);
  float g = 2 * p;
  Canvas c = snap();
  // Counts the whole area, including the two-pixel band around the box. Both end pixels belong to
  // it, hence the + 1 for columns and for rows.
  EXPECT_EQ(c.count(edw.EdwXMin(1) - g, edw.EdwXMax(1) + g, edw.EdwYMin(1) - g, edw.EdwYMax(1) + g, widgettest::LightGray),
            (c.col(edw.EdwXMax(1) + g) - c.col(edw.EdwXMin(1) - g) + 1) *
                (c.row(edw.EdwYMin(1) - g) - c.row(edw.EdwYMax(1) + g) + 1));
  // Closing twice draws nothing more.
  fefillrectangle(edw.EdwXMin(1), edw.EdwXMax(1), edw.EdwYMin(1), edw.EdwYMax(1), 4, 0, 0, colors.ColorRed);
  feedwclose(1);
  EXPECT_EQ(snap().at(edw.EdwXMin(1) + 3 * p, edw.EdwYMin(1) + 3 * p), 0xFF0000u);

  // A closed window can be opened again without a new make, since closing keeps its box and its
  // arrow links.
  feedwopen(1);
  feupdownopen(1, 1);
  feupdownopen(2, 1);
  feedwremove(1);
  EXPECT_EQ(edw.EdwState(1), 0);
  EXPECT_EQ(updownc.UpDownState(1), 0);
  EXPECT_EQ(updownc.UpDownState(2), 0);
  // Removal also clears the links, so a later window under this number does not take over these
  // arrows.
  EXPECT_EQ(edw.EdwUp(1), 0);
  EXPECT_EQ(edw.EdwDown(1), 0);
}

TEST_F(Feedw, SelectionMarksGoWhenTheWindowIsDrawnAgain) {
  window("abc");
  feedwselected(1);
  Canvas c = snap();
  float x1 = edw.EdwXMin(1), x2 = edw.EdwXMax(1), y1 = edw.EdwYMin(1), y2 = edw.EdwYMax(1);
  // A pixel inside each corner's triangle, and one past the end of its legs.
  EXPECT_EQ(c.at(x1 + p, y1 + p), Black);
  EXPECT_EQ(c.at(x2 - p, y1 + p), Black);
  EXPECT_EQ(c.at(x2 - p, y2 - p), Black);
  EXPECT_EQ(c.at(x1 + p, y2 - p), Black);
  EXPECT_EQ(c.at(x1 + 2.f + 2 * p, y1 + p), White);
  // Opening a window that is already open draws it afresh, and that is what clears the marks.
  feedwopen(1);
  c = snap();
  EXPECT_EQ(c.at(x1 + p, y1 + p), White);
  EXPECT_EQ(c.at(x2 - p, y2 - p), White);
}
