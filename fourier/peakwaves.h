// Positional modulation waves of atoms from the peaks of the sections of a (3+1)-dimensional
// map: peaks of consecutive sections linked into chains, each chain fitted by a Fourier series
// in the internal coordinate.
#pragma once
#include <array>
#include <vector>

namespace vorn {

// The peaks of one section along the fourth map axis, strongest first; mark per peak out:
// 0 free, -2 in a rejected chain, k in accepted chain k (in the order found).
struct PeakWaveBlock {
  float t = 0.f;  // coordinate along map axis 4
  std::vector<std::array<float, 3>> x;
  std::vector<float> height;
  std::vector<int> mark;
};

struct PeakChain {
  std::array<float, 3> mean{};                // the fitted mean position
  std::vector<std::array<float, 6>> waves;    // sin x, y, z, cos x, y, z of harmonics 1..nh
  int key = 0;                                // nint(-100 greatest height)
};

// Chains of the blocks for nh harmonics (at most 32), peaks linked within dmax (A), with the
// symmetry of composite part subsys of the current phase.
std::vector<PeakChain> peakwaves(std::vector<PeakWaveBlock>& blocks, int nh, float dmax, int subsys);

}  // namespace vorn
