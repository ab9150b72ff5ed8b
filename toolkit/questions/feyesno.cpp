// The yes/no box: two buttons, the preselected one marked, keys flip it, Y and N answer.
#include "toolkit/questions/feyesno.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/blocks/but.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/messages/console.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/dll/pointer.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {
void consoleline(std::string_view text) { consolewrite(" " + std::string(usedpart(text))); }

// Prints the lines in the same order as the box shows them and gathers them into one text, which
// goes to batchanswer together with the preselection. The line count is limited by NInfo, so no
// unfilled line is printed.
bool consoleform(std::string_view question, int defaultanswer, int nlines) {
  const int n = std::min(std::abs(nlines), infow.NInfo);
  std::string shown;
  auto line = [&](std::string_view t) {
    consoleline(t);
    shown += std::string(usedpart(t)) + " ";
  };
  if (nlines < 0)
    for (int i = 1; i <= n; ++i) line(infow.TextInfo(i));
  line(question);
  if (nlines > 0)
    for (int i = 1; i <= n; ++i) line(infow.TextInfo(i));
  return batchanswer(shown, defaultanswer == 1 ? 1 : 0) == 1;
}

// The button must already exist, since its limits are read to find its middle.
void pointeron(int b) {
  femovemouseto((buttonxminquest(b) + buttonxmaxquest(b)) * .5f,
                (buttonyminquest(b) + buttonymaxquest(b)) * .5f);
}
}  // namespace

// Builds the box, then loops with two pieces of state: answer is the current choice and marked the
// button last shown as chosen. A key only flips answer, and the next pass moves the mark and the
// pointer. Any default other than 1 preselects No.
bool feyeno(float x, float y, std::string_view question, int defaultanswer, int nlines) {
  if (!baskeys.GraphicsOn) return consoleform(question, defaultanswer, nlines);
  event.EventBusyCursor = false;
  const int n = std::abs(nlines);
  float w = std::max(80.f, fetxlength(question) + 5.f);
  for (int i = 1; i <= n; ++i) w = std::max(w, fetxlength(infow.TextInfo(i)) + 5.f);
  // The question alone needs 25 units; with 2 extra lines it is 25 + 8 * 3 = 49, the third step
  // being for the question.
  float h = nlines == 0 ? 25.f : 25.f + 8.f * static_cast<float>(n + 1);
  float ybut = 6.f;
  // With a time-out set, the buttons move up by 3 and the box grows by as much, leaving a strip
  // below them at least 45 characters wide.
  if (grc.EventTimeOut > 0) {
    h += 3.f;
    ybut = 9.f;
    w = std::max(w, 45.f * grc.CharWidth + 5.f);
  }
  w = fexpixround(w);
  h = feypixround(h);
  int id = nextquestid();
  fequestabscreate(id, x, y, w, h, " ", 0, colors.ColorLightGray, -1, -1);
  event.EventReportKeys = true;
  float yt = h - 5.f;
  if (nlines < 0) {
    // yt ends one step below the last line, where the rule goes. With 2 lines and h 49 the texts
    // stand at 44 and 36, the rule at 28 and the question at 20.
    for (int i = 1; i <= n; ++i, yt -= 8.f) fequestabslabelmake(id, 2.5f, yt, infow.TextInfo(i), "L");
    fequestabslinemake(id, yt);
    fequestabslabelmake(id, w * .5f, yt - 8.f, question, "C");
  } else {
    fequestabslabelmake(id, w * .5f, yt, question, "C");
    for (int i = 1; i <= n; ++i)
      fequestabslabelmake(id, 2.5f, h - 15.f - 8.f * static_cast<float>(i - 1), infow.TextInfo(i), "L");
  }
  fequestabsbuttonmake(id, w * .5f - 18.f, ybut, 14.f, defsize.ButYd, "Yes");
  // Has to be read before the next button is made, which changes ButtonLastMade.
  const int yes = but.ButtonLastMade;
  fequestabsbuttonmake(id, w * .5f + 10.f, ybut, 14.f, defsize.ButYd, "No");
  const int no = but.ButtonLastMade;
  fequestbuttonopen(yes, 1);
  fequestbuttonopen(no, 1);
  bool answer = defaultanswer == 1;
  // 0 matches neither button, so the first pass sets the mark. Later passes act only on a change;
  // otherwise each event would pull the pointer back to the button.
  int marked = 0;
  for (;;) {
    const int b = answer ? yes : no;
    if (b != marked) {
      fequestbuttondeselect(answer ? no : yes);
      fequestbuttonselect(b);
      pointeron(b);
      marked = b;
    }
    int ich = 0;
    fequestevent(id, 0, ich);
    but.ButtonImmediate = 0;
    const int type = event.CheckType, number = event.CheckNumber;
    // Both take the answer as it stands, including any flips made before the time ran out.
    if ((type == kEventKey && number == 3) || (type == kEventTimeOutOrFrame && number == 1)) break;
    // Y and N answer at once, alone or with Alt.
    if (const int letter = feyesnoletter(type, number); letter >= 0) {
      answer = letter == 1;
      break;
    }
    // While more events can come, an end with non-zero ich does not close the box and the loop
    // asks again.
    if (type == kCheckEnded && ich != 0 && fenomoreevents()) break;  // the preselection stands
    if (type == kEventButton && (number == yes || number == no)) {
      answer = number == yes;
      // The press may be on the button that was not marked, so the mark is taken off the other one
      // first.
      fequestbuttondeselect(answer ? no : yes);
      fequestbuttonon(number);
      fequestbuttonselect(number);
      // Until the release; a button chosen by a key has none, its next key ends the wait.
      do feevent(0);
      // The last condition matters for scripts: once they have run dry no release can arrive, and
      // the wait would never end.
      while (!(event.EventType == kEventPointer && event.EventNumber == 2) && event.EventType != kEventKey &&
               !(event.EventType == kEventNone && fenomoreevents()));
      fequestbuttonoff(number);
      fequestbuttonselect(number);
      // Output is let through so that the released button can be seen during the short pause, then
      // held back again before the box goes.
      fereleaseoutput();
      fewait(.2f);
      fedeferoutput();
      break;
    }
    // With two buttons the direction makes no difference: each of these keys turns Yes into No and
    // No into Yes.
    if (type == kEventKey && (number == 11 || number == 12 || number == 4 || number == 5)) answer = !answer;
  }
  fequestremove(id);
  // Undoes the change made on entry, but only when QuestLast is below 1.
  if (quest.QuestLast < 1) {
    event.EventBusyCursor = true;
    femouseshape(3);
  }
  return answer;
}

bool feyesno(float x, float y, std::string_view question, int defaultanswer) {
  return feyeno(x, y, question, defaultanswer, 0);
}
// Uses all the NInfo lines the caller has filled; with NInfo 0 this is the same as feyesno.
bool feyesnoheader(float x, float y, std::string_view question, int defaultanswer) {
  return feyeno(x, y, question, defaultanswer, -infow.NInfo);
}
bool feyesnolong(float x, float y, std::string_view question, int defaultanswer) {
  return feyeno(x, y, question, defaultanswer, infow.NInfo);
}

namespace {
// Fits feyesno to the hook, which passes no position.
bool centred(std::string_view question, int defaultanswer) {
  return feyesno(-1.f, -1.f, question, defaultanswer);
}
}  // namespace

int feyesnoletter(int type, int number) {
  // The test for 0 is needed because strchr also finds the closing zero of "yYnN" and would take
  // number 0 for a letter.
  if ((type != kEventChar && type != kEventAltKey) || number == 0 || std::strchr("yYnN", number) == nullptr) return -1;
  return number == 'y' || number == 'Y' ? 1 : 0;
}

// Must run before platform code asks through messagehooks.yesno, if that question is to appear in
// this box.
void installfeyesno() { messagehooks.yesno = centred; }

}  // namespace vorn
