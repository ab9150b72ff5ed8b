/*
 * Reads the reflections of unit 95, scales them, transforms their indices, drops those that are
 * not integral or are absent, and writes the rest to the work file on unit 90. Ranges, sums and
 * counts are gathered on the way in em9pass, em9basic and m94info. One factor has to hold for the
 * whole work file, so when an intensity proves too large or a sigma too small the factor is
 * changed and the reading starts again from the beginning. Both units must be open before the
 * call.
 */
#include "datred/reflfile/em9filterpass.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "crystal/basic.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/const.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/spacegroups/systextref.h"
#include "datred/reflfile/editm9.h"
#include "datred/reflfile/reflrecord.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/dll/pointer.h"
#include "platform/strings/records.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

Em9pass em9pass;

// Rebuilt in place, so references taken earlier, such as p in resetgathered, stay valid.
void resetem9pass() {
  std::destroy_at(&em9pass);
  std::construct_at(&em9pass);
}

namespace {

constexpr int M95 = 95;
constexpr int L90 = 90;
// An intensity above this lowers the factor and restarts the reading.
constexpr float LargestI = 999999.9f;

// Done: the work file is complete. Restart: the factor has changed and what was written is void.
// End: an error, or the user stopped.
enum class Outcome { Done, Restart, End };

// One member of an overlap group of HKLF 5 data.
struct Member {
  int ih[6];
  // Negative while further members of the group follow, positive on the last one.
  int itw;
};

// State gathered by one reading: everything but the factor and its flag.
void resetgathered() {
  Em9pass& p = em9pass;
  // These two must survive the reset. Without them a restarted pass would meet the same value with
  // the same factor and restart without end.
  const float factor = p.Factor;
  const bool down = p.Downscaled;
  resetem9pass();
  p.Factor = factor;
  p.Downscaled = down;
  for (int i = 1; i <= 6; i++) {
    // Reversed limits, so that the first reflection kept sets both.
    em9basic.IndMin(i) = 9999;
    em9basic.IndMax(i) = -9999;
  }
  m94info.NRef90 = 0;
}

// HKLF 5 data: the import report's second line after its first begins with the kind 10.
bool hklf5file() {
  std::string line;
  if (unitreadrecord(M95, line) != UnitOk || !eqigcase(usedpart(line), "import_report_begin")) return false;
  // The first of these two records is passed over; the kind is read from the second. A failed read
  // counts as not HKLF 5.
  if (unitreadrecord(M95, line) != UnitOk || unitreadrecord(M95, line) != UnitOk) return false;
  int kind = 0;
  return recreadlist(line, {kind}) == RecOk && kind == 10;
}

// A record in the refinement-file layout up to its last non-blank character.
std::string recordtext(const int* ih, float ri, float rs, int iset, int itw) {
  ReflRecord r;
  for (int i = 0; i < 6; i++) r.ih[i] = ih[i];
  r.ri = ri;
  r.rs = rs;
  r.iset = iset;
  r.flag = 0;
  r.itw = itw;
  const RecOut items[] = {recarr(r.ih, modul.NDim), r.ri, r.rs, r.iset, r.flag, r.itw};
  std::string line;
  recwrite(formc.FormatRefl, items, 6, line);
  return std::string(usedpart(line));
}

// "(h,k,l)" of the data-collection indices, at most 60 characters.
std::string indextext(const int* ih) {
  std::string t = "(";
  for (int i = 0; i < modul.NDim; i++) {
    std::string v;
    recwrite("(i5,a1)", {ih[i], ","}, v);
    t += v;
  }
  zhusti(t);
  t = std::string(usedpart(t));
  // Drops the comma after the last index. The text ends without the closing bracket, which the
  // caller adds: 1, 0, -2 gives "(1,0,-2".
  if (!t.empty() && t.back() == ',') t.pop_back();
  return t.substr(0, 60);
}

// The phase of twin domain d; phase 1 when the basic data give none.
int domainphase(int d) {
  const int p = twin.KPhaseTwin(d);
  return p >= 1 && p <= metrics.NPhase ? p : 1;
}

// NInfo becomes i, so the lines have to be written in ascending order.
void writeinfo(int i, std::string_view text) {
  infow.TextInfo(i) = tofield(text, 75);
  infow.NInfo = i;
}

// One complete reading. Statistics of a pass that ends in Restart are worthless and are cleared at
// the start of the next one.
Outcome onepass(bool& stop) {
  Em9pass& p = em9pass;
  stop = false;
  resetgathered();
  if (commen.ICommen != 0) comsym(0, 1);
  unitrewind(M95);
  p.Hklf5 = hklf5file();
  // The test for HKLF 5 has consumed records, so prvnim95 needs the unit at its start again.
  unitrewind(M95);
  int ich = 0;
  prvnim95(ich);
  if (ich != 0) return Outcome::End;
  float lambda = atomy.LamAve;
  std::vector<Member> group;
  const float tol[3] = {0.01f, 0.01f, 0.01f};
  const M95refl& m = m95refl;
  for (;;) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(M95, iend, ierr);
    if (ierr != 0) {
      fereaderror(M95);
      return Outcome::End;
    }
    if (iend != 0) break;
    int iset = m.Flag95(1);
    int itw = m.Flag95(2);
    const int nd = modul.NDimMax;
    int dc[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < nd; i++) dc[i] = m.Ih95(i + 1);
    // Domain 0 means the first one. The sign of itw marks overlap groups, so the domain itself is
    // the absolute value.
    if (itw == 0) itw = 1;
    const int d = std::abs(itw);
    // A domain the structure does not have would index its phase and matrices out of range.
    if (d > twin.NTwin || d > MaxTwinNumber) {
      fechybne(-1.f, -1.f, "disagreement between twin flag and number of twin domains",
               "for reflection : " + recordtext(dc, m.Ri95, m.Rs95, iset, itw), 0, 2);
      return Outcome::End;
    }
    restorephase(domainphase(d));
    if (m.Lambda95 > 0.f) lambda = m.Lambda95;
    int button = 0;
    feflowchartevent(p.Progress, button);
    // The pass ends here just when febudebreak leaves an error flag; otherwise reading goes on.
    if (button == 3) {
      febudebreak();
      if (units.ErrFlag != 0) return Outcome::End;
    }
    // These records are left out before any counting or scaling, so they cannot cause a restart
    // either.
    if (iset < 0 || m.RefNo95 < 1) continue;
    const float f = p.Factor * m.CorrLp95 * m.CorrAbs95;
    float ri = m.Ri95 * f;
    float rs = m.Rs95 * f;
    // A small sigma raises the factor: 0.003 goes to 0.03 and then 0.3, which multiplies the
    // factor by 100. The test rs > 0 is needed because zero would never leave the loop. After a
    // reduction for large intensities the factor is not raised again, or the two rules could undo
    // each other forever; such a sigma, like one not above zero, is set to 0.1.
    if (rs <= 0.05f) {
      if (rs > 0.f && !p.Downscaled) {
        while (rs <= 0.05f) {
          p.Factor *= 10.f;
          rs *= 10.f;
        }
        return Outcome::Restart;
      }
      rs = 0.1f;
    }
    // The counts of read reflections include those rejected further down.
    p.NAllRead++;
    const bool obs = em9observed(ri, rs);
    if (obs) p.NObsRead++;
    const int ndim = modul.NDim;
    int ih[6] = {0, 0, 0, 0, 0, 0};
    indtr(dc, m94info.trmat.data(), ih, ndim);
    // A first index of 999 from indtr is treated as a failed transformation; the reflection is
    // listed under NotIntegral.
    if (ih[0] == 999) {
      em9nejdoupotvory(dc, nullptr, ri, rs, ndim, p.NotIntegral, em9basic.ObsLevel, 0);
      continue;
    }
    // Satellite orders: the smallest over the composite parts, per modulation vector.
    const int ph = metrics.KPhase;
    // Largest order over all composite parts, used as the bound of the index search below. SatMax
    // takes the smallest order instead: order 3 in the first part and 1 in the second gives 1 for
    // SatMax and 3 for maxsat.
    int maxsat = 0;
    if (modul.NDimI > 0) {
      int smallest[3] = {999999, 999999, 999999};
      for (int k = 1; k <= comp.NComp; k++) {
        int ihk[6] = {ih[0], ih[1], ih[2], ih[3], ih[4], ih[5]};
        if (k > 1) indtr(ih, &comp.WMatInv(1, k, ph), ihk, ndim);
        for (int i = 4; i <= ndim; i++) {
          const int a = std::abs(ihk[i - 1]);
          if (a < smallest[i - 4]) smallest[i - 4] = a;
          if (a > maxsat) maxsat = a;
        }
      }
      for (int i = 4; i <= ndim; i++)
        if (smallest[i - 4] > p.SatMax(i - 3)) p.SatMax(i - 3) = smallest[i - 4];
    }
    bool rejected = false;
    // The indices are carried to domain d by its inverse twin matrix and looked up there within
    // 0.01. No reflection found means rejection.
    if (!p.Hklf5) {
      float h[3], hd[3];
      indrealfromind(ih, h, 1);
      for (int j = 1; j <= 3; j++)
        hd[j - 1] = h[0] * twin.RTwInv(1, j, d) + h[1] * twin.RTwInv(2, j, d) + h[2] * twin.RTwInv(3, j, d);
      int ihf[6] = {}, itwf = 0, found = 0;
      indfromindreal(hd, maxsat, tol, ihf, itwf, found, 0.f, true);
      rejected = found == 0;
    } else if (!systextref(ih, 1)) {
      Member e;
      for (int i = 0; i < 6; i++) e.ih[i] = ih[i];
      e.itw = itw;
      group.push_back(e);
      if (itw < 0) continue;
    } else if (itw < 0) {
      continue;
    } else if (!group.empty()) {
      group.back().itw = std::abs(group.back().itw);
    } else {
      rejected = true;
    }
    if (rejected) {
      em9nejdoupotvory(ih, nullptr, ri, rs, ndim, p.Absent, em9basic.ObsLevel, 0);
      continue;
    }
    restorephase(domainphase(d));
    float h[3], sinthl = 0.f, sinthlq = 0.f;
    fromindsinthl(ih, h, sinthl, sinthlq, 1, 0);
    const float s = sinthl * lambda;
    // The sine would exceed 1, so no theta exists. If the user goes on, the collected group is
    // dropped too, or its members would join the next group.
    if (std::fabs(s) > 0.999999f) {
      writeinfo(1, "The reflection " + indextext(dc) + ") has unrealistic indices");
      writeinfo(2, "It gives sin(theta)>1 and it will be skipped");
      femouseshape(0);
      const bool yes = feyesnoheader(-1.f, -1.f, "Do you want to stop?", 1);
      if (yes) {
        stop = true;
        return Outcome::End;
      }
      group.clear();
      continue;
    }
    const float theta = static_cast<float>(std::asin(static_cast<double>(s)) * kToDeg);
    if (theta < p.ThMin) p.ThMin = theta;
    if (theta > p.ThMax) p.ThMax = theta;
    // Earlier records already carry the old factor, so lowering it means starting again. A maximum
    // of 5000000 needs one step, giving 500000 and a factor ten times smaller.
    if (ri > p.RIMax) p.RIMax = ri;
    if (p.RIMax > LargestI) {
      p.Downscaled = true;
      while (p.RIMax > LargestI) {
        p.Factor *= 0.1f;
        p.RIMax *= 0.1f;
      }
      return Outcome::Restart;
    }
    for (int i = 1; i <= ndim; i++) {
      if (ih[i - 1] < em9basic.IndMin(i)) em9basic.IndMin(i) = ih[i - 1];
      if (ih[i - 1] > em9basic.IndMax(i)) em9basic.IndMax(i) = ih[i - 1];
    }
    p.SumSigAll += rs;
    p.SumIAll += ri;
    // Counts an overlap group once, however many records it writes.
    m94info.NRef90++;
    if (obs) {
      p.SumSigObs += rs;
      p.SumIObs += ri;
      p.NObsWritten++;
      // The two lists grow together, so equal positions belong to the same reflection.
      p.SinThLObs.push_back(sinthl);
      p.RIObs.push_back(ri);
    }
    // Set 0 counts as set 1; negative sets were left out above.
    if (iset == 0) iset = 1;
    if (iset > p.SetMaxTwin(itw)) p.SetMaxTwin(itw) = iset;
    if (itw < p.TwinMin) p.TwinMin = itw;
    if (itw > p.TwinMax) p.TwinMax = itw;
    if (iset > p.SetMax) p.SetMax = iset;
    ReflRecord r;
    r.ri = ri;
    r.rs = rs;
    r.iset = iset;
    r.flag = 0;
    r.path = m.TBar95;
    r.lambda = m.Lambda95;
    for (int i = 0; i < 6; i++) r.dircos[i] = m.DirCos95.data()[i];
    bool written = true;
    if (!p.Hklf5) {
      for (int i = 0; i < 6; i++) r.ih[i] = ih[i];
      r.itw = itw;
      written = writereflrecord(L90, r, ReflFieldsAll);
    } else {
      // All members get the intensity and sigma of the closing record and differ in indices and
      // flag. After a failed write the rest are not attempted.
      for (const Member& e : group) {
        for (int i = 0; i < 6; i++) r.ih[i] = e.ih[i];
        r.itw = e.itw;
        written = written && writereflrecord(L90, r, ReflFieldsAll);
      }
      group.clear();
    }
    if (!written) {
      fechybne(-1.f, -1.f, "the work file of the refinement reflections cannot be written", "", 0, 2);
      return Outcome::End;
    }
  }
  // Reached just after a full reading; the other exits leave the work file without its end record.
  writereflend(L90);
  return Outcome::Done;
}

}  // namespace

// Repeats onepass until it finishes or gives up; ich is 1 in the latter case. The progress window
// is removed either way.
void em9filterpass(int& ich) {
  ich = 0;
  for (;;) {
    bool stop = false;
    const Outcome o = onepass(stop);
    if (o == Outcome::Restart) {
      // Both units go back to the start, so the new pass overwrites the records written with the
      // old factor.
      unitrewind(M95);
      unitrewind(L90);
      feflowchartrefresh();
      continue;
    }
    if (o == Outcome::End) ich = 1;
    break;
  }
  feflowchartremove();
}

}  // namespace vorn
