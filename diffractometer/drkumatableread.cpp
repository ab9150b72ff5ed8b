/*
 * Fills the held peak list and TableUB from a KUMA table, dividing the tabulated values by
 * KumaLambda to get 1/A. The records are taken strictly in order: count, peaks, matrix rows. When
 * more peaks pass the limits than the list can hold, the unit is rewound and the peaks are read
 * afresh under new limits.
 */
#include "diffractometer/drkumatableread.h"

#include <cmath>
#include <string>

#include "diffractometer/drkumaindexlimits.h"
#include "diffractometer/drpeaks.h"
#include "diffractometer/kumatable.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

// The count record of the table.
bool countrecord(int unit, int& n) {
  std::string rec;
  return unitreadrecord(unit, rec) == UnitOk && kumacount(rec, n);
}

}  // namespace

int drkumatableread(int unit) {
  Drpeaks& p = drpeaks;
  int n = 0;
  if (!countrecord(unit, n)) return 1;
  p.LimLow = 0.f;
  p.LimHigh = 1e6f;
  bool dialog = n > 999;
  for (;;) {
    if (dialog) {
      bool dummy = true;
      int ich = 0;
      drkumaindexlimits(1, p.SinThLMin, p.SinThLMax, p.LimLow, p.LimHigh, dummy, ich);
      if (ich != 0) return 1;
    }
    p.NPeak = 0;
    bool full = false;
    for (int i = 0; i < n; i++) {
      std::string rec;
      float x4[4], inten = 0.f;
      int iint = 0;
      if (unitreadrecord(unit, rec) != UnitOk || !kumapeakread(rec, x4, iint) ||
          recread("(84x,f11.0)", rec, {inten}) != RecOk) {
        fereaderror(unit);
        return 1;
      }
      if (inten < p.LimLow || inten > p.LimHigh) continue;
      for (float& v : x4) v /= KumaLambda;
      // The vector length is 1/d = 2 sin(theta)/lambda, so half of it is what the limits apply to:
      // a length of 1.0 gives 0.5.
      const float s = std::sqrt(x4[0] * x4[0] + x4[1] * x4[1] + x4[2] * x4[2]) / 2.f;
      if (s < p.SinThLMin || s > p.SinThLMax) continue;
      // Exactly MaxPeaks passing peaks still fit; only the next one sets full.
      if (!drpeakadd(x4, iint, nullptr)) {
        full = true;
        break;
      }
    }
    if (!full) break;
    fechybne(-1.f, -1.f, "the maximal number of " + std::to_string(MaxPeaks) + " reflections exceeded",
             "Please change the limits", 0, 2);
    unitrewind(unit);
    countrecord(unit, n);
    dialog = true;
  }
  // Rows of the matrix, each followed by its uncertainties; an empty start means none.
  p.HaveTableUB = 1;
  double sum = 0.;
  for (int r = 1; r <= 3; r++) {
    std::string rec, skip;
    float row[3];
    if (unitreadrecord(unit, rec) != UnitOk || !kumarowread(rec, row)) {
      fereaderror(unit);
      return 1;
    }
    for (int k = 1; k <= 3; k++) {
      p.TableUB(r, k) = row[k - 1] / KumaLambda;
      sum += std::fabs(row[k - 1]);
    }
    // The sum runs on over the rows, so once the first row has passed it cannot drop below the
    // limit: the first row decides.
    if (sum < 1e-4) {
      p.HaveTableUB = 0;
      break;
    }
    unitreadrecord(unit, skip);
  }
  return 0;
}

}  // namespace vorn
