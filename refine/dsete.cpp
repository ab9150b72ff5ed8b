#include "crystal/params.h"
#include "refine/dsetall.h"
#include "refine/equation.h"
#include "refine/kdoco.h"
#include "refine/sfcalc.h"

namespace vorn {

namespace {

// Work marks over the parameter indices and the equations; every use leaves them cleared.
unsigned char depmark[MaxKeys + 1];
int pending[MaxKeys + 1];
bool done[MxEq + 1];

bool takes(int i, int kind) {
  const Equation& e = equation;
  if (e.EqNInd(i) <= 0) return false;
  if (kind != 2 && e.EqOrthoFlag(i) != kind) return false;
  const int p = e.EqDep(i);
  if (p < 1 || p > MaxKeys) return false;
  return kind == 2 || p < KiPwdFirst || p > KiPwdLast + 1;
}

inline void push(int i, float* der) {
  const Equation& e = equation;
  const float d = der[e.EqDep(i)];
  const int n = e.EqNInd(i);
  const int* ind = &e.EqInd(1, i);
  const float* coef = &e.EqCoef(1, i);
  for (int j = 0; j < n; ++j)
    if (ind[j] > 0) der[ind[j]] += d * coef[j];
}

// True when the dependent of one taken equation is a term of another.
bool chained(int from, int to, int kind) {
  const Equation& e = equation;
  for (int i = from; i <= to; ++i)
    if (takes(i, kind)) depmark[e.EqDep(i)] = 1;
  bool found = false;
  for (int i = from; i <= to && !found; ++i) {
    if (!takes(i, kind)) continue;
    for (int j = 1; j <= e.EqNInd(i); ++j) {
      const int k = e.EqInd(j, i);
      if (k > 0 && k <= MaxKeys && depmark[k] != 0) {
        found = true;
        break;
      }
    }
  }
  for (int i = from; i <= to; ++i)
    if (takes(i, kind)) depmark[e.EqDep(i)] = 0;
  return found;
}

void terms(int i, int step) {
  const Equation& e = equation;
  for (int j = 1; j <= e.EqNInd(i); ++j) {
    const int k = e.EqInd(j, i);
    if (k > 0 && k <= MaxKeys) pending[k] += step;
  }
}

// A dependent parameter passes its derivative on only when every taken equation that reads
// it has passed on its own, so a chain is carried through whatever the storage order; a
// closed loop of equations is broken at the latest stored one.
void inorder(int from, int to, int kind, float* der) {
  const Equation& e = equation;
  static int first[MaxKeys + 1];  // taken equations by dependent: the head of a list
  static int next[MxEq + 1];
  static int ready[2 * MxEq + 2];
  int left = 0, top = 0;
  for (int i = from; i <= to; ++i)
    if (takes(i, kind)) {
      terms(i, 1);
      done[i] = false;
      next[i] = first[e.EqDep(i)];
      first[e.EqDep(i)] = i;
      ++left;
    }
  // Pushed in storage order, so the last stored ready equation goes first.
  for (int i = from; i <= to; ++i)
    if (takes(i, kind) && pending[e.EqDep(i)] == 0) ready[top++] = i;
  while (left > 0) {
    if (top == 0)
      for (int i = to; i >= from; --i)
        if (takes(i, kind) && !done[i]) {
          ready[top++] = i;
          break;
        }
    const int i = ready[--top];
    if (done[i]) continue;
    push(i, der);
    done[i] = true;
    --left;
    for (int j = 1; j <= e.EqNInd(i); ++j) {
      const int k = e.EqInd(j, i);
      if (k < 1 || k > MaxKeys || --pending[k] != 0) continue;
      for (int q = first[k]; q != 0 && top < 2 * MxEq + 2; q = next[q])
        if (!done[q]) ready[top++] = q;
    }
  }
  for (int i = from; i <= to; ++i)
    if (takes(i, kind)) first[e.EqDep(i)] = 0;
}

}  // namespace

void dsete(int kind) {
  const Equation& e = equation;
  float* der = derivs.DA.data();
  // The induced equations first, then the user equations; each set from its last to its
  // first equation, which carries chains stored in their natural order.
  const int ranges[2][2] = {{e.NEqUser + 1, e.NEq}, {1, e.NEqUser}};
  for (const auto& r : ranges) {
    const int from = r[0], to = r[1] < MxEq ? r[1] : MxEq;
    if (from > to) continue;
    if (chained(from, to, kind)) {
      inorder(from, to, kind, der);
      continue;
    }
    for (int i = to; i >= from; --i)
      if (takes(i, kind)) push(i, der);
  }
}

}  // namespace vorn
