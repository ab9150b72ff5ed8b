// The space-group settings of tools/ref/sg_ops.py (gemmi), read once for the symmetry tests.
#pragma once
#include <string>
#include <vector>

struct RefOp {
  std::string text;  // components separated by blanks
  int rot[9];        // by rows
  int tran[3];       // in 24ths
};

struct RefSetting {
  int index = 0;
  int number = 0;
  std::string hall;
  int order = 0;
  std::vector<std::vector<int>> cen;  // in 24ths, the zero vector first
  std::vector<RefOp> ops;             // every operation, centring included
  std::vector<RefOp> gens;            // the Hall generators, the identity first
  std::vector<bool> absent;           // over halfbox()
};

// Empty when the file cannot be read.
const std::vector<RefSetting>& sgtable();
// The indices of the absence flags: half the box |h|, |k|, |l| <= 6, h > 0 first in order.
const std::vector<std::vector<int>>& halfbox();
