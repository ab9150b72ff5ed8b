// X-ray tube lines of the anodes Ti, Cr, Fe, Co, Cu, Mo, Ag, in the order of TubeAnode
// (International Tables for Crystallography Vol. C, Table 4.2.2.1; lengths in A).
#pragma once

namespace vorn {

constexpr int NTubes = 7;
constexpr float TubeLamAve[NTubes] = {2.7496f, 2.291f, 1.9374f, 1.7905f, 1.5418f, 0.71073f, 0.5609f};
constexpr float TubeKAlpha1[NTubes] = {2.74841f, 2.28962f, 1.93597f, 1.78892f, 1.54051f, 0.70926f, 0.559363f};
constexpr float TubeKAlpha2[NTubes] = {2.75207f, 2.29351f, 1.93991f, 1.79278f, 1.54433f, 0.713543f, 0.563775f};
constexpr float TubeKAlphaRatio[NTubes] = {0.5f, 0.515f, 0.5f, 0.497f, 0.497f, 0.499f, 0.499f};

// The tube of a wavelength (tolerance 0.0001), 0 when none.
int tubeof(float lambda);
// Radiation 1 of a single wavelength: the tube's doublet, or one line when it is no tube.
void setlambda(float lambda);

}  // namespace vorn
