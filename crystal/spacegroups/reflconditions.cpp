/*
 * Derives the reflection conditions of the current phase from its symmetry operators and turns a
 * stored condition into text. For an operator combined with a centring vector,
 * crlgetreflectionconditions finds the indices h with h R = h and the phase the translation gives
 * them; a phase that is not integral throughout that subspace becomes a condition. Results go into
 * the ExtCond tables of symm: a subspace matrix by columns, and numerators followed directly by
 * their denominator. flagimplied and ordercondtions read these tables, so they run only after the
 * loop has filled them.
 */
#include "crystal/spacegroups/reflconditions.h"

#include <cmath>
#include <cstdio>

#include "crystal/const.h"
#include "crystal/symmetry/normcentr.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/heapsort.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "crystal/model/symm.h"
#include "platform/maths/triangl.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

constexpr float eps = 0.0001f;

// Phase coefficients z brought to their unique form: into [0, 1), folded to (-0.5, 0.5],
// first non-zero component positive, then integer numerators over a denominator below 24.
// False when every component is integral (no condition).
bool normalisephase(float* z, int ndim, float& den) {
  od0do1(z, z, ndim);
  float sum = 0.f;
  for (int c = 0; c < ndim; ++c) sum += std::fabs(z[c]);
  if (sum < eps) return false;
  // The bound lies slightly above 0.5 so that a half with rounding error stays +0.5 and does not
  // jump to -0.5.
  for (int c = 0; c < ndim; ++c)
    if (z[c] > 0.5001f) z[c] -= 1.f;
  int first = 0;
  while (first < ndim && std::fabs(z[first]) <= eps) ++first;
  // A phase and its negative state the same condition, so one sign is kept: (0,0,0.75) folds to
  // (0,0,-0.25), flips to (0,0,0.25) and ends as 1 over 4.
  const float sign = z[first] < 0.f ? -1.f : 1.f;
  for (int c = 0; c < ndim; ++c) z[c] = c < first ? 0.f : sign * z[c];
  int ich = 0;
  fractvectonomdenform(z, den, ndim, ich);
  return true;
}

// B (NDim x NDim by columns) of the subspace of indices that R leaves invariant, h R = h.
void invariantsubspace(const float* R, int ndim, float* B) {
  // (R^T - I) x = 0 with the variables in reversed order, so that pivot indices are
  // expressed through the indices that come earlier in h k l m n p.
  float a[36];
  float b[6] = {};
  for (int r = 1; r <= ndim; ++r)
    for (int c = 1; c <= ndim; ++c) {
      const int v = ndim + 1 - c;  // variable of column c
      a[(c - 1) * ndim + r - 1] = R[(r - 1) * ndim + v - 1] - (r == v ? 1.f : 0.f);
    }
  triangl(a, b, ndim, ndim);
  for (int k = 0; k < ndim * ndim; ++k) B[k] = 0.f;
  bool pivot[7] = {};
  for (int r = 1; r <= ndim; ++r) {
    int pc = 1;
    while (pc <= ndim && std::fabs(a[(pc - 1) * ndim + r - 1]) <= eps) ++pc;
    if (pc > ndim) continue;
    const int v = ndim + 1 - pc;
    pivot[v] = true;
    for (int c = pc + 1; c <= ndim; ++c) {
      const float e = a[(c - 1) * ndim + r - 1];
      // Row v of B expresses index v through the free indices, one column for each. When R swaps x
      // and y in three dimensions, the pivot k has -1 in the column of h, so B(2,1) becomes 1 and
      // the subspace is (h,h,l). The entry is used undivided, which relies on triangl leaving
      // pivots of 1 and zeros in the other pivot columns.
      if (std::fabs(e) > eps) B[(ndim - c) * ndim + v - 1] = -e;
    }
  }
  // A free index stands for itself; the column of a pivot index stays zero.
  for (int f = 1; f <= ndim; ++f)
    if (!pivot[f]) B[(f - 1) * ndim + f - 1] = 1.f;
}

bool samevector(const float* a, const float* b, int n) {
  for (int k = 0; k < n; ++k)
    if (std::fabs(a[k] - b[k]) > eps) return false;
  return true;
}

// Stored conditions remain in use after this: the caller stops collecting but still flags and
// orders them.
void limitreached() {
  fechybne(-1.f, -1.f, "the number of reflection conditions exceeds the limit of " +
                           std::to_string(MaxExtCond), "only the first ones are kept", 0, 2);
  units.ErrFlag = 1;
}

// Implied conditions: the condition i restricted to the subspace of j demands at least
// what j demands.
void flagimplied(int ndim) {
  const int n2 = ndim * ndim;
  for (int i = 1; i <= symm.NExtCond; ++i) symm.ExtCondImplied(i) = 0;
  for (int i = 1; i <= symm.NExtCond; ++i) {
    // An implied condition neither flags others nor is tested again, so of two conditions that
    // imply each other one survives.
    if (symm.ExtCondImplied(i) != 0) continue;
    const float* bi = &symm.ExtCondSubspace(1, i);
    float w[6];
    for (int c = 0; c < ndim; ++c) w[c] = symm.ExtCondPhase(c + 1, i) / symm.ExtCondPhase(ndim + 1, i);
    for (int j = 1; j <= symm.NExtCond; ++j) {
      if (j == i || symm.ExtCondImplied(j) != 0) continue;
      const float* bj = &symm.ExtCondSubspace(1, j);
      float prod[36];
      for (int r = 0; r < ndim; ++r)
        for (int c = 0; c < ndim; ++c) {
          float s = 0.f;
          // The product Bi Bj equals Bj exactly when the columns of Bj already lie in subspace i,
          // that is, when j is a part of i.
          for (int k = 0; k < ndim; ++k) s += bi[k * ndim + r] * bj[c * ndim + k];
          prod[c * ndim + r] = s;
        }
      if (!samevector(prod, bj, n2)) continue;
      float z[6];
      for (int c = 0; c < ndim; ++c) {
        float s = 0.f;
        // Phase of i on subspace j. With h+k=2n for hkl and j = h0l, (1/2,1/2,0) becomes
        // (1/2,0,0), so h=2n on h0l is implied.
        for (int r = 0; r < ndim; ++r) s += w[r] * bj[c * ndim + r];
        z[c] = s;
      }
      float den = 1.f;
      if (!normalisephase(z, ndim, den)) continue;
      // A whole multiple means that i is at least as strict: l=4n against l=2n gives 4/2 = 2.
      const float ratio = den / symm.ExtCondPhase(ndim + 1, j);
      if (std::fabs(ratio - std::round(ratio)) <= eps && ratio > 0.9999f &&
          samevector(z, &symm.ExtCondPhase(1, j), ndim))
        symm.ExtCondImplied(j) = 1;
    }
  }
}

// General subspaces first: hkl, then planes, then rows.
void ordercondtions(int ndim) {
  int keys[MaxExtCond];
  for (int k = 1; k <= symm.NExtCond; ++k) {
    const float* B = &symm.ExtCondSubspace(1, k);
    int key = 0;
    int m = 1;
    for (int i = 1; i <= ndim; ++i) {
      int s = 0;
      for (int c = 1; c <= ndim; ++c) {
        const float e = B[(c - 1) * ndim + i - 1];
        if (std::fabs(e) <= eps) continue;
        if (c == i)
          s += ndim - c + 7;
        else
          s += ndim - c + (e > 0.f ? 5 : 4);
      }
      // Each index that is not zero adds one base-16 digit, so more such indices give a larger
      // sum, negated to sort first. In three dimensions hkl gives -(9 + 8*16 + 7*256) = -1929, h0l
      // gives -(9 + 7*16) = -121 and 00l gives -7.
      if (s > 0) {
        key -= s * m;
        m *= 16;
      }
    }
    keys[k - 1] = key;
  }
  indexx(symm.NExtCond, keys, &symm.ExtCondOrder(1));
}

}  // namespace

void crlgetreflectionconditions() {
  const int ndim = modul.NDim;
  const int n2 = ndim * ndim;
  const int kphase = metrics.KPhase;
  symm.NExtCond = 0;
  bool full = false;
  // With ICentro 1 each rotation is also taken with the inversion, as -R. The translation below
  // keeps its sign, because negating a phase does not change its condition.
  const int nvariant = symm.ICentro == 1 ? 2 : 1;
  for (int j = 1; j <= symm.NSymm && !full; ++j) {
    for (int variant = 1; variant <= nvariant && !full; ++variant) {
      float R[36];
      for (int k = 0; k < n2; ++k) {
        const float e = symm.SymmRot(k + 1, j, 1, kphase);
        R[k] = variant == 1 ? e : -e;
      }
      float B[36];
      invariantsubspace(R, ndim, B);
      for (int iv = 1; iv <= symm.NLattVec && !full; ++iv) {
        float y[6];
        // Phase coefficients of the free indices. A glide with translation (0,1/2,1/2) and R =
        // diag(1,-1,1) has B = diag(1,0,1), so y is (0,0,1/2): the part along the normal drops out
        // and h0l needs l=2n.
        for (int c = 0; c < ndim; ++c) {
          float s = 0.f;
          for (int r = 0; r < ndim; ++r)
            s += (symm.SymmTrans(r + 1, j, 1, kphase) + symm.CentrVec(r + 1, iv, 1, kphase)) *
                 B[c * ndim + r];
          y[c] = s;
        }
        float z[6];
        float den = 1.f;
        bool matched = false;
        bool condition = true;
        // Both signs are tried because normalisation does not merge them when a later component is
        // a half: (0.75,0.5) ends as (1,-2) over 4 but its negative as (1,2) over 4. If neither
        // matches, the form from the negative sign is stored.
        for (int sign = 1; sign >= -1 && !matched; sign -= 2) {
          for (int c = 0; c < ndim; ++c) z[c] = static_cast<float>(sign) * y[c];
          if (!normalisephase(z, ndim, den)) {
            // An integral phase extinguishes nothing, so this centring vector adds no entry.
            condition = false;
            break;
          }
          for (int k = 1; k <= symm.NExtCond; ++k) {
            if (!samevector(B, &symm.ExtCondSubspace(1, k), n2) ||
                !samevector(z, &symm.ExtCondPhase(1, k), ndim))
              continue;
            // The same numerators over a larger denominator: a 4-fold screw beside a 2-fold one.
            if (symm.ExtCondPhase(ndim + 1, k) < den) {
              for (int c = 0; c < ndim; ++c) symm.ExtCondPhase(c + 1, k) = z[c];
              symm.ExtCondPhase(ndim + 1, k) = den;
            }
            // An equal or smaller denominator counts as matched too, so l=2n is dropped once l=4n
            // is stored.
            matched = true;
            break;
          }
        }
        if (!condition || matched) continue;
        if (symm.NExtCond >= MaxExtCond) {
          limitreached();
          full = true;
          break;
        }
        const int n = ++symm.NExtCond;
        // Columns are packed with stride ndim, not 6, and the rest is cleared; readers must use
        // the same NDim.
        for (int k = 1; k <= 36; ++k) symm.ExtCondSubspace(k, n) = k <= n2 ? B[k - 1] : 0.f;
        for (int k = 1; k <= 7; ++k) symm.ExtCondPhase(k, n) = 0.f;
        for (int c = 0; c < ndim; ++c) symm.ExtCondPhase(c + 1, n) = z[c];
        symm.ExtCondPhase(ndim + 1, n) = den;
      }
    }
  }
  flagimplied(ndim);
  ordercondtions(ndim);
}

namespace {

// One term of a linear form: "+" between terms, the letter alone for 1, "-" and the letter
// for -1, else the fraction and the letter.
void addterm(std::string& text, float coef, char letter) {
  // A negative term brings its own minus sign from tofract, so only positive ones need a joining
  // sign.
  if (coef > 0.f && !text.empty()) text += '+';
  std::string f;
  tofract(coef, f);
  f = std::string(usedpart(f));
  const std::size_t lead = f.find_first_not_of(' ');
  if (lead != std::string::npos) f = f.substr(lead);
  if (f == "1")
    text += letter;
  else if (f == "-1")
    text += std::string("-") + letter;
  else
    text += f + letter;
}

void store(std::string& field, const std::string& text) {
  field = field.empty() ? text : tofield(text, static_cast<int>(field.size()));
}

}  // namespace

void crlmakeextstring(const float* B, const float* z, std::string& stsub, std::string& stcond) {
  const int ndim = modul.NDim;
  const std::string& letters = cind.IndexLetters;
  std::string sub = "(";
  for (int i = 1; i <= ndim; ++i) {
    std::string piece;
    for (int c = 1; c <= ndim; ++c) {
      const float e = B[(c - 1) * ndim + i - 1];
      if (std::fabs(e) > 0.0001f) addterm(piece, e, letters[c - 1]);
    }
    if (piece.empty()) piece = "0";
    if (piece.size() > 10) piece.resize(10);
    sub += piece;
    sub += i < ndim ? ',' : ')';
  }
  std::string cond;
  for (int c = 1; c <= ndim; ++c)
    if (std::fabs(z[c - 1]) > 0.0001f) addterm(cond, z[c - 1], letters[c - 1]);
  if (cond.empty()) {
    cond = "No condition";
  } else {
    char den[16];
    // The number is written in a blank-padded field, and the loop below copies only its non-blank
    // characters.
    std::snprintf(den, sizeof den, "%5d", static_cast<int>(std::lround(z[ndim])));
    cond += "=";
    for (const char* p = den; *p; ++p)
      if (*p != ' ') cond += *p;
    cond += "n";
  }
  store(stsub, sub);
  store(stcond, cond);
}

}  // namespace vorn
