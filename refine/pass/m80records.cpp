// The structure-factor result files of the closing pass.
#include "refine/pass/m80records.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/strings/records.h"

#include "crystal/const.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "refine/pass/listformats.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/pass/rfact.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

// A record format of the structure with its index count set to NDim.
std::string withindices(const std::string& f) {
  // Drops the first two characters, the parenthesis and the old count, so the format must begin
  // with a one-digit index count: with NDim 4, "(3i4,..." becomes "(4i4,...".
  return "(" + std::to_string(modul.NDim) + f.substr(2);
}

int phaseofdomain(int d) { return twin.KPhaseTwin(d) > 0 ? twin.KPhaseTwin(d) : 1; }

}  // namespace

// Reads the reflection from the parameter rather than the global one and writes to no unit, which
// lets computepending call it on a thread. The vector is emptied first, so a reused one carries
// nothing over from an earlier reflection.
void m80lines(const Refl& refl, const int* rows, const int* memih, float fo, float sigf, float sigu,
              const FoParts* overlap, std::vector<M80Line>& out) {
  out.clear();
  auto put = [&out](int unit, std::string_view format, std::initializer_list<RecOut> items) {
    std::vector<std::string> records;
    recwrite(format, items, records);
    for (std::string& r : records) out.push_back({unit, std::move(r)});
  };
  const int nd = modul.NDim, ntw = twin.NTwin;
  const bool simul = cmdref.IntValue(RefSimul) != 0;
  const std::string f80 = withindices(formc.FormatM80);
  // At most one record per phase. A twin is represented by the first domain of the phase, and a
  // phase without a domain is passed over; without twinning only the current phase gets a record.
  for (int p = 1; p <= metrics.NPhase; ++p) {
    int d = 1;
    if (ntw > 1) {
      d = 0;
      for (int k = 1; k <= ntw && d == 0; ++k)
        if (phaseofdomain(k) == p) d = k;
      if (d == 0) continue;
    } else if (p != metrics.KPhase && metrics.NPhase > 1) {
      continue;
    }
    const int* row = rows + 6 * (d - 1);
    // A first index above 900 marks a domain that has no reflection here.
    if (row[0] > 900) continue;
    FoParts v;
    if (ntw == 1) {
      v = overlap ? *overlap : FoParts{fo, fo, sigf, sigf};
    } else {
      // Fo shared out by the domains' calculated intensities.
      const float fc = refl.fc, fcd = refl.fcq(d, 1);
      // With fc 0 there is nothing to share out by, and fo1 and sig1 stay 0.
      if (fc > 0.f) {
        v.fo1 = fo * fcd / fc;
        v.sig1 = sigf * fcd / fc;
      }
      // The second estimate removes the other domains' calculated intensities from Fo squared and
      // divides by the domain's own fraction. With fo 10, fractions 0.75 and 0.25 and fcq2(2) =
      // 100, domain 1 gets rest 100 - 25 = 75 and fo2 = sqrt(75 / 0.75) = 10. A rest at or below
      // zero gives 0 instead of the root of a negative number.
      float rest = fo * fo;
      for (int k = 1; k <= ntw; ++k)
        if (k != d) rest -= scal.TwVol(k) * refl.fcq2(k);
      const float vd = scal.TwVol(d);
      v.fo2 = vd > 0.f && rest > 0.f ? std::sqrt(rest / vd) : 0.f;
      v.sig2 = vd > 0.f ? sigf / std::sqrt(vd) : 0.f;
    }
    const float a0 = refl.a0q(d), b0 = refl.b0q(d);
    const float fabs0 = std::sqrt(a0 * a0 + b0 * b0);
    if (!simul) {
      const float fcd = refl.fcq(d, 1);
      if (fcd > 0.f) {
        // Back to the scale of |F|: no scale, extinction or dispersion in the observed values.
        const float r = fabs0 / fcd;
        v.fo1 *= r;
        v.sig1 *= r;
        v.fo2 *= r;
        v.sig2 *= r;
      }
    } else {
      // In a simulation the calculated amplitude stands in for both observed values, with zero
      // sigmas.
      v = {fabs0, fabs0, 0.f, 0.f};
    }
    put(80, f80,
        {recarr(row, nd), p, v.fo1, v.fo2, fabs0, a0, b0, recarr(refl.mpsum.data(), 6), v.sig1, v.sig2});
    if (cmdref.IntValue(RefMemOut) == 1) {
      // Keeps the relative uncertainty when Fo is replaced by fo2: fo 10, sigu 0.5 and fo2 20 give
      // 1.0.
      const float s = fo > 0.f ? sigu * v.fo2 / fo : sigu;
      // Whole degrees, taken from domain 1 whichever domain d is; structurefactors fills memih
      // from domain 1 as well.
      const int phase = static_cast<int>(std::lround(std::atan2(refl.b0q(1), refl.a0q(1)) * kToDegF));
      put(81, "(" + std::to_string(nd) + "i4,2f10.3,i5)", {recarr(memih, nd), v.fo2, s, phase});
    }
  }
}

void m80write(const std::vector<M80Line>& lines) {
  for (const M80Line& l : lines) unitwriterecord(l.unit, l.text);
}

// Serial route: the global reflection is formatted and written at once. commitone takes it when no
// thread has prepared the lines.
void m80records(const int* rows, const int* memih, float fo, float sigf, float sigu,
                const FoParts* overlap) {
  std::vector<M80Line> lines;
  m80lines(refl, rows, memih, fo, sigf, sigu, overlap, lines);
  m80write(lines);
}

void m80short(float fo) {
  if (!unitopened(80)) return;
  // Fo fills the calculated amplitude's column too, and the record stops after the two
  // structure-factor parts.
  unitwrite(80, withindices(formc.FormatM80),
            {recarr(refl.ih.data(), modul.NDim), metrics.KPhase, fo, fo, fo, refl.ac, refl.bc});
}

void m80end() {
  // Read as a first index, 999 lies above 900, the same end mark that readrecord tests for in the
  // reflection file.
  if (unitopened(80)) unitwriterecord(80, " 999");
}

void m83record(float fo, float fc, float sigf, bool observed) {
  unitwrite(83, form.FormatC, {recarr(refl.ih.data(), modul.NDim), fo, fc, sigf,
                               std::string(observed ? "o" : "<")});
}

void summary91() {
  if (!unitopened(89)) return;
  const int nd = modul.NDim;
  // Room for the minima and maxima of six indices. They are packed without a gap: with nd 3 the
  // minima are in 0 to 2 and the maxima in 3 to 5.
  int lim[12];
  for (int i = 0; i < nd; ++i) {
    lim[i] = rfact.IHMin(i + 1);
    lim[nd + i] = rfact.IHMax(i + 1);
  }
  unitwrite(89, "(a9,12i4)", {std::string("limits91:"), recarr(lim, 2 * nd)});
  // NRefRead is advanced before the selection, so it also counts reflections that were left out.
  const int nall = cmdref.IntValue(RefUseUnobs) == 1 ? rfact.NAll(1) : npcom.NRefRead;
  unitwrite(89, "(a9,2i6)", {std::string("number91:"), nall, rfact.NObs(1)});
}

}  // namespace vorn
