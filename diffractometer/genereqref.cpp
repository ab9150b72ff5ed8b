/*
 * Extends the viewer's reflection list with symmetry images of its loaded part. The index vectors
 * of the loaded reflections go into a hash set first; then the image under each operator, and its
 * negative, is tested against that set and appended through layerlistput if new. Entries 1 to
 * NRefl stay in front and NReflEq marks the end of the extended list, so a stopped run is undone
 * by cutting back to NRefl.
 */
#include "diffractometer/genereqref.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "datred/reflfile/preces.h"
#include "diffractometer/layerlist.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"

namespace vorn {

namespace {

struct IndexHash {
  std::size_t operator()(const std::array<int, 6>& h) const {
    std::uint64_t k = 1469598103934665603ull;
    for (int v : h) k = (k ^ static_cast<std::uint32_t>(v)) * 1099511628211ull;
    return static_cast<std::size_t>(k ^ (k >> 29));
  }
};

}  // namespace

void genereqref() {
  Preces& p = preces;
  p.EquivalentsMade = 1;
  p.NReflEq = p.NRefl;
  const int n = std::clamp(modul.NDim, 3, 6), kp = metrics.KPhase;
  const int nsymm = symm.NSymm;
  // Whole index vectors are compared: a packed number of limited radix would let the images
  // beyond the loaded range collide.
  std::unordered_set<std::array<int, 6>, IndexHash> seen;
  seen.reserve(std::size_t(std::min(MaxLayerRefl, std::max(p.NRefl, 1) * (2 * std::max(nsymm, 1) + 1))));
  for (int r = 1; r <= p.NRefl; ++r) seen.insert(layerlist(r).ih);
  const int total = p.NRefl;
  feflowchartopen(-1.f, -1.f, std::max(10, static_cast<int>(std::lround(0.005 * total))), total,
                  "Generating equivalent reflections", "", "");
  int count = 0;
  bool full = false;
  for (int r = 1; r <= p.NRefl && !full; ++r) {
    int button = 0;
    feflowchartevent(count, button);
    if (button != 0) {
      febudebreak();
      if (units.ErrFlag != 0) {
        p.ShowEquivalents = p.EquivalentsMade = 0;
        p.NReflEq = p.NRefl;
        layerlist.refl.resize(std::size_t(p.NRefl));
        return;
      }
    }
    const LayerRefl source = layerlist(r);
    for (int s = 1; s <= nsymm && !full; ++s) {
      const float* rot = &symm.SymmRot(1, s, 1, kp);
      LayerRefl image = source;
      // Row vector times matrix: rot is stored by columns, so image index j sums over i. A twofold
      // axis along b takes 1 2 3 to -1 2 -3, and the sign loop adds 1 -2 3.
      for (int j = 0; j < n; ++j) {
        float v = 0.f;
        for (int i = 0; i < n; ++i) v += source.ih[std::size_t(i)] * rot[i + n * j];
        image.ih[std::size_t(j)] = static_cast<int>(std::lround(v));
      }
      for (int sign = 0; sign < 2 && !full; ++sign) {
        if (sign == 1)
          for (int j = 0; j < n; ++j) image.ih[std::size_t(j)] = -image.ih[std::size_t(j)];
        // In a centrosymmetric group, or for 0 0 0, the negative is already in the set and is
        // dropped here.
        if (!seen.insert(image.ih).second) continue;
        if (!layerlistput(p.NReflEq + 1, image)) {
          full = true;
          break;
        }
        ++p.NReflEq;
      }
    }
  }
  feflowchartremove();
}

}  // namespace vorn
