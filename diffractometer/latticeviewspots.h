// The spots of the reflections on the current reciprocal layer.
#pragma once

namespace vorn {

void latticeviewspots();

// Colour and radius of a spot of value a and sigma in the colour band; false for a spot that
// is a White dot of radius SpotUnit/16.
bool spotlook(float a, float sigma, int band, int& colour, float& radius);

// A filled circle (the kit's circle is an outline).
void spotdisc(float x, float y, float r, int colour);

}  // namespace vorn
