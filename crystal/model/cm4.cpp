#include "crystal/model/cm4.h"

#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "platform/memory/blockimage.h"

namespace vorn {

Cm4 cm4;
Csm4 csm4;

// Rebuilt in place: the block is too large for a temporary on the stack. Every member but the
// large tables (the Block forms) has its initialiser, so default-initialisation sets each
// once; the tables are cleared here.
void resetcm4() {
  std::destroy_at(&cm4);
  ::new (static_cast<void*>(&cm4)) Cm4;
  Cm4& c = cm4;
  // Their whole pages are given back rather than written, so the tables of a small structure
  // cost the pages it used and the others nothing.
  static const bool release = anonymousmemory(&cm4, sizeof cm4);
  const auto clear = [](auto&... tables) { (zerobytes(tables.v, sizeof tables.v, release), ...); };
  clear(c.ModFun, c.NWave, c.NWaveOrtho, c.OccSin, c.OccCos, c.AtX, c.AtX4, c.Beta, c.C3, c.D4, c.E5, c.F6,
        c.AtLocMat, c.AtLocMatInv);
  clear(c.PosSin, c.PosCos, c.AdpSin, c.AdpCos, c.C3Sin, c.C3Cos, c.D4Sin, c.D4Cos, c.E5Sin, c.E5Cos, c.F6Sin,
        c.F6Cos);
  c.Atom.fill(std::string(8, ' '));
}

// At start-up the block is as constructed and its tables are zero static storage: only the
// names are set.
static const bool cm4Ready = (cm4.Atom.fill(std::string(8, ' ')), true);

float* Cm4::WaveSin(int kind, int k, int i) {
  switch (kind) {
    case 1: return &OccSin(k, i);
    case 2: return &PosSin(1, k, i);
    case 3: return &AdpSin(1, k, i);
    case 4: return &C3Sin(1, k, i);
    case 5: return &D4Sin(1, k, i);
    case 6: return &E5Sin(1, k, i);
    default: return &F6Sin(1, k, i);
  }
}

float* Cm4::WaveCos(int kind, int k, int i) {
  switch (kind) {
    case 1: return &OccCos(k, i);
    case 2: return &PosCos(1, k, i);
    case 3: return &AdpCos(1, k, i);
    case 4: return &C3Cos(1, k, i);
    case 5: return &D4Cos(1, k, i);
    case 6: return &E5Cos(1, k, i);
    default: return &F6Cos(1, k, i);
  }
}

// All zeros: its pages are given back rather than written (most were never touched).
void resetcsm4() {
  static_assert(std::is_trivially_copyable_v<Csm4>, "a member that is not plain numbers");
  static const bool release = anonymousmemory(&csm4, sizeof csm4);
  zerobytes(&csm4, sizeof csm4, release);
}

}  // namespace vorn
