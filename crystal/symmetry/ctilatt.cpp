#include "crystal/symmetry/ctilatt.h"

#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

void wronglattice(const std::string& symbol, int tolisting) {
  fechybne(-1.f, -1.f, "wrong lattice specification : " + symbol, "", tolisting, 2);
  units.ErrFlag = 1;
}

// Characters 2 to 4 read as one integer, blanks ignored; false for anything but digits.
bool internaldigits(const std::string& symbol, int& n) {
  n = 0;
  for (std::size_t i = 1; i < symbol.size() && i < 4; ++i) {
    const char c = symbol[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    n = 10 * n + (c - '0');
  }
  return true;
}

}  // namespace

void ctilatt(int ToListing) {
  std::string& symbol = symm.LatticeSymbol;
  velka(symbol);
  const std::string shown = tofield(symbol, LatticeSymbolLen);
  const std::string letters = "PABCIRF";
  const std::size_t letter = symbol.empty() ? std::string::npos : letters.find(symbol[0]);
  int n = 0;
  if (letter == std::string::npos || !internaldigits(symbol, n)) {
    wronglattice(shown, ToListing);
    return;
  }
  const int ndim = modul.NDim;
  const int ndimi = ndim - 3;
  const int kphase = metrics.KPhase;
  // digit(k): the digit of internal coordinate 3 + k, the last NDimI digits of n left to right.
  int digit[4] = {};
  // With two internal dimensions "A01" gives n = 1, hence digit[2] = 1 and digit[1] = 0. Missing
  // digits count as zero, and no digit is taken without internal dimensions.
  for (int k = ndimi, rest = n; k >= 1; --k, rest /= 10) digit[k] = rest % 10;
  auto vec = [kphase](int j) { return &symm.CentrVec(1, j, 1, kphase); };
  // Clearing all slots also provides vector 1, the zero vector, which the cases below count but do
  // not write.
  for (int j = 1; j <= MaxLattVec; ++j)
    for (int k = 0; k < 6; ++k) vec(j)[k] = 0.f;
  const float half = 0.5f;
  switch (symbol[0]) {
    case 'P':
      symm.NLattVec = 1;
      break;
    case 'A':
    case 'B':
    case 'C':
    case 'I': {
      symm.NLattVec = 2;
      float* v = vec(2);
      v[0] = symbol[0] == 'A' ? 0.f : half;
      v[1] = symbol[0] == 'B' ? 0.f : half;
      v[2] = symbol[0] == 'C' ? 0.f : half;
      for (int k = 1; k <= ndimi; ++k) v[2 + k] = digit[k] == 1 ? half : 0.f;
      break;
    }
    case 'R': {
      // Obverse setting in hexagonal axes.
      symm.NLattVec = 3;
      const float third = 1.f / 3.f;
      const float twothirds = 2.f / 3.f;
      float* v = vec(2);
      v[0] = twothirds, v[1] = third, v[2] = third;
      v = vec(3);
      v[0] = third, v[1] = twothirds, v[2] = twothirds;
      break;
    }
    case 'F': {
      symm.NLattVec = 4;
      // Vector j is zero in spatial coordinate j - 1, so j = 2 gives (0,1/2,1/2). A digit from 1
      // to 3 makes the internal coordinate follow that spatial one: digit 1 gives 0, 1/2, 1/2 for
      // vectors 2, 3 and 4.
      for (int j = 2; j <= 4; ++j) {
        float* v = vec(j);
        for (int k = 0; k < 3; ++k) v[k] = k == j - 2 ? 0.f : half;
        for (int k = 1; k <= ndimi; ++k)
          v[2 + k] = (digit[k] == 0 || digit[k] == j - 1) ? 0.f : half;
      }
      break;
    }
  }
}

}  // namespace vorn
