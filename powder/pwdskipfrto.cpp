/*
 * Edits the excluded regions, one command per region, through the general repeated-commands
 * dialog. pwdskipfrto builds the form and runs the event loop, and hands over pwdskipfrtoread and
 * pwdskipfrtowrite to translate between a command line and the two limits. All three share
 * skipfrtoquest, which holds the limits, the empty mark and the number of the first window, so the
 * windows must be made before the form is opened or read.
 */
#include "powder/pwdskipfrto.h"

#include "files/reflfiles/pwdc.h"
#include "files/commands/repeatcommands.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/draw/fevoid.h"

namespace vorn {

Skipfrtoquest skipfrtoquest;

void resetskipfrtoquest() { skipfrtoquest = Skipfrtoquest{}; }

namespace {

// The callers must return after this; it only shows the box and sets ich.
void refuse(const std::string& text, int& ich) {
  fechybne(-1.f, -1.f, text, "Edit or delete the relevant command", 0, 2);
  ich = 1;
}

void openform() {
  const bool empty = skipfrtoquest.SkipFrToEmpty == 1;
  for (int i = 1; i <= 2; ++i)
    fequestrealedwopen(skipfrtoquest.SkipFrToEdw + i - 1, skipfrtoquest.SkipFrToVal(i), empty, false);
}

// The dialog asks for a check routine, and this form has nothing to check.
void nocheck(QuestCheckArg) {}

}  // namespace

void pwdskipfrtoread(const std::string& command, int& ich) {
  ich = 0;
  if (idel(command) == 0 || command[0] == '#' || command[0] == '*') return;
  int k = 0;
  std::string word;
  kus(command, k, word);
  std::string lower = word;
  mala(lower);
  if (lower != "skipfrto" && lower != "!skipfrto") {
    refuse("incorrect command \"" + word.substr(0, 61) + "\"", ich);
    return;
  }
  const int len = idel(command);
  for (int i = 1; i <= 2; ++i) {
    // k is the position reached by kus: "skipfrto 10" passes the first round and is refused in the
    // second, with the first limit already stored.
    if (k >= len) {
      refuse("the command is too short", ich);
      return;
    }
    kus(command, k, word);
    int kw = 0, bad = 0;
    float x = 0.f;
    sttoreal(word, kw, &x, 1, false, bad);
    if (bad != 0) {
      refuse("incorrect real \"" + word.substr(0, 64) + "\"", ich);
      return;
    }
    skipfrtoquest.SkipFrToVal(i) = x;
  }
  // Cleared only after both limits were read, so openform now shows them.
  skipfrtoquest.SkipFrToEmpty = 0;
}

void pwdskipfrtowrite(std::string& command, int& ich) {
  ich = 0;
  std::string line = "skipfrto";
  for (int i = 0; i < 2; ++i) {
    // The window's text: the value is taken as typed, also before the window was left.
    const std::string text = edwstringquest(skipfrtoquest.SkipFrToEdw + i);
    float x = 0.f;
    int k = 0, bad = 0;
    if (idel(text) > 0) sttoreal(text, k, &x, 1, false, bad);
    if (idel(text) == 0 || bad != 0) {
      ich = 1;
      return;
    }
    std::string number;
    // Four decimals are kept: 12.34567 is written as 12.3457.
    recwrite("(f10.4)", {x}, number);
    number = tofield(number, 15);
    zdrcnicisla(number, 1);
    line += " " + std::string(usedpart(number));
  }
  // The caller's command changes only here, after both windows gave a number.
  command = tofield(line, 256);
}

void pwdskipfrto() {
  int id = 0, line = 0;
  repeatcommandsprolog(id, skipfrtosidefile(), 200.f, 9, line, 0);
  fequestbuttonlabelchange(repeatbutt.Edit, "%Edit");
  ++line;
  float x = 5.f;
  for (const char* label : {"%from", "%to"}) {
    fequestedwmake(id, x, line, x + fetxlengthunder(label) + 5.f, line, label, "L", 60.f, defsize.EdwYd, 0);
    x += 100.f;
  }
  // "%to" was made last, so the number before it belongs to "%from".
  skipfrtoquest.SkipFrToEdw = edw.EdwLastMade - 1;
  bool fresh = true;
  int resume = 0, ich = 0;
  for (;;) {
    // Outcome 2 asks for a blank form on the next round, so the old limits are zeroed before the
    // windows are refilled.
    if (fresh) {
      skipfrtoquest.SkipFrToVal.fill(0.f);
      skipfrtoquest.SkipFrToEmpty = 1;
      openform();
      fresh = false;
    }
    int outcome = -1;
    resume = 0;
    repeatcommandsevent(id, resume, ich, outcome, pwdskipfrtoread, pwdskipfrtowrite, nocheck, fevoid);
    if (outcome == 2) {
      fresh = true;
    } else if (outcome == 1) {
      // Here the limits come from the shared block, so the form shows the values held there.
      openform();
    } else if (event.CheckType == kCheckEnded) {
      repeatcommandsepilog(id, ich);
      return;
    } else {
      nebylosetren();
    }
  }
}

}  // namespace vorn
