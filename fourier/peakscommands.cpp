// The dialog "Peaks commands": the numbers of peaks searched and the interpretation of
// displacement waves.
#include "fourier/fourcommands.h"
#include "fourier/setcommandsfourier.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "crystal/model/modul.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

constexpr int DefaultPositive = 50, DefaultNegative = 5;

// The box starts 5 units to the right of its label's end. The returned number is that of the box
// made last, so it has to be taken before another is made.
int field(int id, float xl, int line, const char* label, float w) {
  fequestedwmake(id, xl, line, xl + fetxlengthunder(label) + 5.f, line, label, "L", w, defsize.EdwYd, 0);
  return edw.EdwLastMade;
}

}  // namespace

void peakscommands() {
  const bool modulated = modul.NDim > 3;
  int id = nextquestid();
  // The four extra lines for modulated structures hold the separator, the heading and the two wave
  // fields.
  fequestcreate(id, -1.f, -1.f, 160.f, 0, modulated ? 8 : 4, "Peaks commands", 0, colors.ColorLightGray, 0, 0);
  fequestlabelmake(id, 80.f, 1, "Maximum number of peaks", "C");
  const char* const choices[2] = {"%Default", "%Explicitely"};
  int fixed = 0;
  for (int i = 0; i < 2; ++i) {
    const float x = 40.f + 80.f * static_cast<float>(i);
    fequestcrwmake(id, x, 2, x - defsize.CrwXd / 2.f, 3, choices[i], "C", defsize.CrwXd, defsize.CrwYd, 1, 1);
    // Only the first box's number is kept; the second is addressed as fixed + 1, so the two must
    // be made one after the other.
    if (i == 0) fixed = cross.CrwLastMade;
  }
  const int positive = field(id, 5.f, 4, "%Positive", 30.f);
  const int negative = field(id, 85.f, 4, "%Negative", 30.f);
  int harmonic = 0, dmax = 0;
  if (modulated) {
    fequestlinemake(id, 5);
    fequestlabelmake(id, 80.f, 6, "Interpretation of diplacement waves", "C");
    harmonic = field(id, 5.f, 7, "No. of %harmonics", 30.f);
    dmax = field(id, 5.f, 8, "Maximal displacement", 30.f);
  }
  // Replaces a count below 1 by its default before showing it: stored counts of 20 and -1 open as
  // 20 and 5.
  auto opencounts = [&] {
    int& p = fourkeyint(FourPositive);
    int& m = fourkeyint(FourNegative);
    if (p < 1) p = DefaultPositive;
    if (m < 1) m = DefaultNegative;
    fequestintedwopen(positive, p, false);
    fequestintedwopen(negative, m, false);
  };
  // Two negative counts mean the default choice; one count of 0 or more is enough to select the
  // explicit one.
  const bool bydefault = fourkeyint(FourPositive) < 0 && fourkeyint(FourNegative) < 0;
  fequestcrwopen(fixed, bydefault);
  fequestcrwopen(fixed + 1, !bydefault);
  if (!bydefault) opencounts();
  if (modulated) {
    fequestintedwopen(harmonic, fourkeyint(FourHarmonic), false);
    fequestrealedwopen(dmax, fourkeyreal(FourDmax), false, false);
  }
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventCheckBox && event.CheckNumber == fixed + 1) {
      // Ticking the explicit choice starts from 50 and 5, not from numbers typed before.
      fequestintedwopen(positive, DefaultPositive, false);
      fequestintedwopen(negative, DefaultNegative, false);
      fourfocus(positive);
    } else if (event.CheckType == kEventCheckBox && event.CheckNumber == fixed) {
      // The count fields are closed under the default choice, and their contents are not read at
      // the end.
      fequestedwclose(positive);
      fequestedwclose(negative);
      fourhandled();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    if (crwlogicquest(fixed)) {
      // A negative value in both counts makes the dialog open with the default choice ticked next
      // time.
      fourkeyint(FourPositive) = fourkeyint(FourNegative) = -333;
    } else {
      fequestintfromedw(positive, fourkeyint(FourPositive));
      fequestintfromedw(negative, fourkeyint(FourNegative));
    }
    if (modulated) {
      fequestintfromedw(harmonic, fourkeyint(FourHarmonic));
      fequestrealfromedw(dmax, fourkeyreal(FourDmax));
    }
  }
  fequestremove(id);
}

}  // namespace vorn
