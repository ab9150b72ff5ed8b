// Benchmark of the layer viewer's equivalents: 12800 reflections h >= k >= l >= 0 under the 48
// operators of m-3m, the list filled to its 550,000 places, the best of three runs, beside
// cctbx's expand_to_p1 with Friedel mates on the same list (tools/ref/genereqref_cctbx.py,
// figure in bench/genereqref_cctbx.txt).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "datred/reflfile/preces.h"
#include "diffractometer/genereqref.h"
#include "diffractometer/layerlist.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

using namespace vorn;

namespace {

constexpr int N = 12800;

// The 48 signed permutation matrices.
void cubic() {
  const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  int s = 0;
  for (const auto& p : perms)
    for (int signs = 0; signs < 8; ++signs) {
      ++s;
      for (int k = 0; k < 9; ++k) symm.SymmRot(k + 1, s, 1, 1) = 0.f;
      for (int i = 0; i < 3; ++i) symm.SymmRot(i + 1 + 3 * p[i], s, 1, 1) = (signs >> i & 1) ? -1.f : 1.f;
    }
  symm.NSymm = s;
}

void data() {
  int n = 0;
  for (int h = 1; n < N; ++h)
    for (int k = 0; k <= h && n < N; ++k)
      for (int l = 0; l <= k && n < N; ++l) {
        LayerRefl r;
        r.ih = {h, k, l, 0, 0, 0};
        r.value = static_cast<float>(h + k + l);
        r.sigma = 1.f;
        layerlistput(++n, r);
      }
  preces.NRefl = n;
}

}  // namespace

int main() {
  baskeys.GraphicsOn = false;
  modul.NDim = 3;
  cubic();
  data();
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    consolecapturestart();
    layerlist.refl.resize(std::size_t(preces.NRefl));
    const auto t0 = std::chrono::steady_clock::now();
    genereqref();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    consolecapturestop();
  }
  double cctbx = 0.;
  std::ifstream(std::string(VORN_SOURCE_DIR) + "/bench/genereqref_cctbx.txt") >> cctbx;
  std::printf("genereqref: %d reflections, 48 operators -> %d places: %.3f s (cctbx expand_to_p1 %.3f s, ratio %.2f, "
              "target <= 2)\n",
              preces.NRefl, preces.NReflEq, best, cctbx, cctbx > 0. ? best / cctbx : 0.);
  return preces.NReflEq != MaxLayerRefl;
}
