// Whether the largest correlation of the last solution ties two atoms of one site refined
// apart, for the divergence Error.
#pragma once
#include <string>

namespace vorn {

// Atoms closer than this (A) share a site.
constexpr float SplitSiteDistance = 0.5f;
// A correlation at least this large in magnitude ties the two atoms.
constexpr float SplitSiteCorrelation = 0.9f;

// "O1 and O1b, 0.21 A apart, are a split site refined without a restriction of equal ADP
// (correlation -0.958)" when the two parameters of the largest correlation belong to
// two atoms of one phase and part closer than SplitSiteDistance, the correlation is at least
// SplitSiteCorrelation and no "restric" makes their displacement parameters identical; empty
// otherwise. Called on the model the solution started from.
std::string splitsite();

}  // namespace vorn
