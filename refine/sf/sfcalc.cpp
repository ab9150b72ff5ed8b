/*
 * Owns the global blocks of the serial computation and wraps them, or a thread's own copies, in a
 * SfWork of plain pointers. The setters of errflag and failure are shared by both faces:
 * serialwork() leaves failure null, so calcfailure() shows the message, while SfThread::work()
 * keeps the text.
 */
#include "refine/sf/sfcalc.h"

#include "crystal/model/atomy.h"
#include "crystal/model/keys.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

namespace vorn {

Refl refl;
Ind ind;
Calcc calcc;
Derivs derivs;
Arr1<float, MaxAtAll> AnomRatio;

void resetrefl() { refl = Refl(); }

Derivs::Derivs() : DA(MaxKeys + 1), DB(MaxKeys + 1), DT(MaxKeys + 1) {}

SfWork serialwork() {
  return {&refl, &ind, &calcc, &derivs, &extin, &atomy.FFCurrent, &atomy.FFCurrentImag,
          &AnomRatio, &units.ErrFlag, nullptr};
}

const char* const CalcFailureTitle = "numerical problem in CALC";

void calcfailure(SfWork& w, const std::string& text) {
  if (w.failure != nullptr)
    *w.failure = text;
  else
    fechybne(-1.f, -1.f, CalcFailureTitle, text, 0, 2);
  *w.errflag = 1;
}

SfThread::SfThread() { refresh(); }

// The derivative vectors are not copied; their old contents stay.
void SfThread::refresh() {
  refl = vorn::refl;
  ind = vorn::ind;
  calcc = vorn::calcc;
  extin = vorn::extin;
  f0 = atomy.FFCurrent;
  f0imag = atomy.FFCurrentImag;
  anom = AnomRatio;
  errflag = 0;
  failure.clear();
}

SfWork SfThread::work() {
  return {&refl, &ind, &calcc, &derivs, &extin, &f0, &f0imag, &anom, &errflag, &failure};
}

}  // namespace vorn
