/*
 * Builds trial cells from the rows of Doubling, reduces each on a copy and offers them in a menu.
 * The chosen one is computed once more on the caller's cell and trans, which stay unchanged when
 * nothing is chosen.
 */
#include "datred/cell/drdoublecell.h"

#include <cstdio>
#include <string>
#include <vector>

#include "datred/cell/redukce.h"
#include "datred/cell/trpar.h"
#include "platform/maths/arrays.h"
#include "crystal/model/modul.h"
#include "toolkit/questions/femenu.h"

namespace vorn {

namespace {

// New vectors a', b', c' (one row each) in terms of a, b, c.
constexpr int Doubling[8][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{1, 0, 0}, {0, 2, 0}, {0, 0, 1}}, {{1, 1, 0}, {0, 2, 0}, {0, 0, 1}},
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 2}}, {{1, 0, 1}, {0, 1, 0}, {0, 0, 2}},
    {{1, 0, 0}, {0, 1, 1}, {0, 0, 2}}, {{1, 0, 1}, {0, 1, 1}, {0, 0, 2}},
};

// Six printed fields of nine characters give 54.
constexpr int LineLength = 54;

}  // namespace

void drdoublingmatrix(int k, float* t) {
  // Row j of the table becomes column j of t: k = 4 gives the columns 1 1 0, 0 2 0 and 0 0 1, that
  // is a' = a + b and b' = 2b.
  for (int j = 0; j < 3; j++)
    for (int i = 0; i < 3; i++) t[i + 3 * j] = static_cast<float>(Doubling[k - 1][j][i]);
}

void drdoublecell(float* trans, float* cell, int& choice) {
  const int n = modul.NDim;
  std::vector<std::string> items;
  for (int k = 1; k <= 8; k++) {
    float c[6], t[9], work[36];
    copyvek(cell, c, 6);
    unitmat(work, n);
    drdoublingmatrix(k, t);
    trpar(t, c, work);
    redukce(c, work);
    char line[128];
    std::snprintf(line, sizeof line, "%9.4f%9.4f%9.4f%9.2f%9.2f%9.2f", c[0], c[1], c[2], c[3], c[4], c[5]);
    items.emplace_back(line);
  }
  items[0] = "     return without any doubling of cell parameters";
  items[0].resize(LineLength, ' ');
  choice = femenu(-1.f, -1.f, items, 0, 7, 0, 0, LineLength);
  if (choice >= 1) {
    float t[9];
    // The menu counts from 0 and the table from 1, so choice 1 is k = 2.
    drdoublingmatrix(choice + 1, t);
    trpar(t, cell, trans);
    redukce(cell, trans);
  }
}

}  // namespace vorn
