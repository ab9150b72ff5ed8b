// Preparation of one reflection for the current domain and column: composite-part flags,
// satellite orders and phason coefficients, the "selcomp" and "selsat" selection, the index
// tables and the form factors.
#include <cmath>
#include <string>

#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "files/commands/keywordtables.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/pass/refloop.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

// Indices of column 1 times the part's matrix; false when a component is not integral.
bool partindices(const Ind& ind, int isw, int* out) {
  const int nd = modul.NDim, ph = metrics.KPhase;
  const float* w = &comp.WMat(1, isw, ph);
  bool integral = true;
  for (int j = 1; j <= nd; ++j) {
    float s = 0.f;
    // The indices act as a row vector and w stores the matrix by columns of nd elements, so each
    // result index is the product with one column. out is filled even when a component is not
    // integral, so callers must test the return value before using it.
    for (int i = 1; i <= nd; ++i) s += static_cast<float>(ind.ihpart(i, 1)) * w[(j - 1) * nd + i - 1];
    const float r = std::round(s);
    if (std::fabs(s - r) > 1.0e-4f) integral = false;
    out[j - 1] = static_cast<int>(r);
  }
  return integral;
}

std::string indextext(const Ind& ind) {
  std::string t = "(";
  for (int i = 1; i <= modul.NDim; ++i) {
    if (i > 1) t += ',';
    t += std::to_string(ind.ihpart(i, 1));
  }
  return t + ")";
}

}  // namespace

void refloopbefore(int ipass, int& code) {
  std::string title;
  SfWork w = serialwork();
  // The count and the group go by reference straight into the shared blocks, which rfactorsuma
  // reads for its group sums; the title is dropped here.
  refloopbefore(w, ipass, code, npcom.NUsed, klicer.KRefGroup, title);
}

// Works in the phase current in metrics.KPhase. Both selections come before setind and setformf,
// so a skipped reflection costs neither.
void refloopbefore(SfWork& w, int ipass, int& code, int& nused, int& group, std::string& title,
                   bool formfactors) {
  Ind& ind = *w.ind;
  Refl& refl = *w.refl;
  code = 0;
  const int nd = modul.NDim, ncomp = comp.NComp > 0 ? comp.NComp : 1, ph = metrics.KPhase;
  const bool first = ipass == 1 && (ind.reflclass < -900 || ph == 1);
  // The class becomes the lowest satellite order over the parts. Starting from 19 caps it, so that
  // with the 2 added at the end it cannot exceed 21, the size of the class tables. Other calls
  // keep the class already found and take that 2 off again.
  if (first) ind.reflclass = 19;
  else ind.reflclass -= 2;

  ind.partflag(1) = 1;
  for (int isw = 2; isw <= ncomp; ++isw) {
    ind.partflag(isw) = 1;
    int out[6] = {0, 0, 0, 0, 0, 0};
    if (partindices(ind, isw, out)) {
      for (int i = 1; i <= nd; ++i) ind.ihpart(i, isw) = out[i - 1];
      continue;
    }
    bool integral = false;
    const int n = commen.NCommenTotal(1, ph);
    if (commen.ICommen > 0 && modul.NDimI == 1 && n > 0) {
      // A commensurate reflection indexed with another supercell satellite: move it once.
      const int move = ind.ihpart(4, 1) >= 0 ? -n : n;
      // The shift keeps the same point in space: with q = 0.25 along one axis, n = 4 and a
      // satellite index of 1, move is -4, the satellite index becomes -3 and the main index along
      // that axis rises by 1. Column 1 itself changes, so later steps see the moved indices.
      ind.ihpart(4, 1) += move;
      for (int i = 1; i <= 3; ++i)
        ind.ihpart(i, 1) -= static_cast<int>(std::lround(modul.QVec(i, 1, 1, ph) * move));
      integral = partindices(ind, isw, out);
      if (integral)
        for (int i = 1; i <= nd; ++i) ind.ihpart(i, isw) = out[i - 1];
    }
    if (!integral) ind.partflag(isw) = 0;
  }

  for (int isw = 1; isw <= ncomp; ++isw) {
    int n = 0;
    for (int i = 4; i <= nd; ++i) n += std::abs(ind.ihpart(i, isw));
    ind.satorder(isw) = n;
    // Zero for main reflections and first-order satellites; order 3 gives -6.
    ind.phasoncoef(isw) = -static_cast<float>(n) * static_cast<float>(n - 1);
    if (first && n < ind.reflclass) ind.reflclass = n;
  }

  if (ipass == 1) {
    group = 0;
    if (ncomp > 1) {
      int m = 0;
      for (int isw = 1; isw <= ncomp; ++isw)
        if (ind.satorder(isw) == 0) ++m;
      // m counts the parts in which the reflection is main. With two parts, main only in part 1
      // gives group 1, only in part 2 gives 2, and in both p is 3 and the group 4. A satellite in
      // every part keeps group 0.
      if (m != 0) {
        int p = ncomp + 1;
        if (m != ncomp) {
          for (int isw = 1; isw <= ncomp; ++isw) {
            const bool main = ind.satorder(isw) == 0;
            if ((m == 1 && main) || (m > 1 && !main)) {
              p = isw;
              break;
            }
          }
        }
        group = m == 1 ? p : 7 - p;
      }
    }
    const int selcomp = cmdref.IntValue(RefSelComp);
    if (selcomp > 0 && selcomp != group) {
      code = 1;
      return;
    }
  }

  const int selsat = cmdref.IntValue(RefSelSat);
  const int c = ind.reflclass;
  // Zero or more selects exactly that order, -1 takes satellites only, and lower values take
  // everything.
  if (!((c == selsat || selsat < 0) && !(c == 0 && selsat == -1))) {
    code = 1;
    return;
  }
  if (refl.notused != 0) {
    ++nused;
    // Cleared at once so that the overlap partner's call does not count the same reflection again.
    refl.notused = 0;
  }
  setind(w, ind.ihpart);
  if (*w.errflag != 0) {
    const std::string what = *w.errflag == 1 ? " are missing" : " are unrealistic";
    *w.errflag = 0;
    title = "anisotropic extinction cannot be performed";
    const std::string detail = "direction cosines for " + indextext(ind) + what;
    if (w.failure != nullptr) {
      *w.failure = detail;
    } else {
      fechybne(-1.f, -1.f, title, detail, 0, 2);
      units.ErrFlag = 0;
    }
    code = 2;
    return;
  }
  if (formfactors) setformf(w);
  // From here the class is an index into the R sums: 2 for main, 3 for first-order satellites.
  ind.reflclass += 2;
}

}  // namespace vorn
