/*
 * Converts the owner names and local codes of the user equations, in place, into numbers the
 * refinement can index. Each equation goes through convert, which resolves its dependent parameter
 * first and then its terms, using one route for overall parameters and another for atoms and
 * molecular positions. Resolving a t40 can append further terms to the same equation, and these
 * pass through the same loop.
 */
#include "refine/constraints/userequationnumbers.h"

#include <string>

#include "crystal/model/cm4.h"
#include "crystal/atoms/ktat.h"
#include "crystal/model/molecp.h"
#include "crystal/modulation/trortho.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "refine/commands/changeatcompress.h"
#include "refine/commands/equation.h"

namespace vorn {

// The local code is first turned into a record position and then compressed. The result is kept in
// out, so a failure leaves code as it came in.
bool refcompressedcode(int& code, int a, int ortho, int& t40) {
  int k = code, err = 0, out = 0;
  t40 = 0;
  if (a > 0) {
    refgetnparat(k, a, ortho, t40, err);
    if (err == 0) changeatcompress(k, out, a, 0, err);
  } else {
    refgetnparmol(k, -a, ortho, t40, err);
    if (err == 0) changemolcompress(k, out, -a, 0, err);
  }
  if (err != 0) return false;
  code = out;
  return true;
}

namespace {

constexpr int UnknownPhase = -27040;
constexpr int RefPointCode = 3644;  // codes above it: components of a molecule's reference point

bool crenelcode(int code) { return code >= -3 && code <= -1; }

// An overall code (-100 - index) as minus its global index, shifted to the named phase.
bool overall(int& code, const std::string& owner) {
  // Code -105 becomes -5, and for the second phase -105 again, because every phase takes a block
  // of 100.
  code += 100;
  const std::string name(usedpart(owner));
  if (name.empty()) return true;
  const int p = ktat(metrics.PhaseName.data(), metrics.NPhase, name);
  if (p < 1) {
    code = UnknownPhase;
    return false;
  }
  code -= 100 * (p - 1);
  return true;
}

// First modulation vector of composite part isw in the current phase.
float q(int axis, int isw) {
  return modul.NDimI > 0 ? modul.QVec(axis, 1, isw < 1 ? 1 : isw, metrics.KPhase) : 0.f;
}

void append(int i, const std::string& owner, const std::string& name, int code, float coef) {
  Equation& e = equation;
  if (e.EqNInd(i) >= MxEqTerms) return;
  const int j = ++e.EqNInd(i);
  e.EqIndAtom(j, i) = tofield(owner, 12);
  e.EqIndName(j, i) = tofield(name, 12);
  e.EqInd(j, i) = code;
  e.EqCoef(j, i) = coef;
}

// The terms that replace t40 of owner a (atom or position code) with factor sign x coefficient.
void t40terms(int i, int a, const std::string& owner, float factor) {
  static const char* const axes[3] = {"x", "y", "z"};
  // The position code is unpacked to its molecule: a = -23 gives (23 - 1) / 20 + 1 = 2.
  const int isw = a > 0 ? cm4.AtPart(a) : molecp.MolPart((-a - 1) / 20 + 1);
  for (int k = 1; k <= 3; ++k) {
    const float qk = q(k, isw);
    if (qk == 0.f) continue;
    if (a > 0) {
      append(i, owner, axes[k - 1], k + 1, factor * qk);
    } else {
      append(i, owner, std::string(axes[k - 1]) + "m", RefPointCode + k, factor * qk);
      append(i, owner, std::string(axes[k - 1]) + "trans", 4 + k, factor * qk);
    }
  }
}

void convert(int i) {
  Equation& e = equation;
  const int depcode = e.EqDep(i);
  if (crenelcode(depcode)) {
    e.EqOrthoFlag(i) = 1;
  }
  // Crenel codes are negative too but belong to an atom or position, so they must not take the
  // overall route.
  if (!crenelcode(depcode) && depcode <= 0) {
    if (!overall(e.EqDep(i), e.EqDepAtom(i))) return;
  } else {
    const std::string owner(usedpart(e.EqDepAtom(i)));
    const int a = ktatmol(owner);
    int t40 = 0;
    if (a == 0 || !refcompressedcode(e.EqDep(i), a, 0, t40)) {
      e.EqDep(i) = 0;
      return;
    }
    // The signs amount to t40 = parameter - q.x: moved across from the dependent side q.x gets a
    // plus, while a term with coefficient 0.5 and q component 0.3 adds -0.15.
    if (t40 != 0) t40terms(i, a, owner, 1.f);
    if (e.EqOrthoFlag(i) != 0) {
      // EqDep already holds the compressed number, so the second resolution starts from the saved
      // local code.
      int other = depcode, t = 0;
      e.EqDepOrtho(i) = refcompressedcode(other, a, 1, t) ? other : 0;
    }
  }
  // The bound is read anew: terms appended for t40 are converted as well.
  for (int j = 1; j <= e.EqNInd(i); ++j) {
    int& code = e.EqInd(j, i);
    const std::string owner(usedpart(e.EqIndAtom(j, i)));
    if (!crenelcode(code) && code <= 0) {
      if (!overall(code, owner)) return;
      continue;
    }
    const int a = ktatmol(owner);
    if (a < 0 && code > RefPointCode) continue;  // read directly by the equation check
    int t40 = 0;
    if (a == 0 || !refcompressedcode(code, a, 0, t40)) {
      code = 0;
      return;
    }
    if (t40 != 0) t40terms(i, a, owner, -e.EqCoef(j, i));
  }
}

}  // namespace

void userequationnumbers() {
  Equation& e = equation;
  for (int i = 1; i <= e.NEqUser; ++i) {
    // The flag has to be set before convert, because it decides whether the trortho pair encloses
    // the conversion.
    if (crenelcode(e.EqDep(i))) e.EqOrthoFlag(i) = 1;
    const bool flagged = e.EqOrthoFlag(i) != 0;
    if (flagged) trortho(0);
    convert(i);
    if (flagged) trortho(1);
  }
}

}  // namespace vorn
