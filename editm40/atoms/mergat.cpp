/*
 * Merges atoms of one type in the atomic part of the current phase when koinc finds them closer
 * than a limit. mergat compares atoms within each of three parts, adds up the occupancies and
 * hands the later atom to removeatom. That one closes the gap in the key vector and in the slots
 * and then corrects the counts and key bounds. Slots move down with each removal, so the search
 * bounds in mergat shrink along with them.
 */
#include "editm40/atoms/mergat.h"

#include <algorithm>

#include "crystal/atoms/addspec.h"
#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/koinc.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "editm40/records/atsave.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

namespace {

bool askdistance(float& d) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 80.f, 0, 1, "Merging distance [A]", 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 15.f, 1, "", "L", 50.f, 0.f, 0);
  const int w = edw.EdwLastMade;
  fequestrealedwopen(w, d, false, false);
  int ich = fequestloop(id, [](int, int) { nebylosetren(); });
  if (ich == 0) fequestrealfromedw(w, d);
  fequestremove(id);
  return ich == 0;
}

// Atom j leaves the atomic part; the atoms behind it, later phases included, close the gap.
void removeatom(int j, int p) {
  // The name must be read here, before atsun puts another atom into slot j.
  delor(usedpart(cm4.Atom(j)));
  const int last = cm4.NAtAll;
  // The key stretch of j goes with it: the records behind move down to close the key vector.
  const int cj = cm4.AtParCount(j);
  // Molecule atoms start at slot 501, so the range can span unused slots between last and 501,
  // which the loop skips.
  const int lastrec = molecp.NMolec > 0 ? 500 + cm4.NAtMol : last;
  for (int i = j + 1; i <= lastrec && cj > 0; ++i) {
    if (!(i <= last || i > 500) || cm4.AtParCount(i) <= 0) continue;
    // Keys are moved in ascending order because source and target can overlap: with cj 10 a
    // stretch at 30 to 44 goes to 20 to 34, and places cleared on the way are refilled.
    for (int k = cm4.AtParFirst(i); k < cm4.AtParFirst(i) + cm4.AtParCount(i); ++k) {
      keys.Key(k - cj) = keys.Key(k);
      keys.Key(k) = 0;
    }
    cm4.AtParFirst(i) -= cj;
  }
  // The slots close up after the keys, since the loop above goes by the old slot numbers.
  if (j < last) atsun(j + 1, last, j);
  --cm4.NAtIndPart(p);
  --cm4.NAtIndLen;
  --cm4.NAtInd;
  --cm4.NAtAll;
  if (cm4.NAtCalc >= j) --cm4.NAtCalc;
  for (int q = metrics.KPhase + 1; q <= MaxPhase; ++q)
    if (cm4.NAtIndFrPhase(q) > 0) --cm4.NAtIndFrPhase(q);
  cm4.KeyIndLast = cm4.NAtInd > 0 ? cm4.AtParFirst(cm4.NAtInd) + cm4.AtParCount(cm4.NAtInd) - 1
                                  : KeyAtomFirst - 1;
  cm4.KeyGenFirst = cm4.KeyIndLast + 1;
  cm4.KeyMolAtFirst = cm4.NAtAll > 0 ? cm4.AtParFirst(cm4.NAtAll) + cm4.AtParCount(cm4.NAtAll)
                                     : KeyAtomFirst;
  cm4.KeyGenLast = cm4.KeyMolAtFirst - 1;
}

}  // namespace

void mergat(int klic, int& ich) {
  float dmax = 0.1f;
  if (klic == 0) {
    ich = 0;
    if (!askdistance(dmax)) {
      ich = 1;
      return;
    }
  }
  const int f = cm4.NAtIndFr;
  int end = f;
  for (int part = 1; part <= 3; ++part) {
    const int first = end + 1;
    // The count is read when the part is reached and end drops with each merge. With parts of 5
    // and 3 atoms from slot 1, one merge in the first makes the second run from 5 to 7.
    end += cm4.NAtIndPart(part);
    for (int i = first; i < end; ++i) {
      const int p = cm4.AtPart(i);
      int j = i + 1;
      while (j <= end) {
        float dist = 0.f;
        j = koinc(&cm4.AtX(1, i), &cm4.AtX(1, 1), j, end, dmax, dist, p);
        if (j <= 0) break;
        if (cm4.AtType(j) == cm4.AtType(i)) {
          cm4.Ai(i) += cm4.Ai(j);
          // Slot j now holds the next atom, so j is not advanced; it is advanced past an atom of
          // another type.
          removeatom(j, std::clamp(p, 1, 3));
          --end;
        } else {
          ++j;
        }
      }
    }
  }
  savephase();
}

}  // namespace vorn
