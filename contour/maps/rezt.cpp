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

}  // namespace

void rezt(const float* tmin, const float* tmax, const float* tstep) {
  units.ErrFlag = 0;
  reztcount = ReztCount{};
  const int d = std::clamp(modul.NDim - 3, 0, 3);
  // Only maps of modulated structures have x4 axes to transform.
  if (d < 1) {
    units.ErrFlag = 1;
    return;
  }
  M81Header src;
  if (!sourceheader(src)) {
    fereaderror(81);
    units.ErrFlag = 1;
    return;
  }
  const int nrec = src.SectionPoints;
  // Corner records and offsets per point are kept for one section only.
  if (nrec > ConMaxSectionPoints) {
    fechybne(-1.f, -1.f, "dimension of the array \"table\" isn't sufficient", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  int nt[3] = {1, 1, 1};
  long long ntot = 1;
  for (int j = 0; j < d; ++j) {
    const float r = tstep[j] != 0.f ? (tmax[j] - tmin[j]) / tstep[j] : 0.f;
    nt[j] = std::max(1, static_cast<int>(std::lround(r)) + 1);
    ntot *= nt[j];
  }
  const int nx3 = src.MapPoints[2];
  const long long nsectl = static_cast<long long>(nx3) * ntot;
  if (nsectl > 100000000LL) {
    fechybne(-1.f, -1.f, "dimension of the array \"table\" isn't sufficient", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  const int nsect = static_cast<int>(nsectl);
  M81Header out = src;
  for (int j = 0; j < d; ++j) {
    out.MapPoints[3 + j] = nt[j];
    out.MapFirst[3 + j] = tmin[j];
    out.MapLast[3 + j] = tmin[j] + static_cast<float>(nt[j] - 1) * tstep[j];
    out.MapStep[3 + j] = tstep[j];
  }
  out.SectionCount = nsect;

  feflowchartopen(-1.f, -1.f, 1, nsect, "Transformation x4 maps to t maps", " ", " ");
  m81create(83, l82name(), out);
  if (units.ErrFlag != 0) {
    feflowchartremove();
    return;
  }
  const int kphase = std::clamp(metrics.KPhase, 1, MaxPhase);
  const int part = std::clamp(src.PhasePart % 10, 1, MaxComp);
  float q[3][3] = {};
  for (int j = 0; j < d; ++j)
    for (int c = 0; c < 3; ++c) q[j][c] = modul.QVec(c + 1, j + 1, part, kphase);
  // Crystal axis of map axes 1..3 (general sections: the section's own axes).
  int axis[3];
  for (int m = 0; m < 3; ++m) axis[m] = zaklc.GenSect != 0 ? m + 1 : std::clamp(src.MapAxis[m], 1, 3);
  int extent[4] = {nx3, 1, 1, 1};
  for (int j = 0; j < d; ++j) extent[1 + j] = src.MapPoints[3 + j];

  std::vector<float> section(nrec);
  std::vector<int> corner(nrec);
  std::vector<float> frac(static_cast<std::size_t>(nrec) * 3);
  std::vector<std::pair<int, int>> order(nrec);
  const int ncorner = 1 << d;
  std::vector<std::vector<float>> corners(ncorner, std::vector<float>(nrec));
  float greatest = -1e30f, least = 1e30f;
  int counter = 0, progress = 0;
  const int nx1 = src.MapPoints[0];
  for (long long k = 1; k <= ntot; ++k) {
    float t[3] = {};
    long long rest = k - 1;
    for (int j = 0; j < d; ++j) {
      t[j] = tmin[j] + static_cast<float>(rest % nt[j]) * tstep[j];
      rest /= nt[j];
    }
    for (int iz = 1; iz <= nx3; ++iz) {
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
            x[axis[m] - 1] = src.MapFirst[m] + static_cast<float>(index[m] - 1) * src.MapStep[m];
        }
        float xs[3];
        for (int j = 0; j < d; ++j) xs[j] = t[j] + x[0] * q[j][0] + x[1] * q[j][1] + x[2] * q[j][2];
        od0do1(xs, xs, d);
        int rec = iz - 1, stride = nx3;
        for (int j = 0; j < d; ++j) {
          const float step = src.MapStep[3 + j];
          const float p = step != 0.f ? (xs[j] - src.MapFirst[3 + j]) / step + 1.f : 1.f;
          const int i = static_cast<int>(p);
          // Below the first plane is refused as well as beyond the last one.
          if (i > extent[1 + j] || p < 1.f) {
            fechybne(-1.f, 50.f, "Fourier maps don't allow to extrapolate all points", "", 0, 2);
            feflowchartremove();
            dropl82();
            return;
          }
          frac[static_cast<std::size_t>(n) * 3 + j] = p - static_cast<float>(i);
          rec += (i - 1) * stride;
          stride *= extent[1 + j];
        }
        corner[n] = rec + 1;  // the section number; its record is one more
        order[n] = {corner[n], n};
      }
      // Points sharing a corner are served by one read of its 2^d sections.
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
          if (!m81readsection(81, s + 1, corners[c].data(), nrec)) {
            fereaderror(81);
            feflowchartremove();
            dropl82();
            return;
          }
        }
        ++reztcount.Groups;
        for (int p = g; p < e; ++p) {
          const int m = order[p].second;
          float f[8];
          for (int c = 0; c < 8; ++c) f[c] = c < ncorner ? corners[c][m] : 0.f;
          const float v = extrapollin(&frac[static_cast<std::size_t>(m) * 3], d, f[0], f[1], f[2], f[3], f[4],
                                     f[5], f[6], f[7]);
          section[m] = v;
          greatest = std::max(greatest, v);
          least = std::min(least, v);
        }
        g = e;
      }
      ++counter;
      int ich = 0;
      feflowchartevent(progress, ich);
      if (ich == 3) {
        febudebreak();
        if (units.ErrFlag != 0) {
          dropl82();
          return;
        }
      }
      if (!m81writesection(83, counter, section.data(), nrec)) {
        fechybne(-1.f, -1.f, "the map file " + l82name() + " cannot be written", "", 0, 2);
        feflowchartremove();
        dropl82();
        return;
      }
    }
  }
  unsigned char b[M81HeaderWords * 4];
  m81headerwords(out, b);
  if (!m81writeextremes(83, nsect, greatest, least) || unitwritedirect(83, 1, b, sizeof b) != UnitOk) {
    fechybne(-1.f, -1.f, "the map file " + l82name() + " cannot be written", "", 0, 2);
    feflowchartremove();
    dropl82();
    return;
  }
  for (int j = 0; j < d; ++j) {
    mapy.Nx(4 + j) = out.MapPoints[3 + j];
    mapy.XMin(4 + j) = out.MapFirst[3 + j];
    mapy.XMax(4 + j) = out.MapLast[3 + j];
    mapy.Dx(4 + j) = out.MapStep[3 + j];
  }
  mapy.NSections = nsect;
  mapy.MapMax = greatest;
  mapy.MapMin = least;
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
    return;
  }
  mapy.MapUnit = 81;
  conwork.reserve(nrec, nsect);
  for (int k = 1; k <= 4; ++k) {
    mapy.SumFrom(k) = 1;
    mapy.SumTo(k) = mapy.Nx(k + 2);
  }
  mapy.SecIndex(1) = 0;
  for (int k = 2; k <= 4; ++k) mapy.SecIndex(k) = 1;
  mapy.DrawnSection = -1;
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
