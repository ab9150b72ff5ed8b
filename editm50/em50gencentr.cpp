#include "editm50/em50gencentr.h"

#include <string_view>

#include "platform/metrics.h"
#include "platform/symm.h"

namespace vorn {

namespace {
constexpr std::string_view Letters = "PABCIRFX";
}  // namespace

int em50gencentr(std::string& gen, int& ilatt, bool ask) {
  symm.ICentro = 2;
  if (!gen.empty() && (gen[0] == '-' || gen[0] == '+')) {
    symm.ICentro = gen[0] == '-' ? 1 : 2;
    gen.erase(0, 1);
  }
  const std::size_t at = gen.empty() ? std::string_view::npos : Letters.find(gen[0]);
  if (at == std::string_view::npos) return 1;
  ilatt = static_cast<int>(at) + 1;
  int ierr = 0;
  em50genveccentr(ilatt, ask, ierr);
  if (ierr != 0) return 2;
  symm.LatticeSymbol = std::string(1, gen[0]) + std::string(LatticeSymbolLen - 1, ' ');
  gen.erase(0, 1);
  return 0;
}

void em50genveccentr(int ilatt, bool /*ask*/, int& ierr) {
  ierr = 0;
  // An X lattice keeps the vectors it has; the "Centring vectors" dialog that edits them is
  // not part of this build.
  if (ilatt == 8) return;
  const int kp = metrics.KPhase;
  for (int v = 1; v <= MaxLattVec; ++v)
    for (int k = 1; k <= 6; ++k) symm.CentrVec(k, v, 1, kp) = 0.f;
  static const float Half = 0.5f, Third = 1.f / 3.f, TwoThirds = 2.f / 3.f;
  struct Vec { float x, y, z; };
  static const Vec A[] = {{0, Half, Half}}, B[] = {{Half, 0, Half}}, C[] = {{Half, Half, 0}},
                   I[] = {{Half, Half, Half}}, R[] = {{TwoThirds, Third, Third}, {Third, TwoThirds, TwoThirds}},
                   F[] = {{0, Half, Half}, {Half, 0, Half}, {Half, Half, 0}};
  const Vec* list = nullptr;
  int n = 0;
  switch (ilatt) {
    case 2: list = A; n = 1; break;
    case 3: list = B; n = 1; break;
    case 4: list = C; n = 1; break;
    case 5: list = I; n = 1; break;
    case 6: list = R; n = 2; break;
    case 7: list = F; n = 3; break;
    default: break;
  }
  symm.NLattVec = 1 + n;
  for (int v = 0; v < n; ++v) {
    symm.CentrVec(1, v + 2, 1, kp) = list[v].x;
    symm.CentrVec(2, v + 2, 1, kp) = list[v].y;
    symm.CentrVec(3, v + 2, 1, kp) = list[v].z;
  }
}

}  // namespace vorn
