// The buttons of a drag bar: the two arrows and the thumb.
#pragma once

namespace vorn {

// RECT is XMin, XMax, YMin, YMax; A the bar's arrow size; DIR an arrow code of platform/blocks/tahb.h
// or 0 for no arrow; STATE 0 draws nothing, 1 a black arrow, any other a grey one.
void fetahbutt(const float* rect, float a, int dir, int state);
void fetahbuttpressed(const float* rect, float a, int dir, int state);
// Face and frame in WhiteGray.
void fetahbuttsmaz(const float* rect, float a, int dir, int state);

}  // namespace vorn
