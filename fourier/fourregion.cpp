/*
 * Turns the scope keywords into the grid on which the map is summed. fourregion first converts a
 * central point, given as coordinates or atoms, into limits, then decodes the orientation, fills
 * the limits not given, reorders them from crystal axes to map axes with an optional border, and
 * counts the points. The Lim arrays run by crystal axis and the Map arrays by map axis, with
 * MapAxis linking them. A refusal shows a message and sets units.ErrFlag, which the caller must
 * test.
 */
#include "fourier/fourregion.h"

#include <cmath>
#include <string>

#include "crystal/atoms/atsym.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcommands.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "platform/maths/numerics.h"

namespace vorn {

namespace {

float celllength(int axis) { return metrics.CellDir(axis, fourint(FourSubsys), metrics.KPhase); }

bool fail(const std::string& line1, const std::string& line2, int tolisting) {
  fechybne(-1.f, -1.f, line1, line2, tolisting, 2);
  units.ErrFlag = 1;
  return false;
}

// The mean position of the atoms of the central point into CenterXYZ.
bool centreofatoms() {
  const std::string label(usedpart(points.CenterLabel));
  const char* undefined = "The part of the volume to be mapped isn't defined";
  float sum[3] = {0.f, 0.f, 0.f};
  int count = 0;
  int k = 0;
  for (;;) {
    std::string word;
    kus(label, k, word);
    if (idel(word) == 0) break;
    const std::string name(usedpart(word));
    int ia = 0, isym = 0, ierr = 0;
    float x[6] = {}, dx4[3] = {}, tz[3] = {};
    atsym(name, ia, x, dx4, tz, isym, ierr);
    if (ierr == 2) return fail("atom " + name + " isn't on the file M40", undefined, 1);
    if (ierr != 0) return fail("atom " + name + " isn't correct", undefined, 1);
    for (int i = 0; i < 3; ++i) sum[i] += x[i];
    ++count;
    if (k >= static_cast<int>(label.size())) break;
  }
  // A blank label arrives here with count 0 and is refused before the division.
  if (count == 0) return fail("atom  isn't correct", undefined, 1);
  for (int i = 1; i <= 3; ++i) points.CenterXYZ(i) = sum[i - 1] / static_cast<float>(count);
  return true;
}

}  // namespace

const char* regionaxislabel(int axis) {
  static const char* const xyz[] = {"x", "y", "z"};
  static const char* const super[] = {"x1", "x2", "x3", "x4", "x5", "x6"};
  if (modul.NDim == 3 && axis >= 1 && axis <= 3) return xyz[axis - 1];
  return axis >= 1 && axis <= 6 ? super[axis - 1] : "x";
}

void fourregion() {
  Limits& l = limits;
  const int ndim = modul.NDim;
  const int subsys = fourint(FourSubsys);
  const float step = fourreal(FourStep);
  // Central point.
  if (!eqigcase(points.CenterLabel, "[nic]")) {
    setfourint(FourAddbord, 0);
    if (!eqigcase(points.CenterLabel, "[neco]") && !centreofatoms()) return;
    for (int i = 1; i <= 3; ++i) {
      // Half the scope in whole steps, so the centre is itself a grid point. Scope 3, step 0.25
      // and cell length 10 give n = 6 and a step of 0.025, hence 0.15 either side and 13 points.
      // With n = 0 the axis shrinks to one point.
      const int n = nint(0.5f * points.CenterScope(i) / step);
      l.LimStep(i) = n == 0 ? 1.f : step / celllength(i);
      l.LimFirst(i) = points.CenterXYZ(i) - static_cast<float>(n) * l.LimStep(i);
      l.LimLast(i) = points.CenterXYZ(i) + static_cast<float>(n) * l.LimStep(i);
    }
  }
  // Orientation.
  if (fourint(FourOrient) == -333) setfourint(FourOrient, mezefou.IndOrient(subsys));
  l.MapOrient = fourint(FourOrient);
  {
    int code = l.MapOrient;
    // Digits are taken from the right: 213 in three dimensions makes map axis 1 the crystal axis
    // 2, map axis 2 the crystal axis 1, and leaves axis 3 in place.
    for (int k = ndim; k >= 1; --k) {
      l.MapAxis(k) = code % 10;
      code /= 10;
    }
    for (int k = ndim + 1; k <= 6; ++k) l.MapAxis(k) = k;
    // More digits than axes leave a remainder, which no permutation has.
    bool wrong = code != 0;
    for (int k = 1; k <= ndim; ++k) {
      if (l.MapAxis(k) < 1 || l.MapAxis(k) > ndim) wrong = true;
      for (int m = k + 1; m <= ndim; ++m)
        if (l.MapAxis(k) == l.MapAxis(m)) wrong = true;
    }
    // Crystal-axis limits.
    for (int i = 1; i <= 6; ++i) {
      if (i > ndim) {
        l.LimFirst(i) = l.LimLast(i) = 0.f;
        l.LimStep(i) = 1.f;
      } else if (l.LimFirst(i) >= -330.f) {
        // One explicit limit on the first three axes, or a central point, turns the border off for
        // all of them.
        if (i <= 3) setfourint(FourAddbord, 0);
      } else {
        l.LimFirst(i) = mezefou.IndFirst(i, subsys);
        l.LimLast(i) = mezefou.IndLast(i, subsys);
        if (i <= 3) {
          // The step is adjusted to divide the range evenly. Cell length 10, range 0 to 0.5 and
          // step 0.3 give 16.7, so 17 intervals; keeping at least one avoids a division by zero.
          const int n = std::max(1, nint(celllength(i) * (l.LimLast(i) - l.LimFirst(i)) / step));
          l.LimStep(i) = (l.LimLast(i) - l.LimFirst(i)) / static_cast<float>(n);
        } else {
          l.LimStep(i) = 0.1f;
        }
      }
    }
    // This must come before the map axes are set up, since a wrong digit would be used there as an
    // index.
    if (wrong) {
      std::string code7;
      recwrite("(i7)", {l.MapOrient}, code7);
      fail("wrong orientation" + code7, "", 1);
      return;
    }
  }
  // Map axes, with the border.
  for (int k = 1; k <= 6; ++k) {
    if (k > ndim) {
      l.MapFirst(k) = l.MapLast(k) = 0.f;
      l.MapStep(k) = 1.f;
      continue;
    }
    const int j = l.MapAxis(k);
    if (fourint(FourAddbord) == 1 && j <= 3) {
      l.LimFirst(j) -= l.LimStep(j);
      l.LimLast(j) += l.LimStep(j);
    }
    l.MapFirst(k) = l.LimFirst(j);
    l.MapLast(k) = l.LimLast(j);
    l.MapStep(k) = l.LimStep(j);
  }
  // Grid.
  for (int k = 1; k <= 6; ++k) {
    const float r = l.MapLast(k) - l.MapFirst(k);
    // The last point has to fall on the upper limit, so the step is refitted to the rounded count:
    // 0 to 1 by 0.3 gives 4 points and a step of 0.3333.
    l.MapPoints(k) = l.MapStep(k) != 0.f ? nint(r / l.MapStep(k)) + 1 : 1;
    if (k <= ndim && l.MapPoints(k) > 1) {
      const float fit = r / static_cast<float>(l.MapPoints(k) - 1);
      if (std::fabs(l.MapStep(k) - fit) > 0.00001f) l.MapStep(k) = fit;
    }
    if (r < 0.f || l.MapStep(k) < 0.f) {
      std::string numbers;
      recwrite("(3f8.3)", {l.MapFirst(k), l.MapLast(k), l.MapStep(k)}, numbers);
      zdrcnicisla(numbers, 3);
      fail("Incorrect limits for " + std::string(regionaxislabel(l.MapAxis(k))) + " : " +
               std::string(usedpart(numbers)),
           "", 0);
      return;
    }
  }
  l.SectionPoints = l.MapPoints(1) * l.MapPoints(2);
  // Axes beyond the dimension have one point each and leave the product unchanged.
  l.SectionCount = l.MapPoints(3) * l.MapPoints(4) * l.MapPoints(5) * l.MapPoints(6);
  // A section of 5 by 10 points just passes, while 7 by 7 is refused.
  if (l.SectionPoints < 50) {
    std::string counts;
    recwrite("(i5,'x',i5)", {l.MapPoints(1), l.MapPoints(2)}, counts);
    zhusti(counts);
    fail("2d sections would contain only " + std::string(usedpart(counts)) + " points.",
         "Please enlarge the scope of maps.", 0);
  }
}

}  // namespace vorn
