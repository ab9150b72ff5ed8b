#include "main/modkon.h"

namespace vorn {

Modkon modkon;

void setmodkon() {
  // Independent components of a symmetric tensor of rank r: (r+1)(r+2)/2.
  auto comps = [](int r) { return (r + 1) * (r + 2) / 2; };
  Arr1<int, 10>& m = modkon.AtGroup;
  m(1) = 84;
  m(2) = m(1) + 68;
  for (int i = 3; i <= 9; ++i) m(i) = m(i - 1) + 64 * comps(i - 3) + (i == 3 ? 1 : 0);
  m(10) = m(9) + 1;
  const int molsteps[] = {64 + 1, 192, 192, 384, 384, 576, 1};
  modkon.MolGroup(1) = 28;
  for (int i = 2; i <= 8; ++i) modkon.MolGroup(i) = modkon.MolGroup(i - 1) + molsteps[i - 2];
  // Entry 9 lies before entry 8 in the powder parameter vector.
  Arr1<int, 10>& p = modkon.PwdGroup;
  p(1) = 1;
  const int steps[] = {3, 36, 2, 6, 9, 4};
  for (int i = 2; i <= 7; ++i) p(i) = p(i - 1) + steps[i - 2];
  p(9) = p(7) + 5;
  p(8) = p(9) + 15;
  p(10) = p(8) + 12;
}

}  // namespace vorn
