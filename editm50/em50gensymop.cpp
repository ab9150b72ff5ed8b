/*
 * Turns a generator string into the operator list of the current phase and can move that list to
 * another origin. em50gensymop first reduces the stored list to the identity, then takes one
 * generator at a time: it builds the rotation with em50setgen, derives the internal rows from the
 * modulation vectors, sets the translation and stores the operator. Only after the last generator
 * does completesym close the group. The operators are written straight into symm, so an error part
 * way leaves the former list already overwritten. Matrices are stored by columns with the
 * dimension NDim as stride.
 */
#include "editm50/em50gensymop.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "crystal/symmetry/completesym.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/symmetry/normcentr.h"
#include "editm50/editm50.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/event.h"
#include "platform/strings/numbertext.h"
#include "crystal/model/symm.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// Rotations about z (rows), and the two-folds about [110], [1-10] and the three-fold about
// [111]: the generator matrices of Hall, Acta Cryst. A37 (1981) 517, Table 3.
constexpr int Kinds[7][3][3] = {
    {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // 2
    {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}},  // 3
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // 4
    {{1, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // 6
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},   // 2 [110]
    {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}, // 2 [1-10]
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},    // 3 [111]
};

// A view of operator i of phase kp inside symm: rot and trans return pointers into the shared
// arrays, so writing through them changes the phase itself. The matrix is packed nd x nd, element
// (a, b) at (b - 1) * nd + a - 1.
struct Op {
  int kp = 1, nd = 3;
  float* rot(int i) const { return &symm.SymmRot(1, i, 1, kp); }
  float* trans(int i) const { return &symm.SymmTrans(1, i, 1, kp); }
  // Derives the 3 x 3 copy and the text from the matrix and translation, so it must run after both
  // have their final values.
  void finish(int i) const {
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) symm.SymmRot3(a, b, i, 1, kp) = rot(i)[(b - 1) * nd + a - 1];
    codesym(rot(i), trans(i), &symm.SymmText(1, i, 1, kp), 0, SymmTextLen);
  }
};

// Shows the message and returns false, so that a parsing step can report and give up in a single
// return.
bool fail(int ordinal, std::string_view message) {
  fechybne(-1.f, -1.f, "error in the " + std::to_string(ordinal) + nty(ordinal) + " Hall's generator", message, 0, 2);
  return false;
}

}  // namespace

// Both indices are shifted cyclically, which keeps the handedness of the rotation. For the
// two-fold about x the shift is 1 and the diagonal (-1, -1, 1) becomes (1, -1, -1). With n above 3
// the rows and columns beyond the third stay zero and the caller has to fill them.
void em50setgen(float* rm, int kind, int axis, int n) {
  for (int k = 0; k < n * n; ++k) rm[k] = 0.f;
  // The matrix about z carried to x (z -> x, x -> y, y -> z) or to y (z -> y, x -> z, y -> x).
  const int shift = axis % 3;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      rm[((c + shift) % 3) * n + (r + shift) % 3] = static_cast<float>(Kinds[kind - 1][r][c]);
}

// Each pass of read appends one operator to the list. An empty string leaves the identity alone,
// which completesym still receives.
int em50gensymop(const std::string& gen, const float* tau, int ngen, bool askdelta) {
  Op op;
  op.kp = metrics.KPhase;
  op.nd = modul.NDim;
  const int nd = op.nd, kp = op.kp;
  // Set again below as soon as a four-fold generator is read.
  em50basic.FourFold = 0;
  const int former = modul.NDimI > 1 ? symm.NSymm : 0;
  symm.NSymm = 1;
  {
    // All 36 elements are cleared, although only the first nd * nd are used, so nothing of a
    // former operator remains behind the packed matrix.
    float* r = op.rot(1);
    for (int k = 0; k < 36; ++k) r[k] = 0.f;
    for (int k = 0; k < nd; ++k) r[k * nd + k] = 1.f;
    for (int k = 0; k < 6; ++k) op.trans(1)[k] = 0.f;
    op.finish(1);
  }
  std::size_t pos = 0;
  int ordinal = 0, prevkind = 0, prevaxis = 0;
  bool done = false;
  // Takes the generator at pos, moves pos behind its ";" and appends the operator. It returns
  // false once an error has been shown; prevkind and prevaxis carry the orientation over to the
  // next generator.
  auto read = [&]() -> bool {
    ++ordinal;
    std::size_t end = gen.find(';', pos);
    if (end == std::string::npos) end = gen.size();
    std::string_view g(gen.data() + pos, end - pos);
    const bool last = end >= gen.size();
    pos = end < gen.size() ? end + 1 : end;
    float sign = 1.f;
    if (!g.empty() && (g[0] == '-' || g[0] == '+')) {
      if (g[0] == '-') sign = -1.f;
      g.remove_prefix(1);
    }
    if (g.empty()) return fail(ordinal, "rotational information is missing");
    const std::size_t kindat = std::string_view("12346").find(g[0]);
    if (kindat == std::string_view::npos) return fail(ordinal, "incorrect rotational part");
    const int order = g[0] - '0';
    g.remove_prefix(1);
    if (order == 1) {
      // The identity adds nothing and must close the string.
      if (!g.empty() || !last) return fail(ordinal, "incorrect rotational part");
      // Ends the outer loop without storing an operator, since the identity is already number 1.
      done = true;
      return true;
    }
    if (order == 4) em50basic.FourFold = 1;
    char axissym = 0;
    int screw = 0;
    float t[6] = {};
    // Axis, screw digits and translation letters may come in any order. Digits and letters add up,
    // so "ab" gives (1/2, 1/2, 0), but a second axis symbol is an error.
    for (char ch : g) {
      if (std::string_view("xyz\"'*").find(ch) != std::string_view::npos) {
        if (axissym != 0) return fail(ordinal, "orientation is doubled");
        axissym = ch;
      } else if (ch >= '1' && ch <= '5') {
        screw += ch - '0';
      } else {
        static constexpr std::string_view Letters = "abcnuvwd";
        static const float Vectors[8][3] = {{.5f, 0, 0}, {0, .5f, 0}, {0, 0, .5f}, {.5f, .5f, .5f},
                                            {.25f, 0, 0}, {0, .25f, 0}, {0, 0, .25f}, {.25f, .25f, .25f}};
        const std::size_t l = Letters.find(ch);
        if (l == std::string_view::npos)
          return fail(ordinal, "incorrect orientation or translation part");
        for (int k = 0; k < 3; ++k) t[k] += Vectors[l][k];
      }
    }
    // An omitted axis follows from the position and the preceding rotation. In "4;2;3" the
    // four-fold takes z, the two-fold x and the three-fold the body diagonal; in "3;2" the
    // two-fold takes the diagonal [1-10].
    if (axissym == 0) {
      if (ordinal == 1)
        axissym = 'z';
      else if (order == 2 && (prevkind == 2 || prevkind == 4))
        axissym = 'x';
      else if (order == 2 && (prevkind == 3 || prevkind == 6))
        axissym = '\'';
      else if (order == 3)
        axissym = '*';
      else
        return fail(ordinal, "orientation is not defined");
    }
    int kind = order == 2 ? 1 : order == 3 ? 2 : order == 4 ? 3 : 4;
    int axis = 0;
    if (axissym == '*') {
      if (order != 3) return fail(ordinal, "operator cannot have this orientation");
      kind = 7;
      axis = 1;
    } else if (axissym == '"' || axissym == '\'') {
      if (order != 2) return fail(ordinal, "operator cannot have this orientation");
      kind = axissym == '"' ? 5 : 6;
      // The diagonal two-folds lie in the plane normal to the preceding axis, so that axis orients
      // the matrix; a first generator uses z.
      axis = ordinal == 1 ? 3 : prevaxis;
    } else {
      axis = axissym - 'x' + 1;
    }
    float r[36];
    em50setgen(r, kind, axis, nd);
    // The sign is applied before the internal rows are derived, because they must match the final
    // rotation. Adding 0 turns a negative zero into a plain zero.
    if (sign < 0.f)
      for (int k = 0; k < nd * nd; ++k) r[k] = -r[k] + 0.f;
    // The digits count steps of 1/order along the axis: 1 on a four-fold adds 1/4, 2 adds 1/2.
    t[axis - 1] += static_cast<float>(screw) / static_cast<float>(order);
    if (nd >= 4) {
      // q_k = Qr + Qi; the free part of q1 is moved away from any rational value first, so
      // that no accidental relation decides the internal row (four dimensions).
      float q[3][3];
      for (int v = 0; v < 3; ++v)
        for (int c = 0; c < 3; ++c) {
          // Without the shift, a free component of 0.5 along z would let a two-fold about z match
          // e1 = -1, since -0.5 - 0.5 = -1 is integral and -1 is tried before 1. Shifted to about
          // 0.641 it no longer does.
          q[v][c] = v < modul.NDimI ? modul.QRational(c + 1, v + 1, kp) + modul.QFree(c + 1, v + 1, kp) : 0.f;
          if (nd == 4 && v == 0) {
            const float qi = modul.QFree(c + 1, 1, kp);
            if (std::fabs(qi) > 0.00001f)
              q[v][c] = modul.QRational(c + 1, 1, kp) + qi + std::copysign(std::sqrt(0.02f), qi);
          }
        }
      // Row i must satisfy R^T q = e q - g with e made of -1, 0, 1 and g integral; the row is then
      // (-g, e). For a two-fold about z and q = (1/2, 0, gamma), R^T q = (-1/2, 0, gamma), so e =
      // 1, g = (1, 0, 0) and the row is (-1, 0, 0, 1).
      for (int i = 4; i <= nd; ++i) {
        float s[3];
        for (int c = 0; c < 3; ++c) {
          s[c] = 0.f;
          for (int k = 0; k < 3; ++k) s[c] += r[c * nd + k] * q[i - 4][k];  // R3^T q
        }
        bool found = false;
        // The loops over e2 and e3 shrink to the single value 0 when the phase has fewer
        // modulation vectors. The first combination that fits is taken.
        for (int e3 = (nd == 6 ? -1 : 0); e3 <= (nd == 6 ? 1 : 0) && !found; ++e3)
          for (int e2 = (nd >= 5 ? -1 : 0); e2 <= (nd >= 5 ? 1 : 0) && !found; ++e2)
            for (int e1 = -1; e1 <= 1 && !found; ++e1) {
              float g[3];
              bool integral = true;
              for (int c = 0; c < 3 && integral; ++c) {
                const float v = e1 * q[0][c] + e2 * q[1][c] + e3 * q[2][c] - s[c];
                g[c] = std::round(v);
                integral = std::fabs(v - g[c]) <= 0.0005f;
              }
              if (!integral) continue;
              found = true;
              const int e[3] = {e1, e2, e3};
              for (int c = 1; c <= nd; ++c)
                r[(c - 1) * nd + i - 1] = c <= 3 ? -g[c - 1] + 0.f : static_cast<float>(e[c - 4]);
            }
        if (!found) return fail(ordinal, "generator inconsistent with the modulation vector");
      }
    }
    if (modul.NDimI > 1) {
      // The internal translations of an operator with the same rotation in the former list.
      normcentr(t);
      for (int j = 1; j <= former && j <= symm.NSymm; ++j) {
        bool same = true, negative = true;
        for (int k = 0; k < nd * nd; ++k) {
          same = same && std::fabs(op.rot(j)[k] - r[k]) <= 0.001f;
          negative = negative && std::fabs(op.rot(j)[k] + r[k]) <= 0.001f;
        }
        if (same || (negative && symm.ICentro == 1)) {
          float tj[6];
          for (int k = 0; k < 6; ++k) tj[k] = op.trans(j)[k];
          normcentr(tj);
          for (int k = 3; k < nd; ++k) t[k] = tj[k];
          break;
        }
      }
    }
    // Tested before the count is raised, so the new operator always has a place in the arrays.
    if (symm.NSymm >= MaxSymm) return fail(ordinal, "incorrect rotational part");
    const int n = ++symm.NSymm;
    for (int k = 0; k < 36; ++k) op.rot(n)[k] = k < nd * nd ? r[k] : 0.f;
    if (nd == 4) {
      // tau is indexed by generator or by axis; an index beyond ngen counts as 0. The product of
      // the rational part of q with the translation is added: q = (1/2, 0, gamma) and t = (1/2, 0,
      // 0) give 1/4 on top of tau.
      const int k = em50basic.TauByGenerator != 0 ? ordinal : axis;
      const float tk = k >= 1 && k <= ngen ? tau[k - 1] : 0.f;
      t[3] = tk + modul.QRational(1, 1, kp) * t[0] + modul.QRational(2, 1, kp) * t[1] +
             modul.QRational(3, 1, kp) * t[2];
    }
    if (nd > 4 && askdelta) em50readdelta(r, t);
    for (int k = 0; k < 6; ++k) op.trans(n)[k] = k < nd ? t[k] : 0.f;
    normcentr(op.trans(n));
    op.finish(n);
    prevkind = order;
    prevaxis = axis;
    return true;
  };
  while (pos < gen.size() && !done)
    if (!read()) return 1;
  int ierr = 0;
  completesym(0, ierr);
  if (ierr != 0) return 1;
  // The closed list holds more operators than were read, so the 3 x 3 copies are refilled for all
  // of them.
  for (int i = 1; i <= symm.NSymm; ++i)
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) symm.SymmRot3(a, b, i, 1, kp) = op.rot(i)[(b - 1) * nd + a - 1];
  return 0;
}

// Rows 1 to 3 show their translation as a fixed fraction; only the internal rows get an edit
// field. If the dialog is cancelled s keeps its values.
void em50readdelta(const float* rm, float* s) {
  const int nd = modul.NDim;
  std::string texts[6], line;
  codesym(rm, s, texts, 0, SymmTextLen);
  makesymmst(line, texts);
  const std::string_view title = "Complete translational part for the operator :";
  const std::string shown(usedpart(line));
  // Columns: the matrix row, then the translation as a fraction or its field.
  const float column = 12.f, xs = 10.f + column * static_cast<float>(nd) + 5.f;
  const float width = std::max({fetxlengthunder(title), fetxlengthunder(shown), xs + 40.f}) + 20.f;
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, width, 0, 1 + nd, title, 0, colors.ColorLightGray, -1, 0);
  fequestlabelmake(id, width / 2.f, 1, shown, "C");
  int fields[6] = {};
  for (int r = 1; r <= nd; ++r) {
    for (int c = 1; c <= nd; ++c)
      fequestlabelmake(id, 10.f + column * static_cast<float>(c - 1), r + 1,
                       std::to_string(static_cast<int>(std::lround(rm[(c - 1) * nd + r - 1]))), "C");
    if (r <= 3) {
      std::string f;
      tofract(s[r - 1], f);
      fequestlabelmake(id, xs, r + 1, usedpart(f), "L");
    } else {
      fequestedwmake(id, xs, r + 1, xs, r + 1, "", "L", 40.f, defsize.EdwYd, 0);
      fields[r - 1] = edw.EdwLastMade;
      fequestrealedwopen(fields[r - 1], s[r - 1], false, true);
    }
  }
  int ich = 0, slot = id;
  // The first call passes flag 0, later ones 1. The page has no actions of its own, so each event
  // other than the closing one goes to nebylosetren.
  for (int flag = 0;; flag = 1) {
    fequestevent(slot, flag, ich);
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  if (ich == 0)
    for (int r = 4; r <= nd; ++r) fequestrealfromedw(fields[r - 1], s[r - 1]);
  fequestremove(id);
}

// After a shift by p the inversion at the old origin becomes (-1, -2p). It remains an implied
// centre only if 2p is a lattice translation: p = (1/4, 1/4, 0) needs the centring vector (1/2,
// 1/2, 0).
void em50originshift(const float* p) {
  const int kp = metrics.KPhase, nd = modul.NDim;
  float twice[6] = {};
  for (int k = 0; k < nd; ++k) twice[k] = 2.f * p[k];
  od0do1(twice, twice, nd);
  bool centring = false;
  for (int v = 1; v <= symm.NLattVec && !centring; ++v) {
    float c[6];
    for (int k = 0; k < nd; ++k) c[k] = symm.CentrVec(k + 1, v, 1, kp);
    od0do1(c, c, nd);
    centring = true;
    // Components that differ by 1 also agree, because rounding can leave one value just below 1
    // and the other at 0.
    for (int k = 0; k < nd; ++k)
      if (std::fabs(c[k] - twice[k]) > 0.0001f && std::fabs(std::fabs(c[k] - twice[k]) - 1.f) > 0.0001f)
        centring = false;
  }
  if (!centring && symm.ICentro == 1 && 2 * symm.NSymm <= MaxSymm) {
    // The inversion leaves the origin: (R, t) gets its partner (-R, t) = (R, t)(-1, 0).
    const int n = symm.NSymm;
    for (int i = 1; i <= n; ++i) {
      for (int k = 0; k < 36; ++k) symm.SymmRot(k + 1, i + n, 1, kp) = -symm.SymmRot(k + 1, i, 1, kp) + 0.f;
      for (int k = 1; k <= 6; ++k) symm.SymmTrans(k, i + n, 1, kp) = symm.SymmTrans(k, i, 1, kp);
      for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) symm.SymmRot3(a, b, i + n, 1, kp) = -symm.SymmRot3(a, b, i, 1, kp) + 0.f;
    }
    symm.NSymm = 2 * n;
    // ICentro 1 means that each operator also stands for its product with the inversion, 2 that it
    // stands for itself alone. It has to change together with the doubled count.
    symm.ICentro = 2;
  }
  // The new translation is t + Rp - p. A two-fold about z with p = (1/4, 0, 0) gains -1/2 along x.
  for (int i = 1; i <= symm.NSymm; ++i) {
    float* t = &symm.SymmTrans(1, i, 1, kp);
    const float* r = &symm.SymmRot(1, i, 1, kp);
    float moved[6];
    for (int a = 0; a < nd; ++a) {
      float rp = 0.f;
      for (int b = 0; b < nd; ++b) rp += r[b * nd + a] * p[b];
      moved[a] = t[a] + rp - p[a];
    }
    for (int a = 0; a < nd; ++a) t[a] = moved[a];
    normcentr(t);
  }
}

}  // namespace vorn
