/*
 * Turns a map header and its sections into the fixed-length records of a map file and back, and
 * moves the header to and from the shared blocks. A writer fills a header with m81fromlimits,
 * calls m81create, then writes the sections and the extremes. A reader calls m81open, sizes its
 * reads from the header it gets and can restore the blocks with m81tolimits. Header words are
 * packed byte by byte, so their order in the file does not depend on the host. The place of the
 * extremes follows from SectionCount, so the header must be known before they can be read.
 */
#include "fourier/m81file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "fourier/fourblocks.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// Shifting out the low byte first fixes the file order whatever the host: 0x01020304 is stored as
// 04 03 02 01.
void putword(unsigned char* p, std::uint32_t w) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(w >> (8 * i));
}
std::uint32_t getword(const unsigned char* p) {
  std::uint32_t w = 0;
  for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return w;
}
void putint(unsigned char* p, int v) { putword(p, static_cast<std::uint32_t>(v)); }
void putreal(unsigned char* p, float v) { putword(p, std::bit_cast<std::uint32_t>(v)); }
int getint(const unsigned char* p) { return static_cast<int>(getword(p)); }
float getreal(const unsigned char* p) { return std::bit_cast<float>(getword(p)); }

std::vector<unsigned char> realbytes(const float* v, int n) {
  std::vector<unsigned char> b(static_cast<std::size_t>(n) * 4);
  for (int i = 0; i < n; ++i) putreal(&b[static_cast<std::size_t>(i) * 4], v[i]);
  return b;
}

}  // namespace

// The header must fit into one record, so a small section does not shorten it: 5 x 5 points still
// give 36 words, 10 x 20 points give 200.
int m81recordwords(int sectionpoints) { return std::max(sectionpoints, M81HeaderWords); }

void m81headerwords(const M81Header& h, unsigned char* b) {
  for (int i = 0; i < 6; ++i) putint(b + 4 * i, h.MapPoints[i]);
  putint(b + 24, h.SectionPoints);
  putint(b + 28, h.SectionCount);
  // First and last limits alternate from byte 32, so i = 1 has them at 40 and 44; the steps follow
  // from 80 and the axis numbers from 104. m81headerfromwords must keep the same offsets.
  for (int i = 0; i < 6; ++i) {
    putreal(b + 32 + 8 * i, h.MapFirst[i]);
    putreal(b + 36 + 8 * i, h.MapLast[i]);
    putreal(b + 80 + 4 * i, h.MapStep[i]);
    putint(b + 104 + 4 * i, h.MapAxis[i]);
  }
  putint(b + 128, h.MapType);
  putint(b + 132, h.PhasePart);
  putint(b + 136, h.SatellitesPresent ? 1 : 0);
  putint(b + 140, h.NoModWaves ? 1 : 0);
}

// The fields of h are overwritten before the checks, so after false it holds whatever words were
// read.
bool m81headerfromwords(const unsigned char* b, M81Header& h) {
  for (int i = 0; i < 6; ++i) h.MapPoints[i] = getint(b + 4 * i);
  h.SectionPoints = getint(b + 24);
  h.SectionCount = getint(b + 28);
  for (int i = 0; i < 6; ++i) {
    h.MapFirst[i] = getreal(b + 32 + 8 * i);
    h.MapLast[i] = getreal(b + 36 + 8 * i);
    h.MapStep[i] = getreal(b + 80 + 4 * i);
    h.MapAxis[i] = getint(b + 104 + 4 * i);
  }
  h.MapType = getint(b + 128);
  h.PhasePart = getint(b + 132);
  h.SatellitesPresent = getint(b + 136) != 0;
  h.NoModWaves = getint(b + 140) != 0;
  // A header whose counts do not multiply out is not one of ours.
  long long points = 1;
  // For 10 x 20 x 5 points with 1 on the other axes, SectionPoints must be 200, SectionCount 5 and
  // the product 1000.
  for (int i = 0; i < 6; ++i) {
    if (h.MapPoints[i] < 1) return false;
    points *= h.MapPoints[i];
  }
  return h.SectionPoints == h.MapPoints[0] * h.MapPoints[1] && h.SectionCount >= 1 &&
         static_cast<long long>(h.SectionPoints) * h.SectionCount == points;
}

void m81create(int unit, std::string_view name, const M81Header& h) {
  int nrec = m81recordwords(h.SectionPoints);
  openmaps(unit, name, nrec, 1);
  if (units.ErrFlag != 0) return;
  unsigned char b[M81HeaderWords * 4];
  m81headerwords(h, b);
  if (unitwritedirect(unit, 1, b, sizeof b) != UnitOk) units.ErrFlag = 1;
}

bool m81open(int unit, std::string_view name, M81Header& h) {
  int nrec = 0;
  // A map that cannot be opened is an ordinary answer here, so the flag raised by openmaps is put
  // back and the caller sees just false.
  const int saved = units.ErrFlag;
  openmaps(unit, name, nrec, 0);
  if (units.ErrFlag != 0) {
    units.ErrFlag = saved;
    return false;
  }
  unsigned char b[M81HeaderWords * 4];
  if (nrec < 1 || unitreaddirect(unit, 1, b, sizeof b) != UnitOk ||
      !m81headerfromwords(b, h)) {
    unitclose(unit);
    return false;
  }
  return true;
}

// The words of the file are little-endian: on such a host the values go as they stand.
constexpr bool NativeWords = std::endian::native == std::endian::little;

bool m81writesection(int unit, int s, const float* values, int n) {
  if constexpr (NativeWords)
    return unitwritedirect(unit, s + 1, values, static_cast<std::size_t>(n) * 4) == UnitOk;
  const auto b = realbytes(values, n);
  return unitwritedirect(unit, s + 1, b.data(), b.size()) == UnitOk;
}

bool m81readsection(int unit, int s, float* values, int n) {
  if constexpr (NativeWords)
    return unitreaddirect(unit, s + 1, values, static_cast<std::size_t>(n) * 4) == UnitOk;
  std::vector<unsigned char> b(static_cast<std::size_t>(n) * 4);
  if (unitreaddirect(unit, s + 1, b.data(), b.size()) != UnitOk) return false;
  for (int i = 0; i < n; ++i) values[i] = getreal(&b[static_cast<std::size_t>(i) * 4]);
  return true;
}

bool m81writeextremes(int unit, int sectioncount, float greatest, float least) {
  const float v[2] = {greatest, least};
  const auto b = realbytes(v, 2);
  return unitwritedirect(unit, sectioncount + 2, b.data(), b.size()) == UnitOk;
}

bool m81readextremes(int unit, int sectioncount, float& greatest, float& least) {
  float v[2];
  // Read as section SectionCount + 1, the extremes come from record SectionCount + 2: with 5
  // sections, section 6 is record 7.
  if (!m81readsection(unit, sectioncount + 1, v, 2)) return false;
  greatest = v[0];
  least = v[1];
  return true;
}

M81Header m81fromlimits(int maptype, int phasepart) {
  M81Header h;
  // The shared blocks count axes from 1, the header arrays from 0.
  for (int i = 0; i < 6; ++i) {
    h.MapPoints[i] = limits.MapPoints(i + 1);
    h.MapFirst[i] = limits.MapFirst(i + 1);
    h.MapLast[i] = limits.MapLast(i + 1);
    h.MapStep[i] = limits.MapStep(i + 1);
    h.MapAxis[i] = limits.MapAxis(i + 1);
  }
  h.SectionPoints = limits.SectionPoints;
  h.SectionCount = limits.SectionCount;
  h.MapType = maptype;
  h.PhasePart = phasepart;
  h.SatellitesPresent = klicef.SatellitesPresent;
  h.NoModWaves = modul.NoModWaves != 0;
  return h;
}

// MapType and PhasePart are not put back here; a caller that needs them reads them from h.
void m81tolimits(const M81Header& h) {
  for (int i = 0; i < 6; ++i) {
    limits.MapPoints(i + 1) = h.MapPoints[i];
    limits.MapFirst(i + 1) = h.MapFirst[i];
    limits.MapLast(i + 1) = h.MapLast[i];
    limits.MapStep(i + 1) = h.MapStep[i];
    limits.MapAxis(i + 1) = h.MapAxis[i];
  }
  limits.SectionPoints = h.SectionPoints;
  limits.SectionCount = h.SectionCount;
  klicef.SatellitesPresent = h.SatellitesPresent;
  modul.NoModWaves = h.NoModWaves ? 1 : 0;
}

}  // namespace vorn
