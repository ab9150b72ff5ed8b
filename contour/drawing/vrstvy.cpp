// Contour tracing: crossing marks per level, lines followed from cell to cell, drawn in
// pieces of 600 points.
#include "contour/drawing/vrstvy.h"

#include <algorithm>
#include <cmath>

#include "contour/contour.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/numbertext.h"
#include "platform/dll/pointer.h"
#include "platform/blocks/units.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/dialogs/fequestfocus.h"

namespace vorn {

void TracedLines::clear() {
  x.clear();
  y.clear();
  // The leading zero makes lines() return 0 for an empty result, and it lets every line end at
  // first[l + 1] without a special case.
  first.assign(1, 0);
  closed.clear();
}

namespace {

// Crossing marks: the digit of each side at the point that is at or above the level.
enum Side { Left = 0, Right = 1, Lower = 2, Upper = 3 };
// Indexed by Side. The digits are 0 or 1, so subtracting an entry clears one side and leaves the
// others: 1101 (left, upper, lower) less 100 is 1001.
constexpr int SideMark[4] = {1000, 10, 1, 100};

inline bool has(int mark, int side) {
  switch (side) {
    case Left: return mark >= 1000;
    case Upper: return mark % 1000 >= 100;
    case Right: return mark % 100 >= 10;
    default: return mark % 10 != 0;
  }
}

// Cell entered from a crossing and its three other sides in the order they are tried:
// the side and the offset of its marked point.
struct Candidate {
  int side, di, dj;
};
// Indexed by the side just crossed, then the direction: with i to the right and j upwards, 0 keeps
// the high points on the right hand and 1 on the left. From the left side of (4, 2) in direction 0
// the lower side of (3, 3) is tried first, then the left side of (4, 3), then the upper side of
// (4, 2). The first choice turns round the low neighbour, so in a cell with two high corners on a
// diagonal those corners stay connected.
constexpr Candidate Next[4][2][3] = {
    // left
    {{{Lower, -1, 1}, {Left, 0, 1}, {Upper, 0, 0}}, {{Upper, -1, -1}, {Left, 0, -1}, {Lower, 0, 0}}},
    // right
    {{{Upper, 1, -1}, {Right, 0, -1}, {Lower, 0, 0}}, {{Lower, 1, 1}, {Right, 0, 1}, {Upper, 0, 0}}},
    // lower
    {{{Right, -1, -1}, {Lower, -1, 0}, {Left, 0, 0}}, {{Left, 1, -1}, {Lower, 1, 0}, {Right, 0, 0}}},
    // upper
    {{{Left, 1, 1}, {Upper, 1, 0}, {Right, 0, 0}}, {{Right, -1, 1}, {Upper, -1, 0}, {Left, 0, 0}}},
};

struct Tracer {
  const float* v;
  int nx, ny;
  double c;
  int* marks;
  TracedLines& out;

  float at(int i, int j) const { return v[i - 1 + nx * (j - 1)]; }
  int& mark(int i, int j) const { return marks[i - 1 + nx * (j - 1)]; }

  // Marks are set only at points at or above c, for neighbours strictly below it, so a crossing
  // belongs to exactly one point and side. Sides on the grid's edge have no neighbour and get no
  // digit. Every element is written, so what marks held before does not matter.
  void setmarks() {
    for (int j = 1; j <= ny; ++j) {
      const float* row = v + nx * (j - 1);
      const float* below = j > 1 ? row - nx : nullptr;
      const float* above = j < ny ? row + nx : nullptr;
      int* m = marks + nx * (j - 1);
      for (int i = 0; i < nx; ++i) {
        const float p = row[i];
        if (p < c) {
          m[i] = 0;
          continue;
        }
        int k = 0;
        if (i > 0 && row[i - 1] < c) k += 1000;
        if (i < nx - 1 && row[i + 1] < c) k += 10;
        if (below && below[i] < c) k += 1;
        if (above && above[i] < c) k += 100;
        m[i] = k;
      }
    }
  }

  void addpoint(int side, int i, int j) {
    static constexpr int di[4] = {-1, 1, 0, 0}, dj[4] = {0, 0, -1, 1};
    const double p = at(i, j), q = at(i + di[side], j + dj[side]);
    // At a marked side p >= c > q, so the divisor is positive and r lies in 0 up to 1. With p = 3,
    // q = 1 and c = 2.5, r is 0.25: the left side of point (4, 2) gives x = 3.75.
    const double r = (p - c) / (p - q);
    out.x.push_back(i + di[side] * r);
    out.y.push_back(j + dj[side] * r);
  }
  void endline(bool closed) {
    out.first.push_back(static_cast<int>(out.x.size()));
    out.closed.push_back(closed ? 1 : 0);
  }

  // The walk would leave the grid past this crossing in direction d.
  bool atborder(int side, int i, int j, int d) const {
    // The edges here have to agree with the offsets in Next: a left crossing moves towards row ny
    // in direction 0 and towards row 1 in direction 1.
    switch (side) {
      case Left: return j == (d == 0 ? ny : 1);
      case Upper: return i == (d == 0 ? nx : 1);
      case Right: return j == (d == 0 ? 1 : ny);
      default: return i == (d == 0 ? 1 : nx);
    }
  }

  // Follows the line from the crossing (side, i, j) in direction d; 1 closed, 0 open end,
  // -1 no exit.
  int walk(int side0, int i0, int j0, int d) {
    int side = side0, i = i0, j = j0;
    addpoint(side, i, j);
    for (;;) {
      bool moved = false;
      for (const Candidate& k : Next[side][d]) {
        const int ni = i + k.di, nj = j + k.dj;
        if (ni < 1 || ni > nx || nj < 1 || nj > ny) continue;
        int& m = mark(ni, nj);
        if (!has(m, k.side)) continue;
        side = k.side;
        i = ni;
        j = nj;
        // Each step uses up the mark it enters, so the walk must end. The mark of the start is
        // left standing until the line comes back to it, which is how a closed line is recognised
        // below.
        m -= SideMark[side];
        addpoint(side, i, j);
        moved = true;
        break;
      }
      if (!moved) return -1;
      if (side == side0 && i == i0 && j == j0) return 1;
      if (atborder(side, i, j, d)) return 0;
    }
  }

  bool trace(int side, int i, int j) {
    // Forward side outside the grid: only the backward walk remains.
    const bool forwardout = (side == Left && j == ny) || (side == Right && j == 1) ||
                            (side == Upper && i == nx) || (side == Lower && i == 1);
    if (forwardout) {
      // The walk does not clear the mark it starts from; without this the scan in tracelevel would
      // find the same crossing again.
      mark(i, j) -= SideMark[side];
      // Both sides outside (a section of one row or column): a single point, no line.
      if (atborder(side, i, j, 1)) return true;
      const int r = walk(side, i, j, 1);
      endline(false);
      return r >= 0;
    }
    const int r = walk(side, i, j, 0);
    if (r < 0) {
      // The points of a failed walk are still closed off as a line, so first stays consistent with
      // x and y.
      endline(false);
      return false;
    }
    endline(r == 1);
    if (r == 1) return true;
    int& m = mark(i, j);
    // The forward walk ended at an edge and so left the start's mark in place. It is removed
    // before the backward walk, which then cannot enter it and report a closed line.
    if (has(m, side)) m -= SideMark[side];
    if (atborder(side, i, j, 1)) return true;
    const int b = walk(side, i, j, 1);
    endline(false);
    return b >= 0;
  }
};

}  // namespace

bool tracelevel(const float* v, int nx, int ny, float c, int* marks, TracedLines& out) {
  out.clear();
  Tracer t{v, nx, ny, c, marks, out};
  t.setmarks();
  const int n = nx * ny;
  // Each scan resumes where it stopped: marks are only removed, so nothing before the
  // cursor can carry its crossing again.
  int c1 = 0, c2 = n - 1, c3 = 0, c4 = n - 1;
  for (;;) {
    int side = -1, k = -1;
    for (; c1 < n; ++c1)
      if (has(marks[c1], Left)) break;
    if (c1 < n) {
      side = Left, k = c1;
    } else {
      for (; c2 >= 0; --c2)
        if (has(marks[c2], Right)) break;
      if (c2 >= 0) {
        side = Right, k = c2;
      } else {
        for (; c3 < n; ++c3)
          if (has(marks[c3], Upper)) break;
        if (c3 < n) {
          side = Upper, k = c3;
        } else {
          for (; c4 >= 0; --c4)
            if (has(marks[c4], Lower)) break;
          if (c4 >= 0) side = Lower, k = c4;
        }
      }
    }
    if (side < 0) return true;
    // k counts from 0 and the tracer from 1: with nx = 5, k = 7 is column 3 of row 2. A successful
    // trace removes at least the mark it started from, so the loop comes to an end.
    if (!t.trace(side, k % nx + 1, k / nx + 1)) return false;
  }
}

std::vector<std::pair<int, int>> linepieces(int n) {
  std::vector<std::pair<int, int>> pieces;
  // Steps of one point less than a piece make neighbours share a point, so the drawn line has no
  // gap. With 600 points a piece, n = 1300 gives (0, 600), (599, 600) and (1198, 102). The bound n
  // - 1 avoids a piece of one point; n below 2 gives none.
  for (int start = 0; start < n - 1; start += ConBufferPoints - 1)
    pieces.emplace_back(start, std::min(ConBufferPoints, n - start));
  return pieces;
}

void drawpieces(const float* x, const float* y, int n, int colour) {
  for (const auto& [start, count] : linepieces(n)) fepolyline(count, x + start, y + start, colour);
}

void levelrange(const float* v, int n, float s, int which, int& first, int& last) {
  int nmin = 0, nmax = 0;
  for (int k = 0; k < n; ++k) {
    int m = static_cast<int>(std::abs(v[k]) / s);
    // The number is that of a level at or below the value. With s = 0.1, the value 0.25 gives 2,
    // while -0.25 is cut to 2 and becomes -3. The step s must be above zero.
    if (v[k] < 0.f) m = -m - 1;
    nmin = std::min(nmin, m);
    nmax = std::max(nmax, m);
  }
  // With which > 0 and no value reaching s, the range is 1..0 and the level loop does not run.
  first = which <= 0 ? nmin : 1;
  last = which >= 0 ? nmax : 0;
}

void vrstvy(int which) {
  const int nx = mapy.Nx(1), ny = mapy.Nx(2), n = nx * ny;
  const float* v = conwork.Section.data();
  if (n < 1 || static_cast<int>(conwork.Section.size()) < n) return;
  if (n > ConMaxSectionPoints) {
    units.ErrFlag = 1;
    return;
  }
  // The array only grows; tracelevel fills the marks afresh for every level.
  if (static_cast<int>(conwork.Marks.size()) < n) conwork.Marks.assign(n, 0);
  const Conpar& p = conpar;
  int first, last;
  float s = 0.f;
  if (p.ExplicitLevels == 1) {
    first = 1;
    last = p.NLevels;
  } else {
    s = which < 0 ? p.StepNeg : p.StepPos;
    if (s <= 0.f) return;
    levelrange(v, n, s, which, first, last);
  }
  femouseshape(3);
  conquest.InterruptButton = 0;
  // The output is refreshed about ten times in a run: 34 levels give every third level, and fewer
  // than 20 give each one.
  const int refresh = std::max(1, (last - first + 1) / 10);
  TracedLines lines;
  std::vector<float> px, py;
  for (int level = first; level <= last; ++level) {
    const float c = p.ExplicitLevels == 1 ? p.Level(level) : level * s;
    if (p.ExplicitLevels != 1 && (c < p.CutNeg || c > p.CutPos)) continue;
    if (movie.Running == 0) {
      const int type = commhc.HardCopy;
      if ((level - first) % refresh == 0 && (type <= 0 || type > 5 || baskeys.OsCode == 1)) {
        fereleaseoutput();
        fedeferoutput();
      }
      feevent(1);
      // PageUp, PageDown and the hot keys' characters as the presses of their buttons.
      fequestkeyasbutton(conquest.Dialog);
      if (event.EventType == kEventKey && event.EventNumber == 13) {
        if (feyesno(-1.f, -1.f, "Do you want really to interrupt it?", 1)) {
          units.ErrFlag = 1;
          break;
        }
      } else if (event.EventType == kEventButton && event.EventNumber != 0) {
        // Requests beyond the first or last section are ignored and drawing goes on. An accepted
        // one is left in InterruptButton and ends the loop without setting ErrFlag, unlike a
        // confirmed interruption.
        const bool previous = event.EventNumber == conquest.MainButton(5) && mapy.CurSection > 1;
        const bool next = event.EventNumber == conquest.MainButton(6) && mapy.CurSection < mapy.NSections;
        if (previous || next) {
          conquest.InterruptButton = event.EventNumber;
          break;
        }
      }
    }
    felinetype(c > 0.f ? 1 : c == 0.f ? 2 : 3);
    const bool ok = tracelevel(v, nx, ny, c, conwork.Marks.data(), lines);
    for (int l = 0; l < lines.lines(); ++l) {
      const int a = lines.first[l], b = lines.first[l + 1];
      px.resize(b - a);
      py.resize(b - a);
      for (int k = a; k < b; ++k) {
        // Grid coordinates count from 1, so x = 1 is XMin(1) and x = 3.5 is XMin(1) + 2.5 Dx(1).
        const float xf[3] = {float(mapy.XMin(1) + mapy.Dx(1) * (lines.x[k] - 1.0)),
                             float(mapy.XMin(2) + mapy.Dx(2) * (lines.y[k] - 1.0)), 0.f};
        float xp[3];
        fexf2x(xf, xp);
        px[k - a] = xp[0];
        py[k - a] = xp[1];
      }
      drawpieces(px.data(), py.data(), b - a, colors.ColorWhite);
    }
    // Checked after the drawing, so the lines found before the failure are still shown.
    if (!ok) {
      units.ErrFlag = 1;
      break;
    }
  }
  felinetype(1);
}

void setcontours(int mode) {
  float s = 0.1f * std::max(std::abs(mapy.MapMin), mapy.MapMax);
  const int e = exponent10(s);
  const float pw = std::pow(10.f, static_cast<float>(e));
  float r = s / pw;
  // The step is a tenth of the largest absolute value, rounded to 1, 2, 5 or 10 times a power of
  // ten. A largest value of 37 gives s = 3.7; with e = 0, r = 3.7 becomes 5 and so does the step.
  r = r < 1.5f ? 1.f : r < 3.5f ? 2.f : r < 7.5f ? 5.f : 10.f;
  s = r * pw;
  conpar.StepNeg = conpar.StepPos = s;
  conpar.CutPos = mapy.MapMax;
  conpar.CutNeg = mapy.MapMin;
  if (mode == 0) conpar.ExplicitLevels = 0;
}

}  // namespace vorn
