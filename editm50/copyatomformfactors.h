// Copying and clearing every datum of one atom type of the current phase.
#pragma once

namespace vorn {

// Type a onto type b: names, weight, radius, colour, anomalous terms, scattering lengths,
// orbital populations, Slater exponents, hydrogen model and all tables with their working
// copies.
void copyatomformfactors(int a, int b);
// Names and colour of type k blank, every number 0.
void clearatomformfactor(int k);

}  // namespace vorn
