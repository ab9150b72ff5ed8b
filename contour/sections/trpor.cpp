// Map axis order and the conversion of points between crystal and map coordinates.
#include "contour/sections/trpor.h"

#include "contour/contour.h"
#include "platform/maths/matinv.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

void trpor() {
  const int n = modul.NDim;
  Obrez& o = obrez;
  o.TrPor.fill(0.f);
  o.TrPorI.fill(0.f);
  float a[36] = {}, ai[36] = {};
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) {
      // Row i picks the crystal coordinate shown on map axis i: with AxisOrder(1) = 3, TrPor(1, 3)
      // is 1 and the first map coordinate is the third crystal one.
      o.TrPor(i, j) = j == mapy.AxisOrder(i) ? 1.f : 0.f;
      // matinv gets a packed n by n copy by columns, because n varies with the dimension.
      a[(j - 1) * n + i - 1] = o.TrPor(i, j);
    }
  float det = 0.f;
  matinv(a, ai, det, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) o.TrPorI(i, j) = ai[(j - 1) * n + i - 1];
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) {
      // prevod reads these 3 x 3 blocks when GenSect is 0, so trpor must run again after AxisOrder
      // changes and before points are converted.
      o.TrPor3(i, j) = o.TrPor(i, j);
      o.TrPorI3(i, j) = o.TrPorI(i, j);
    }
  // Patterson sections of the Fourier map are centrosymmetric whatever the group.
  if (mapy.MapType < 4 && zaklc.MapKind < 2)
    o.NSign = 1;
  else
    o.NSign = symm.ICentro;
}

void prevod(int direction, const float* p, float* r) {
  const Obrez& o = obrez;
  float d[3];
  if (direction == 0) {
    if (zaklc.GenSect == 0) {
      // The input is copied first, so p and r may be the same array.
      for (int i = 0; i < 3; ++i) d[i] = p[i];
      for (int i = 1; i <= 3; ++i)
        r[i - 1] = o.TrPor3(i, 1) * d[0] + o.TrPor3(i, 2) * d[1] + o.TrPor3(i, 3) * d[2];
    } else {
      for (int i = 0; i < 3; ++i) d[i] = p[i] - o.SecOrigin(i + 1);
      for (int i = 1; i <= 3; ++i)
        r[i - 1] = o.SecToCrystInv(i, 1) * d[0] + o.SecToCrystInv(i, 2) * d[1] +
                   o.SecToCrystInv(i, 3) * d[2] + mapy.XMinCalc(i);
    }
  } else {
    if (zaklc.GenSect == 0) {
      for (int i = 0; i < 3; ++i) d[i] = p[i];
      for (int i = 1; i <= 3; ++i)
        r[i - 1] = o.TrPorI3(i, 1) * d[0] + o.TrPorI3(i, 2) * d[1] + o.TrPorI3(i, 3) * d[2];
    } else {
      // Undoes the other direction step by step: XMinCalc comes off before the rotation and
      // SecOrigin is added after it.
      for (int i = 0; i < 3; ++i) d[i] = p[i] - mapy.XMinCalc(i + 1);
      for (int i = 1; i <= 3; ++i)
        r[i - 1] = o.SecToCryst(i, 1) * d[0] + o.SecToCryst(i, 2) * d[1] +
                   o.SecToCryst(i, 3) * d[2] + o.SecOrigin(i);
    }
  }
}

}  // namespace vorn
