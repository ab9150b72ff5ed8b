/*
 * Runs the edit windows of a dialog, each holding its content twice: as text in EdwText and as
 * numbers in EdwValue, with EdwMode telling how the text is to be read. Opening writes both from
 * the caller's values; fecheckstringedw later reads typed text back into the numbers, and the
 * getters return only those numbers. A number field also keeps its bounds and step in EdwValue, so
 * fequesteudopen has to follow the opening, which zeroes them. fecheckeud then fits the value to
 * the bounds and rewrites the text.
 */
#include "toolkit/dialogs/fequestedw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/edwa.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/updownc.h"
#include "platform/blocks/worksp.h"
#include "toolkit/widgets/feedw.h"
#include "toolkit/widgets/fedrtx.h"
#include "toolkit/widgets/fenextupdown.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/draw/ferewritestring.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/widgets/feupdown.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int TextLen = 256;

int global(int i) { return edw.EdwFr + i - 1; }
bool valid(int g) { return g >= 1 && g <= MaxEdw; }
bool blank(std::string_view t) { return usedpart(t).empty(); }
// How many numbers a window holds is the last digit of its mode: 3, 13 and -3 all give 3, and 0, a
// plain text, gives 0.
int count(int mode) { return std::abs(mode) % 10; }

int nintof(float x) {
  // The negated test also catches NaN, which fails every comparison and so becomes 2000000000.
  // Without the limit, a large float would not fit an int.
  if (!(std::fabs(x) < 2.0e9f)) return x < 0 ? -2000000000 : 2000000000;
  return static_cast<int>(std::lround(x));
}

// Both members are set together, so a reader may take either one whatever the window's kind.
void setint(int k, int g, int n) {
  edw.EdwValue(k, g).n = n;
  edw.EdwValue(k, g).r = static_cast<float>(n);
}

void setreal(int k, int g, float x) {
  edw.EdwValue(k, g).r = x;
  // The integer is the rounded value: 2.7 is stored as r 2.7 and n 3.
  edw.EdwValue(k, g).n = nintof(x);
}

// Decimals of a number text: 6 for 0, else min(6, max(0, 6 - e)) with 10^e <= |x| < 10^(e+1).
int decimals(float x) {
  if (x == 0.f) return 6;
  // For example 123.4 has exponent 2 and gets 4 decimals, while 0.05 has exponent -2 and is held
  // at 6 instead of 8.
  return std::min(6, std::max(0, 6 - exponent10(x)));
}

// X in 15 columns with D decimals, asterisks when it does not fit (as an F15.d edit).
std::string fixed15(float x, int d) {
  char buf[64];
  // The 15 is only a minimum width, so longer numbers come out longer and are caught by the size
  // test. The largest float with 6 decimals takes 47 characters with its sign, which fits the
  // buffer.
  std::snprintf(buf, sizeof buf, "%15.*f", d, static_cast<double>(x));
  std::string s(buf);
  return s.size() > 15 ? std::string(15, '*') : s;
}

std::string compact(std::string s) {
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}

std::string inttext(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%15d", n);
  return compact(buf);
}

std::string realtext(float x, bool fract) {
  if (fract) {
    std::string f;
    tofract(x, f);
    // An empty result or one starting with '?' falls through to decimals, so a fraction window can
    // still show a decimal number.
    if (!f.empty() && f[0] != '?') return std::string(usedpart(f));
  }
  return compact(fixed15(x, decimals(x)));
}

void drawopen(int g, const std::string& text) {
  edw.EdwText(g) = tofield(text, TextLen);
  feedwopen(g);
}

void eraselabel(int id, int g) {
  std::string t = withouthotkey(usedpart(edw.EdwLabel(g)));
  fetexterase(id, edw.EdwLabelX(g), edw.EdwLabelY(g), t, edw.EdwLabelJust(g), colors.ColorLightGray);
}

int make(int id, float xl, float yl, float xe, float ye, std::string_view label, std::string_view just, float w,
         float h, int check) {
  // Returns 0 when nothing was made; arrows() relies on this to add no arrows to a missing window.
  if (id < 1 || id > MaxQuest || edw.EdwMax >= MaxEdw) return 0;
  int g = ++edw.EdwMax;
  edw.EdwLastMade = g - edw.EdwFr + 1;
  quest.QuestEdwTo(id) = g;
  edw.EdwCheck(g) = check;
  edw.EdwMode(g) = 0;
  // All ten are cleared whatever the mode, because a number field uses 2 to 5 for lower bound,
  // upper bound, step and number of steps.
  for (int k = 1; k <= 10; ++k) setint(k, g, 0);
  edw.EdwLabel(g) = tofield(label, 75);
  edw.EdwLabelJust(g) = tofield(just.empty() ? std::string_view("L") : just.substr(0, 1), 1);
  edw.EdwLabelX(g) = fexpixround(xl);
  edw.EdwLabelY(g) = feypixround(yl);
  edw.EdwHotKey(g) = " ";
  // 0 stands for no arrow; fecheckstringedw takes a nonzero EdwUp as the sign of a number field.
  edw.EdwUp(g) = edw.EdwDown(g) = 0;
  feedwmake(g, id, xe, ye, w, h);
  return g;
}

// The two arrows of a number field: 0.6 h wide, r(h/2 - 3 pixels) high, 5 pixels right of it.
void arrows(int id, int g, float xe, float ye, float w, float h) {
  if (g == 0) return;
  edw.EdwText(g) = std::string(TextLen, ' ');
  float p = worksp.PixelWidth, q = worksp.PixelHeight;
  // Two arrows and the 5 pixel gap between them fill the window's height but for one pixel: with h
  // 20 and q 1, a is 7, the down arrow covers 0 to 7 and the up arrow 12 to 19.
  float a = feypixround(0.5f * h - 3 * q);
  float x = xe + w + 5 * p;
  const char* kinds[2] = {"up", "down"};
  float ys[2] = {ye + a + 5 * q, ye};
  for (int k = 0; k < 2; ++k) {
    int u = fenextupdown();
    // No free slot ends the loop; the window stays usable with the arrows it has got so far.
    if (u == 0) return;
    feupdownmake(u, id, x, ys[k], 0.6f * h, a, kinds[k]);
    updownc.UpDownEdw(u) = g;
    (k == 0 ? edw.EdwUp(g) : edw.EdwDown(g)) = u;
    updownc.UpDownMax = std::max(updownc.UpDownMax + 1, u);
    updownc.UpDownLastMade = updownc.UpDownMax - updownc.UpDownFr + 1;
    quest.QuestUpDownTo(id) = updownc.UpDownMax;
  }
}

// Numbers of a real kind (MODE 1..9, 11..19 as fractions) or an integer kind (-1..-9).
void opennumbers(int i, const int* nv, const float* xv, int mode, bool empty) {
  int g;
  fequestedwopeninic(i, g, mode, empty);
  if (!valid(g)) return;
  int n = count(mode);
  // This wipes the bounds and step of a number field too, so they must be set again after each
  // opening.
  for (int k = 1; k <= 10; ++k) setint(k, g, 0);
  if (empty) {
    drawopen(g, "");
    return;
  }
  std::string text;
  for (int k = 1; k <= n; ++k) {
    if (k > 1) text += ' ';
    // The sign picks the source array, and only that one is read; the wrappers pass a null pointer
    // for the other.
    if (mode < 0) {
      setint(k, g, nv[k - 1]);
      text += inttext(nv[k - 1]);
    } else {
      setreal(k, g, xv[k - 1]);
      text += realtext(xv[k - 1], mode > 10);
    }
  }
  drawopen(g, text);
}

}  // namespace

void fequestedwmake(int id, float xl, int linel, float xe, int linee, std::string_view label,
                    std::string_view just, float w, float h, int check) {
  // The window is placed by its lower edge: a line at y 100 and h 20 give 90.
  make(id, xl, questyposition(id, linel), xe, questyposition(id, linee) - h / 2, label, just, w, h, check);
}

void fequestabsedwmake(int id, float xl, float yl, float xe, float ye, std::string_view label,
                       std::string_view just, float w, float h, int check) {
  make(id, xl, yl, xe, feypixround(ye), label, just, w, h, check);
}

void fequesteudmake(int id, float xl, int linel, float xe, int linee, std::string_view label,
                    std::string_view just, float w, float h, int check) {
  float ye = questyposition(id, linee) - h / 2;
  arrows(id, make(id, xl, questyposition(id, linel), xe, ye, label, just, w, h, check), xe, ye, w, h);
}

void fequestedwopeninic(int i, int& g, int mode, bool empty) {
  g = global(i);
  if (!valid(g)) return;
  fequestedwlabelmake(quest.QuestLast, g);
  edw.EdwMode(g) = mode;
  // The view returns to the first character at its old width: 5 to 24 becomes 1 to 20.
  int width = edw.EdwLast(g) - edw.EdwFirst(g);
  edw.EdwFirst(g) = 1;
  edw.EdwLast(g) = 1 + width;
  if (empty) edw.EdwText(g) = std::string(TextLen, ' ');
}

void fequeststringedwopen(int i, std::string_view text) {
  int g;
  fequestedwopeninic(i, g, 0, false);
  if (valid(g)) drawopen(g, std::string(text));
}

void fequestintedwopen(int i, int n, bool empty) { opennumbers(i, &n, nullptr, -1, empty); }

void fequestrealedwopen(int i, float x, bool empty, bool fract) {
  opennumbers(i, nullptr, &x, fract ? 11 : 1, empty);
}

void fequestintaedwopen(int i, const int* n, int count, bool empty) {
  // The limit of 9 comes from the mode, whose last digit is the count: 10 would read as no numbers
  // at all. Of 12 values the first 9 are shown.
  opennumbers(i, n, nullptr, -std::clamp(count, 1, 9), empty);
}

void fequestrealaedwopen(int i, const float* x, int count, bool empty, bool fract) {
  int n = std::clamp(count, 1, 9);
  // Three values give mode 3 as decimals and 13 as fractions.
  opennumbers(i, nullptr, x, fract ? n + 10 : n, empty);
}

void fequestedwopen(int i, const int* nv, std::string_view text, const float* xv, int mode) {
  if (mode == 0) {
    fequeststringedwopen(i, text);
    return;
  }
  // Only the first nine characters are compared, so a text padded with blanks still matches.
  bool nothing = text.substr(0, std::min<std::size_t>(9, text.size())) == "#nothing#";
  opennumbers(i, nv, xv, mode, nothing);
}

void fequestedwlabelmake(int id, int g) {
  if (!valid(g)) return;
  if (blank(edw.EdwLabel(g))) {
    edw.EdwHotKey(g) = " ";
    return;
  }
  feoutstunder(id, edw.EdwLabelX(g), edw.EdwLabelY(g), usedpart(edw.EdwLabel(g)), edw.EdwLabelJust(g),
               colors.ColorBlack, colors.ColorBlack, edw.EdwHotKey(g));
}

void fequestedwlabelchange(int id, int i, std::string_view label) {
  int g = global(i);
  if (!valid(g)) return;
  // Must come before the new label is stored, since eraselabel works from EdwLabel.
  if (!blank(edw.EdwLabel(g))) eraselabel(id, g);
  if (blank(label)) {
    edw.EdwHotKey(g) = " ";
    return;
  }
  edw.EdwLabel(g) = tofield(label, 75);
  fequestedwlabelmake(id, g);
}

void fequesteudopen(int i, int nmin, int nmax, int nstep, float xmin, float xmax, float xstep) {
  int g = global(i);
  if (!valid(g)) return;
  // The kind was set by the opening, and it decides which three arguments count; the others are
  // ignored.
  if (edw.EdwMode(g) < 0) {
    setint(2, g, nmin);
    setint(3, g, nmax);
    setint(4, g, nstep);
    // Bounds 0 and 100 with step 5 give 20 steps. A zero step would divide by zero, so it is
    // stored as no steps.
    setint(5, g, nstep != 0 ? nintof(static_cast<float>(nmax - nmin) / static_cast<float>(nstep)) : 0);
  } else {
    setreal(2, g, xmin);
    setreal(3, g, xmax);
    // The sign is dropped because the direction comes from DIR in fecheckeud, which corrects
    // against the bounds only for a positive step.
    setreal(4, g, std::fabs(xstep));
  }
  fecheckeud(g, 0);
}

void fequestedwclose(int i) {
  // With EdwFr 11, number 0 would reach slot 10, which lies before this dialog's windows.
  if (i <= 0) return;
  int g = global(i);
  if (!valid(g) || edw.EdwState(g) == 4 || edw.EdwState(g) == 0) return;
  if (!blank(edw.EdwLabel(g))) eraselabel(quest.QuestLast, g);
  edw.EdwHotKey(g) = " ";
  feedwclose(g);
  int last = quest.QuestLast;
  // The focus is kept as a global index. Closing a window that does not hold it leaves focus and
  // event alone.
  if (quest.QuestEdwFocus != g) return;
  quest.QuestEdwFocus = 0;
  if (last < 1 || last > MaxQuest || quest.QuestEdwAutoFocus(last) == 0) return;
  // The first open window from the dialog's start takes over, and the event is set as if it had
  // been entered. With none open the focus stays 0.
  for (int j = edw.EdwFr; j <= edw.EdwMax; ++j) {
    if (edw.EdwState(j) != 1) continue;
    quest.QuestEdwFocus = j;
    event.EventType = kEventEditWindow;
    event.EventNumber = j - edw.EdwFr + 1;
    event.EventNumberAbs = j;
    feedwmakeaction(j);
    return;
  }
}

void fequestedwremove(int i) { feedwremove(global(i)); }
void fequestedwselected(int i) { feedwselected(global(i)); }
void fequestedwselecttext(int i) { feedwselecttext(global(i)); }

void fequestrealfromedw(int i, float& x) { x = edwrealquest(1, i); }
void fequestintfromedw(int i, int& n) { n = edwintquest(1, i); }

void fequestrealafromedw(int i, float* x) {
  int g = global(i);
  if (!valid(g)) return;
  // The caller's array must have room for the window's count, at most 9. A text window writes
  // nothing, and an invalid number leaves the array untouched.
  for (int k = 1; k <= count(edw.EdwMode(g)); ++k) x[k - 1] = edw.EdwValue(k, g).r;
}

void fequestintafromedw(int i, int* n) {
  int g = global(i);
  if (!valid(g)) return;
  for (int k = 1; k <= count(edw.EdwMode(g)); ++k) n[k - 1] = edw.EdwValue(k, g).n;
}

float edwrealquest(int k, int i) {
  int g = global(i);
  return valid(g) && k >= 1 && k <= 10 ? edw.EdwValue(k, g).r : 0.f;
}

int edwintquest(int k, int i) {
  int g = global(i);
  // Index k starts at 1. In an integer number field, 2 to 5 give the bounds, the step and the
  // number of steps.
  return valid(g) && k >= 1 && k <= 10 ? edw.EdwValue(k, g).n : 0;
}

std::string edwstringquest(int i) {
  int g = global(i);
  return valid(g) ? tofield(edw.EdwText(g), TextLen) : std::string(TextLen, ' ');
}

int edwstatequest(int i) { return valid(global(i)) ? edw.EdwState(global(i)) : 0; }
float edwxminquest(int i) { return valid(global(i)) ? edw.EdwXMin(global(i)) : 0.f; }
float edwxmaxquest(int i) { return valid(global(i)) ? edw.EdwXMax(global(i)) : 0.f; }
float edwyminquest(int i) { return valid(global(i)) ? edw.EdwYMin(global(i)) : 0.f; }
float edwymaxquest(int i) { return valid(global(i)) ? edw.EdwYMax(global(i)) : 0.f; }
float edwlabelxquest(int i) { return valid(global(i)) ? edw.EdwLabelX(global(i)) : 0.f; }
float edwlabelyquest(int i) { return valid(global(i)) ? edw.EdwLabelY(global(i)) : 0.f; }

void femakeparedwcrw(int id, float xl, float xe, int line, std::string_view label, float x, bool key,
                     bool fract, int& iedw, int& icrw) {
  fequestedwmake(id, xl, line, xe, line, label, "L", 35.f, defsize.EdwYd, 0);
  // Read at once, as the next window made overwrites it.
  iedw = edw.EdwLastMade;
  // Two units remain between the 35 wide window and its box. The blank label means that opening
  // draws the box alone.
  fequestcrwmake(id, xe + 37.f, line, xe + 37.f, line, " ", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  icrw = cross.CrwLastMade;
  fequestrealedwopen(iedw, x, false, fract);
  fequestcrwopen(icrw, key);
}

void feopenparedwcrw(int id, int iedw, int icrw, std::string_view label, float x, bool key, bool fract) {
  fequestedwlabelchange(id, iedw, label);
  fequestrealedwopen(iedw, x, false, fract);
  fequestcrwopen(icrw, key);
}

void feupdateparamandkeys(int iedw, int icrw, float* x, int* keys, int n) {
  for (int k = 1; k <= n; ++k) {
    // A row whose window is not open keeps its x and key as the caller had them. Windows and boxes
    // must be numbered consecutively, since row k uses iedw + k - 1 and icrw + k - 1.
    if (edwstatequest(iedw + k - 1) != 1) continue;
    keys[k - 1] = crwlogicquest(icrw + k - 1) ? 1 : 0;
    x[k - 1] = edwrealquest(1, iedw + k - 1);
  }
}

void fecheckstringedw(int g, int& ich) {
  ich = 0;
  if (!valid(g)) return;
  int mode = edw.EdwMode(g), n = count(mode);
  int fail = 0;
  const std::string& text = edw.EdwText(g);
  // A blank window is the empty state the openings give: values 0, nothing to read.
  if (mode != 0 && blank(text)) {
    for (int j = 1; j <= n; ++j) setint(j, g, 0);
  } else if (mode > 0 && n > 0) {
    float x[9] = {};
    int k = 0;
    // Parsed into a local array and copied only on success, so unreadable text leaves the stored
    // numbers as they were.
    sttoreal(text, k, x, n, true, fail);
    if (fail == 0)
      for (int j = 1; j <= n; ++j) setreal(j, g, x[j - 1]);
  } else if (mode < 0) {
    int v[9] = {};
    int k = 0;
    sttoint(text, k, v, n, true, fail);
    if (fail == 0)
      for (int j = 1; j <= n; ++j) setint(j, g, v[j - 1]);
  }
  int local = g - edw.EdwFr + 1;
  if (fail != 0) {
    // Putting the event on this window makes the event loop dispatch it again as an entry here, so
    // the user returns to the faulty text.
    event.EventType = kEventEditWindow;
    event.EventNumber = local;
    event.EventNumberAbs = g;
    edwa.ClickPos = -1;
    ich = 1;
    return;
  }
  // Bounds are applied before the check point is reported, so a caller's check sees the fitted
  // value.
  if (edw.EdwUp(g) != 0) fecheckeud(g, 0);
  if (edw.EdwCheck(g) != 0 && event.EventType != kEventPointer) {
    event.CheckType = kEventEditWindow;
    event.CheckNumber = local;
    event.CheckNumberAbs = g;
    ich = 2;
  }
}

void fecheckeud(int g, int dir) {
  if (!valid(g)) return;
  std::string text;
  if (edw.EdwMode(g) < 0) {
    int value = edw.EdwValue(1, g).n, lo = edw.EdwValue(2, g).n, hi = edw.EdwValue(3, g).n;
    int step = edw.EdwValue(4, g).n;
    if (step != 0) {
      // Values are counted in steps from the lower bound. With 0 to 10 by 5, value 7 and dir 1:
      // 1.4 rounds to 1, plus 1 is 2, giving 10; one more step is held at 2.
      int k = nintof(static_cast<float>(value - lo) / static_cast<float>(step)) + dir;
      int steps = nintof(static_cast<float>(hi - lo) / static_cast<float>(step));
      setint(5, g, steps);
      // std::clamp needs ordered limits, and the count is negative when the step points away from
      // the upper bound.
      k = std::clamp(k, 0, std::max(steps, 0));
      value = lo + k * step;
    } else {
      // Without a step, dir has no effect and the value is only kept between the bounds, given in
      // either order.
      value = std::clamp(value, std::min(lo, hi), std::max(lo, hi));
    }
    setint(1, g, value);
    text = inttext(value);
  } else {
    float lo = edw.EdwValue(2, g).r, hi = edw.EdwValue(3, g).r, step = edw.EdwValue(4, g).r;
    float m = std::max(std::fabs(lo), std::fabs(hi));
    // Taken from the larger bound, so stepping does not change the number of decimals: bounds 0
    // and 100 give 4 throughout.
    int d = m > 0.f ? decimals(m) : 6;
    // The half step allowed below absorbs rounding: with 0 to 10 by 2, a sum just over 10 stays,
    // while 12 exceeds 11 and goes back to 10.
    float x = edw.EdwValue(1, g).r + static_cast<float>(dir) * step;
    // Steps past a bound go back to the last value within it.
    if (step > 0.f) {
      while (x > hi + step / 2) x -= step;
      while (x < lo - step / 2) x += step;
    }
    setreal(1, g, x);
    // After an arrow or the Up and Down keys the text is written from the value; otherwise the
    // typed text stays as it is unless it lies out of range.
    bool stepped = event.EventType == kEventUpDown || (event.EventType == kEventKey && (event.EventNumber == 1 || event.EventNumber == 2));
    if (stepped) {
      text = fixed15(x, d);
    } else {
      text = edw.EdwText(g);
      std::string head(text.substr(0, 15));
      skrtniprvnimezery(head);
      float v[1] = {x};
      int k = 0, fail = 0;
      sttoreal(head, k, v, 1, false, fail);
      // A typed value outside the range is taken as the nearer bound.
      const float least = std::min(lo, hi), most = std::max(lo, hi);
      // With bounds 0 and 100, a typed 150 becomes 100 and its text is rewritten; a typed 2.5
      // keeps its text.
      if (fail == 0 && step > 0.f && (v[0] < least || v[0] > most)) {
        v[0] = std::clamp(v[0], least, most);
        text = fixed15(v[0], d);
      }
      // Replaces the value stored above with the number in the text; if that cannot be read, the
      // stored one remains.
      if (fail == 0) setreal(1, g, v[0]);
    }
  }
  text = compact(text);
  edw.EdwLen(g) = static_cast<int>(text.size());
  // The caret goes to the end, both in the window's own record and in the position shared by all
  // windows.
  edwa.CaretPos = edw.EdwCaret(g) = edw.EdwLen(g);
  // A window that is not open gets its text stored but nothing drawn.
  if (edw.EdwState(g) != 1) {
    edw.EdwText(g) = tofield(text, TextLen);
    return;
  }
  feredrtx(g, 1, dir != 0 ? 1 : 0, text);
  // Either arrow may be missing when the slots ran out, so each is tested separately.
  if (edw.EdwUp(g) != 0) feupdownopen(edw.EdwUp(g), 1);
  if (edw.EdwDown(g) != 0) feupdownopen(edw.EdwDown(g), 1);
}

}  // namespace vorn
