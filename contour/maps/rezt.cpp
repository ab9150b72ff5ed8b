// Transformation of a superspace map from x4..x6 to t, u, v, and the x4-axis lengths.
#include "contour/maps/rezt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "contour/contour.h"
#include "contour/maps/settr.h"
#include "contour/sections/trpor.h"
#include "contour/drawing/vrstvy.h"
#include "crystal/symmetry/normcentr.h"
#include "fourier/m81file.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/numerics.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

ReztCount reztcount;

namespace {

// Kept between calls of the dialog.
float keptmin[3] = {0.f, 0.f, 0.f};
float keptmax[3] = {1.f, 1.f, 1.f};

std::string l82name() { return structurebase() + ".l82"; }

// The header words of the map open on unit 81.
bool sourceheader(M81Header& h) {
  unsigned char b[M81HeaderWords * 4];
  return unitreaddirect(81, 1, b, sizeof b) == UnitOk && m81headerfromwords(b, h);
}

void dropl82() {
  unitclose(83, true);
  deletefile(l82name());
  units.ErrFlag = 1;
}

// One transformation of the x4 map on unit 81 to the t map on unit 83: the source's header,
// the target's, and the work of one section.
struct Transform {
  M81Header src, out;
  int d = 1, nrec = 0, nx1 = 0, nx3 = 0;
  int nt[3] = {1, 1, 1};
  long long ntot = 1;
  int nsect = 0;
  float q[3][3] = {};
  int axis[3] = {1, 2, 3};
  int extent[4] = {1, 1, 1, 1};
  std::vector<float> section, frac;
  std::vector<int> corner;
  std::vector<std::pair<int, int>> order;
  std::vector<std::vector<float>> corners;
  float greatest = -1e30f, least = 1e30f;
};

// The target's header: the t axes from tmin to tmax by tstep beside the source's sections;
// false when the map is too large.
bool targetheader(Transform& tr, const float* tmin, const float* tmax, const float* tstep) {
  const int d = tr.d;
  for (int j = 0; j < d; ++j) {
    const float r = tstep[j] != 0.f ? (tmax[j] - tmin[j]) / tstep[j] : 0.f;
    tr.nt[j] = std::max(1, static_cast<int>(std::lround(r)) + 1);
    tr.ntot *= tr.nt[j];
  }
  tr.nx3 = tr.src.MapPoints[2];
  const long long nsectl = static_cast<long long>(tr.nx3) * tr.ntot;
  if (nsectl > 100000000LL) {
    fechybne(-1.f, -1.f, "dimension of the array \"table\" isn't sufficient", "", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  tr.nsect = static_cast<int>(nsectl);
  tr.out = tr.src;
  for (int j = 0; j < d; ++j) {
    tr.out.MapPoints[3 + j] = tr.nt[j];
    tr.out.MapFirst[3 + j] = tmin[j];
    tr.out.MapLast[3 + j] = tmin[j] + static_cast<float>(tr.nt[j] - 1) * tstep[j];
    tr.out.MapStep[3 + j] = tstep[j];
  }
  tr.out.SectionCount = tr.nsect;
  return true;
}

// The modulation vectors of the map's part, the crystal axes of the map axes 1..3 (general
// sections: the section's own axes), the extents of the source and the work of a section.
void prepare(Transform& tr) {
  const M81Header& src = tr.src;
  const int d = tr.d;
  const int kphase = std::clamp(metrics.KPhase, 1, MaxPhase);
  const int part = std::clamp(src.PhasePart % 10, 1, MaxComp);
  for (int j = 0; j < d; ++j)
    for (int c = 0; c < 3; ++c) tr.q[j][c] = modul.QVec(c + 1, j + 1, part, kphase);
  for (int m = 0; m < 3; ++m) tr.axis[m] = zaklc.GenSect != 0 ? m + 1 : std::clamp(src.MapAxis[m], 1, 3);
  tr.extent[0] = tr.nx3;
  for (int j = 0; j < d; ++j) tr.extent[1 + j] = src.MapPoints[3 + j];
  const int nrec = tr.nrec;
  tr.section.assign(nrec, 0.f);
  tr.corner.assign(nrec, 0);
  tr.frac.assign(static_cast<std::size_t>(nrec) * 3, 0.f);
  tr.order.assign(nrec, {0, 0});
  tr.corners.assign(1 << d, std::vector<float>(nrec));
  tr.nx1 = src.MapPoints[0];
}

// For each point of section iz at t: the source section below it along the x4 axes and its
// fractions there; false when a point falls outside the source.
bool cornersof(Transform& tr, const float* t, int iz) {
  const M81Header& src = tr.src;
  const int d = tr.d, nrec = tr.nrec, nx1 = tr.nx1, nx3 = tr.nx3;
  for (int n = 0; n < nrec; ++n) {
    const int ix = n % nx1 + 1, iy = n / nx1 + 1;
    const int index[3] = {ix, iy, iz};
    float x[3];
    if (zaklc.GenSect != 0) {
      float sec[3];
      for (int m = 0; m < 3; ++m) sec[m] = src.MapFirst[m] + static_cast<float>(index[m] - 1) * src.MapStep[m];
      prevod(1, sec, x);
    } else {
      for (int m = 0; m < 3; ++m)
        x[tr.axis[m] - 1] = src.MapFirst[m] + static_cast<float>(index[m] - 1) * src.MapStep[m];
    }
    float xs[3];
    for (int j = 0; j < d; ++j) xs[j] = t[j] + x[0] * tr.q[j][0] + x[1] * tr.q[j][1] + x[2] * tr.q[j][2];
    od0do1(xs, xs, d);
    int rec = iz - 1, stride = nx3;
    for (int j = 0; j < d; ++j) {
      const float step = src.MapStep[3 + j];
      const float p = step != 0.f ? (xs[j] - src.MapFirst[3 + j]) / step + 1.f : 1.f;
      const int i = static_cast<int>(p);
      // Below the first plane is refused as well as beyond the last one.
      if (i > tr.extent[1 + j] || p < 1.f) {
        fechybne(-1.f, 50.f, "Fourier maps don't allow to extrapolate all points", "", 0, 2);
        return false;
      }
      tr.frac[static_cast<std::size_t>(n) * 3 + j] = p - static_cast<float>(i);
      rec += (i - 1) * stride;
      stride *= tr.extent[1 + j];
    }
    tr.corner[n] = rec + 1;  // the section number; its record is one more
    tr.order[n] = {tr.corner[n], n};
  }
  return true;
}

// The section's values interpolated between the 2^d source sections around each point; points
// sharing a corner are served by one read. False when a section cannot be read.
bool interpolate(Transform& tr) {
  const int d = tr.d, nrec = tr.nrec, ncorner = 1 << d;
  const int* extent = tr.extent;
  auto& order = tr.order;
  std::sort(order.begin(), order.end());
  for (int g = 0; g < nrec;) {
    const int r = order[g].first;
    int e = g;
    while (e < nrec && order[e].first == r) ++e;
    // Indices of the lower corner.
    int low[4];
    int rest2 = r - 1;
    for (int a = 0; a <= d; ++a) {
      low[a] = rest2 % extent[a] + 1;
      rest2 /= extent[a];
    }
    for (int c = 0; c < ncorner; ++c) {
      int s = low[0] - 1, stride2 = extent[0];
      for (int j = 0; j < d; ++j) {
        int i = low[1 + j] + ((c >> j) & 1);
        if (i > extent[1 + j]) i = 1;
        s += (i - 1) * stride2;
        stride2 *= extent[1 + j];
      }
      ++reztcount.Reads;
      if (!m81readsection(81, s + 1, tr.corners[c].data(), nrec)) {
        fereaderror(81);
        return false;
      }
    }
    ++reztcount.Groups;
    for (int p = g; p < e; ++p) {
      const int m = order[p].second;
      float f[8];
      for (int c = 0; c < 8; ++c) f[c] = c < ncorner ? tr.corners[c][m] : 0.f;
      const float v =
          extrapollin(&tr.frac[static_cast<std::size_t>(m) * 3], d, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
      tr.section[m] = v;
      tr.greatest = std::max(tr.greatest, v);
      tr.least = std::min(tr.least, v);
    }
    g = e;
  }
  return true;
}

// Every section of the t map made and written in turn; false when the transformation stops
// (the target then deleted).
bool transformsections(Transform& tr, const float* tmin, const float* tstep) {
  int counter = 0, progress = 0;
  for (long long k = 1; k <= tr.ntot; ++k) {
    float t[3] = {};
    long long rest = k - 1;
    for (int j = 0; j < tr.d; ++j) {
      t[j] = tmin[j] + static_cast<float>(rest % tr.nt[j]) * tstep[j];
      rest /= tr.nt[j];
    }
    for (int iz = 1; iz <= tr.nx3; ++iz) {
      if (!cornersof(tr, t, iz) || !interpolate(tr)) {
        feflowchartremove();
        dropl82();
        return false;
      }
      ++counter;
      int ich = 0;
      feflowchartevent(progress, ich);
      if (ich == 3) {
        febudebreak();
        if (units.ErrFlag != 0) {
          dropl82();
          return false;
        }
      }
      if (!m81writesection(83, counter, tr.section.data(), tr.nrec)) {
        fechybne(-1.f, -1.f, "the map file " + l82name() + " cannot be written", "", 0, 2);
        feflowchartremove();
        dropl82();
        return false;
      }
    }
  }
  return true;
}

// The t map's extremes and header written, its axes into the map block, and the map opened in
// place of the source; false after an error.
bool finishmap(const Transform& tr) {
  const M81Header& out = tr.out;
  unsigned char b[M81HeaderWords * 4];
  m81headerwords(out, b);
  if (!m81writeextremes(83, tr.nsect, tr.greatest, tr.least) || unitwritedirect(83, 1, b, sizeof b) != UnitOk) {
    fechybne(-1.f, -1.f, "the map file " + l82name() + " cannot be written", "", 0, 2);
    feflowchartremove();
    dropl82();
    return false;
  }
  for (int j = 0; j < tr.d; ++j) {
    mapy.Nx(4 + j) = out.MapPoints[3 + j];
    mapy.XMin(4 + j) = out.MapFirst[3 + j];
    mapy.XMax(4 + j) = out.MapLast[3 + j];
    mapy.Dx(4 + j) = out.MapStep[3 + j];
  }
  mapy.NSections = tr.nsect;
  mapy.MapMax = tr.greatest;
  mapy.MapMin = tr.least;
  static const char* const labels[3] = {"t ", "u ", "v "};
  for (int i = 4; i <= 6; ++i) mapy.AxisLabel(i) = labels[i - 4];
  setcontours(0);
  unitclose(83);
  unitclose(81);
  M81Header again;
  if (!m81open(81, l82name(), again)) {
    fechybne(-1.f, -1.f, "the map file " + l82name() + " cannot be opened", "", 0, 2);
    feflowchartremove();
    deletefile(l82name());
    units.ErrFlag = 1;
    return false;
  }
  mapy.MapUnit = 81;
  conwork.reserve(tr.nrec, tr.nsect);
  for (int k = 1; k <= 4; ++k) {
    mapy.SumFrom(k) = 1;
    mapy.SumTo(k) = mapy.Nx(k + 2);
  }
  mapy.SecIndex(1) = 0;
  for (int k = 2; k <= 4; ++k) mapy.SecIndex(k) = 1;
  mapy.DrawnSection = -1;
  return true;
}

}  // namespace

void rezt(const float* tmin, const float* tmax, const float* tstep) {
  units.ErrFlag = 0;
  reztcount = ReztCount{};
  Transform tr;
  tr.d = std::clamp(modul.NDim - 3, 0, 3);
  // Only maps of modulated structures have x4 axes to transform.
  if (tr.d < 1) {
    units.ErrFlag = 1;
    return;
  }
  if (!sourceheader(tr.src)) {
    fereaderror(81);
    units.ErrFlag = 1;
    return;
  }
  tr.nrec = tr.src.SectionPoints;
  // Corner records and offsets per point are kept for one section only.
  if (tr.nrec > ConMaxSectionPoints) {
    fechybne(-1.f, -1.f, "dimension of the array \"table\" isn't sufficient", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  if (!targetheader(tr, tmin, tmax, tstep)) return;
  feflowchartopen(-1.f, -1.f, 1, tr.nsect, "Transformation x4 maps to t maps", " ", " ");
  m81create(83, l82name(), tr.out);
  if (units.ErrFlag != 0) {
    feflowchartremove();
    return;
  }
  prepare(tr);
  if (!transformsections(tr, tmin, tstep) || !finishmap(tr)) return;
  feflowchartremove();
}

void trx4t() {
  const int d = std::clamp(modul.NDim - 3, 1, 3);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 120.f, 0, d + 1, "Define intervals for t maps", 0, colors.ColorLightGray, 0, 0);
  fequestlabelmake(id, 27.f, 1, "Min", "C");
  fequestlabelmake(id, 62.f, 1, "Max", "C");
  fequestlabelmake(id, 97.f, 1, "Step", "C");
  static const char* const letters[3] = {"t", "u", "v"};
  int field[3][3] = {};
  const float xs[3] = {12.f, 47.f, 82.f};
  for (int j = 0; j < d; ++j) {
    fequestlabelmake(id, 5.f, j + 2, letters[j], "C");
    for (int c = 0; c < 3; ++c) {
      fequestedwmake(id, 0.f, j + 2, xs[c], j + 2, " ", "L", 30.f, defsize.EdwYd, 0);
      field[j][c] = edw.EdwLastMade;
    }
    fequestrealedwopen(field[j][0], keptmin[j], false, false);
    fequestrealedwopen(field[j][1], keptmax[j], false, false);
    fequestrealedwopen(field[j][2], mapy.Dx(4 + j), false, false);
  }
  int ich = fequestloop(id, [](int, int) { nebylosetren(); });
  float tmin[3] = {}, tmax[3] = {}, tstep[3] = {};
  if (ich == 0) {
    for (int j = 0; j < d; ++j) {
      fequestrealfromedw(field[j][0], tmin[j]);
      fequestrealfromedw(field[j][1], tmax[j]);
      fequestrealfromedw(field[j][2], tstep[j]);
      keptmin[j] = tmin[j];
      keptmax[j] = tmax[j];
    }
  }
  fequestremove(id);
  if (ich != 0) {
    units.ErrFlag = 1;
    return;
  }
  rezt(tmin, tmax, tstep);
}

void deflength(int& ich) {
  const int d = std::clamp(modul.NDim - 3, 1, 3);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 120.f, 0, d, " ", 0, colors.ColorLightGray, 0, 0);
  int field[3] = {};
  for (int j = 1; j <= d; ++j) {
    const std::string label = "Length of %" + std::to_string(3 + j) + nty(3 + j) + " vector";
    fequestedwmake(id, 5.f, j, 80.f, j, label, "L", 30.f, defsize.EdwYd, 0);
    field[j - 1] = edw.EdwLastMade;
    fequestrealedwopen(field[j - 1], mapy.AxisLength(j), false, false);
  }
  ich = fequestloop(id, [](int, int) { nebylosetren(); });
  if (ich == 0) {
    for (int j = 1; j <= d; ++j) fequestrealfromedw(field[j - 1], mapy.AxisLength(j));
  }
  fequestremove(id);
  if (ich == 0) settr();
}

}  // namespace vorn
