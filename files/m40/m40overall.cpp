/*
 * Moves the overall parameters between memory and the file in one order of records for both
 * directions: scales, overall ADP, extinction, then f' and f''. The volume fractions travel in the
 * last scale slots; reading takes them out into TwVol. Writing tests the values for width before
 * the first record goes out. A failure sets ErrFlag and ends the routine at once.
 */
#include "files/m40/m40overall.h"

#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "files/records/iost.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// First key numbers of the overall parameters.
constexpr int KeyExtFirst = 501;
constexpr int KeyFPrimeFirst = 6501;
constexpr int KeyFDoublePrimeFirst = 6521;
constexpr int ExtPerRad = 12;
// Of the 40 keys of a radiation, f' starts at the first and f'' at the twenty-first: 6501 and
// 6521, then 6541 and 6561 for the second. The two ranges stay apart for up to twenty atom types.
constexpr int KeysPerRad = 40;

// Fraction i lies in slot FracBase + i - 1, so the last one fills slot MaxSc. With MaxSc 6 and two
// fractions FracBase is 5, and fraction 2 lies in slot 6.
void fractions() {
  twin.NFractions = twin.NTwin > metrics.NPhase ? twin.NTwin : metrics.NPhase;
  scal.FracBase = scal.MaxSc - twin.NFractions + 1;
}

// A type without a name is called by its number, so the message still identifies it.
std::string typename_(int t) {
  std::string name(usedpart(atomy.AtTypeFull(t, metrics.KPhase < 1 ? 1 : metrics.KPhase)));
  return name.empty() ? std::to_string(t) : name;
}

bool refused(int tisk) {
  auto check = [&](const float* v, int n, std::string (*name)(int, int), int r) {
    const int i = iostoverflow(v, n);
    if (i == 0) return false;
    fechybne(-1.f, -1.f, "the value is too large to be written to M40", name(i, r), tisk, 2);
    units.ErrFlag = 1;
    return true;
  };
  if (check(&scal.Scale(1), scal.MaxSc, [](int i, int) { return "scale " + std::to_string(i); }, 0)) return true;
  std::string adp;
  // This value does not pass through iost, so it is formatted on trial; a number too wide for its
  // field comes out as asterisks.
  if (recwrite("(f9.6)", {scal.OverallADP}, adp) != RecOk || adp.find('*') != std::string::npos) {
    fechybne(-1.f, -1.f, "the value is too large to be written to M40", "overall ADP", tisk, 2);
    units.ErrFlag = 1;
    return true;
  }
  for (int r = 1; r <= atomy.NRad; ++r)
    if (check(&scal.ExtPar(1, r), ExtPerRad,
              [](int i, int r) { return "extinction " + std::to_string(i) + " of radiation " + std::to_string(r); }, r))
      return true;
  if (atomy.RefOfAnom == 0) return false;
  for (int r = 1; r <= atomy.NRad; ++r) {
    if (check(&atomy.FPrime(1, r), atomy.NAtFormula,
              [](int i, int r) { return "f' of " + typename_(i) + " for radiation " + std::to_string(r); }, r) ||
        check(&atomy.FDoublePrime(1, r), atomy.NAtFormula,
              [](int i, int r) { return "f'' of " + typename_(i) + " for radiation " + std::to_string(r); }, r))
      return true;
  }
  return false;
}

}  // namespace

void m40overall(int klic, int tisk) {
  fractions();
  const int nf = twin.NFractions;
  if (klic != 0) {
    if (klic == 1)
      for (int i = 2; i <= nf; ++i) scal.Scale(scal.FracBase + i - 1) = scal.TwVol(i);
    if (refused(tisk)) return;
  }
  iost(&scal.Scale(1), &keys.Key(1), scal.MaxSc, klic, tisk);
  if (units.ErrFlag != 0) return;
  if (klic == 0 && nf > 1) {
    // Fraction 1 is not on file but is the remainder: 0.3 and 0.2 in the slots leave 0.5. The
    // slots are then zeroed so that fractions do not stay behind as scales; a write with klic 1
    // fills them again.
    scal.TwVol(1) = 1.f;
    for (int i = 2; i <= nf; ++i) {
      float& slot = scal.Scale(scal.FracBase + i - 1);
      scal.TwVol(i) = slot;
      scal.TwVol(1) -= slot;
      slot = 0.f;
    }
  }
  if (klic == 0) {
    if (unitread(units.M40Unit, "(f9.6)", {scal.OverallADP}) != RecOk) {
      units.ErrFlag = 1;
      return;
    }
  } else if (unitwrite(units.M40Unit, "(f9.6)", {scal.OverallADP}) != RecOk) {
    units.ErrFlag = 1;
    return;
  }
  for (int r = 1; r <= atomy.NRad; ++r) {
    // Twelve keys to a radiation: the first starts at 501, the second at 513.
    iost(&scal.ExtPar(1, r), &keys.Key(KeyExtFirst + ExtPerRad * (r - 1)), ExtPerRad, klic, tisk);
    if (units.ErrFlag != 0) return;
  }
  if (atomy.RefOfAnom == 0 || atomy.NAtFormula < 1) return;
  for (int r = 1; r <= atomy.NRad; ++r) {
    iost(&atomy.FPrime(1, r), &keys.Key(KeyFPrimeFirst + KeysPerRad * (r - 1)), atomy.NAtFormula, klic, tisk);
    if (units.ErrFlag != 0) return;
    iost(&atomy.FDoublePrime(1, r), &keys.Key(KeyFDoublePrimeFirst + KeysPerRad * (r - 1)), atomy.NAtFormula,
         klic, tisk);
    if (units.ErrFlag != 0) return;
  }
}

}  // namespace vorn
