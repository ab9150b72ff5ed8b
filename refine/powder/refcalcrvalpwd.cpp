// Powder R values of one phase from the reflection list the profile pass wrote: the class and
// group sums as for single-crystal data, the Bragg intensity sums, the Fo/Fc list and the
// control listings by sin(th)/lambda, Fo and satellite class.
#include "refine/powder/refcalcrvalpwd.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/phaseswitch.h"
#include "files/commands/keywordtables.h"
#include "files/m50/meze.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/heapsort.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "refine/pass/contr.h"
#include "refine/pass/listformats.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/pass/refloop.h"
#include "refine/powder/reflooppwd.h"
#include "refine/pass/rfact.h"
#include "refine/sf/sfcalc.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// One record of the reflection list.
struct Entry {
  int ih[6] = {0, 0, 0, 0, 0, 0};
  float fo = 0.f, fc = 0.f, a = 0.f, b = 0.f, dfo = 0.f, sig = 0.f, wdf = 0.f;
  int nref = 0;
  std::string flag1 = " ", flag2 = " ";
  float sinthl = 0.f, ext = 1.f;
  int phase = 0;
};

bool readentry(int unit, int nd, Entry& e) {
  e = Entry();
  const int code = unitread(unit, form.FormatB,
                            {recarrin(e.ih, nd), e.fo, e.fc, e.a, e.b, e.dfo, e.sig, e.wdf, e.nref, e.flag1,
                             e.flag2, e.sinthl, e.ext, e.phase});
  return code == RecOk;
}

// The record's values into refl and the extinction block; false when refloopbefore drops it.
bool prepare(const Entry& e, int nd, int& status) {
  for (int i = 1; i <= 6; ++i) refl.ih(i) = i <= nd ? e.ih[i - 1] : 0;
  for (int i = 1; i <= 6; ++i) ind.ihpart(i, 1) = refl.ih(i);
  refl.fo = e.fo;
  refl.fc = e.fc;
  refl.dyr = e.dfo;
  refl.dy = e.dfo;
  refl.sinthl = e.sinthl;
  extin.Factor = e.ext;
  // Each record is the first (and only) column of its reflection.
  ind.reflclass = -999;
  refloopbefore(1, status);
  if (status == 1) return false;
  const bool unobs = e.flag1 == "*";
  refl.wdy2 = e.wdf * e.wdf;
  refl.wfo2 = e.sig > 0.f ? (e.fo / e.sig) * (e.fo / e.sig) : 0.f;
  refl.less = unobs ? 1 : 0;
  return true;
}

// Characters 1 .. 4 dim and from 4 maxdim + 1 on: the index columns the phase has.
std::string phasecolumns(const std::string& line, int dim, int maxdim) {
  if (dim >= maxdim || static_cast<int>(line.size()) <= 4 * dim) return line;
  const size_t from = static_cast<size_t>(4 * maxdim);
  return line.substr(0, static_cast<size_t>(4 * dim)) + (line.size() > from ? line.substr(from) : std::string());
}

// x rounded to the nearest integer, halves away from zero.
int nearest(double x) { return static_cast<int>(std::lround(x)); }

// Seven inner limits at eighths of the sorted values and the upper limit after them.
void eighths(std::vector<float>& v, float top, float* limit) {
  const int n = static_cast<int>(v.size());
  heap(n, v.data());
  double x = 0.;
  for (int i = 1; i <= 7; ++i) {
    x += 0.125 * n;
    const int k = std::clamp(nearest(x), 1, n - 1);
    limit[i - 1] = 0.5f * (v[static_cast<size_t>(k - 1)] + v[static_cast<size_t>(k)]);
  }
  limit[7] = v.back() + top;
}

}  // namespace

void refcalcrvalpwd(int phase, int& status) {
  status = 0;
  const int unit = rfact.LnPwdList;
  if (unit <= 0 || !unitopened(unit)) return;
  restorephase(phase);
  bool begun = false;
  unitrewind(unit);
  Rfact& r = rfact;
  rfactclearpass();
  for (int k = 1; k <= 8; ++k) r.PwdBragg(k) = 0.;
  std::vector<float> snl, fo;
  const int maxdim = pwdmaxdim();
  const int dim = modul.NDim;
  const bool closing = klicer.LastCycle != 0;
  const int pr = cmdref.IntValue(RefPrint);
  const bool listcycle = klicer.ICycle == 0 || closing;
  Entry e;
  while (readentry(unit, maxdim, e)) {
    if (e.phase != phase) continue;
    if (!prepare(e, maxdim, status)) continue;
    const bool unobs = refl.less != 0;
    const double wi = unobs ? 1. / (2. * e.sig * e.sig) : 1. / ((2. * e.fo * e.sig) * (2. * e.fo * e.sig));
    const double io = static_cast<double>(e.fo) * e.fo;
    const double di = io - static_cast<double>(e.fc) * e.fc;
    const double add[4] = {std::fabs(di), io, wi * di * di, wi * io * io};
    for (int k = 0; k < 4; ++k) {
      r.PwdBragg(5 + k) += add[k];
      if (!unobs) r.PwdBragg(1 + k) += add[k];
    }
    if (!unobs) {
      snl.push_back(e.sinthl);
      fo.push_back(e.fo);
    }
    rfactorsuma();
    const bool listed = pr != 0 && listcycle && !(std::abs(pr) == 2 && !closing) && !(pr < 0 && e.flag2 != "#");
    if (!listed) continue;
    if (!begun) {
      begun = true;
      newpg(0);
      std::string title = closing ? "Fo/Fc list after last cycle" : "Fo/Fc list before first cycle";
      if (metrics.NPhase > 1) title += " - " + std::string(usedpart(metrics.PhaseName(phase)));
      titulekvramecku(title.substr(0, 80));
      newln(1);
      unitwriterecord(units.ListingUnit, phasecolumns(form.Header, dim, maxdim));
    }
    std::string line;
    recwrite(form.FormatA,
             {recarr(e.ih, maxdim), e.fo, e.fc, e.a, e.b, e.dfo, e.sig, e.wdf, e.nref, e.flag1, e.flag2, e.sinthl,
              e.ext, e.phase},
             line);
    line.resize(static_cast<size_t>(idel(line)));
    newln(1);
    unitwriterecord(units.ListingUnit, phasecolumns(line, dim, maxdim));
  }
  if (static_cast<int>(fo.size()) > 10 && klicer.StatListing != 0) {
    // The control listings take their shells and classes from these limits.
    eighths(snl, 1.0e-6f, &meze.SLimits(1));
    eighths(fo, 0.1f, &klicer.StatLimit(1));
    const bool modulated = dim > 3;
    contr(1);
    if (modulated) contrm(1, 0);
    unitrewind(unit);
    while (readentry(unit, maxdim, e)) {
      if (e.phase != phase || !prepare(e, maxdim, status)) continue;
      contr(2);
      if (modulated) contrm(2, ind.reflclass - 1);
    }
    contr(3);
    if (modulated) contrm(3, 0);
  }
  unitrewind(unit);
}

}  // namespace vorn
