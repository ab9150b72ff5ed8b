// A clean model for the editor's record routines: one phase, a cell, atoms whose key records
// are made the way the structure reader makes them.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/model/atomy.h"
#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "crystal/model/keys.h"
#include "crystal/molec.h"
#include "crystal/model/ortho.h"
#include "crystal/metrics/setmet.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/model/waves.h"
#include "editm40/editm40.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

namespace em40test {

inline void resetmodel() {
  using namespace vorn;
  resetcm4();
  resetcsm4();
  resetkeys();
  resetmolecp();
  resetmolecc();
  resetmolecs();
  resetmolecd();
  resetatmol();
  resetortho();
  resetwaves();
  resetatomy();
  resetmetrics();
  resetmodul();
  resetsymm();
  resetcomp();
  resetcommen();
  resetunits();
  resetzakl();
  resetem40c();
}

// Cell "a b c alpha beta gamma" of phase 1, part 1.
inline void cell(const std::string& text) {
  std::istringstream s(text);
  for (int i = 1; i <= 6; ++i) s >> vorn::metrics.CellDir(i, 1, 1);
  vorn::setmet(0);
}

// Independent atom i (the next slot) with its key record of these sizes, all keys `key`.
inline void addatom(int i, const std::string& name, int adp, int extra, int mult,
                    std::array<int, 7> nw = {}, int key = 0) {
  using namespace vorn;
  const bool mol = i > 500;
  if (!mol) {
    cm4.AtParFirst(i) = i == 1 ? KeyAtomFirst : cm4.AtParFirst(i - 1) + cm4.AtParCount(i - 1);
    cm4.NAtInd = cm4.NAtAll = cm4.NAtIndLen = i;
  } else {
    const int before = i == 501 ? (cm4.NAtAll > 0 ? cm4.AtParFirst(cm4.NAtAll) + cm4.AtParCount(cm4.NAtAll) : KeyAtomFirst)
                                : cm4.AtParFirst(i - 1) + cm4.AtParCount(i - 1);
    cm4.AtParFirst(i) = before;
    cm4.NAtMol = i - 500;
  }
  cm4.AtParCount(i) = 0;
  ASSERT_TRUE(shiftkiat(i, adp, extra, mult, nw[0], nw[1], nw[2], nw[3], nw[4], nw[5], nw[6], 1));
  cm4.Atom(i) = tofield(name, 8);
  cm4.AdpType(i) = adp;
  cm4.AdpExtra(i) = extra;
  cm4.MultOrder(i) = mult;
  for (int k = 1; k <= 7; ++k) cm4.NWave(i, k) = nw[static_cast<std::size_t>(k - 1)];
  cm4.AtPhase(i) = 1;
  cm4.AtPart(i) = 1;
  cm4.AtType(i) = 1;
  cm4.Ai(i) = 1.f;
  for (int k = 0; k < cm4.AtParCount(i); ++k) keys.Key(cm4.AtParFirst(i) + k) = key;
}

// The key record of atom i.
inline std::vector<int> keysof(int i) {
  using namespace vorn;
  return std::vector<int>(&keys.Key(cm4.AtParFirst(i)), &keys.Key(cm4.AtParFirst(i)) + cm4.AtParCount(i));
}

// Operators of phase 1, part 1 given by rows (NDim x NDim, row by row), no translations.
inline void operators(const std::vector<std::vector<int>>& rows) {
  using namespace vorn;
  const int n = modul.NDim;
  symm.NSymm = static_cast<int>(rows.size());
  symm.ICentro = 2;
  symm.NLattVec = 1;
  for (int op = 1; op <= symm.NSymm; ++op) {
    const auto& r = rows[static_cast<std::size_t>(op - 1)];
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        const float v = static_cast<float>(r[static_cast<std::size_t>((i - 1) * n + j - 1)]);
        symm.SymmRot((j - 1) * n + i, op, 1, 1) = v;
        if (i <= 3 && j <= 3) symm.SymmRot3(i, j, op, 1, 1) = v;
      }
  }
}

}  // namespace em40test
