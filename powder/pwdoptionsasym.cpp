// The page "Asymmetry" of the powder options: the correction method and its parameters.
#include <algorithm>
#include <string>

#include "files/reflfiles/pwdc.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "crystal/model/metrics.h"
#include "powder/pwdoptionspages.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

constexpr float ColumnX[2] = {85.f, 155.f};
constexpr float LabelWidth = 18.f;
// Starting number of parameters, indexed by method: none 0, Simpson 1, Berar-Baldinozzi 4,
// divergence 2. Of these, the Berar-Baldinozzi number can be changed by the user.
const int TermsOfMethod[4] = {0, 1, 4, 2};

// Counts from 1 and refers to the current phase, so assignments go straight into the shared block.
float& value(int i) { return pwdc.AsymPar(i, metrics.KPhase); }
int& key(int i) { return pwdoptionskey(pwdc.IAsymPwd, i); }

std::string label(int i, int method) {
  // The first two parameters have names of their own in the divergence method; elsewhere parameter
  // 3 is labelled asym3.
  if (method == 3 && i <= 2) return i == 1 ? "S/L" : "H/L";
  return "asym" + std::to_string(i);
}

void openrow(int i, int method) {
  const PwdOptionsState& s = pwdoptionsstate;
  // Finds the controls of row i by counting on from the first row, which relies on the rows having
  // been made one after another.
  feopenparedwcrw(s.PageAsym, s.AsymEdw + i - 1, s.AsymCrw + i - 1, label(i, method), value(i), key(i) != 0, false);
}
void closerow(int i) {
  const PwdOptionsState& s = pwdoptionsstate;
  fequestedwclose(s.AsymEdw + i - 1);
  fequestcrwclose(s.AsymCrw + i - 1);
}

void headings(bool on) {
  PwdOptionsState& s = pwdoptionsstate;
  // The flag stops the labels from being made twice or removed when absent. Removal repeats the
  // same position and text as the making.
  if (on == s.Headings) return;
  const float xc[2] = {ColumnX[0] + LabelWidth + 20.f, ColumnX[1] + LabelWidth + 20.f};
  const char* const text[2] = {"1/tg(th)", "1/tg(2th)"};
  for (int k = 0; k < 2; ++k) {
    if (on) fequestlabelmake(s.PageAsym, xc[k], 1, text[k], "C");
    else fequestlabelremove(s.PageAsym, xc[k], 1, text[k], "C");
  }
  s.Headings = on;
}

void openterms(int n) {
  const PwdOptionsState& s = pwdoptionsstate;
  fequestintedwopen(s.NTerms, n, false);
  // The count moves between 2 and 12 in steps of 2, so the terms come in pairs, one under each
  // heading.
  fequesteudopen(s.NTerms, 2, 12, 2, 0.f, 0.f, 0.f);
}

}  // namespace

void pwdoptionsasymmake(int id) {
  PwdOptionsState& s = pwdoptionsstate;
  const float crx = defsize.CrwXd;
  s.AsymMethod = pwdc.Asymm >= 0 && pwdc.Asymm <= 3 ? pwdc.Asymm : 0;
  s.AsymN = pwdc.NAsymPar;
  fequestlabelmake(id, 5.f, 1, "ASYMMETRY", "L");
  const char* const method[4] = {"%None", "%Simpson", "%Berar-Baldinozzi", "by %divergence"};
  for (int k = 0; k < 4; ++k) {
    fequestcrwmake(id, 5.f + crx + 3.f, k + 2, 5.f, k + 2, method[k], "L", crx, defsize.CrwYd, 1, 1);
    if (k == 0) s.AsymFirst = cross.CrwLastMade;
    fequestcrwopen(cross.CrwLastMade, k == s.AsymMethod);
  }
  // Every row is made, even those beyond the current number, so that the control numbers run on
  // without gaps; surplus rows are zeroed and closed at once.
  for (int i = 1; i <= MaxAsymPar; ++i) {
    if (i > pwdc.NAsymPar) {
      value(i) = 0.f;
      key(i) = 0;
    }
    // Odd items go left and even ones right: item 3 lands in the first column on line (3 - 1) / 2
    // + 2 = 3.
    const float x = ColumnX[(i - 1) % 2];
    int iedw = 0, icrw = 0;
    femakeparedwcrw(id, x, x + LabelWidth, (i - 1) / 2 + 2, label(i, s.AsymMethod), value(i), key(i) != 0, false,
                    iedw, icrw);
    if (i == 1) {
      s.AsymEdw = iedw;
      s.AsymCrw = icrw;
    }
    if (i > pwdc.NAsymPar) closerow(i);
  }
  fequesteudmake(id, 5.f, 8, 5.f + 60.f, 8, "N%umber of terms", "L", 24.f, defsize.EdwYd, 1);
  s.NTerms = edw.EdwLastMade;
  if (s.AsymMethod == 2) {
    headings(true);
    openterms(pwdc.NAsymPar);
  }
}

void pwdoptionsasymrefresh() {
  PwdOptionsState& s = pwdoptionsstate;
  // These are the wanted method and count, while pwdc.Asymm and pwdc.NAsymPar still tell what is
  // shown. The difference between them decides which rows change.
  const int m = s.AsymMethod, n = s.AsymN;
  if (m == 2) {
    if (!pwdedwopen(s.NTerms)) {
      headings(true);
      openterms(n);
    }
  } else {
    headings(false);
    fequestedwclose(s.NTerms);
  }
  if (m == 3 || pwdc.Asymm == 3) {
    for (int i = 1; i <= 2; ++i) {
      value(i) = 0.001f;
      openrow(i, m);
    }
  }
  // Going from 4 to 6 terms opens rows 5 and 6 with 0.001 and leaves 1 to 4 alone; going from 6 to
  // 4 closes rows 5 and 6 and zeroes their values and keys.
  for (int i = 1; i <= MaxAsymPar; ++i) {
    if (i > n) {
      closerow(i);
      value(i) = 0.f;
      key(i) = 0;
    } else if (i > pwdc.NAsymPar) {
      value(i) = 0.001f;
      openrow(i, m);
    }
  }
  // Updated last, since the loop above compares against the old count.
  pwdc.NAsymPar = n;
  pwdc.Asymm = m;
}

void pwdoptionsasymcheck() {
  PwdOptionsState& s = pwdoptionsstate;
  const int n = event.CheckNumber;
  if (n < s.AsymFirst || n >= s.AsymFirst + 4) return;
  s.AsymMethod = n - s.AsymFirst;
  s.AsymN = TermsOfMethod[s.AsymMethod];
  // Values of one method mean nothing in another, so they are cleared while the old count is still
  // known. The count of 0 then makes the refresh treat the rows of the new method as new.
  for (int i = 1; i <= pwdc.NAsymPar; ++i) {
    value(i) = 0.f;
    key(i) = 0;
  }
  pwdc.NAsymPar = 0;
}

void pwdoptionsasymedit() {
  PwdOptionsState& s = pwdoptionsstate;
  if (event.CheckNumber != s.NTerms) return;
  // Only the wanted count changes here; the refresh that follows adjusts the rows and the stored
  // count.
  fequestintfromedw(s.NTerms, s.AsymN);
}

void pwdoptionsasymok() {
  const PwdOptionsState& s = pwdoptionsstate;
  // Bounded by the number of rows made, because the update walks that many consecutive controls,
  // values and keys.
  const int n = std::min(pwdc.NAsymPar, MaxAsymPar);
  if (n > 0) feupdateparamandkeys(s.AsymEdw, s.AsymCrw, &value(1), &key(1), n);
}

}  // namespace vorn
