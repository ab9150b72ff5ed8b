/*
 * Looks for another name of a centred group by adding centring vectors to the translations of
 * three operators and searching the resulting symbols in the group table. The match that stands
 * earliest in the table replaces grp, which stays unchanged if there is none. Systems other than 3
 * are left alone.
 */
#include "crystal/spacegroups/crlcheckforalternative.h"

#include "crystal/symmetry/normcentr.h"
#include "crystal/spacegroups/smbop.h"
#include "crystal/spacegroups/spgroupfile.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"

namespace vorn {

void crlcheckforalternative(const int* iax, std::string& grp, int isw) {
  if (symm.CrSystem != 3) return;
  const int unit = spgroupopen();
  if (unit < 0) return;
  const int kphase = metrics.KPhase;
  const int ndim = modul.NDim;
  const int nlatt = symm.NLattVec;
  // smbop runs with a single lattice vector in force; the saved count drives the loops and must be
  // put back before leaving.
  symm.NLattVec = 1;
  const std::size_t open = grp.find('(');
  const std::size_t close = grp.find(')');
  int best = 99999;
  std::string found;
  bool broken = false;
  for (int l1 = 1; l1 <= nlatt && !broken; ++l1)
    for (int l2 = 1; l2 <= nlatt && !broken; ++l2)
      for (int l3 = 1; l3 <= nlatt && !broken; ++l3) {
        const int l[3] = {l1, l2, l3};
        // The search uses P as lattice letter; the letter of grp is put back when a match is
        // stored.
        std::string candidate = "P";
        std::string letters;
        for (int k = 0; k < 3; ++k) {
          const int op = iax[k];
          float t[6];
          for (int i = 1; i <= ndim; ++i)
            t[i - 1] = symm.SymmTrans(i, op, isw, kphase) + symm.CentrVec(i, l[k], isw, kphase);
          od0do1(t, t, ndim);
          std::string element, ss;
          int axis[3], order;
          float det;
          const float* rot = &symm.SymmRot(1, op, isw, kphase);
          smbop(rot, t, isw, 1.f, 1, element, ss, axis, order, det);
          if (element[0] == '2' && symm.ICentro == 1)
            smbop(rot, t, isw, -1.f, 1, element, ss, axis, order, det);
          for (char ch : element)
            if (ch != ' ') candidate += ch;
          letters += ss.empty() ? ' ' : ss[0];
        }
        spgrouprewind(unit);
        SpGroupRecord rec;
        // Reads just the records ahead of the best match: after a hit at record 40 later
        // candidates stop at 39, so the last hit is the earliest in the table.
        for (int count = 1; count < best; ++count) {
          const int rc = spgroupnext(unit, rec);
          if (rc != 0) {
            // A positive code abandons all combinations, a negative one ends this pass; a match
            // already found is still used.
            broken = rc > 0;
            break;
          }
          if (eqigcase(rec.symbol, candidate)) {
            found = grp.substr(0, 1) + candidate.substr(1);
            if (modul.NDimI == 1 && open != std::string::npos && close != std::string::npos &&
                close > open)
              found += grp.substr(open, close - open + 1) + letters;
            best = count;
            break;
          }
        }
      }
  if (best < 99000) {
    const std::size_t len = grp.size();
    grp = found;
    if (len > 0) grp.resize(len, ' ');
  }
  symm.NLattVec = nlatt;
  closeifopened(unit);
}

}  // namespace vorn
