/*
 * Computes a factor A* for every record of .m95 and rewrites the file with it. abskor first checks
 * what the chosen kind needs and prepares what is common to all records (the sphere's table row,
 * or the grid over the faces); pass then streams the records from .m95 to .l95 and replaces .m95
 * only after the last one. The transmission extremes collected on the way stay in zakladd, where
 * the closing box and the caller read them.
 */
#include "datred/corrections/abskor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "datred/corrections/abskond.h"
#include "datred/corrections/gauss.h"
#include "datred/corrections/grit.h"
#include "datred/corrections/length2.h"
#include "datred/reflfile/m95progress.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/feflowchart.h"

namespace vorn {

namespace {

constexpr int M95 = 95, L95 = 96;

std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

void refuse(const char* text1, const char* text2) { fechybne(-1.f, -1.f, text1, text2, 0, 2); }

// The table row of the run's mu*r, interpolated: A(theta index 1..19).
struct Row {
  float a[19];
};

// Column index k (1..18) and fraction g of theta in steps of 5 degrees; at 90 degrees the last
// column alone.
void thetastep(float theta, int& k, float& g) {
  // Column k stands for theta = 5 (k - 1): theta = 32 gives q = 7.4, so k = 7 (30 degrees) and g =
  // 0.4 towards column 8.
  const float q = 0.2f * std::min(std::fabs(theta), 90.f) + 1.f;
  k = static_cast<int>(q);
  g = q - static_cast<float>(k);
  // Theta = 90 gives q = 19; k steps back to 18 with g = 1, so that column k + 1 still exists.
  if (k >= 19) {
    k = 18;
    g = 1.f;
  }
}

// One pass over the records; false when it ended without a complete .l95.
bool pass(int kind, const Row& sph, float mir, int& ich) {
  const int kp = metrics.KPhase;
  const int nstep = std::max(10, static_cast<int>(std::lround(0.005 * m94info.nref95)));
  static const char* const kinds[4] = {" - none", " - spherical sample", " - cylindrical sample", " - general shape"};
  const std::string title = std::string("Absorption correction") + kinds[kind];
  openfile(M95, structurebase() + ".m95", "formatted", "old");
  if (units.ErrFlag != 0) return false;
  openfile(L95, structurebase() + ".l95", "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  int hich = 0;
  copym95head(L95, hich);
  if (hich != 0) {
    units.ErrFlag = 1;
    return false;
  }
  feflowchartopen(-1.f, -1.f, nstep, m94info.nref95, title, " ", " ");
  if (kind == 3) fillexptables();
  // Starting values outside the range of any transmission, so the first record sets both extremes.
  zakladd.TrMax = -1.f;
  zakladd.TrMin = 1e20f;
  int count = 0;
  for (;;) {
    const M95Step step = m95progressstep(M95, count);
    if (step == M95Step::End) break;
    if (step == M95Step::Interrupted) feflowchartremove();
    if (step != M95Step::Record) return false;
    float astar = 1.f;
    if (kind == 1 || kind == 2) {
      int k = 0;
      float g = 0.f;
      thetastep(m95refl.Ang95(4), k, g);
      if (kind == 1) {
        astar = sph.a[k - 1] + g * (sph.a[k] - sph.a[k - 1]);
      } else {
        // The cylinder's mu*r is enlarged by 1/c for the inclination of the beams, so the limit of
        // 8 that abskor tested for mir has to be tested again for each record.
        const float s1 = std::sin(m95refl.Ang95(2) * kToRadF), s2 = std::sin((m95refl.Ang95(3) - m95refl.Ang95(4)) * kToRadF);
        const float c = std::sqrt(std::max(0.f, 1.f - (s1 * s2) * (s1 * s2)));
        if (!(c > 0.f) || mir / c >= 8.f) {
          feflowchartremove();
          refuse("too high mi*r for cylindrical sample", "data will not be corrected");
          return false;
        }
        const float p = 10.f * mir / c + 1.f;
        // Row kk stands for mu*r = 0.1 (kk - 1). Rounding may bring p to 81; the cap then gives kk
        // = 80 and f = 1, and row kk + 1 remains the last of the table.
        const int kk = std::min(static_cast<int>(p), 80);
        const float f = p - static_cast<float>(kk);
        auto C = [](int th, int row) { return AStarCylinder[row - 1][th - 1]; };
        // Bilinear between four table values: g runs along theta, f along mu*r, and the last term
        // is the mixed one.
        astar = C(k, kk) + g * (C(k + 1, kk) - C(k, kk)) + f * (C(k, kk + 1) - C(k, kk)) +
                g * f * (C(k + 1, kk + 1) + C(k, kk) - C(k + 1, kk) - C(k, kk + 1));
      }
    } else if (kind == 3) {
      for (int i = 1; i <= 3; i++) {
        zakladd.BeamIn(i) = metrics.CellRec(i, 1, kp) * m95refl.DirCos95(i, 1);
        zakladd.BeamOut(i) = metrics.CellRec(i, 1, kp) * m95refl.DirCos95(i, 2);
      }
      // length2 takes its beams from zakladd and leaves A* in CorrAbs95, so both beams must be set
      // before the call.
      length2();
      astar = m95refl.CorrAbs95;
    }
    zakladd.TrMin = std::min(zakladd.TrMin, 1.f / astar);
    zakladd.TrMax = std::max(zakladd.TrMax, 1.f / astar);
    m95refl.CorrAbs95 = astar;
    drputreflectiontom95(L95);
    if (units.ErrFlag != 0) {
      feflowchartremove();
      return false;
    }
  }
  unitclose(M95);
  unitclose(L95);
  // Both units are closed before the move; until here .m95 has only been read.
  movefile(structurebase() + ".l95", structurebase() + ".m95", 0);
  feflowchartremove();
  ich = 0;
  return true;
}

}  // namespace

std::string crystalvolumetext(double vc) {
  // About seven significant digits: 12.5 has e = 1 and five decimals, \"12.50000\"; 0.0123 has e =
  // -2 and the full eight, \"0.01230000\". Zero takes e = 0, as it has no logarithm.
  const int e = vc > 0. ? static_cast<int>(std::floor(std::log10(vc))) : 0;
  const int n = std::min(8, std::max(0, 6 - e));
  char b[64];
  std::snprintf(b, sizeof b, "%10.*f", n, vc);
  return "   Crystal volume :" + std::string(b) + " mm**3";
}

void abskor(int kind, int& ich) {
  ich = 0;
  if (kind == 0 && m94info.corrabs == 0) return;
  // Failure is assumed from here on, so each early return below reports it without further ado.
  ich = 1;
  const int kp = metrics.KPhase;
  const double v = metrics.CellVolume(1, kp);
  Row sph{};
  const float mir = m94info.mi * m94info.radius;
  if (kind == 1 || kind == 2) {
    const double r = m94info.radius;
    // The factors 0.001 and 1/v are undone by v * GridVolume * 1000 in the volume line: a radius
    // of 0.1 is shown as 0.00418879 mm**3.
    gauss.GridVolume = 0.001 * r * r * r * kPi * 4. / 3. / v;
    if (kind == 1) {
      const float p = 10.f * mir + 1.f;
      const int i = static_cast<int>(p);
      const float f = p - static_cast<float>(i);
      if (i > 100 || !(mir >= 0.f)) {
        refuse("too high mi*r for spherical sample", "data will not be corrected");
        return;
      }
      // mu*r = 0.25 gives p = 3.5, so i = 3 and f = 0.5: halfway between the rows for 0.2 and 0.3.
      // With i at most 100, row index i stays inside the table. The row is the same for the whole
      // run, so it is built once.
      for (int c = 0; c < 19; c++) sph.a[c] = AstarSph[i - 1][c] + f * (AstarSph[i][c] - AstarSph[i - 1][c]);
    } else if (!(mir >= 0.f) || mir >= 8.f) {
      refuse("too high mi*r for cylindrical sample", "data will not be corrected");
      return;
    }
  } else if (kind == 3) {
    // Fewer than four planes cannot enclose a volume.
    if (plochy.NFaces < 4) {
      refuse("number of faces is not sufficient to make the correction", "");
      return;
    }
    if (!checkgrid() || !grit()) return;
    if (!(gauss.GridVolume > 0.)) {
      refuse("the faces do not enclose any crystal volume", "data will not be corrected");
      return;
    }
  }
  const bool done = pass(kind, sph, mir, ich);
  // Done on both outcomes: after an abandoned pass the units may still be open and a partial .l95
  // may be left.
  unitclose(M95);
  unitclose(L95);
  deletefile(structurebase() + ".l95");
  if (!done) {
    ich = 1;
    return;
  }
  infow.NInfo = kind == 0 ? 1 : 2;
  infow.TextInfo(1) = tofield("  T(min) : " + fmt("%7.4f", zakladd.TrMin) + "  T(max) : " + fmt("%7.4f", zakladd.TrMax), 75);
  if (kind != 0) infow.TextInfo(2) = tofield(crystalvolumetext(v * gauss.GridVolume * 1000.), 75);
  feinfoout(-1.f, -1.f, "Transmission extremes");
}

}  // namespace vorn
