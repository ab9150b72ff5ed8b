/*
 * Derives the signs of a group's generators from its point group and arranges them in the order of
 * the symbol. The switch on p writes eps, ties together translations that depend on one another
 * and, where the symbol needs it, ends with one exchange through em50chngorder. The tests and sums
 * on tau refer to the places before that exchange, so they must stay ahead of it. A point group
 * without a case of its own only gets order reset to 1, 2, 3, 4.
 */
#include "editm50/em50seteps.h"

#include <cmath>
#include <utility>

#include "editm50/editm50.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {
// Tolerance for translations such as 0.25 held in single precision.
bool eq(float a, float b) { return std::fabs(a - b) < 0.0001f; }
}  // namespace

// order receives the bare indices and not its own swapped contents, so the result is right only
// while order still holds i and j at these places. Two exchanges sharing an index would lose the
// first.
void em50chngorder(int* eps, int* epsgiven, float* tau, int* order, int i, int j) {
  std::swap(eps[i - 1], eps[j - 1]);
  std::swap(epsgiven[i - 1], epsgiven[j - 1]);
  std::swap(tau[i - 1], tau[j - 1]);
  order[i - 1] = j;
  order[j - 1] = i;
}

void em50seteps(int* eps, int* order, int* epsgiven, float* tau, int ngen, int p, int sg,
                int axis, std::string& gen) {
  for (int i = 0; i < 4; ++i) order[i] = i + 1;
  // Writes the leading entries only; the rest of eps keeps what the caller put there.
  auto set = [eps](std::initializer_list<int> values) {
    int i = 0;
    for (int v : values) eps[i++] = v;
  };
  auto swap = [&](int i, int j) { em50chngorder(eps, epsgiven, tau, order, i, j); };
  const bool along = symm.CrSystemAxis == em50basic.QiType;
  switch (p) {
    case 1: case 9: case 21:
      eps[0] = 1;
      break;
    case 2: case 10: case 22:
      eps[0] = -1;
      break;
    case 3: case 4: {
      const int e = p == 3 ? 1 : -1;
      eps[0] = along ? e : -e;
      break;
    }
    // The generator with sign +1 hands its translation to the one with sign -1.
    case 5:
      if (along) {
        set({1, -1});
        tau[1] = tau[0];
      } else {
        set({-1, 1});
        tau[0] = tau[1];
      }
      break;
    case 6: case 7: case 8: {
      const int e = p == 6 ? 1 : -1;
      // The axis QiType gets e and the other two -e. a1 and a2 are then the first two axes whose
      // sign is not -1. With p = 6 and QiType = 3 the signs are -1, -1, 1, so a1 = 3 and a2, not
      // found, wraps round to 1.
      for (int k = 1; k <= 3; ++k) eps[k - 1] = k == em50basic.QiType ? e : -e;
      if (p == 7 && axis >= 1 && axis <= 3) eps[axis - 1] = -eps[axis - 1];
      int a1 = 0, a2 = 0;
      for (int k = 1; k <= 3; ++k)
        if (eps[k - 1] != -1) {
          if (a1 == 0) a1 = k;
          else if (a2 == 0) a2 = k;
        }
      if (a1 == 0) a1 = 1;
      if (a2 == 0) a2 = a1 + 1 > 3 ? 1 : a1 + 1;
      // The front (sign and lattice letter), then the generators of axes a1 and a2.
      const std::size_t front = !gen.empty() && gen[0] == '-' ? 2 : 1;
      // gen must be at least front characters long, since substr throws when it starts past the
      // end. Pieces missing after that come out empty.
      std::string parts[3];
      std::size_t pos = front;
      for (int k = 0; k < 3; ++k) {
        const std::size_t end = gen.find(';', pos);
        parts[k] = gen.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? gen.size() : end + 1;
      }
      // With a1 = 3 and a2 = 1, "Pa;b;c" becomes "Pc;a".
      gen = gen.substr(0, front) + parts[a1 - 1] + ";" + parts[a2 - 1];
      break;
    }
    case 11: case 23:
      set({1, -1});
      tau[1] = tau[0];
      break;
    case 12: case 24:
      set({1, -1, -1});
      // For example 0.5 and 0.25 give 0.75. The exchange below then moves this sum to the second
      // place.
      tau[2] = tau[0] + tau[1];
      if (sg > 176) swap(2, 3);
      break;
    case 13: case 25:
      set({1, 1, 1});
      // Two quarters with the third translation expected for the group: the second quarter is
      // written as -0.25. The places tested are those before the exchange.
      if (eq(tau[0], 0.25f) && eq(tau[1], 0.25f) &&
          ((sg == 102 && eq(tau[2], 0.5f)) || (sg != 102 && eq(tau[2], 0.f))))
        tau[1] = -0.25f;
      if (sg > 182) swap(2, 3);
      break;
    case 14: case 26:
      eps[0] = -1;
      // These groups take their sign +1, and with it the shared translation, from the second
      // generator; the others take both from the third.
      if ((sg >= 115 && sg <= 120) || sg == 187 || sg == 188) {
        eps[1] = 1;
        eps[2] = -1;
        tau[2] = tau[1];
      } else {
        eps[1] = -1;
        eps[2] = 1;
        tau[1] = tau[2];
      }
      if (sg > 186) swap(2, 3);
      break;
    case 15: case 27:
      set({1, -1, 1, 1});
      if (eq(tau[0], 0.25f) && eq(tau[2], 0.25f) &&
          (((sg == 133 || sg == 134) && eq(tau[3], 0.f)) ||
           (sg != 133 && sg != 134 && eq(tau[3], 0.5f))))
        tau[2] = -0.25f;
      if (sg < 191) swap(2, 3);
      else swap(2, 4);
      break;
    case 16:
      eps[0] = 1;
      epsgiven[0] = 1;
      break;
    case 17:
      eps[0] = 1;
      epsgiven[0] = -epsgiven[0];
      break;
    case 18:
      set({1, -1});
      if (ngen != 2) eps[2] = 1;
      if (sg == 149 || sg == 151 || sg == 153) swap(2, 3);
      break;
    case 19:
      // ngen is capped at the four entries that eps has.
      for (int i = 0; i < ngen && i < 4; ++i) eps[i] = 1;
      if (sg == 157 || sg == 159) swap(2, 3);
      break;
    case 20:
      for (int i = 0; i < ngen && i < 4; ++i) eps[i] = 1;
      epsgiven[0] = -epsgiven[0];
      if (sg == 162 || sg == 163) swap(2, 3);
      break;
    default:
      break;
  }
}

}  // namespace vorn
