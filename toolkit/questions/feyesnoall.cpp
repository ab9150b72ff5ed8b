// The four buttons stand in one row; Right and Tab move the mark on, Left and Shift+Tab back.
#include "toolkit/questions/feyesnoall.h"

#include <algorithm>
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
#include "platform/messages/messages.h"
#include "platform/dll/pointer.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

// Builds a small dialog of its own, handles events until answer is nonzero and returns 1 to 4 in
// button order. The two public functions differ just in the labels they pass for buttons 3 and 4.
int fourbuttons(float x, float y, std::string_view question, int defaultanswer, const char* long1,
                const char* long2) {
  // A default outside the range goes to the nearer end, so 0 gives 1 and 9 gives 4, and button[s -
  // 1] stays inside the array.
  const int start = std::clamp(defaultanswer, 1, 4);
  if (!baskeys.GraphicsOn) {
    consolewrite(" " + std::string(usedpart(question)));
    // A "Yes" or "No" record of the command file answers it.
    const int a = batchanswer(usedpart(question), start == 1 ? 1 : (start == 2 ? 0 : -1));
    // A result of 0 or more settles the question as 1 or 2, so answers 3 and 4 can't come from a
    // record; a negative result leads on to the wait for Enter.
    if (a >= 0) return a == 1 ? 1 : 2;
    cekejnaenter();
    batchnote(std::string("Answer: ") + (start == 3 ? long1 : long2) + " (preselection)");
    return start;
  }
  event.EventBusyCursor = false;
  const float wshort = fetxlength("Yes") + 5.f;
  const float wlong = std::max(fetxlength(long1), fetxlength(long2)) + 5.f;
  const float widths[4] = {wshort, wshort, wlong, wlong};
  // The row is four widths plus three gaps of 5. The dialog is at least 10 wider, which leaves
  // about 5 at each end when the question is short.
  const float r = 2.f * wshort + 2.f * wlong + 15.f;
  const float w = fexpixround(std::max(fetxlength(question) + 5.f, r + 10.f));
  const float h = feypixround(25.f);
  int id = nextquestid();
  fequestabscreate(id, x, y, w, h, " ", 0, colors.ColorLightGray, -1, -1);
  event.EventReportKeys = true;
  fequestabslabelmake(id, w * .5f, h - 5.f, question, "C");
  const char* labels[4] = {"Yes", "No", long1, long2};
  int button[4];
  float xb = w * .5f - r * .5f;
  for (int i = 0; i < 4; ++i) {
    fequestabsbuttonmake(id, xb, 6.f, widths[i], defsize.ButYd, labels[i]);
    button[i] = but.ButtonLastMade;
    fequestbuttonopen(button[i], 1);
    xb += widths[i] + 5.f;
  }
  // s is the button chosen so far and marked the one drawn with the mark. With marked at 0 the
  // first turn draws a mark and has none to take off.
  int s = start, marked = 0, answer = 0;
  while (answer == 0) {
    if (s != marked) {
      if (marked != 0) fequestbuttondeselect(button[marked - 1]);
      const int b = button[s - 1];
      fequestbuttonselect(b);
      // The pointer jumps to the button only when the mark has moved, so between moves the mouse
      // is left alone.
      femovemouseto((buttonxminquest(b) + buttonxmaxquest(b)) * .5f, (buttonyminquest(b) + buttonymaxquest(b)) * .5f);
      marked = s;
    }
    int ich = 0;
    fequestevent(id, 0, ich);
    but.ButtonImmediate = 0;
    const int type = event.CheckType, number = event.CheckNumber;
    if ((type == kEventKey && number == 3) || (type == kCheckEnded && ich != 0 && fenomoreevents())) {
      answer = s;
    } else if (const int letter = feyesnoletter(type, number); letter >= 0) {
      answer = letter == 1 ? 1 : 2;
    } else if (type == kEventButton) {
      for (int i = 0; i < 4; ++i)
        if (number == button[i]) answer = i + 1;
      if (answer != 0) {
        fequestbuttonon(number);
        // The clicked button keeps its pressed look until pointer event 2, a key or an empty queue
        // ends the wait. It is then released and shown for 0.2 s before the dialog goes.
        do feevent(0);
        while (!(event.EventType == kEventPointer && event.EventNumber == 2) && event.EventType != kEventKey &&
               !(event.EventType == kEventNone && fenomoreevents()));
        fequestbuttonoff(number);
        fereleaseoutput();
        fewait(.2f);
      }
    } else if (type == kEventKey && (number == 4 || number == 11)) {
      // Both directions wrap: from 4, 4 % 4 + 1 gives 1, and the branch below takes 1 back to 4.
      s = s % 4 + 1;
    } else if (type == kEventKey && (number == 5 || number == 12)) {
      s = s == 1 ? 4 : s - 1;
    }
  }
  fequestremove(id);
  // The busy cursor was turned off above and comes back only if QuestLast is below 1 after the
  // removal.
  if (quest.QuestLast < 1) {
    event.EventBusyCursor = true;
    femouseshape(3);
  }
  return answer;
}

}  // namespace

void feyesnoall(float x, float y, std::string_view question, int defaultanswer, int& answer) {
  answer = fourbuttons(x, y, question, defaultanswer, "Yes to all", "No to all");
}

void feyesnostart(float x, float y, std::string_view question, int defaultanswer, int& answer) {
  answer = fourbuttons(x, y, question, defaultanswer, "Yes+start", "No+start");
}

}  // namespace vorn
