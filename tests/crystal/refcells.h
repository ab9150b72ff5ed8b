// The reference cells of tools/ref/cells.py (gemmi), read once for the metric tests.
#pragma once
#include <vector>

struct RefCell {
  double cell[6];
  double volume;
  double rec[6];   // a*, b*, c*, cos alpha*, cos beta*, cos gamma*
  double orth[9];  // by rows
  double frac[9];  // by rows
  int hkl[3];
  double invd2;  // 1/d^2 of hkl
};

// Empty when the file cannot be read.
const std::vector<RefCell>& refcells();
