/*
 * Enumerates the sublattices of index 2 to 6, reduces each one and keeps those whose crystal
 * system ranks above that of the start cell. Each candidate carries its own transformation, built
 * from the unit matrix by the same calls that change its cell. The dialog lists the best ones with
 * the basic cell as the last, preselected row. A picked candidate overwrites the caller's cell,
 * and its matrix is multiplied onto the caller's.
 */
#include "datred/sgtest/drsgtestsupercell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "crystal/metrics/crsystem.h"
#include "datred/datred.h"
#include "datred/cell/redukce.h"
#include "datred/cell/trpar.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

namespace {

float volume(const float* cell) {
  const double d = konst.ToRad;
  const double ca = std::cos(cell[3] * d), cb = std::cos(cell[4] * d), cg = std::cos(cell[5] * d);
  const double x = 1. - ca * ca - cb * cb - cg * cg + 2. * ca * cb * cg;
  return float(double(cell[0]) * cell[1] * cell[2] * std::sqrt(std::max(x, 0.)));
}

int crsystem(const float* cell) {
  return std::abs(crsystemfromcell(cell, sgtest.SgTolLength, sgtest.SgTolAngle)) % 10;
}

}  // namespace

// Each pattern splits n into three diagonal elements and is turned cyclically over the axes. So 6
// needs both 1,2,3 and 1,3,2 to reach its six orders, while 4 needs 1,2,2 once. For n = 2 the
// turns give 1, 2 and 4 matrices, together the 7 sublattices of that index.
std::vector<std::array<float, 9>> drsupercellmatrices(int n) {
  std::vector<std::array<int, 3>> patterns = {{n, 1, 1}};
  if (n == 4) patterns.push_back({1, 2, 2});
  if (n == 6) {
    patterns.push_back({1, 2, 3});
    patterns.push_back({1, 3, 2});
  }
  std::vector<std::array<float, 9>> out;
  for (const auto& p : patterns)
    for (int i = 1; i <= 3; ++i) {
      int dg[3];
      dg[i - 1] = p[0];
      dg[i % 3] = p[1];
      dg[(i + 1) % 3] = p[2];
      // An offset stays below the diagonal element of the axis it runs along: x below d2, y and z
      // below d3. A larger one would differ by a whole b' or c' and repeat a sublattice.
      for (int x = 0; x < dg[1]; ++x)
        for (int y = 0; y < dg[2]; ++y)
          for (int z = 0; z < dg[2]; ++z) {
            // a' = d1 a + x b + y c, b' = d2 b + z c, c' = d3 c
            out.push_back({float(dg[0]), float(x), float(y), 0.f, float(dg[1]), float(z), 0.f, 0.f, float(dg[2])});
          }
    }
  return out;
}

std::vector<SupercellCandidate> drsupercellcandidates(const float* cell) {
  const int nd = modul.NDim;
  const int s0 = crsystem(cell);
  std::vector<SupercellCandidate> list;
  for (int n = 2; n <= 6; ++n)
    for (const auto& t : drsupercellmatrices(n)) {
      SupercellCandidate c;
      std::copy(cell, cell + 6, c.cell);
      unitmat(c.tr, nd);
      trpar(t.data(), c.cell, c.tr);
      redukce(c.cell, c.tr);
      const int s = crsystem(c.cell);
      if (s <= s0) continue;
      // The system outweighs the multiplicity, which is below 10: system 4 with n = 6 gives -44
      // and comes before system 3 with n = 2, which gives -38.
      c.key = -10 * (s + 1) + n;
      if (list.size() < 10) {
        list.push_back(c);
        continue;
      }
      // The ten best keys: the worst one held (the last found among equals) gives way.
      auto worst = list.begin();
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->key >= worst->key) worst = it;
      // A newcomer that ties with the worst is refused. New entries go to the end, which leaves
      // equal keys in the order found for the stable sort.
      if (c.key < worst->key) {
        list.erase(worst);
        list.push_back(c);
      }
    }
  std::stable_sort(list.begin(), list.end(),
                   [](const SupercellCandidate& a, const SupercellCandidate& b) { return a.key < b.key; });
  return list;
}

std::string drsupercellrow(const SupercellCandidate& c, float v0) {
  std::string row;
  recwrite("(3f7.3,3f7.2)", {recarr(c.cell, 6)}, row);
  row += " | ";
  std::string mv;
  // The factor is shown with the start volume, so a doubled cell of 500.25 reads 2*500.25, padded
  // on the left to 12 characters.
  const int mult = int(std::lround(volume(c.cell) / v0));
  recwrite("(i2,'*',f10.2)", {mult, v0}, mv);
  mv.erase(std::remove(mv.begin(), mv.end(), ' '), mv.end());
  if (mv.size() < 12) mv = std::string(12 - mv.size(), ' ') + mv;
  return row + mv;
}

void drsgtestsupercell(float* cell, float* tr) {
  const int nd = modul.NDim;
  const float v0 = volume(cell);
  const std::vector<SupercellCandidate> list = drsupercellcandidates(cell);
  if (list.empty()) {
    infow.NInfo = 1;
    infow.TextInfo(1) = tofield("No supercell having a higher cell symmetry has been found.", 75);
    feinfoout(-1.f, -1.f, "INFORMATION");
    return;
  }
  const int nc = static_cast<int>(list.size());
  if (!baskeys.GraphicsOn) return;  // Enter keeps the preselected basic cell
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 200.f, nc + 2, 0, "Select supercell", 0, colors.ColorLightGray, 0, 0);
  std::string header(57, ' ');
  header.replace(17, 4, "Cell");
  header.replace(49, 8, "n*Volume");
  fequestlabelmake(id, 5.f, 1, header, "L");
  int first = 0;
  for (int i = 0; i <= nc; ++i) {
    const std::string text = i < nc ? drsupercellrow(list[i], v0) : "        continue with the basic cell";
    fequestcrwmake(id, 5.f + defsize.CrwXd + 3.f, i + 2, 5.f, i + 2, text, "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
    if (i == 0) first = cross.CrwLastMade;
  }
  for (int i = 0; i <= nc; ++i) fequestcrwopen(first + i, i == nc);
  int ich = fequestloop(id, [](int, int) { nebylosetren(); });
  int chosen = nc;
  if (ich == 0)
    for (int i = 0; i <= nc; ++i)
      if (crwlogicquest(first + i)) {
        chosen = i;
        break;
      }
  fequestremove(id);
  if (chosen >= nc) return;
  std::copy(list[chosen].cell, list[chosen].cell + 6, cell);
  float prod[36];
  // The candidate's matrix starts from the given cell, so it is multiplied behind the change
  // already in tr. The product goes through prod because tr is also an operand; 36 elements hold
  // NDim up to 6.
  multm(tr, list[chosen].tr, prod, nd, nd, nd);
  copymat(prod, tr, nd);
}

}  // namespace vorn
