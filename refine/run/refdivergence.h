// The divergence test of a refinement run: a cycle whose R factors grew past a multiple of
// their value at the start, or past what the cycle's listing fields can show, ends the run in
// an Error; so does a solution that left an s.u. that is not a number, or one whose values
// outgrow their file fields while the R factors rise.
#pragma once
#include <string>

namespace vorn {

// A pass grown past DivergenceFactor times its start (but at least DivergenceFloor per cent,
// so that a model refined from a near-perfect start does not count) or to DivergenceOverflow
// per cent (the F6.2 fields of the cycle's R-factor lines) has diverged.
constexpr float DivergenceFactor = 2.f;
constexpr float DivergenceFloor = 5.f;
constexpr float DivergenceOverflow = 1000.f;

// The R factors of a pass in per cent: R(all), Rw(all), or Rp, Rwp of a powder pass.
struct PassRFactors {
  float r = 0.f, rw = 0.f;
};

// Empty when the pass cur did not diverge from the pass start; otherwise the second line of
// the Error, which names the value and the limit.
std::string refdivergence(const PassRFactors& start, const PassRFactors& cur, bool powder);

// A solution whose values outgrow the fields of the structure files has run away when its pass
// cur lies above the best pass of the run by more than RunawayRise times (Rwp, or Rw(all)):
// empty when it does not; otherwise the start of the Error's second line, naming the rise.
constexpr float RunawayRise = 1.1f;
std::string refrunaway(const PassRFactors& best, const PassRFactors& cur, bool powder);

}  // namespace vorn
