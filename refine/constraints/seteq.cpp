/*
 * Takes stored equations from atom-relative codes to global parameter indices and applies them.
 * For each one the dependent parameter is resolved first, then the terms, while the listing text
 * grows alongside. A complete equation switches off the key of its dependent parameter and is
 * evaluated at once by apeq, so later equations see its result; a faulty one is rejected with a
 * warning and the loop goes on unless ErrFlag is set.
 */
#include "refine/constraints/seteq.h"

#include <string>

#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/model/ortho.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "refine/commands/equation.h"
#include "refine/commands/kdoco.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// Kept between calls, so that several blocks of induced equations share one heading until
// resetseteq.
bool headerarmed = true;

void listline(std::string_view text) {
  newln(1);
  unitwriterecord(units.ListingUnit, text.substr(0, 128));
}

std::string f154(float v) {
  std::string s;
  recwrite("(f15.4)", {v}, s);
  return tofield(s, 15);
}

// An unknown atom or phase ends the text of the equation at that point; NotApplicable lets the
// remaining terms be listed, but relative ones are no longer resolved.
enum Failure { None = 0, AtomUnknown = 1, NotApplicable = 2, PhaseUnknown = 3 };

}  // namespace

void resetseteq() { headerarmed = true; }

void seteq(int first, int last) {
  Equation& e = equation;
  if (first > last) return;
  // The last index alone decides for the whole range, so a call must not mix user and induced
  // equations.
  const bool induced = last > e.NEqUser;
  if (headerarmed) newln(3);
  if (induced) {
    if (headerarmed) {
      listline("");
      listline("Equations induced by symmetry :");
      listline("");
      headerarmed = false;
    }
  } else {
    listline("");
    listline("Equations defined by user :");
    listline("");
  }
  for (int i = first; i <= last; ++i) {
    if (induced || ortho.NOrtho <= 0) e.EqOrthoFlag(i) = 0;
    const bool flagged = e.EqOrthoFlag(i) != 0;
    const std::string depatom(usedpart(e.EqDepAtom(i)));
    std::string text(usedpart(e.EqDepName(i)));
    text += depatom.empty() ? "=" : "[" + depatom + "]=";
    int failure = None;
    std::string failname, failtext;
    // A code of 0 or more is relative to its atom: 2 with offset 100 becomes 102, and 0 means the
    // atom has no such parameter. Codes from -1 to -27039 are global indices with the sign
    // reversed; anything lower marks an undefined phase. The result replaces the code and is
    // positive like a relative one, so an equation must be resolved only once.
    if (e.EqDep(i) >= 0) {
      const int offset = pocder(ktatmol(depatom));
      if (offset == 0) {
        failure = AtomUnknown;
        failname = depatom;
      } else if (e.EqDep(i) > 0) {
        e.EqDep(i) += offset;
        if (flagged) e.EqDepOrtho(i) += offset;
      } else {
        failure = NotApplicable;
        failtext = text.substr(0, text.size() - 1);
      }
    } else if (e.EqDep(i) >= -27039) {
      e.EqDep(i) = -e.EqDep(i);
      if (flagged) e.EqDepOrtho(i) = -e.EqDepOrtho(i);
    } else {
      failure = PhaseUnknown;
      failname = depatom;
    }
    // The constant is also written when it is 0 and there are no terms, as the right side would
    // otherwise be empty.
    if (e.EqConst(i) != 0.f || e.EqNInd(i) == 0) {
      std::string c = f154(e.EqConst(i));
      zhusti(c);
      realtofreeform(c);
      text += usedpart(c);
    }
    if (failure != AtomUnknown && failure != PhaseUnknown) {
      for (int j = 1; j <= e.EqNInd(i); ++j) {
        std::string c = f154(e.EqCoef(j, i));
        // The plus sign goes into the first column of the 15-character field and is needed only
        // after an earlier item; zhusti then closes the gap. Coefficients of 1 and -1 shrink to
        // their sign, or to nothing for a leading 1.
        if (text.back() != '=' && e.EqCoef(j, i) >= 0.f) c[0] = '+';
        realtofreeform(c);
        zhusti(c);
        const std::string coef(usedpart(c));
        if (coef == "0") e.EqCoef(j, i) = 0.f;
        if (coef == "+1")
          text += "+";
        else if (coef == "-1")
          text += "-";
        else if (coef != "1")
          text += coef + "*";
        const std::size_t termstart = text.size();
        const std::string atom(usedpart(e.EqIndAtom(j, i)));
        text += usedpart(e.EqIndName(j, i));
        if (!atom.empty()) text += "[" + atom + "]";
        int& ind = e.EqInd(j, i);
        if (ind < 0) {
          if (ind <= -27040) {
            failure = PhaseUnknown;
            failname = atom;
            break;
          }
          // The same sign rule as for the dependent parameter; a term already global needs no atom
          // lookup.
          ind = -ind;
        } else if (failure == None) {
          const int code = ktatmol(atom);
          const int offset = pocder(code);
          if (offset == 0) {
            failure = AtomUnknown;
            failname = atom;
            break;
          }
          if (ind == 0) {
            failure = NotApplicable;
            failtext = text.substr(termstart);
          } else if (ind <= 3644) {
            ind += offset;
          } else {
            ind = 3644 + 10 * code - ind;
          }
        }
      }
    }
    if (failure == AtomUnknown || failure == PhaseUnknown) text += "[" + failname + "] ...";
    listline(text);
    if (failure == None) {
      // Only now: a term that fails later must leave the dependent parameter refined.
      keys.Key(flagged ? e.EqDepOrtho(i) : e.EqDep(i)) = 0;
      apeq(induced ? 1 : 2, i, 1);
    } else {
      // The count of -1 marks the equation as rejected and makes a loop over its terms run zero
      // times.
      e.EqNInd(i) = -1;
      std::string line1;
      if (failure == AtomUnknown)
        line1 = "atom \"" + failname + "\" isn't on the file M40";
      else if (failure == NotApplicable)
        line1 = "the parameter \"" + failtext + "\" isn't applicable";
      else
        line1 = "phase \"" + failname + "\" isn't defined";
      // The warning quotes the equation up to its equals sign, since the text after it may have
      // been cut short.
      const std::size_t eq = text.rfind('=');
      const std::string line2 = eq == std::string::npos || eq == 0
                                    ? std::string("The relevant equation will be omitted")
                                    : "Equation \"" + text.substr(0, eq + 1) + "...\" will be omitted";
      fechybne(-1.f, -1.f, line1, line2, 1, 4);
    }
    if (units.ErrFlag != 0) return;
  }
}

}  // namespace vorn
