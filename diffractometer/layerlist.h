// The reflection list of the reciprocal-layer viewers: per place a value, its standard
// uncertainty and six indices (the first NDim used). Places 1..NRefl of `preces` hold the
// loaded reflections, NRefl+1..NReflEq the generated equivalents. The list lives for one call
// of a viewer.
#pragma once
#include <array>
#include <vector>

namespace vorn {

constexpr int MaxLayerRefl = 550000;

struct LayerRefl {
  float value = 0.f, sigma = 0.f;
  std::array<int, 6> ih{};
};

struct LayerList {
  std::vector<LayerRefl> refl;  // place n is refl[n - 1]
  LayerRefl& operator()(int n) { return refl[static_cast<std::size_t>(n - 1)]; }
};
extern LayerList layerlist;

// Empties the list and gives back its memory.
void layerlistfree();
// Puts a reflection at place n (1-based, at most one beyond the end); false, with the error
// box naming the limit, when n is beyond MaxLayerRefl.
bool layerlistput(int n, const LayerRefl& r);

}  // namespace vorn
