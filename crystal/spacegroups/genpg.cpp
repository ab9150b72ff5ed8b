/*
 * Turns a point-group symbol into its rotation matrices. The symbol is looked up among the
 * Hermann-Mauguin names and then the Schoenflies ones; either way the row found leads to the
 * Hermann-Mauguin text, which is parsed into at most four signed orders. The row and the orders
 * then decide the axis of each generator, and repeated multiplication completes the group. The
 * symbol lists sit in one shared block, which resetpointgroupssymbols puts back to its initial
 * content.
 */
#include "crystal/spacegroups/genpg.h"

#include <cmath>
#include <cstdlib>

#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/geometry.h"
#include "platform/blocks/konst.h"

namespace vorn {

PointGroupsSymbols pointgroupssymbols;

PointGroupsSymbols::PointGroupsSymbols() {
  static const char* const hm[MaxPointGroups] = {
      "1",   "-1",   "2",    "m",     "2/m",  "222",   "mm2",   "mmm",   "4",     "-4",
      "4/m", "422",  "4mm",  "-4m2",  "4/mmm", "3",    "-3",    "321",   "3m1",   "-3m1",
      "312", "31m",  "-31m", "32",    "3m",   "-3m",   "6",     "-6",    "6/m",   "622",
      "6mm", "-6m2", "6/mmm", "23",   "m-3",  "432",   "-43m",  "m-3m",  "5",     "-5",
      "52",  "5m",   "-5m",  "5/m",   "5/m2m", "10",   "-10",   "-102m", "235",   "m-3-5"};
  static const char* const sf[MaxPointGroups] = {
      "C1",  "Ci",   "C2",  "Cs",  "C2h", "D2",  "C2v", "D2h",  "C4",  "S4",
      "C4h", "D4",   "C4v", "D2d", "D4h", "C3",  "C3i", "D3",   "C3v", "D3d",
      "D3",  "C3v",  "D3d", "D3",  "C3v", "D3d", "C6",  "C3h",  "C6h", "D6",
      "C6v", "D3h",  "D6h", "T",   "Th",  "O",   "Td",  "Oh",   "C5",  "C5i",
      "D5",  "C5v",  "D5d", "C5h", "D5h", "C10", "C10h", "D10h", "I",  "Ih"};
  for (int i = 1; i <= MaxPointGroups; ++i) {
    PGSymbolHM(i) = tofield(hm[i - 1], 8);
    PGSymbolSF(i) = tofield(sf[i - 1], 8);
  }
  const int last[13] = {2, 5, 8, 11, 15, 17, 20, 23, 26, 29, 33, 35, 38};
  for (int i = 1; i <= 13; ++i) LaueClassLast(i) = last[i - 1];
}

void resetpointgroupssymbols() { pointgroupssymbols = PointGroupsSymbols(); }

namespace {

// Fixed Cartesian directions of the generators; 6 is a five-fold axis of the icosahedron.
const float Axes[6][3] = {{1.f, 0.f, 0.f},           {0.f, 1.f, 0.f},
                          {0.f, 0.f, 1.f},           {0.f, 0.707107f, 0.707107f},
                          {0.57735f, 0.57735f, 0.57735f}, {0.525731f, 0.850651f, 0.f}};

// The first match wins, which matters for repeated Schoenflies names: D3 stands in rows 18, 21 and
// 24 and gives row 18, the setting 321. The text must be padded to 8 characters like the entries.
int findsymbol(const Arr1<std::string, MaxPointGroups>& list, const std::string& s) {
  for (int i = 1; i <= MaxPointGroups; ++i)
    if (list(i) == s) return i;
  return 0;
}

// A tolerance is needed because products of rounded axes do not reproduce an element bit for bit.
bool samematrix(const float* a, const float* b) {
  for (int k = 0; k < 9; ++k)
    if (std::fabs(a[k] - b[k]) >= 0.0001f) return false;
  return true;
}

}  // namespace

void genpg(std::string_view symbol, float* rm, int& n, int& ierr) {
  ierr = 0;
  std::string s = tofield(usedpart(symbol), 8);
  if (idel(s) == 0) s = tofield("1", 8);
  mala(s);
  int row = findsymbol(pointgroupssymbols.PGSymbolHM, s);
  if (row == 0) {
    uprat(s);
    row = findsymbol(pointgroupssymbols.PGSymbolSF, s);
  }
  if (row == 0) {
    ierr = 1;
    return;
  }
  const std::string hm(usedpart(pointgroupssymbols.PGSymbolHM(row)));

  // Generators as an order (negative for a rotoinversion) and a fixed axis, 0 = none yet.
  int order[5] = {1, 1, 1, 1, 1}, axis[5] = {0, 0, 0, 0, 0};
  int ngen = 0;  // completed generators
  for (std::size_t p = 0; p < hm.size() && ngen < 4; ++p) {
    const char c = hm[p];
    if (c == '-') {
      // The sign waits in the unfinished slot and the digit multiplies it: -4 gives -1 * 4 = -4.
      order[ngen] = -1;
      continue;
    }
    if (c == 'm') {
      order[ngen] = -2;
    } else if (c == '/') {
      ++p;  // the "m" after the slash
      order[ngen] = -2;
      // Rotation and mirror of n/m share the axis z. The non-zero entry keeps the choice below
      // from moving the mirror to x.
      axis[0] = axis[1] = 3;
    } else if (c == '0') {
      // "10": the zero belongs to the order of the generator before.
      if (ngen > 0) order[ngen - 1] *= 10;
      continue;
    } else if (c >= '1' && c <= '9') {
      order[ngen] *= c - '0';
    } else {
      continue;
    }
    ++ngen;
  }
  // A closing 1, as in 321, adds no element and is dropped; for the group 1 just the unit matrix
  // is left. The inversion has order -1 and stays.
  if (ngen > 0 && order[ngen - 1] == 1) --ngen;

  // Cubic groups: z, the body diagonal, and 0 1 1 for a third generator.
  if (row >= 34 && row <= 38) {
    axis[0] = 3;
    axis[1] = 5;
    if (ngen == 3) axis[2] = 4;
  } else if (row >= 49) {
    axis[0] = 3;
    axis[1] = 5;
    axis[2] = 6;
  } else if (ngen == 3 && std::abs(order[0]) == 2 && std::abs(order[1]) == 2 &&
             std::abs(order[2]) == 2) {
    axis[0] = 1;
    axis[1] = 2;
    axis[2] = 3;
  } else if (ngen == 1) {
    axis[0] = 3;
  } else if (ngen > 1) {
    int dropped = 1;
    if (std::abs(order[0]) > 2) {
      axis[0] = 3;
      // The last direction follows from products of the others: 4/mmm goes from four generators to
      // three. The order is kept for 312 and its like, whose second place is a mere 1.
      if (ngen > 2) dropped = order[--ngen];
    }
    if (std::abs(order[0]) == 3 && std::abs(order[1]) < 2) {
      // 312, 31m, -31m: the two-fold or mirror of the symbol's third place, along y.
      order[1] = dropped;
      axis[1] = 2;
    } else if (axis[ngen - 1] == 0) {
      axis[ngen - 1] = 1;
    }
  }

  constexpr int maxorder = 120;
  n = 1;
  for (int k = 0; k < 9; ++k) rm[k] = 0.f;
  rm[0] = rm[4] = rm[8] = 1.f;
  for (int j = 0; j < ngen; ++j) {
    // Order -1 gives a full turn with sign -1, which is the inversion.
    const float angle = konst.TwoPi / static_cast<float>(std::abs(order[j]));
    setgenrot(angle, Axes[axis[j] - 1], order[j] < 0 ? -1 : 1, rm + 9 * n);
    ++n;
  }

  // Closure; the bound re-reads n, so new elements multiply too.
  float prod[9];
  for (int i = 2; i <= n; ++i) {
    // Each element is multiplied from the right by all generators at least, which is enough to
    // close a finite group.
    for (int m = 2; m <= n; ++m) {
      const float* a = rm + 9 * (i - 1);
      const float* b = rm + 9 * (m - 1);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          prod[c * 3 + r] = a[r] * b[c * 3] + a[3 + r] * b[c * 3 + 1] + a[6 + r] * b[c * 3 + 2];
      bool known = false;
      for (int l = 1; l <= n && !known; ++l) known = samematrix(rm + 9 * (l - 1), prod);
      // 120 is the order of m-3-5, the largest group listed, and the room that rm has.
      if (!known && n < maxorder) {
        for (int k = 0; k < 9; ++k) rm[9 * n + k] = prod[k];
        ++n;
      }
    }
  }
}

}  // namespace vorn
