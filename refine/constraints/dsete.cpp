#include "crystal/params.h"
#include "refine/constraints/dsetall.h"
#include "refine/commands/equation.h"
#include "refine/commands/kdoco.h"
#include "refine/sf/sfcalc.h"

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

// The order without chains: the induced equations, then the user equations, each set from
// its last to its first equation; n receives their number.
void baseorder(int kind, int* order, int& n) {
  const Equation& e = equation;
  const int last = e.NEq < MxEq ? e.NEq : MxEq;
  n = 0;
  for (int i = last; i > e.NEqUser; --i)
    if (takes(i, kind)) order[n++] = i;
  for (int i = e.NEqUser < last ? e.NEqUser : last; i >= 1; --i)
    if (takes(i, kind)) order[n++] = i;
}

// A dependent parameter passes its derivative on only when every taken equation that reads
// it has passed on its own, over both sets of equations, so a chain is carried through
// whatever the storage order; a closed loop is broken at its first equation in the base
// order.
void inorder(int kind, float* der) {
  const Equation& e = equation;
  static int order[MxEq];
  static int first[MaxKeys + 1];  // taken equations by dependent: the head of a list
  static int next[MxEq + 1];
  static int ready[2 * MxEq + 2];
  int n = 0, top = 0;
  baseorder(kind, order, n);
  for (int a = 0; a < n; ++a) {
    const int i = order[a];
    terms(i, 1);
    done[i] = false;
    next[i] = first[e.EqDep(i)];
    first[e.EqDep(i)] = i;
  }
  // Pushed from the back, so the ready equations leave in the base order.
  for (int a = n - 1; a >= 0; --a)
    if (pending[e.EqDep(order[a])] == 0) ready[top++] = order[a];
  int left = n, forced = 0;
  while (left > 0) {
    if (top == 0) {
      while (done[order[forced]]) ++forced;
      ready[top++] = order[forced];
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
  for (int a = 0; a < n; ++a) first[e.EqDep(order[a])] = 0;
}

}  // namespace

void dsete(int kind) {
  const Equation& e = equation;
  float* der = derivs.DA.data();
  const int last = e.NEq < MxEq ? e.NEq : MxEq;
  if (last < 1) return;
  if (chained(1, last, kind)) {
    inorder(kind, der);
    return;
  }
  // Without chains: the induced equations first, then the user equations, each set from its
  // last to its first equation.
  for (int i = last; i > e.NEqUser; --i)
    if (takes(i, kind)) push(i, der);
  for (int i = e.NEqUser < last ? e.NEqUser : last; i >= 1; --i)
    if (takes(i, kind)) push(i, der);
}

}  // namespace vorn
