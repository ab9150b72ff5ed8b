#include "datred/m95edit/editprofile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/m95edit/ioprofil.h"
#include "datred/m95edit/kresliprofil.h"
#include "files/reflfiles/bpb.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/prfr.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/konst.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/maths/heapsort.h"
#include "crystal/model/modul.h"
#include "platform/dll/pointer.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/draw/ferewritestring.h"
#include "toolkit/output/fesavepicture.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr float PointRadius = 1.2f;
constexpr float PickDistance = 1.f;

// The picture on the screen.
struct Picture {
  int drawn = 0;
  std::string title, message;
  float xmin = 0.f, xmax = 1.f, ymin = 0.f, ymax = 1.f;
} picture;

int points() { return std::clamp(prfr.NPrf, 0, MaxPrf); }

void redraw() { kresliprofil(picture.title, picture.xmin, picture.xmax, picture.ymin, picture.ymax, picture.message); }

void draw(int irec) {
  Prfr& p = prfr;
  const int n = points();
  if (n > 0) p.prf(n, 0) = p.PrfLimB(2);
  picture.title = prftitle(irec);
  picture.xmin = p.PrfLimB(1);
  picture.xmax = p.PrfLimB(2);
  // A record without a scan range or without counts still gets a frame of its own.
  if (!(picture.xmax > picture.xmin)) picture.xmax = picture.xmin + 1.f;
  picture.ymin = 0.f;
  picture.ymax = 0.f;
  for (int i = 1; i <= n; i++) picture.ymax = std::max({picture.ymax, p.prf(i, 1), p.prf(i, 2)});
  if (picture.ymax <= 0.f) picture.ymax = 1.f;
  fesettransxo2x(picture.xmin, picture.xmax, picture.ymin, picture.ymax, 0);
  redraw();
  picture.drawn = irec;
}

void erasemessage() {
  if (!picture.message.empty())
    fetexterase(0, prfr.PrfMsgX, prfr.PrfTextY, picture.message, "C", colors.ColorLightGray);
}

// The first point of the edited curve within a pixel of (x, y), 0 none.
int pick(float x, float y) {
  for (int i = 1; i <= points(); i++)
    if (std::fabs(x - prfr.prf(i, 3)) <= PickDistance && std::fabs(y - prfr.prf(i, 5)) <= PickDistance) return i;
  return 0;
}

// The edited curve from point a to point b (pixel rows 3 and 5).
void edited(int a, int b, int colour) {
  a = std::max(a, 1);
  b = std::min(b, points());
  if (b <= a) return;
  std::vector<float> x, y;
  for (int i = a; i <= b; i++) {
    x.push_back(prfr.prf(i, 3));
    y.push_back(prfr.prf(i, 5));
  }
  fepolyline(static_cast<int>(x.size()), x.data(), y.data(), colour);
}

void rubber(int a, int b) {
  feplotmode("E");
  edited(a, b, colors.ColorGreen);
  feplotmode("N");
}

// The measured curve with its points drawn again over the edited one.
void measured() {
  const int n = points();
  std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; i++) {
    x[static_cast<std::size_t>(i - 1)] = prfr.prf(i, 3);
    y[static_cast<std::size_t>(i - 1)] = prfr.prf(i, 4);
  }
  fepolyline(n, x.data(), y.data(), colors.ColorWhite);
  for (int i = 1; i <= n; i++) fecircle(prfr.prf(i, 3), prfr.prf(i, 4), PointRadius, colors.ColorWhite);
}

// Point i of the edited curve at pixel height y.
void setpoint(int i, float y) {
  prfr.prf(i, 5) = y;
  prfr.prf(i, 2) = fey2yo(y);
}

// The pointer held on the x of point i.
void hold(int i) {
  const float x = prfr.prf(i, 3);
  if (std::fabs(event.XPos - x) > PickDistance) femovemouseto(x, event.YPos);
}

// One pointer event of the editing modes; false when the mode ends (a right press, or no
// event can come any more).
bool next(int& kind) {
  for (;;) {
    feevent(0);
    if (event.EventType == kEventNone) {
      if (fenomoreevents()) return false;
      continue;
    }
    if (event.EventType != kEventPointer) continue;
    kind = event.EventNumber;
    if (kind == 3) return false;
    if (kind == 1 || kind == 5) return true;
  }
}

void fixpoint(int i) {
  rubber(i - 1, i + 1);
  edited(i - 1, i + 1, colors.ColorGreen);
  for (int j = std::max(i - 1, 1); j <= std::min(i + 1, points()); j++)
    fecircle(prfr.prf(j, 3), prfr.prf(j, 5), PointRadius, colors.ColorGreen);
  measured();
}

void movepoints() {
  int picked = 0, kind = 0;
  while (next(kind)) {
    if (kind == 1 && picked == 0) {
      picked = pick(event.XPos, event.YPos);
      if (picked == 0) continue;
      fecircle(prfr.prf(picked, 3), prfr.prf(picked, 5), PointRadius, colors.ColorBlack);
      edited(picked - 1, picked + 1, colors.ColorBlack);
      rubber(picked - 1, picked + 1);
    } else if (kind == 1) {
      fixpoint(picked);
      picked = 0;
    } else if (picked > 0) {
      hold(picked);
      rubber(picked - 1, picked + 1);
      setpoint(picked, event.YPos);
      rubber(picked - 1, picked + 1);
    }
  }
  if (picked > 0) fixpoint(picked);
}

// The Green rubber line from point a to (x of b, y).
void line(int a, int b, float y) {
  const float xs[2] = {prfr.prf(a, 3), prfr.prf(b, 3)}, ys[2] = {prfr.prf(a, 5), y};
  feplotmode("E");
  fepolyline(2, xs, ys, colors.ColorGreen);
  feplotmode("N");
}

void cut() {
  int first = 0, second = 0, kind = 0;
  float y2 = 0.f;
  while (next(kind)) {
    if (kind == 5) {
      if (second == 0) continue;
      hold(second);
      line(first, second, y2);
      y2 = event.YPos;
      line(first, second, y2);
      continue;
    }
    if (first == 0 || second == 0) {
      const int i = pick(event.XPos, event.YPos);
      if (i == 0) continue;
      fecircle(prfr.prf(i, 3), prfr.prf(i, 5), PointRadius, colors.ColorGreen);
      if (first == 0) {
        first = i;
      } else {
        second = i;
        y2 = prfr.prf(i, 5);
        line(first, second, y2);
      }
      continue;
    }
    // The stretch between the picks onto the straight line in pixel space.
    line(first, second, y2);
    const int a = std::min(first, second), b = std::max(first, second);
    edited(a - 1, b + 1, colors.ColorBlack);
    for (int i = a; i <= b; i++) fecircle(prfr.prf(i, 3), prfr.prf(i, 5), PointRadius, colors.ColorBlack);
    const float x1 = prfr.prf(first, 3), y1 = prfr.prf(first, 5), x2 = prfr.prf(second, 3);
    for (int i = a; i <= b; i++) {
      const float x = prfr.prf(i, 3);
      setpoint(i, x2 != x1 ? y1 + (y2 - y1) * (x - x1) / (x2 - x1) : y2);
    }
    edited(a - 1, b + 1, colors.ColorGreen);
    for (int i = a; i <= b; i++) fecircle(prfr.prf(i, 3), prfr.prf(i, 5), PointRadius, colors.ColorGreen);
    measured();
    first = second = 0;
  }
  if (second > 0) line(first, second, y2);
}

// Points (8) or Cut (9) until the right button ends the mode; the profile kept.
void editmode(int irec, int button) {
  const bool live = event.EventLive;
  event.EventLive = true;
  // Every stroke is shown at once while the mode runs.
  fereleaseoutput();
  femouseshape(0);
  if (button == 8) movepoints();
  else cut();
  event.EventLive = live;
  bpb(prfr.PrfInt(2), prfr.PrfSig(2), 2, prfr.NPrfBkg);
  prfshowitext(2);
  ioprofil(irec, 1);
}

}  // namespace

std::string prfanalysis() {
  Prfr& p = prfr;
  const int n = points();
  p.PrfBkgMean = 0.f;
  if (n == 0) return "";
  // Background: the mean of the nbg smallest counts (an index sort of their nearest integers).
  std::vector<int> c(static_cast<std::size_t>(n)), order(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; i++) c[static_cast<std::size_t>(i - 1)] = static_cast<int>(std::lround(p.prf(i, 1)));
  indexx(n, c.data(), order.data());
  const int nbg = std::clamp(static_cast<int>(std::lround(p.PrfBkgRatio * n)), 0, n);
  double sum = 0.;
  for (int j = 0; j < nbg; j++) sum += p.prf(order[static_cast<std::size_t>(j)], 1);
  // Without background points the level is 0, not 0/0.
  p.PrfBkgMean = nbg > 0 ? static_cast<float>(sum / nbg) : 0.f;
  // Peak states: 0 before the peak, 1 in it, 2 after it, 3 a second peak.
  int state = 0, m = 0;
  for (int i = 1; i <= n && state != 3; i++) {
    const float y = p.prf(i, 1);
    const bool significant = y - p.PrfBkgMean > p.PrfSigLevel * std::sqrt(std::max(y, 0.f));
    if (significant) {
      if (state == 0) {
        state = 1;
        m = 1;
      } else if (state == 1) {
        m++;
      } else if (state == 2) {
        state = 3;
      }
    } else if (state == 1) {
      state = 2;
    }
  }
  std::string message;
  if (state == 3 && p.PrfCheckSplit) message = "Split!!!";
  else if (m > std::lround(p.PrfPeakRatio * n) && p.PrfCheckBroad) message = "Broad!!!";
  const float step = (p.PrfLimB(2) - p.PrfLimB(1)) / static_cast<float>(n);
  for (int i = 1; i <= n; i++) p.prf(i, 0) = p.PrfLimB(1) + step * static_cast<float>(i - 1);
  // Expected position: the setting of h from UB (the scattering vector in the phi axes).
  double v[3] = {0., 0., 0.};
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) v[i - 1] += static_cast<double>(ormat.UB(i, j)) * m95refl.Ih95(j);
  const double rho = std::hypot(v[0], v[1]);
  const double chi = std::atan2(v[2], rho), phi = std::atan2(-v[0], v[1]);
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  const double theta = std::asin(std::clamp(0.5 * atomy.LamAve * len, -1., 1.));
  const double a1 = m95refl.Ang95(1) / kToDeg, a3 = m95refl.Ang95(3), a4 = m95refl.Ang95(4);
  const double s = std::clamp(-std::sin(a1 - phi) * std::cos(chi), -1., 1.);
  p.PrfMark(2) = static_cast<float>(a4 + theta * kToDeg + std::asin(s) * kToDeg - a3);
  // Centroid of the measured counts; a profile without counts has none and is not tested.
  double sy = 0., sxy = 0.;
  for (int i = 1; i <= n; i++) {
    sy += p.prf(i, 1);
    sxy += static_cast<double>(p.prf(i, 0)) * p.prf(i, 1);
  }
  if (sy != 0.) {
    p.PrfMark(1) = static_cast<float>(sxy / sy);
    if (std::fabs(p.PrfMark(1) - p.PrfMark(2)) > p.PrfMaxDOmega && message.empty() && p.PrfCheckShift)
      message = "Deviated!!!";
  }
  return message;
}

std::string loadprofile(int irec) {
  ioprofil(irec, 0);
  return prfanalysis();
}

std::string prftitle(int irec) {
  std::string t = "Ref.#" + std::to_string(irec) + " (";
  const int nd = std::clamp(modul.NDim, 3, 6);
  for (int i = 1; i <= nd; i++) t += (i > 1 ? "," : "") + std::to_string(m95refl.Ih95(i));
  return (t + ")").substr(0, 128);
}

int prfdrawn() { return picture.drawn; }

void prfforget() { picture = Picture{}; }

void editprofile(int irec, int& action) {
  // Before the first record (an empty file) there is nothing to load.
  if (action >= 0 && irec >= 1) {
    const std::string message = loadprofile(irec);
    if ((action == 4 || action == 5) && prfr.PrfSuspectOnly && message.empty()) return;
    picture.message = message;
    draw(irec);
    if (action >= 1 && buttonstatequest(action) != 3) fequestbuttonoff(action);
    commhc.HardCopy = 0;
  }
  int flag = 0, ich = 0;
  for (;;) {
    int id = quest.QuestActive;
    fequestevent(id, flag, ich);
    flag = 1;
    const int type = event.CheckType, button = event.CheckNumber;
    if (type == kCheckEnded) {
      erasemessage();
      action = 1;
      return;
    }
    // Handled here: the loop must not take the event again.
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (type != kEventButton) continue;
    const bool shown = picture.drawn == irec && irec > 0;
    switch (button) {
      case 2:
        commhc.HardCopy = -worksp.PrintStyle;
        if (commhc.HardCopy < 0 && shown) redraw();
        commhc.HardCopy = 0;
        break;
      case 3:
        fesavepicture("profile", 4);
        if (commhc.HardCopy < 0) commhc.HardCopy = 0;
        if (commhc.HardCopy >= 1 && commhc.HardCopy <= 4 && shown) redraw();
        commhc.HardCopy = 0;
        break;
      case 8:
      case 9:
        if (shown && points() > 0) editmode(irec, button);
        break;
      case 10:
        if (shown) {
          for (int i = 1; i <= points(); i++) prfr.prf(i, 2) = prfr.prf(i, 1);
          redraw();
          ioprofil(irec, 1);
        }
        break;
      default:
        erasemessage();
        action = button;
        return;
    }
    fequestbuttonoff(button);
  }
}

}  // namespace vorn
