/*
 * Compares the analytic derivative of one observation with a difference quotient, in a dialog that
 * stays open between calls from the refinement pass. The first testder call keeps the calculated
 * value and derivatives of the unshifted model; Calculate then shifts one parameter, updates what
 * depends on it and returns with mode 1. The caller recomputes the observation and calls again,
 * whereupon the quotient is shown, the old parameter value written back and the next request
 * awaited. Everything that must outlive a return sits in testderstate, since the dialog, the
 * reference value and the chosen parameter are needed across these calls.
 */
#include "refine/pass/testder.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/setmet.h"
#include "crystal/atoms/setmol.h"
#include "files/m40/iom40.h"
#include "files/commands/keywordtables.h"
#include "files/reflfiles/pwdc.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/ktera.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/refinelists.h"
#include "refine/commands/refrestraints.h"
#include "refine/constraints/refsetkeep.h"
#include "refine/constraints/seteq.h"
#include "refine/constraints/setres.h"
#include "refine/sf/sfcalc.h"
#include "refine/constraints/userequationnumbers.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

TestDer testderstate;

// Only the state is cleared here: an open dialog would lose its number without being removed,
// which is why closedialog removes it first.
void resettestder() { testderstate = TestDer{}; }

namespace {

constexpr float LabelX = 5.f;
constexpr int AnalyticLine = 5, NumericLine = 6;

bool powderdata() { return baskeys.PowderData != 0; }

std::string stripped(const std::string& s) {
  std::string t = s;
  zhusti(t);
  return std::string(usedpart(t));
}

std::string formatted(const char* format, float v) {
  std::string s;
  recwrite(format, {v}, s);
  return s;
}

// The label is removed by its old text, so text has to be the state's own string, holding exactly
// what is on the screen; empty means that no label has been made yet.
void setlabel(int line, std::string& text, const std::string& now) {
  TestDer& t = testderstate;
  if (!text.empty()) fequestlabelremove(t.Dialog, LabelX, line, text, "L");
  text = now;
  fequestlabelmake(t.Dialog, LabelX, line, text, "L");
}

// The error flag is cleared after the message, so that a mistyped parameter only brings the user
// back to the dialog and does not count as a failure of the refinement.
void error(const std::string& text) {
  testderstate.Message = text;
  fechybne(-1.f, -1.f, text, "", 0, 2);
  units.ErrFlag = 0;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The powder cell and modulation vectors of every phase into its metrics.
void powdermetrics() {
  // The loop makes each phase current in turn, so the caller's phase is remembered and restored at
  // the end.
  const int current = metrics.KPhase;
  for (int p = 1; p <= metrics.NPhase; ++p) {
    restorephase(p);
    for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, p) = pwdc.PwdCell(i, p);
    for (int v = 1; v <= 3; ++v)
      for (int i = 1; i <= 3; ++i) modul.QVec(i, v, 1, p) = pwdc.PwdQ(i, v, p);
    // A phase whose first cell parameter is not above 0.1 has no usable cell, and its metrics are
    // left alone.
    if (metrics.CellDir(1, 1, p) > 0.1f) setmet(0);
  }
  restorephase(current);
}

}  // namespace

// Without a bracket the name alone gives the index through kterasc. With one, the owner is looked
// up first as an atom or molecule and only then as a phase, so an atom wins over a phase of the
// same name.
int testderparameter(const std::string& typed) {
  const std::string text(usedpart(typed));
  const size_t open = text.find('[');
  if (open == std::string::npos) {
    std::string name = tofield(text.substr(0, 12), 12);
    const int k = kterasc(name);
    if (k < 1) error("unknown or incorrect parameter " + quoted(std::string(usedpart(text.substr(0, 12)))));
    return std::max(k, 0);
  }
  // The only closing bracket must be the last character: "x[C1]" passes, "x[C1" and "x[C1]a" do
  // not. An empty owner, "x[]", gets through here and is left to the lookups below.
  if (text.back() != ']' || text.find(']') != text.size() - 1 || text.size() < open + 2) {
    error("Syntactic error - try again");
    return 0;
  }
  std::string owner = text.substr(open + 1, text.size() - open - 2);
  owner = owner.substr(0, 12);
  // Owners are matched with a capital first letter and the rest small, so "MOL#1" becomes "Mol#1"
  // and "c1" becomes "C1".
  for (char& c : owner) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!owner.empty()) owner[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(owner[0])));
  const std::string parname = text.substr(0, std::min<size_t>(open, 12));
  const int a = ktatmol(owner);
  if (a != 0) {
    const int first = pocder(a);
    if (first < 1) {
      error("atom " + quoted(owner) + " doesn't exist");
      return 0;
    }
    std::string name = tofield(parname, 12);
    int code = ktera(name);
    int t40 = 0;
    if (code < 1 || !refcompressedcode(code, a, 0, t40)) {
      error("unknown or incorrect parameter " + quoted(parname));
      return 0;
    }
    return first + code;
  }
  const int ph = ktat(&metrics.PhaseName(1), metrics.NPhase, owner);
  if (ph > 0) {
    std::string name = tofield(parname, 12);
    const int k = kterasc(name);
    if (k < 1) {
      error("unknown or incorrect parameter " + quoted(parname));
      return 0;
    }
    // Each phase takes 100 places: code 5 of the second phase is 105, while in the first phase the
    // index equals the bare code.
    return (ph - 1) * 100 + k;
  }
  error("phase " + quoted(owner) + " doesn't exist");
  return 0;
}

namespace {

void opendialog(const int* ih, float value) {
  TestDer& t = testderstate;
  std::string title;
  const int n = cmdref.IntValue(RefDerTest);
  if (powderdata()) {
    title = "Testing point #" + std::to_string(n) + ", 2theta : " + stripped(formatted("(f10.3)", t.TwoTheta)) +
            ", I(calc) : " + stripped(formatted("(f15.3)", value));
  } else {
    std::string indices;
    for (int i = 0; i < modul.NDim; ++i) indices += std::to_string(ih[i]) + ",";
    // Drops the comma after the last index, giving "1,0,2".
    if (!indices.empty()) indices.pop_back();
    title = "Reflection #" + std::to_string(n) + ", indices : (" + indices + "), F(calc) : " +
            stripped(formatted("(f15.4)", value));
  }
  if (title.size() > 80) title.resize(80);
  t.Dialog = nextquestid();
  fequestcreate(t.Dialog, -1.f, -1.f, 210.f, 9, 0, title, 0, colors.ColorLightGray, -1, -1);
  fequestlinemake(t.Dialog, 1);
  const char* labels[2] = {"%Parameter to be tested", "%Difference"};
  const float xe = LabelX + std::max(fetxlength("Parameter to be tested"), fetxlength("Difference")) + 5.f;
  for (int k = 0; k < 2; ++k) fequestedwmake(t.Dialog, LabelX, 2 + k, xe, 2 + k, labels[k], "L", 80.f, defsize.EdwYd, 0);
  // The two fields were made one after the other, so the parameter field has the number just
  // before the last one; making another field in between would break this.
  t.EdwPar = edw.EdwLastMade - 1;
  t.EdwDiff = edw.EdwLastMade;
  fequeststringedwopen(t.EdwPar, "");
  fequestrealedwopen(t.EdwDiff, t.Difference, false, false);
  fequestlinemake(t.Dialog, 4);
  fequestbuttonmake(t.Dialog, 62.f, 9, 40.f, defsize.ButYd, "%Calculate");
  t.ButCalc = but.ButtonLastMade;
  fequestbuttonmake(t.Dialog, 108.f, 9, 40.f, defsize.ButYd, "%Quit");
  t.ButQuit = but.ButtonLastMade;
  fequestbuttonopen(t.ButCalc, 1);
  fequestbuttonopen(t.ButQuit, 1);
}

// Resetting the whole state also brings the difference back to its default, and the zero Dialog
// makes a later testder call start a new test.
void closedialog(int& mode) {
  TestDer& t = testderstate;
  if (t.Dialog != 0) fequestremove(t.Dialog);
  t = TestDer{};
  mode = -1;
}

// Step 6: the shift of parameter k; false when it cannot be tested.
bool shift(int k, const std::string& typed, int& mode) {
  TestDer& t = testderstate;
  if (powderdata() && keys.Key(k) == 0) {
    error("not refined parameter " + quoted(std::string(usedpart(typed)).substr(0, 57)) +
          " cannot be tested for powder");
    return false;
  }
  fequestrealfromedw(t.EdwDiff, t.Difference);
  // Value and derivative are fetched only when the parameter changes. Repeated tests of one
  // parameter thus all start from Value0: with 0.25 and a difference of 0.0001 the model gets
  // 0.2501 each time, never a growing shift.
  if (k != t.LastPar) {
    float sigma = 0.f;
    kdoco(k, t.AtName, t.ParName, 1, t.Value0, sigma);
    t.Key0 = keys.Key(k);
    float der = k < static_cast<int>(t.SavedDer.size()) ? t.SavedDer[static_cast<size_t>(k)] : 0.f;
    // In a refinement on F squared the derivative is brought to that of F, dF = d(F²) / 2F: 40 at
    // F = 10 becomes 2. A zero F is left out to avoid the division.
    if (cmdref.IntValue(RefFSquare) == 1 && !powderdata() && t.RefValue != 0.f) der *= 0.5f / t.RefValue;
    // endofcall turns a powder scale s into (0.01 s)², whose derivative by s is 2.0e-4 s; this
    // factor makes the result comparable with a shift of s itself. For s = 50 it is 0.01.
    if (powderdata() && k <= scal.MaxSc) der *= t.Value0 * 2.0e-4f;
    setlabel(AnalyticLine, t.AnalyticText,
             "Parameter   :" + formatted("(f10.6)", t.Value0) + ", Analytical derivation :" + formatted("(e13.5)", der));
    t.LastPar = k;
  }
  mode = 1;
  float v = t.Value0 + t.Difference, sigma = 0.f;
  std::string at = t.AtName, par = t.ParName;
  // With -1 kdoco writes the value, with 1 above it reads it. The names go in as copies, so the
  // stored ones stay as they were read.
  kdoco(k, at, par, -1, v, sigma);
  // The shifted value must be in place before these steps, which carry it on to the quantities
  // tied to it; otherwise the recomputed observation would mix old and new values.
  apeq(0, 0, 0);
  if (vazby.NRestric > 0) setres(0);
  if (keepc.NKeep > 0) refsetkeep();
  if (molecp.NMolec > 0) setmol(1, 0);
  if (powderdata()) powdermetrics();
  return true;
}

// Last step before the pass recomputes the observation. It squares the scales in place, so it may
// run only once on plain scales: a second run would square them again.
void endofcall() {
  if (molecp.NMolec > 0) setmol(1, 0);
  if (powderdata()) {
    for (int k = 1; k <= scal.FracBase; ++k) scal.Scale(k) = (0.01f * scal.Scale(k)) * (0.01f * scal.Scale(k));
  } else if (cmdref.IntValue(RefFSquare) == 1) {
    // The pass works with squared scales; the structure file holds them plain.
    for (int k = 1; k <= scal.MaxSc; ++k) scal.Scale(k) *= scal.Scale(k);
  }
}

}  // namespace

void testder(const int* ih, float spare, float value, int& mode) {
  (void)spare;
  TestDer& t = testderstate;
  iom40(0, 0);
  units.ErrFlag = 0;
  // A call without an open dialog counts as a first call whatever mode says, as there is no
  // reference value to compare with.
  if (mode == 0 || t.Dialog == 0) {
    // The difference typed last and the point the powder pass set stay.
    const float difference = t.Difference, th2 = t.TwoTheta;
    t = TestDer{};
    t.Difference = difference;
    t.TwoTheta = th2;
    // A copy, so that the derivatives of the unshifted model remain for every parameter tested
    // later, whatever derivs holds by then.
    t.SavedDer.assign(derivs.DA.begin(), derivs.DA.end());
    t.RefValue = value;
    opendialog(ih, value);
  } else {
    const float reference = t.RefValue;
    // A reference of 100, a new value of 100.02 and a difference of 0.0001 give about 200. A zero
    // difference shows 0 instead of dividing by it.
    const float quotient = t.Difference != 0.f ? (value - reference) / t.Difference : 0.f;
    const bool pwd = powderdata();
    setlabel(NumericLine, t.NumericText,
             std::string(pwd ? "New I(calc) :" : "New F(calc) :") + formatted(pwd ? "(f10.3)" : "(f10.4)", value) +
                 (pwd ? ", Numerical  derivation :" : ", Numerical derivation  :") + formatted("(e13.5)", quotient));
    float sigma = 0.f, v = t.Value0;
    std::string at = t.AtName, par = t.ParName;
    // Takes the shift back, so that the next test, perhaps of another parameter, starts from the
    // unshifted value.
    if (t.LastPar > 0) kdoco(t.LastPar, at, par, -1, v, sigma);
    if (pwd) powdermetrics();
    fequestbuttonoff(t.ButCalc);
  }
  // A handled check goes back to the loop without its event, which the loop would dispatch
  // again (a message box or the question on Quit leaves its own Ok there).
  auto handled = [] { event.EventType = event.EventNumber = event.EventNumberAbs = 0; };
  // The flag is 0 only for the first wait of a call; every continue below makes it 1.
  for (int flag = 0;; flag = 1) {
    int id = t.Dialog, ich = 0;
    fequestevent(id, flag, ich);
    // A dialog ended by its close box, or with no event to come, ends the test as Quit does,
    // so that the pass cannot loop.
    if (event.CheckType == kCheckEnded) {
      closedialog(mode);
      return;
    }
    // Events not dealt with here keep their contents for nebylosetren, unlike the handled ones,
    // which are cleared.
    if (event.CheckType != kEventButton) {
      nebylosetren();
      continue;
    }
    if (event.CheckNumber == t.ButQuit) {
      if (feyesno(-1.f, -1.f, "Do you really want to quit testing?", 0)) {
        closedialog(mode);
        return;
      }
      fequestbuttonoff(t.ButQuit);
      handled();
      continue;
    }
    if (event.CheckNumber != t.ButCalc) {
      nebylosetren();
      continue;
    }
    const std::string typed = tofield(edwstringquest(t.EdwPar), 80);
    const int k = testderparameter(typed);
    // An index below 1 never reaches shift, and either step has shown its own message by the time
    // it fails. The dialog then stays open for another entry; only a successful shift leaves the
    // loop, with mode already 1.
    if (k < 1 || !shift(k, typed, mode)) {
      fequestbuttonoff(t.ButCalc);
      handled();
      continue;
    }
    break;
  }
  endofcall();
}

}  // namespace vorn
