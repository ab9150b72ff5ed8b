// Contour levels: uniform steps and cut-offs per sign, or an explicit list.
#include "contour/drawing/defcontour.h"

#include <algorithm>
#include <string>

#include "contour/contour.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// Keeps the typed levels for the next call; Esc blanks it. Callers of defcontourtext get a
// reference and can change it directly.
std::string leveltext = std::string(256, ' ');

// The check point's event is done with.
void handled() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

// Decimals shrink as the value grows: exponent 3 gives 3 decimals, 8 gives none and -2 gives 6,
// the upper bound. Zero is kept away from exponent10.
std::string fixed(float v) {
  const int e = v == 0.f ? 0 : exponent10(v);
  const int d = std::min(std::max(6 - e, 0), 6);
  std::string s;
  recwrite("(f15." + std::to_string(d) + ")", {v}, s);
  return s;
}

// The levels of the text; false after an error box (the levels read so far stay).
bool readlevels(const std::string& text) {
  // The count is cleared before anything is checked, so a refused text also discards the earlier
  // list.
  conpar.NLevels = 0;
  int k = 0;
  std::string word;
  bool any = false;
  for (;;) {
    kus(text, k, word, 15);
    // The text is padded with blanks, so an empty word marks its end.
    if (idel(word) == 0) break;
    any = true;
    int ich = 0;
    const float v = fract(usedpart(word), ich);
    if (ich != 0) {
      fechybne(-1.f, -1.f, "unacceptable real number \"" + std::string(usedpart(word)) + "\"", "try again", 0, 2);
      return false;
    }
    // Words beyond ConMaxLevels are still checked as numbers but not stored, and no message is
    // given.
    if (conpar.NLevels < ConMaxLevels) conpar.Level(++conpar.NLevels) = v;
    if (k >= static_cast<int>(text.size())) break;
  }
  if (!any) {
    fechybne(-1.f, -1.f, "the string is empty", "try again", 0, 2);
    return false;
  }
  return true;
}

}  // namespace

std::string& defcontourtext() { return leveltext; }

std::string defcontourextremes(float a, float b) {
  std::string s = fixed(a) + fixed(b);
  zdrcnicisla(s, 2);
  return "Extremals of the map(s) : " + std::string(usedpart(s));
}

// Cut-offs are shown with ValueOffset added and stored with it taken off; steps are differences
// and need no offset. ExplicitLevels and the level list change while the dialog is open, whereas
// steps, cut-offs and SignMode are stored only after Ok.
void defcontour(int& ich) {
  const float offset = zaklc.ValueOffset;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 210.f, 0, 8, "Contour parameters", 0, colors.ColorLightGray, 0, 0);
  fequestlabelmake(id, 5.f, 1, defcontourextremes(mapy.MapMin + offset, mapy.MapMax + offset), "L");
  fequestcrwmake(id, 60.f, 2, 56.f, 3, "%Uniform contours", "C", defsize.CrwXd, defsize.CrwYd, 1, 1);
  const int uniform = cross.CrwLastMade;
  fequestcrwmake(id, 150.f, 2, 146.f, 3, "%Explicit contours", "C", defsize.CrwXd, defsize.CrwYd, 1, 1);
  const int explicitbox = cross.CrwLastMade;
  fequestedwmake(id, 90.f, 4, 155.f, 4, "%Positive contours", "L", 50.f, defsize.EdwYd, 0);
  const int posstep = edw.EdwLastMade;
  fequestedwmake(id, 90.f, 5, 155.f, 5, "%Negative contours", "L", 50.f, defsize.EdwYd, 0);
  const int negstep = edw.EdwLastMade;
  fequestcrwmake(id, 5.f, 6, 60.f, 6, "Draw pos%itive", "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
  const int drawpos = cross.CrwLastMade;
  fequestedwmake(id, 90.f, 6, 155.f, 6, "Po%sitive cutoff", "L", 50.f, defsize.EdwYd, 0);
  const int poscut = edw.EdwLastMade;
  fequestcrwmake(id, 5.f, 7, 60.f, 7, "Draw neg%ative", "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
  const int drawneg = cross.CrwLastMade;
  fequestedwmake(id, 90.f, 7, 155.f, 7, "Ne%gative cutoff", "L", 50.f, defsize.EdwYd, 0);
  const int negcut = edw.EdwLastMade;
  fequestedwmake(id, 5.f, 8, 60.f, 8, "Draw contours", "L", 145.f, defsize.EdwYd, 1);
  const int levels = edw.EdwLastMade;
  fequestcrwopen(uniform, conpar.ExplicitLevels == 0);
  fequestcrwopen(explicitbox, conpar.ExplicitLevels == 1);
  // Working copy of the sign choice: 1 positive only, -1 negative only, 0 both. SignMode itself
  // waits for Ok.
  int s = mapy.SignMode;
  // Brings the boxes and fields into line with ExplicitLevels and s. It is called once before the
  // loop and again after each change of either.
  auto refresh = [&]() {
    if (conpar.ExplicitLevels == 0) {
      fequestcrwopen(drawpos, s >= 0);
      fequestcrwopen(drawneg, s <= 0);
      fequestedwclose(levels);
      if (s >= 0) {
        // A field already in state 1 is left alone, since opening it again would put conpar's
        // value over what the user has typed.
        if (edw.EdwState(edw.EdwFr + posstep - 1) != 1) {
          fequestrealedwopen(posstep, conpar.StepPos, false, false);
          fequestrealedwopen(poscut, conpar.CutPos + offset, false, false);
        }
      } else {
        fequestedwclose(posstep);
        fequestedwclose(poscut);
      }
      if (s <= 0) {
        if (edw.EdwState(edw.EdwFr + negstep - 1) != 1) {
          fequestrealedwopen(negstep, conpar.StepNeg, false, false);
          fequestrealedwopen(negcut, conpar.CutNeg + offset, false, false);
        }
      } else {
        fequestedwclose(negstep);
        fequestedwclose(negcut);
      }
    } else {
      fequestcrwclose(drawpos);
      fequestcrwclose(drawneg);
      fequestedwclose(posstep);
      fequestedwclose(poscut);
      fequestedwclose(negstep);
      fequestedwclose(negcut);
      if (edw.EdwState(edw.EdwFr + levels - 1) != 1) fequeststringedwopen(levels, usedpart(leveltext));
    }
  };
  refresh();
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      // Text typed just before Ok is read as if the field had been left.
      if (ich == 0 && conpar.ExplicitLevels == 1) {
        const std::string typed = tofield(edwstringquest(levels), 256);
        // Text already read when the field was left is not read twice, unless it gave no levels.
        if (typed != leveltext || conpar.NLevels == 0) {
          leveltext = typed;
          if (!readlevels(leveltext)) {
            // With no events to come nobody can correct the text, and going on would repeat the
            // error box without end.
            if (fenomoreevents()) {
              ich = 1;
              break;
            }
            // Sends the user back to the levels field, and the dialog stays open.
            event.EventType = kEventEditWindow;
            event.EventNumber = levels;
            event.EventNumberAbs = edw.EdwFr + levels - 1;
            continue;
          }
        }
      }
      break;
    }
    const int c = event.CheckNumber;
    if (event.CheckType == kEventCheckBox && (c == uniform || c == explicitbox)) {
      if (crwlogicquest(uniform)) {
        conpar.ExplicitLevels = 0;
        // Signs switched earlier in this dialog but not yet stored are dropped here.
        s = mapy.SignMode;
      } else {
        conpar.ExplicitLevels = 1;
      }
      refresh();
      handled();
    } else if (event.CheckType == kEventCheckBox && c == drawpos) {
      // The only sign drawn cannot be switched off.
      if (s == -1) s = 0;
      else if (s == 0) s = -1;
      refresh();
      handled();
    } else if (event.CheckType == kEventCheckBox && c == drawneg) {
      if (s == 1) s = 0;
      else if (s == 0) s = 1;
      refresh();
      handled();
    } else if (event.CheckType == kEventEditWindow && c == levels) {
      // When the field is left by a click on the uniform box, its text is not read, so an
      // unfinished list does not hold up the change of mode.
      if (!(event.EventType == kEventCheckBox && event.EventNumber == uniform)) {
        leveltext = tofield(edwstringquest(levels), 256);
        // With no events left a refused text ends the dialog as Esc.
        if (!readlevels(leveltext) && fenomoreevents()) {
          ich = 1;
          break;
        }
      }
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    if (conpar.ExplicitLevels == 0) {
      const bool pos = crwlogicquest(drawpos), neg = crwlogicquest(drawneg);
      if (pos) {
        fequestrealfromedw(posstep, conpar.StepPos);
        fequestrealfromedw(poscut, conpar.CutPos);
        // Undoes the shift made for display: with offset 0.5, a shown cut-off of 1.5 is stored as
        // 1.0.
        conpar.CutPos -= offset;
        mapy.SignMode = 1;
      }
      if (neg) {
        fequestrealfromedw(negstep, conpar.StepNeg);
        fequestrealfromedw(negcut, conpar.CutNeg);
        conpar.CutNeg -= offset;
        // Both boxes on give 0, negative alone -1. The toggles never leave both off, so SignMode
        // is set on every Ok in uniform mode.
        mapy.SignMode = pos ? 0 : -1;
      }
    } else {
      zdrcnicisla(leveltext, conpar.NLevels);
      leveltext = tofield(leveltext, 256);
    }
  } else {
    leveltext = std::string(256, ' ');
  }
  fequestremove(id);
}

}  // namespace vorn
