/*
 * Builds lookup tables for the components of symmetric tensors and answers from them. The
 * constructor lists the index combinations of each rank, groups those that are permutations of
 * each other and records where each group starts. indexc and nindc translate between component
 * numbers and combinations, the two strain routines do so for rank 4, and srotc sums over the
 * groups to build a transformation matrix. They share the block anhk, whose positions count from 1
 * within a rank and need that rank's offset added.
 */
#include "platform/maths/anhk.h"

namespace vorn {

namespace {

constexpr bool rankcovered(int n) { return n >= 3 && n <= 6; }

// Digits of a combination (most significant first) from its code.
constexpr void digits(int code, int n, int* ind) {
  // With n = 3, code 22 gives 22 / 16 = 1, then 6 / 4 = 1, then 2: the combination (1, 1, 2).
  int divisor = 1;
  for (int m = 1; m < n; ++m) divisor *= 4;
  for (int m = 0; m < n; ++m) {
    ind[m] = code / divisor;
    code -= ind[m] * divisor;
    divisor /= 4;
  }
}

constexpr bool nondecreasing(const int* ind, int n) {
  for (int m = 1; m < n; ++m)
    if (ind[m] < ind[m - 1]) return false;
  return true;
}

// Counts of the indices 1, 2 and 3 identify the component (the group of permutations).
constexpr int countkey(const int* ind, int n) {
  // Each count is at most 6, so base 7 keeps them apart: (1, 1, 2) and (2, 1, 1) both give 2 * 49
  // + 1 * 7 + 0 = 105.
  int c[3] = {0, 0, 0};
  for (int m = 0; m < n; ++m) ++c[ind[m] - 1];
  return c[0] * 49 + c[1] * 7 + c[2];
}

}  // namespace

constexpr Anhk::Anhk() {
  int comp = 0, comb = 0;
  for (int n = 3; n <= 6; ++n) {
    const int slot = n - 2;
    CompOffset(slot) = comp;
    CombOffset(slot) = comb;
    // Codes of all 3^n combinations in ascending order: digits 1..3, last one fastest; and
    // the component key of each.
    int all[729], keys[729], nall = 0;
    int ind[6];
    for (int m = 0; m < n; ++m) ind[m] = 1;
    for (;;) {
      int code = 0;
      for (int m = 0; m < n; ++m) code = code * 4 + ind[m];
      keys[nall] = countkey(ind, n);
      all[nall++] = code;
      int m = n - 1;
      while (m >= 0 && ind[m] == 3) ind[m--] = 1;
      // Every digit was 3 and has wrapped to 1, so the last combination is done.
      if (m < 0) break;
      ++ind[m];
    }
    int ncomp = 0, position = 0;
    for (int a = 0; a < nall; ++a) {
      int lead[6];
      digits(all[a], n, lead);
      // Only the sorted member of a group opens a component. It has the group's smallest code and
      // so is stored first, which indexc relies on.
      if (!nondecreasing(lead, n)) continue;
      ++ncomp;
      const int key = countkey(lead, n);
      CombFirst(comp + ncomp) = position + 1;
      int count = 0;
      for (int b = 0; b < nall; ++b) {
        if (keys[b] != key) continue;
        CombCode(comb + position + 1) = all[b];
        ++position;
        ++count;
      }
      CombCount(comp + ncomp) = count;
    }
    NComp(slot) = ncomp;
    comp += ncomp;
    comb += nall;
  }
}

// Worked out by the compiler: the tables are part of the program, not made at start-up.
constinit Anhk anhk;

void resetanhk() { anhk = Anhk{}; }

void indexc(int i, int n, int* ind) {
  if (!rankcovered(n)) return;
  const int slot = n - 2;
  // i must lie in 1..NComp(slot); only the rank is checked.
  const int first = anhk.CombFirst(anhk.CompOffset(slot) + i);
  digits(anhk.CombCode(anhk.CombOffset(slot) + first), n, ind);
}

int nindc(int code, int n) {
  if (!rankcovered(n)) return -1;
  const int slot = n - 2;
  int total = 1;
  for (int m = 0; m < n; ++m) total *= 3;
  for (int p = 1; p <= total; ++p) {
    if (anhk.CombCode(anhk.CombOffset(slot) + p) != code) continue;
    for (int q = 1; q <= anhk.NComp(slot); ++q) {
      const int c = anhk.CompOffset(slot) + q;
      // Groups follow one another, so the first one ending beyond p holds it: (2, 1, 1) of rank 3
      // is at p = 4, and component 2 starts at 2 with 3 members, 2 + 3 > 4.
      if (anhk.CombFirst(c) + anhk.CombCount(c) > p) return q;
    }
  }
  return -1;
}

void strainindton(const int* ih, int& k) {
  // Counts (2, 1, 1) give the digits 1123, code 91 and k = 5. Non-negative counts that do not add
  // up to 4 give a code absent from the rank-4 list, hence -1.
  int code = 0;
  for (int d = 1; d <= 3; ++d)
    for (int c = 0; c < ih[d - 1]; ++c) code = code * 4 + d;
  k = nindc(code, 4);
}

void ntostrainstring(int k, std::string& s) {
  int ind[4];
  indexc(k, 4, ind);
  int c[3] = {0, 0, 0};
  for (int m = 0; m < 4; ++m) ++c[ind[m] - 1];
  s = std::string{static_cast<char>('0' + c[0]), static_cast<char>('0' + c[1]),
                  static_cast<char>('0' + c[2])};
}

// T'(k1..kn) = sum r(k1, l1)...r(kn, ln) T(l1..ln), gathered over the combinations of each
// independent component.
void srotc(const float* r, int n, float* rt) {
  if (!rankcovered(n)) return;
  const int slot = n - 2;
  const int nc = anhk.NComp(slot);
  auto rr = [r](int i, int j) { return r[(j - 1) * 3 + (i - 1)]; };
  for (int i = 1; i <= nc; ++i) {
    int k[6];
    indexc(i, n, k);
    for (int j = 1; j <= nc; ++j) {
      const int c = anhk.CompOffset(slot) + j;
      float sum = 0.0f;
      // All combinations of the group name the same tensor element, so their products add up to
      // one coefficient, stored by columns in rt.
      for (int p = anhk.CombFirst(c); p < anhk.CombFirst(c) + anhk.CombCount(c); ++p) {
        int l[6];
        digits(anhk.CombCode(anhk.CombOffset(slot) + p), n, l);
        float prod = 1.0f;
        for (int m = 0; m < n && prod != 0.0f; ++m) prod *= rr(k[m], l[m]);
        sum += prod;
      }
      rt[(j - 1) * nc + (i - 1)] = sum;
    }
  }
}

}  // namespace vorn
