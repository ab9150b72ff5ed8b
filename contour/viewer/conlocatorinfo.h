// The locator of a displayed map: section and fractional coordinates and the density under
// the pointer in read-out fields 1 to 3, with their captions, and the distance in field 4.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Places under the map picture, relative to its dialog: the three read-out fields, the three
// mode boxes after field 1 and the two captions, each as wide as its measured text.
struct ConLocatorPlaces {
  float y = 0.f, height = 7.f;
  float x[3] = {}, width[3] = {};
  float modes = 0.f, modestep = 0.f;
  float coordinates = 0.f;  // centre of the coordinates' caption
  float density = 0.f;      // right end of the density's caption
};
ConLocatorPlaces conlocatorplaces();

// Decimals of the section coordinates: min(4, max(0, 4 - e)), e the decimal exponent of the
// larger upper limit of the two shown axes.
int conlocatordecimals();
// The read-outs' texts, each number in a fixed field widened where it cannot hold the value,
// one blank between two: section coordinates with DECIMALS, fractional ones with 4, the density
// with 3 significant digits of the larger size of the map's limits LOW and HIGH (2 to 6
// decimals).
int conlocatordensitydecimals(float low, float high);
std::string conlocatorsection(float x, float y, int decimals);
std::string conlocatorfractional(const float* frac);
std::string conlocatordensity(float d, float low, float high);
// The captions and the three fields for sec (section, the first two used) and frac
// (fractional); both arrays are kept for conlocatorinfo.
void conlocatorinfoopen(const float* sec, const float* frac);
// The three fields only (the arrays kept).
void conlocatorinfoout(const float* sec, const float* frac);
// The three fields cleared and the captions erased.
void conlocatorinfoclose();
// Captions and fields again from the arrays given last.
void conlocatorinfo();
// Writes text into field iw (1 to 4) and keeps it; a blank text clears the field.
void conlocatorwrite(int iw, std::string_view text);
// What field iw shows, blank when it is cleared.
const std::string& conlocatortext(int iw);
// Forgets the kept texts and arrays (a new window).
void resetconlocator();

}  // namespace vorn
