/*
 * Holds the one reflection vector that the viewers share; it grows as places are filled and
 * shrinks here only by being freed.
 */
#include "diffractometer/layerlist.h"

#include <string>

#include "platform/messages/messages.h"

namespace vorn {

LayerList layerlist;

// Swapping with an empty temporary releases the capacity, which clear() would keep.
void layerlistfree() { std::vector<LayerRefl>().swap(layerlist.refl); }

bool layerlistput(int n, const LayerRefl& r) {
  if (n > MaxLayerRefl) {
    fechybne(-1.f, -1.f, "the list of reflections is limited to " + std::to_string(MaxLayerRefl) + " places,",
             "the reflections beyond it are left out", 0, 2);
    return false;
  }
  std::vector<LayerRefl>& v = layerlist.refl;
  if (static_cast<std::size_t>(n) > v.size()) v.resize(static_cast<std::size_t>(n));
  v[static_cast<std::size_t>(n - 1)] = r;
  return true;
}

}  // namespace vorn
