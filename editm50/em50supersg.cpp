/*
 * Finds the three-dimensional group that a commensurate structure has in its supercell, and
 * tabulates it over t-zero for the user to choose from. supercellgroup works on the current phase
 * itself: it saves the symmetry, lets the calculation overwrite it, identifies the result and puts
 * the saved state back. The answer travels as two lines of text in infow, from which the table
 * cuts its columns. Each trial therefore sets commen.TZero, runs the calculation and takes the
 * text before the next trial replaces it.
 */
#include "editm50/em50supersg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/model/phaseswitch.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/selw.h"
#include "crystal/model/symm.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/dialogs/fequestscrolledlist.h"

namespace vorn {

namespace {

// What the supercell calculation changes in the current phase, kept to be put back.
struct Saved {
  int nsymm = 0, icentro = 2, nlattvec = 1, ndim = 3, crsystem = 0, crsystemaxis = 0, sgnumber = 0;
  std::string lattice, group;
  std::vector<float> rot, trans, centr, qvec;
  float shift[6] = {};
  int ncomp = 1;

  // The vectors are cleared and filled part by part: operators, then centring vectors, then
  // modulation vectors. Rotations and translations are kept at their full storage of 36 and 6
  // numbers whatever NDim is. restore walks the same order with running offsets, so a change here
  // needs the same change there.
  void save() {
    const int kp = metrics.KPhase;
    nsymm = symm.NSymm;
    icentro = symm.ICentro;
    nlattvec = symm.NLattVec;
    ndim = modul.NDim;
    crsystem = symm.CrSystem;
    crsystemaxis = symm.CrSystemAxis;
    sgnumber = symm.SpaceGroupNumber;
    lattice = symm.LatticeSymbol;
    group = symm.GroupSymbol;
    ncomp = comp.NComp;
    rot.clear();
    trans.clear();
    centr.clear();
    qvec.clear();
    for (int p = 1; p <= ncomp; ++p) {
      for (int i = 1; i <= nsymm; ++i) {
        rot.insert(rot.end(), &symm.SymmRot(1, i, p, kp), &symm.SymmRot(1, i, p, kp) + 36);
        trans.insert(trans.end(), &symm.SymmTrans(1, i, p, kp), &symm.SymmTrans(1, i, p, kp) + 6);
      }
      for (int v = 1; v <= nlattvec; ++v)
        centr.insert(centr.end(), &symm.CentrVec(1, v, p, kp), &symm.CentrVec(1, v, p, kp) + 6);
      for (int v = 1; v <= 3; ++v)
        for (int k = 1; k <= 3; ++k) qvec.push_back(modul.QVec(k, v, p, kp));
    }
    for (int k = 0; k < 6; ++k) shift[k] = symm.OriginShift(k + 1, kp);
  }

  // CrSystem and CrSystemAxis are not written here; supercellgroup sets them itself.
  void restore() const {
    const int kp = metrics.KPhase;
    modul.NDim = ndim;
    modul.NDimQ = ndim * ndim;
    modul.NDimI = ndim - 3;
    symm.NSymm = nsymm;
    symm.ICentro = icentro;
    symm.NLattVec = nlattvec;
    symm.LatticeSymbol = lattice;
    symm.GroupSymbol = group;
    symm.SpaceGroupNumber = sgnumber;
    std::size_t r = 0, t = 0, c = 0, q = 0;
    for (int p = 1; p <= ncomp; ++p) {
      for (int i = 1; i <= nsymm; ++i) {
        std::copy_n(&rot[r], 36, &symm.SymmRot(1, i, p, kp));
        std::copy_n(&trans[t], 6, &symm.SymmTrans(1, i, p, kp));
        r += 36;
        t += 6;
        // SymmRot is stored by columns with a stride of ndim, so for ndim = 4 the element (2, 3)
        // is entry 2 * 4 + 2 = 10. The 3 x 3 copy and the text of the operator are derived from it
        // and have to be rebuilt along with it.
        for (int a = 1; a <= 3; ++a)
          for (int b = 1; b <= 3; ++b) symm.SymmRot3(a, b, i, p, kp) = symm.SymmRot((b - 1) * ndim + a, i, p, kp);
        codesym(&symm.SymmRot(1, i, p, kp), &symm.SymmTrans(1, i, p, kp), &symm.SymmText(1, i, p, kp), 0,
                SymmTextLen);
      }
      for (int v = 1; v <= nlattvec; ++v) {
        std::copy_n(&centr[c], 6, &symm.CentrVec(1, v, p, kp));
        c += 6;
      }
      for (int v = 1; v <= 3; ++v)
        for (int k = 1; k <= 3; ++k) modul.QVec(k, v, p, kp) = qvec[q++];
    }
    for (int k = 0; k < 6; ++k) symm.OriginShift(k + 1, kp) = shift[k];
  }
};

// The supercell group of the present t-zero into infow; false when it cannot be formed.
bool supercellgroup() {
  const int kp = metrics.KPhase;
  Saved saved;
  // This has to come before comsym and supersgtosupercellsg, which work on the phase's own
  // symmetry.
  saved.save();
  comsym(kp, 0);
  int ierr = 0;
  supersgtosupercellsg(ierr);
  const bool ok = ierr == 0;
  if (ok) {
    // The group is identified as an ordinary three-dimensional one, so the dimensions go to 3, 9
    // and 0 for the search; restore brings back those of superspace.
    modul.NDim = 3;
    modul.NDimQ = 9;
    modul.NDimI = 0;
    symm.CrSystem = saved.crsystem;
    symm.CrSystemAxis = saved.crsystemaxis;
    // Errors and warnings are ignored for the search alone, as a table may run it dozens of times.
    // Both resets must follow at once.
    setignoreeto(true);
    setignorewto(true);
    std::string grp = tofield("???", 8);
    findsmbsg(grp, 1, 1);
    resetignoree();
    resetignorew();
    infow.NInfo = 2;
    infow.TextInfo(1) = tofield("Space group symbol : " + tofield(grp, 8), 75);
    std::string shift;
    for (int k = 1; k <= 3; ++k) {
      char number[16];
      std::snprintf(number, sizeof number, "%10.5f", symm.OriginShift(k, kp));
      shift += number;
    }
    zdrcnicisla(shift, 3);
    infow.TextInfo(2) = tofield(tofield("Origin shifted by", 21) + std::string(usedpart(shift)), 75);
  }
  // The shift found is already in the text by now; this call overwrites it in the model with the
  // saved one.
  saved.restore();
  commen.CommenSymmMade(kp) = 0;
  commen.ICommen = 1;
  savephase();
  // Set again after savephase, so that the current values on return are those found on entry.
  symm.CrSystem = saved.crsystem;
  symm.CrSystemAxis = saved.crsystemaxis;
  return ok;
}

std::string symbolofinfo() { return tofield(infow.TextInfo(1), 75).substr(21, 8); }
std::string shiftofinfo() { return tofield(infow.TextInfo(2), 75).substr(21, 36); }

// p/q of a reduced fraction.
std::string fraction(int p, int q) {
  // q must be positive. 6/48 gives "1/8", 0/48 gives "0" and 24/24 gives "1".
  const int g = std::gcd(p, q);
  if (p == 0) return "0";
  p /= g;
  q /= g;
  return q == 1 ? std::to_string(p) : std::to_string(p) + "/" + std::to_string(q);
}

struct Row {
  std::string text;
  float tzero;
};

// The table stops at 100 rows, the row "Return without changing" included, so in mode 1 a period
// of 99 just fits and 100 loses one row. The flag lets the caller warn once, after all rows are
// made.
void addrow(std::vector<Row>& rows, bool& overflow, const std::string& text, float t) {
  if (rows.size() >= 100) {
    overflow = true;
    return;
  }
  rows.push_back({tofield(text, 60), t});
}

}  // namespace

// With a mode other than 0 neither the result nor a failure is shown.
void em50showsupersg(int mode) {
  const bool ok = supercellgroup();
  if (mode != 0) return;
  if (ok) feinfoout(-1.f, -1.f, "INFORMATION");
  else feunforeseenerror();
}

// Runs supercellgroup for a series of t-zero values, collects one row for each value worth listing
// and lets the user pick a row. commen.TZero is left at the last value tried; the choice comes
// back through tzero alone.
void em50selectsupersg(int mode, float& tzero) {
  const int kp = metrics.KPhase;
  const int crsystem = symm.CrSystem, crsystemaxis = symm.CrSystemAxis;
  // At least 1, as n is a divisor below.
  const int n = std::max(commen.QPeriod(1, 1, kp), 1);
  std::vector<Row> rows;
  bool overflow = false;
  // This row carries the incoming tzero, so choosing it changes nothing.
  addrow(rows, overflow, std::string(mode == 0 ? 2 : 9, ' ') + "Return without changing", tzero);
  if (mode == 0) {
    // An irrational value stands for a general t-zero. Counted in the steps of 1/(24n) used below
    // it is 24 / sqrt(2) = 16.97, so it never coincides with a step.
    commen.TZero(1, 1, kp) = 1.f / (static_cast<float>(n) * std::sqrt(2.f));
    supercellgroup();
    const std::string general = symbolofinfo();
    addrow(rows, overflow, tofield("General", 19) + general, commen.TZero(1, 1, kp));
    for (int k = 0; k < 24; ++k) {
      // The 24 steps cover one interval of 1/n, and the text gives the repeats: for n = 2, k = 6
      // is t = 0.125, shown as "1/8 + n/2".
      const float t = static_cast<float>(k) / static_cast<float>(24 * n);
      commen.TZero(1, 1, kp) = t;
      supercellgroup();
      const std::string symbol = symbolofinfo();
      // Values that give only the general group add nothing to the table.
      if (symbol == general) continue;
      const std::string text = fraction(k, 24 * n) + " + n/" + std::to_string(n);
      addrow(rows, overflow, tofield(text, 16) + "   " + symbol, t);
    }
  } else {
    for (int k = 0; k < n; ++k) {
      // The origins lie 1/n apart and are brought back below 1: n = 4 from 0.5 gives 0.5, 0.75, 0
      // and 0.25. The limit 0.9999 makes a sum that rounding left just short of 1 count as 0.
      float t = tzero + static_cast<float>(k) / static_cast<float>(n);
      while (t > 0.9999f) t -= 1.f;
      std::string text;
      // The smallest denominator that fits within 0.0001 wins, so 0.5 is found as 1/2 and not as
      // 2/4; past 24 the decimal form is used.
      for (int q = 1; q <= 24 && text.empty(); ++q) {
        const int p = static_cast<int>(std::lround(t * static_cast<float>(q)));
        if (std::fabs(t - static_cast<float>(p) / static_cast<float>(q)) < 0.0001f) text = fraction(p, q);
      }
      if (text.empty()) {
        char number[16];
        std::snprintf(number, sizeof number, "%10.4f", t);
        // Left in its column, so that the 9 characters of the column keep every decimal.
        text = std::string(number).substr(std::string(number).find_first_not_of(' '));
      }
      commen.TZero(1, 1, kp) = t;
      supercellgroup();
      addrow(rows, overflow, tofield(text, 9) + "   " + tofield(symbolofinfo(), 9) + "   " + shiftofinfo(), t);
    }
  }
  if (overflow) femsgout(-1.f, -1.f, "Warning: Not enough space to complete the table");
  symm.CrSystem = crsystem;
  symm.CrSystemAxis = crsystemaxis;

  constexpr int PerPage = 15;
  const int nrows = static_cast<int>(rows.size());
  const float width = mode == 0 ? 100.f : 150.f;
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, width, 0, PerPage + 1, "Select supercell spacegroup", 0, colors.ColorLightGray, 0,
                0);
  fequestlabelmake(id, 5.f, 1,
                   mode == 0 ? "Tzero              Space group" : "Tzero       Space group   Origin shift", "L");
  // Only the number of the first line is kept; line k is reached as first + k, so the lines must
  // be made one after another.
  int first = 0;
  for (int k = 1; k <= PerPage; ++k) {
    fequestselwmake(id, 5.f, k + 1, " ", width - 20.f, defsize.SelwYd, 0, 1);
    if (k == 1) first = selw.SelwLastMade;
  }
  ScrolledList list{PerPage, nrows};
  list.makearrows(id, width - 12.f, 1, PerPage + 1, 7.f, defsize.SelwYd);
  // Fills the window from list.first on and closes the lines past the last row. The top line is
  // selected after each turn, so a selection does not follow the scrolling.
  auto show = [&] {
    for (int k = 0; k < PerPage; ++k) {
      const int row = list.first + k, i = first + k;
      if (row < nrows) {
        fequestselwchangetext(i, usedpart(rows[static_cast<std::size_t>(row)].text));
        fequestselwopen(i, k == 0);
      } else {
        fequestselwclose(i);
      }
    }
    list.openarrows();
  };
  show();
  int slot = id;
  const int ich = fequestloop(slot, [&](int type, int number) {
    if (list.turn(type, number)) show();
    else nebylosetren();
  });
  // Any other result leaves tzero as it came in. The selection has to be read before the dialog is
  // removed, and list.first turns a window line back into a row.
  if (ich == 0)
    for (int k = 0; k < PerPage && list.first + k < nrows; ++k)
      if (selwlogicquest(first + k)) {
        tzero = rows[static_cast<std::size_t>(list.first + k)].tzero;
        break;
      }
  fequestremove(id);
}

}  // namespace vorn
