/*
 * Prepares the atom list for the distance calculation. inclat appends peaks from the structure's
 * m40 file as extra atoms: it scans the file for the kinds present, cuts the KeyInclude option
 * down accordingly, and lets readsection read each wanted kind in a pass of its own. deleq then
 * works over the atom list and clears the flags of unoccupied and coinciding atoms, without
 * removing them. round stands apart and trims a value to the precision of its s.u.
 */
#include "dist/inclat.h"

#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/atoms/koinc.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/symmetry/setsymmwaves.h"
#include "crystal/atoms/specat.h"
#include "crystal/symmetry/variants.h"
#include "dist/dist.h"
#include "dist/distlisting.h"
#include "dist/nactidist.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

bool tenstars(const std::string& rec) { return rec.find("**********") != std::string::npos; }

// Reads the peaks of one section of kind word ("max" or "min") of the current phase into the
// slots after NAtAll; the box when slot 500 is reached first.
void readsection(int unit, const char* word, bool positive) {
  // Each kind is searched from the start of the file, wherever the scan or the previous kind
  // stopped.
  unitrewind(unit);
  std::string rec;
  for (;;) {
    if (unitreadrecord(unit, rec) != UnitOk) return;
    if (!tenstars(rec)) continue;
    std::string head, label;
    if (unitreadrecord(unit, head) != UnitOk || unitreadrecord(unit, label) != UnitOk) return;
    int part = 0, phase = 0;
    recread("(2i5)", head, {part, phase});
    // Part and phase numbers below 1, as blank fields give, count as 1.
    if (phase < 1) phase = 1;
    if (part < 1) part = 1;
    if (lowered(label).find(word) == std::string::npos || phase != metrics.KPhase) continue;
    // The line read for the kind is the first peak's record.
    rec = label;
    int taken = 0;
    for (bool first = true;; first = false) {
      if ((!first && unitreadrecord(unit, rec) != UnitOk) || tenstars(rec)) return;
      // The limit is tested before the next peak is parsed, so taken is the number of peaks of
      // this kind that were really stored.
      if (cm4.NAtAll >= MaxAtAll) {
        const std::string kind = positive ? "maxima" : "minima";
        fechybne(-1.f, -1.f,
                 "the number of included " + kind + " from the Fourier calculation was too large",
                 "it was reduced to " + std::to_string(taken) + " to not exceed the maximal number of atoms",
                 1, 2);
        return;
      }
      const int n = cm4.NAtAll + 1;
      std::string name;
      int type = 0, adp = 0, fun[3] = {0, 0, 0}, nw[3] = {0, 0, 0};
      float occ = 0.f, x[3] = {0.f, 0.f, 0.f};
      if (recread("(a8,2i3,4x,4f9.6,6x,3i1,3i3)", rec,
                  {RecIn(name), type, adp, occ, recarrin(x, 3), recarrin(fun, 3), recarrin(nw, 3)}) != RecOk)
        return;
      // The slot is counted only after its record could be read, so a faulty line ends the section
      // without leaving a half-filled atom.
      cm4.NAtAll = n;
      ++taken;
      cm4.Atom(n) = tofield(name, 8);
      cm4.AtType(n) = type;
      cm4.AdpType(n) = adp;
      cm4.Ai(n) = occ;
      cm4.AtPart(n) = part;
      cm4.AtPhase(n) = phase;
      for (int k = 1; k <= 3; ++k) {
        cm4.AtX(k, n) = x[k - 1];
        // Peaks enter without s.u., so zeros replace whatever the slot held before.
        csm4.sAtX(k, n) = 0.f;
        disuhl.X0(k, n) = x[k - 1];
      }
      // This works from the coordinates just stored, so it has to follow the loop above.
      qbyx(&cm4.AtX(1, n), &cm4.AtX4(1, n), part);
      for (int k = 1; k <= 6; ++k) {
        cm4.Beta(k, n) = csm4.sBeta(k, n) = disuhl.Beta0(k, n) = 0.f;
      }
      for (int k = 1; k <= 3; ++k) cm4.NWave(n, k) = 0;
      unitreadrecord(unit, rec);  // second line, not used
      // Only the second wave count is used, and a count outside 1 to MaxWave is taken as no waves.
      const int nwp = nw[1] > 0 && nw[1] <= MaxWave ? nw[1] : 0;
      cm4.NWave(n, 2) = nwp;
      for (int w = 1; w <= nwp; ++w) {
        if (unitreadrecord(unit, rec) != UnitOk) return;
        float v[6] = {};
        // Each wave line holds three sine amplitudes followed by the three cosine ones.
        recread("(6f9.6)", rec, {recarrin(v, 6)});
        for (int k = 1; k <= 3; ++k) {
          cm4.PosSin(k, w, n) = v[k - 1];
          cm4.PosCos(k, w, n) = v[k + 2];
        }
      }
      // The closing 0.0 line follows the waves only.
      if (nwp > 0) unitreadrecord(unit, rec);
    }
  }
}

}  // namespace

void inclat() {
  // This is a reference, so the reductions below change the option itself for whoever reads it
  // later.
  int& include = distint(KeyInclude);
  if (include == 0) return;
  const int unit = nextlogicnumber();
  if (unit < 0) return;
  openfile(unit, std::string(usedpart(file.StructureName)) + ".m40", "formatted", "old");
  if (units.ErrFlag != 0) return;
  bool havemax = false, havemin = false, ended = false;
  std::string rec;
  for (;;) {
    if (unitreadrecord(unit, rec) != UnitOk) {
      ended = true;
      break;
    }
    if (!tenstars(rec)) continue;
    std::string label;
    if (unitreadrecord(unit, rec) != UnitOk || unitreadrecord(unit, label) != UnitOk) {
      ended = true;
      break;
    }
    label = lowered(label);
    // Each kind is noted once. A section of neither kind, or a second one of the same kind, ends
    // the scan.
    if (label.find("max") != std::string::npos && !havemax) havemax = true;
    else if (label.find("min") != std::string::npos && !havemin) havemin = true;
    else break;
    if (havemax && havemin) break;
  }
  // The sections found before the end of the file are taken in: a file holding only one kind
  // of peaks reaches its end after that kind.
  if (ended && !havemax && !havemin) {
    unitclose(unit);
    // The special-position step is run on each way out once the file is open, also when no peak
    // was taken.
    specat();
    return;
  }
  // The value 3 asks for both kinds and drops to 1 when the file has maxima only. A value of 1
  // with minima only becomes 0, and nothing is read.
  if (havemax && !havemin) include = std::min(include, 1);
  if (havemin && !havemax && include == 1) include = 0;
  if (!havemax && !havemin) include = 0;
  if (include == 0) {
    unitclose(unit);
    specat();
    return;
  }
  if (include == 1)
    distlistingline("Positive peaks from the previous Fourier calculation will be included");
  else if (include == 2)
    distlistingline("Negative peaks from the previous Fourier calculation will be included");
  else
    distlistingline("Both positive and negative peaks from the previous Fourier calculation will be included");
  // Maxima are read first, so when the atom slots run out it is the minima that are cut short.
  if (include == 1 || include == 3) readsection(unit, "max", true);
  if (include == 2 || include == 3) readsection(unit, "min", false);
  unitclose(unit);
  specat();
}

// Finds the power of ten that brings the first digit of sx in front of the point and rounds both
// numbers there. For x = 1.23456 and sx = 0.0123 the factor reaches 100, which gives 1.23 and
// 0.01. An s.u. of 1 or more keeps the factor 1, so both become whole numbers. A zero s.u. would
// never end the loop and returns at once; a negative one leaves both values unchanged.
void round(float& x, float& sx, int iround) {
  if (sx == 0.f || iround == 0) return;
  double f = 1.;
  long k = static_cast<long>(sx * f + 0.05);
  while (k == 0) {
    f *= 10.;
    k = static_cast<long>(sx * f + 0.05);
  }
  if (k < 0) return;
  sx = static_cast<float>(std::nearbyint(sx * f) / f);
  x = static_cast<float>(std::nearbyint(x * f) / f);
}

void deleq() {
  newln(1);
  unitwriterecord(units.ListingUnit, "");
  const int n = std::min(cm4.NAtAll, MaxAtAll);
  // An atom without occupancy is neither a centre nor a neighbour, whatever SkipIdentical says.
  for (int i = 1; i <= n; ++i)
    if (cm4.Ai(i) <= 0.f) kliced.CentralFlag(i) = kliced.NeighbourFlag(i) = 0;
  if (kliced.SkipIdentical != 1) return;
  // In one phase the images of every atom are made once (at the first pair that
  // identicalatoms would test, after it has made the phase current) and a pair none of whose
  // images comes within the box is passed over.
  const bool onephase = metrics.NPhase <= 1;
  int nvariant = 0;
  std::size_t per = 0;
  std::vector<float> images;
  for (int i = 1; i <= n; ++i) {
    // An atom already switched off is not used as a reference. Of three coinciding atoms the first
    // removes the other two, and the lowest number stays.
    if (kliced.CentralFlag(i) == 0) continue;
    for (int j = i + 1; j <= n; ++j) {
      if (cm4.AtPhase(j) != cm4.AtPhase(i)) continue;
      if (onephase && cm4.AtPart(i) == cm4.AtPart(j) && cm4.AtType(i) == cm4.AtType(j)) {
        if (images.empty()) {
          restorephase(cm4.AtPhase(i));
          if (modul.NDim > 3) setsymmwaves();
          nvariant = variantcount();
          per = static_cast<std::size_t>(IdenticalImageWords * nvariant);
          // Atoms count from 1, so block 0 stays unused and the array holds n + 1 blocks.
          images.assign(per * (n + 1), 0.f);
          for (int a = 1; a <= n; ++a) identicalimages(a, &images[per * a]);
        }
        // The stored blocks fit only the variant count they were made with, so with another count
        // the pair goes to the full test. The tolerance equals that of identicalatoms, so that the
        // quick test suits the full one.
        if (variantcount() == nvariant && !identicalreach(i, j, &images[per * j], 0.001f)) continue;
      }
      const bool same = identicalatoms(i, j, 0.001f);
      if (units.ErrFlag != 0) return;
      if (!same) continue;
      std::string line;
      recwrite("('The atom ',a8,' deleted from the ','distance calculation as coincides with : ',a8)",
               {cm4.Atom(j), cm4.Atom(i)}, line);
      newln(1);
      unitwriterecord(units.ListingUnit, line);
      // Only the flags are cleared; the atom keeps its slot and the numbers of the others stay
      // valid.
      kliced.CentralFlag(j) = kliced.NeighbourFlag(j) = 0;
    }
  }
}

}  // namespace vorn
