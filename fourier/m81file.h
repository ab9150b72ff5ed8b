// The map file .m81: direct access, 4-byte little-endian words, records of
// max(SectionPoints, 36) words. Record 1 the header, records 2..SectionCount+1 the sections,
// record SectionCount+2 the greatest and the least value.
#pragma once
#include <string_view>
#include <vector>

namespace vorn {

struct M81Header {
  int MapPoints[6] = {1, 1, 1, 1, 1, 1};
  int SectionPoints = 0;
  int SectionCount = 0;
  float MapFirst[6] = {}, MapLast[6] = {};
  float MapStep[6] = {1.f, 1.f, 1.f, 1.f, 1.f, 1.f};
  int MapAxis[6] = {1, 2, 3, 4, 5, 6};
  int MapType = 0;
  int PhasePart = 1;  // 10 (phase - 1) + composite part
  bool SatellitesPresent = false;
  bool NoModWaves = true;
};

constexpr int M81HeaderWords = 36;
// Record length in words of a map with this section size.
int m81recordwords(int sectionpoints);

// Creates the map file on unit (an old file of the name is deleted) and writes its header.
// ErrFlag 1 after a reported failure.
void m81create(int unit, std::string_view name, const M81Header& h);
// Opens an existing map on unit and reads its header; false when it cannot be read
// (the unit is then closed).
bool m81open(int unit, std::string_view name, M81Header& h);
// The 36 header words as written.
void m81headerwords(const M81Header& h, unsigned char* bytes);
bool m81headerfromwords(const unsigned char* bytes, M81Header& h);
// Section s (1-based) of SectionPoints values.
bool m81writesection(int unit, int s, const float* values, int n);
bool m81readsection(int unit, int s, float* values, int n);
bool m81writeextremes(int unit, int sectioncount, float greatest, float least);
bool m81readextremes(int unit, int sectioncount, float& greatest, float& least);

// The header of the current map from the shared blocks, and back into them.
M81Header m81fromlimits(int maptype, int phasepart);
void m81tolimits(const M81Header& h);

}  // namespace vorn
