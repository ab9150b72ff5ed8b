/*
 * Writes the critical-point listing from the arrays of topolc. The opening call prepares titles
 * and structure data and prints the column heads; the search then fills the list, and the closing
 * call prints the points type by type. While printing, the closing call lends one extra entry of
 * cm4 to the point in hand, so that the atom routines can work out its surroundings, and it writes
 * the adjusted coordinates back into topolc.
 */
#include "contour/topology/cpmakeoutput.h"

#include <string>
#include <vector>

#include "contour/topology/topolc.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/atoms/neighbours.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/atoms/okoli.h"
#include "crystal/atoms/specat.h"
#include "crystal/atoms/specpos.h"
#include "files/m50/iom50.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "platform/strings/records.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

void put(std::string_view text) { unitwriterecord(units.ListingUnit, text); }

std::string formatted(std::string_view format, std::initializer_list<RecOut> items) {
  std::string out;
  recwrite(format, items, out);
  return out;
}

// The i2 field pads a one-digit value: 1 gives "(3, 1)" and -1 gives "(3,-1)". The search stores
// the same six characters in TypeCP, which is compared exactly with this key.
std::string typekey(int sigma) { return formatted("('(3,',i2,')')", {sigma}); }

bool isitself(const std::string& name) { return eqigcase(usedtext(name), "Itself"); }

}  // namespace

void cpmakeoutputstart() {
  units.ListingActive = 1;
  title.ListingTitle = tofield("Program for topological analysis of static density", 80);
  title.StructureTitle = std::string(80, ' ');
  newpg(1);
  iom50(0, 1);
  // Stops at the first phase that fails. The column heads are then missing, so the caller has to
  // look at ErrFlag.
  for (int ph = 1; ph <= metrics.NPhase && units.ErrFlag == 0; ++ph) comsym(ph, 1);
  if (units.ErrFlag != 0) return;
  newln(4);
  put("");
  put(std::string(" Type       x         y         z      Rho    ") +
      "Lap      Grad      Hess eigenvalues    Ellip");
  put(std::string(10, ' ') + "Distances to neighbour atoms");
  put("");
}

void cpmakeoutputfinish(int kind) {
  // The point under treatment is a temporary atom at the end of the list.
  const int it = ++cm4.NAtAll;
  // The extra entry stays in the model until the count is lowered after the loops; a return added
  // in between would leave it there as an atom.
  cm4.Atom(it) = tofield("Itself", 8);
  cm4.Ai(it) = 1.f;
  for (int k = 1; k <= MaxModKind; ++k) cm4.NWave(it, k) = 0;
  cm4.AtPart(it) = 1;
  cm4.AtPhase(it) = metrics.KPhase;
  cm4.AtMolFlag(it) = 0;
  cm4.AtType(it) = 1;
  cm4.MultOrder(it) = 0;
  float count[7] = {};
  for (int sigma = -3; sigma <= 3; ++sigma) {
    const std::string key = typekey(sigma);
    for (int i = 1; i <= topolc.NCP; ++i) {
      // Points of rank below 3 match no key and so stay out of both the blocks and the counts.
      if (topolc.TypeCP(i) != key) continue;
      float x[3];
      od0do1(&topolc.XCP(1, i), x, 3);
      // distforoneatom gets the atom number, not coordinates, so the point has to be in cm4 as
      // well as in the list before the call.
      for (int k = 1; k <= 3; ++k) topolc.XCP(k, i) = cm4.AtX(k, it) = x[k - 1];
      specat();
      distforoneatom(it, topolc.DGeomCP, 1, 0);
      for (int n = 1; n <= okoli.NNeigh; ++n) {
        const int j = okoli.NeighOrder(n);
        if (!isitself(okoli.NeighName(j))) continue;
        for (int k = 1; k <= 3; ++k) topolc.XCP(k, i) = cm4.AtX(k, it) = okoli.NeighX(k, j);
        break;
      }
      int m = 1;
      specpos(&topolc.XCP(1, i), 1, 0.05f, m);
      for (int k = 1; k <= 3; ++k) cm4.AtX(k, it) = topolc.XCP(k, i);
      // A point on a site of order m counts as 1/m, so m = 4 adds 0.25; an m below 1 is taken as
      // 1.
      count[sigma + 3] += 1.f / static_cast<float>(m > 0 ? m : 1);
      distforoneatom(it, topolc.DGeomCP, 1, 1);

      const float* xp = &topolc.XCP(1, i);
      const float* e = &topolc.EigCP(1, i);
      const float lap = e[0] + e[1] + e[2];
      const char* form = "(a6,3f10.4,2f7.2,e12.4,4f7.2)";
      std::string line;
      // A density of -900 or less marks an atom entered by the map search with -999, which has a
      // position but no computed values. For sigma -1 the two lowest eigenvalues are negative, and
      // -6 and -4 give an ellipticity of 0.5.
      if (topolc.RhoCP(i) <= -900.f)
        line = formatted(form, {key, xp[0], xp[1], xp[2]});
      else if (sigma == -1)
        line = formatted(form, {key, xp[0], xp[1], xp[2], topolc.RhoCP(i), lap, topolc.GradCP(i),
                                e[0], e[1], e[2], e[0] / e[1] - 1.f});
      else
        line = formatted(form, {key, xp[0], xp[1], xp[2], topolc.RhoCP(i), lap, topolc.GradCP(i),
                                e[0], e[1], e[2]});
      newln(3);
      put(usedtext(line));
      // The newln(3) above covers the first three lines of a block; from the fourth on, each line
      // asks for its own.
      int lines = 1;
      for (int n = 1; n <= okoli.NNeigh; ++n) {
        const int j = okoli.NeighOrder(n);
        if (isitself(okoli.NeighName(j))) continue;
        const bool coincides = okoli.NeighDist(j) <= 0.001f;
        std::string text = coincides ? std::string(10, ' ') + "coincides with"
                                     : formatted("(9x,f7.4,'A from ')", {okoli.NeighDist(j)});
        text = usedtext(text) + " " + usedtext(okoli.NeighName(j));
        const std::string code = usedtext(okoli.NeighCode(j));
        if (!eqigcase(code, "x,y,z")) text += "#" + code;
        ++lines;
        if (lines >= 4) newln(1);
        put(usedtext(text));
        if (coincides) break;
      }
      ++lines;
      if (lines >= 4) newln(1);
      put("");
    }
  }
  --cm4.NAtAll;

  if (kind >= 3) {
    newln(3);
    put("");
    put("CP statistics : ");
    put("");
    float sum = 0.f;
    // The signs of the Morse sum alternate over sigma -3, -1, 1, 3. A complete set in a periodic
    // crystal gives zero: counts of 2, 4, 3 and 1 make 2 - 4 + 3 - 1 = 0.
    static constexpr float morse[7] = {1.f, 0.f, -1.f, 0.f, 1.f, 0.f, -1.f};
    for (int sigma = -3; sigma <= 3; ++sigma) {
      const float n = count[sigma + 3];
      if (n <= 0.f) continue;
      newln(1);
      put(formatted("(a6,' number ',f8.3)", {typekey(sigma), n}));
      sum += morse[sigma + 3] * n;
    }
    newln(2);
    put("");
    put(formatted("('Checking summ : ',f8.3)", {sum}));
  }
  closelisting();
}

}  // namespace vorn
