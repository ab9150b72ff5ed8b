/*
 * The cell goes through its metric tensor: the new tensor is the transposed t times the old one
 * times t, and the parameters are read back from it. The same t, widened to NDim, multiplies trall
 * from the right, so successive calls compose in call order.
 */
#include "datred/cell/trpar.h"

#include "crystal/metrics/recip.h"
#include "platform/maths/arrays.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"

namespace vorn {

namespace {

// q (a row) times t.
void rowtimes(const float* t, float* q) {
  float r[3];
  for (int k = 0; k < 3; k++) r[k] = q[0] * t[3 * k] + q[1] * t[1 + 3 * k] + q[2] * t[2 + 3 * k];
  // Stored only now, since each component needs all three old ones.
  copyvek(r, q, 3);
}

}  // namespace

void trpar(const float* t, float* cell, float* trall) {
  float g[9], tt[9], w[9], gn[9];
  cpnamt(cell, g);
  trmat(t, tt, 3, 3);
  multm(tt, g, w, 3, 3, 3);
  multm(w, t, gn, 3, 3, 3);
  mtnacp(gn, cell);
  const int n = modul.NDim;
  float big[36], prod[36];
  matfromblock3(t, big, n);
  multm(trall, big, prod, n, n, n);
  copymat(prod, trall, n);
}

void trparq(const float* t, float* cell, float* q, float* qone, float* trall) {
  const int d = modul.NDim - 3;
  for (int i = 0; i < d && i < 3; i++) rowtimes(t, q + 3 * i);
  if (d == 1) rowtimes(t, qone);
  trpar(t, cell, trall);
}

}  // namespace vorn
