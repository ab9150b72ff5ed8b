// Atoms in the map picture.
#include "contour/drawing/condrawatoms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "contour/contour.h"
#include "contour/sections/trpor.h"
#include "contour/drawing/turnposwaves.h"
#include "crystal/model/atomy.h"
#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/gammaint.h"
#include "crystal/modulation/makeoccmod.h"
#include "crystal/modulation/makeposmod.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/axes.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

constexpr int StringPoints = 1004;

int colournumber(int index) {
  return index >= 1 && index <= 13 ? colors.ColorNumbers(index) : colors.ColorWhite;
}

// One drawn atom after its reference text is resolved: the model atom, the operator, the image's
// position and internal shifts, and the positional waves already turned, so displacements computed
// from them can be added to x directly.
struct Resolved {
  int atom = 0, isym = 1, colour = 0;
  float x[3] = {}, dx4[3] = {}, tz[3] = {};
  float g[9] = {};              // inverse of the operator's internal block
  std::vector<float> sn, cs;    // positional waves turned by the operator
  int kmod = 0, kf = 0;
};

// The positional waves of the image: amplitudes turned by the operator, the special
// function's centre and width kept.
void turnwaves(Resolved& r) {
  const int ia = r.atom, kp = metrics.KPhase;
  const int part = std::max(1, cm4.AtPart(ia));
  turnposwaves(ia, r.isym, part, kp, r.sn, r.cs, r.kmod, r.kf);
  getgammaintinv(r.isym, part, kp, r.g);
}

// Occupancy and displacement on the grid x40 + t0 + g tau.
void modulation(const Resolved& r, const float* x40, const float* t0, const int* nt, const float* dt,
                std::vector<float>& occ, std::vector<float>& u) {
  const int ia = r.atom;
  int n = 1;
  for (int i = 0; i < modul.NDimI; ++i) n *= std::max(nt[i], 1);
  occ.assign(n, 1.f);
  u.assign(3 * static_cast<std::size_t>(n), 0.f);
  makeoccmod(occ.data(), x40, t0, nt, dt, cm4.A0(ia), &cm4.OccSin(1, ia), &cm4.OccCos(1, ia), cm4.NWave(ia, 1),
             cm4.ModFun(ia, 1), r.g);
  // With a special function the last wave does not hold ordinary amplitudes: its first two cosine
  // entries are the centre and width, which also limit the occupancy. For kmod 4 these are entries
  // 9 and 10.
  if (r.kf != 0 && r.kmod > 0)
    makeoccmodsawtooth(occ.data(), x40, t0, nt, dt, r.cs[3 * (r.kmod - 1)], r.cs[3 * (r.kmod - 1) + 1], r.kf, r.g);
  if (r.kmod > 0) makeposmod(u.data(), x40, t0, nt, dt, r.sn.data(), r.cs.data(), r.kmod, r.kf, r.g);
}

bool inside(const float* p) {
  const Worksp& w = worksp;
  return p[0] >= w.XMinAcWin && p[0] <= w.XMaxAcWin && p[1] >= w.YMinAcWin && p[1] <= w.YMaxAcWin;
}

// The modulation string of one image.
void atomstring(const Resolved& r, const float* xsec, int realaxis, int internalaxis, AtomScene& scene) {
  const int ndi = modul.NDimI, kp = metrics.KPhase;
  const int part = std::max(1, cm4.AtPart(r.atom));
  const int mapsub = std::max(1, mapy.MapSubsystem);
  const bool axis2internal = mapy.AxisOrder(2) > 3;
  const bool same = part == mapsub;
  // For an atom in the map's own subsystem the internal coordinate runs along the plot axis that
  // holds the internal one; for another subsystem the two axes change roles. With axis 2 internal,
  // pu is 2 in the first case and 1 in the second, and pr is the other axis.
  const int pu = (same && axis2internal) || (!same && !axis2internal) ? 2 : 1;
  const int pr = 3 - pu;
  const float umin = mapy.XMin(pu), umax = mapy.XMax(pu), rmin = mapy.XMin(pr), rmax = mapy.XMax(pr);
  // Points per internal dimension along the shown internal axis.
  int nt[3] = {1, 1, 1};
  for (int i = 1; i <= ndi; ++i) {
    float s = 0.f;
    for (int k = 1; k <= ndi; ++k) s += r.g[(k - 1) * ndi + (i - 1)] * (k == internalaxis ? float(StringPoints) : 1.f);
    // The operator can reverse the internal axis, which makes the turned count negative, so its
    // absolute value is taken: with one internal dimension and g = -1, -1004 becomes 1004.
    // Dimensions with a count of 0 still need one point.
    nt[i - 1] = std::max(1, std::abs(static_cast<int>(std::lround(s))));
  }
  const float qmap = modul.QVec(realaxis, 1, mapsub, kp);
  const float d = same ? std::abs(qmap * (rmax - rmin)) : 0.f;
  // The step is a thousandth of the shown range widened by d at both ends, and the start lies two
  // steps before it. For a range of 0 to 1 and d = 0 the step is 0.001, and the 1004 points run
  // from -0.002 to 1.001, so the string reaches past both edges.
  const float delta = 0.001f * (2.f * d + umax - umin);
  const float tstart = umin - d - 2.f * delta;
  float x4[3] = {0.f, 0.f, 0.f}, dt[3] = {0.f, 0.f, 0.f}, t0[3] = {0.f, 0.f, 0.f};
  for (int i = 3; i <= modul.NDim; ++i)
    if (mapy.AxisOrder(i) > 3) x4[mapy.AxisOrder(i) - 4] = xsec[i - 3];
  x4[internalaxis - 1] = tstart;
  for (int i = 0; i < ndi; ++i) x4[i] += r.dx4[i];
  // The start is turned by the inverse internal block, because the occupancy waves are those of
  // the atom itself, not of its image.
  for (int i = 1; i <= ndi; ++i) {
    float s = 0.f;
    for (int k = 1; k <= ndi; ++k) s += r.g[(k - 1) * ndi + (i - 1)] * x4[k - 1];
    t0[i - 1] = s;
  }
  dt[internalaxis - 1] = delta;
  const float x40[3] = {0.f, 0.f, 0.f};
  std::vector<float> occ, u;
  modulation(r, x40, t0, nt, dt, occ, u);
  const float q = modul.QVec(realaxis, 1, part, kp);
  std::vector<float> piece;
  // Closes the current run of points. Fewer than two points, that is four numbers, make no line
  // and are dropped; strings and stringcolour grow together so that their indices match.
  auto endpiece = [&]() {
    if (piece.size() >= 4) {
      scene.strings.push_back(piece);
      scene.stringcolour.push_back(r.colour);
    }
    piece.clear();
  };
  const int npts = std::min<int>(StringPoints, static_cast<int>(occ.size()));
  for (int k = 0; k < npts; ++k) {
    const float tk = tstart + k * delta;
    const float ur = u[3 * static_cast<std::size_t>(k) + realaxis - 1];
    float p[2];
    // A displacement along the real axis also moves the point along the internal one, by q times
    // that displacement, so both coordinates of the curve depend on ur.
    p[pu - 1] = tk + q * ur;
    p[pr - 1] = r.x[realaxis - 1] + ur;
    // Low occupancy or a point outside the map ends the piece, so the next valid point starts a
    // new one and no line bridges the gap.
    if (occ[k] <= zaklc.OccCutoff || p[pu - 1] < umin || p[pu - 1] > umax || p[pr - 1] < rmin || p[pr - 1] > rmax) {
      endpiece();
      continue;
    }
    piece.push_back(p[0]);
    piece.push_back(p[1]);
  }
  endpiece();
}

}  // namespace

// Works out what to draw without drawing it. Sections with two real axes get atoms as points, then
// bonds between those kept; sections with an internal axis get strings for modulated atoms
// instead. A reference that cannot be resolved is skipped, and the others go on.
void conatomscene(const float* xsec, AtomScene& scene) {
  scene = AtomScene{};
  const Drawatc& d = drawatc;
  const int kp = metrics.KPhase;
  const bool modulated = modul.NDim > 3;
  int realaxis = 1, internalaxis = 1;
  if (mapy.AxisOrder(2) <= 3 && mapy.AxisOrder(1) > 3) {
    realaxis = mapy.AxisOrder(2);
    internalaxis = mapy.AxisOrder(1) - 3;
  } else if (mapy.AxisOrder(2) > 3) {
    realaxis = mapy.AxisOrder(1);
    internalaxis = mapy.AxisOrder(2) - 3;
  }
  // Two internal axes: no real axis to draw strings along.
  if (mapy.Axes12Real == 0 && (realaxis > 3 || internalaxis < 1)) return;
  // These arrays are indexed from 1 like the drawing list, hence the extra element; an entry of
  // drawn left at 0 also keeps the atom out of the bonds and circles.
  std::vector<int> drawn(d.NDrawAtom + 1, 0), type(d.NDrawAtom + 1, 0), colour(d.NDrawAtom + 1, 0);
  std::vector<std::array<float, 3>> x(d.NDrawAtom + 1), p(d.NDrawAtom + 1);
  for (int c = 1; c <= d.NDrawAtom; ++c) {
    Resolved r;
    int ierr = 0;
    if (atsymi(std::string(usedpart(d.DrawAtomText(c))), r.atom, r.x, r.dx4, r.tz, r.isym, ierr) || r.atom < 1)
      continue;
    const int t = cm4.AtType(r.atom);
    r.colour = d.DrawAtomColour(c) != 0
                   ? colournumber(d.DrawAtomColour(c))
                   : colournumber(t >= 1 && t <= MaxAtType ? colororder(usedpart(atomy.AtColor(t, kp))) : 0);
    if (modulated) turnwaves(r);
    if (mapy.Axes12Real == 1) {
      if (modulated) {
        const int ndi = modul.NDimI;
        float x4[3] = {0.f, 0.f, 0.f}, t0[3] = {0.f, 0.f, 0.f}, x40[3] = {0.f, 0.f, 0.f}, dt[3] = {0.f, 0.f, 0.f};
        int nt[3] = {1, 1, 1};
        for (int i = 3; i <= modul.NDim; ++i)
          if (mapy.AxisOrder(i) > 3) x4[mapy.AxisOrder(i) - 4] = xsec[i - 3];
        for (int i = 0; i < ndi; ++i) {
          // In a t map the section values are t, so the atom's own x4 enters through x40 and the
          // shift used is tz; otherwise the section values are already x4 and dx4 is added.
          if (mapy.TMapOn == 0) {
            x4[i] += r.dx4[i];
          } else {
            x4[i] += r.tz[i];
            x40[i] = cm4.AtX4(i + 1, r.atom);
          }
        }
        for (int i = 1; i <= ndi; ++i) {
          float s = 0.f;
          for (int k = 1; k <= ndi; ++k) s += r.g[(k - 1) * ndi + (i - 1)] * x4[k - 1];
          t0[i - 1] = s;
        }
        std::vector<float> occ, u;
        modulation(r, x40, t0, nt, dt, occ, u);
        if (occ[0] < zaklc.OccCutoff) continue;
        for (int i = 0; i < 3; ++i) r.x[i] += u[i];
      }
      float m[3], px[3];
      prevod(0, r.x, m);
      // The height above the section is dropped, so the atom is projected on the map plane
      // whatever its distance from it.
      m[2] = 0.f;
      fexf2x(m, px);
      if (inside(px) && d.DrawAtomOff(c) == 0) {
        drawn[c] = 1;
        type[c] = t;
        colour[c] = r.colour;
        for (int i = 0; i < 3; ++i) {
          x[c][i] = r.x[i];
          p[c][i] = px[i];
        }
      }
    } else if (modulated && d.DrawAtomOff(c) == 0) {
      atomstring(r, xsec, realaxis, internalaxis, scene);
    }
  }
  if (mapy.Axes12Real != 1) return;
  const auto& g = metrics.MetricDir;
  for (int c = 1; c <= d.NDrawAtom; ++c) {
    if (!drawn[c]) continue;
    // Taking only e below c visits each pair once, and the limit used is the one set for the later
    // atom of the pair. The length comes from the displaced crystal coordinates, not from the
    // projected picture.
    for (int e = 1; e < c; ++e) {
      if (!drawn[e] || (d.NoSameTypeBonds != 0 && type[e] == type[c])) continue;
      double s = 0.0;
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
          s += double(x[c][i - 1] - x[e][i - 1]) * g(i, j, 1, kp) * double(x[c][j - 1] - x[e][j - 1]);
      if (std::sqrt(std::max(s, 0.0)) > d.DrawAtomBond(c)) continue;
      if (d.DrawModel == 1) {
        scene.lines.push_back({p[c][0], p[c][1], p[e][0], p[e][1], colors.ColorWhite});
      } else {
        // Each half takes the colour of its own atom: ends at 10 and 30 pixels meet at 20.
        const float mx = (p[c][0] + p[e][0]) * .5f, my = (p[c][1] + p[e][1]) * .5f;
        scene.lines.push_back({p[c][0], p[c][1], mx, my, colour[c]});
        scene.lines.push_back({p[e][0], p[e][1], mx, my, colour[e]});
      }
    }
  }
  if (d.DrawModel == 1)
    for (int c = 1; c <= d.NDrawAtom; ++c)
      if (drawn[c]) scene.circles.push_back({p[c][0], p[c][1], colour[c]});
}

void condrawatoms(const float* xsec) {
  // Failed references stay silent.
  setignorewto(true);
  setignoreeto(true);
  AtomScene scene;
  conatomscene(xsec, scene);
  // The messages are silenced only while references are resolved; both settings are put back
  // before any drawing.
  resetignorew();
  resetignoree();
  for (const auto& l : scene.lines) {
    const float xs[2] = {l.x1, l.x2}, ys[2] = {l.y1, l.y2};
    fepolylinet(2, xs, ys, l.colour);
    felinetype(1);
  }
  // Circles are drawn after the lines, so they lie over the bond ends.
  for (const auto& c : scene.circles) fecircle(c.x, c.y, 2.f, c.colour);
  for (std::size_t s = 0; s < scene.strings.size(); ++s) {
    const std::vector<float>& piece = scene.strings[s];
    const int n = static_cast<int>(piece.size() / 2);
    // Pixels in pieces of the point buffer, each starting at the last point of the one before.
    for (int start = 0; start < n - 1; start += ConBufferPoints - 1) {
      // Neighbouring chunks share one point, so the curve has no gap. With a buffer of 4 and 10
      // points the chunks are 0 to 3, 3 to 6 and 6 to 9; the loop stops there because a single
      // remaining point makes no line.
      const int count = std::min(ConBufferPoints, n - start);
      for (int k = 0; k < count; ++k) {
        const float m[3] = {piece[2 * (start + k)], piece[2 * (start + k) + 1], 0.f};
        float px[3];
        fexf2x(m, px);
        scr.ScrX(k + 1) = px[0];
        scr.ScrY(k + 1) = px[1];
      }
      fepolylinet(count, scr.ScrX.data(), scr.ScrY.data(), scene.stringcolour[s]);
    }
  }
}

// Thickens a line by drawing it three times: in place, one pixel width to the left and one to the
// right. With a width of 1, x = 100 is drawn at 100, 99 and 101. The shifts are made in a copy, so
// the caller's points stay as they were.
void fepolylinet(int n, const float* x, const float* y, int colour) {
  if (n < 1) return;
  fepolyline(n, x, y, colour);
  std::vector<float> shifted(x, x + n);
  for (float& v : shifted) v -= worksp.PixelWidth;
  fepolyline(n, shifted.data(), y, colour);
  // The copy already stands one width to the left, so two widths are needed to reach the
  // right-hand side.
  for (float& v : shifted) v += 2.f * worksp.PixelWidth;
  fepolyline(n, shifted.data(), y, colour);
}

}  // namespace vorn
