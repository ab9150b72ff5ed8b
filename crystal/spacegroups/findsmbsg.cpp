/*
 * Derives a space-group symbol from the symmetry operators stored in symm for the current phase.
 * Each operator is reduced to an element symbol, a phase letter and a direction; their pattern
 * fixes the crystal system, and one routine per system assembles the symbol. The symbol is then
 * looked up in the group table, extended by the superspace part in four dimensions and, on
 * request, used to find the origin shift. The work is done in the global symm arrays themselves,
 * so the given operators are saved first and written back at the end, whether or not a symbol was
 * found.
 */
#include "crystal/spacegroups/findsmbsg.h"

#include <cmath>
#include <vector>

#include "crystal/model/commen.h"
#include "crystal/symmetry/completesym.h"
#include "crystal/spacegroups/crlcheckforalternative.h"
#include "crystal/metrics/crsystem.h"
#include "crystal/model/em50services.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/spacegroups/findsmbcentr.h"
#include "crystal/spacegroups/keyor.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/spacegroups/qsymbol.h"
#include "crystal/spacegroups/shsg.h"
#include "crystal/spacegroups/smbop.h"
#include "crystal/spacegroups/spgroupfile.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

namespace {

// Element, phase letter and direction number of one operator.
struct Element {
  // Two characters, padded with a blank, which is why the tests below compare with "m ", "2 " or
  // "4 ".
  std::string symbol = "  ";
  char phase = ' ';
  int dir = 0;
};

bool plane(const std::string& e) {
  return !e.empty() && std::string_view("mabcnd").find(e[0]) != std::string_view::npos;
}

// Dropping the blanks joins "m " and "21" without gaps in the final symbol.
void append(std::string& s, const std::string& e) {
  for (char ch : e)
    if (ch != ' ') s += ch;
}

void lowerafterfirst(std::string& s) {
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
}


// An object serves for one run: the flags, first-operator numbers and phase letters build up from
// their initial values and are not reset.
class Identification {
 public:
  Identification(int isw) : isw_(isw), kphase_(metrics.KPhase), ndim_(modul.NDim) {}

  void run(std::string& grp, int iord, bool origin);

 private:
  // Matrices are stored by columns with ndim_ rows, so row a, column b (both from 0) is at b *
  // ndim_ + a. The 36 slots per operator have room for six dimensions.
  float* rot(int i) { return &symm.SymmRot(1, i, isw_, kphase_); }
  float* trans(int i) { return &symm.SymmTrans(1, i, isw_, kphase_); }
  float centr(int k, int iv) { return symm.CentrVec(k, iv, isw_, kphase_); }
  // With sign -1 the operator is judged as its product with the inversion, which is how a plane is
  // obtained from a 2-fold axis when the inversion is implied.
  Element characterise(const float* r, const float* t, float sign, int usecentr) {
    Element e;
    std::string ss;
    int axis[3] = {0, 0, 0}, order = 0;
    float det = 0.f;
    smbop(r, t, isw_, sign, usecentr, e.symbol, ss, axis, order, det);
    e.phase = ss.empty() ? ' ' : ss[0];
    e.dir = keyor(axis);
    return e;
  }
  bool prepare();
  bool build(std::string& s);
  bool orthorhombic(std::string& s);
  bool tetragonal(std::string& s);
  bool trigonal(std::string& s);
  bool hexagonal(std::string& s);
  bool cubic(std::string& s);
  // The I222 / I23 test: x translations of the first two chosen 2-folds differ.
  bool screwtest(const std::vector<int>& ops);
  void restore(int iord);
  // The shift to the tabulated origin and the order of the tabulated list; false when the
  // tabulated operators cannot be generated from the symbol.
  bool originsearch(std::string& s);
  bool generate(const std::string& s);

  int isw_, kphase_, ndim_;
  int nsymm0_ = 0, icentro0_ = 0, nlatt0_ = 0;
  std::vector<float> rot0_, trans0_;
  // Indexed from 1 like the operators. Entry 0 stays blank, so a number of 0 in along_ or the
  // first*_ fields reads as an empty element.
  std::vector<Element> el_, partner_;
  char L_ = ' ';
  char flags_[3] = {'0', '0', '0'};
  // Holds the last 2-fold or plane met along each axis, while first4_, first3_ and first6_ keep
  // the first operator found.
  int along_[3] = {0, 0, 0};
  int lastaxis_ = 0, first4_ = 0, first3_ = 0, first6_ = 0, dir3_ = 0;
  char phase_[6] = {' ', ' ', ' ', ' ', ' ', ' '};
  int nphase_ = 0;
  int qaxis_ = 0;                // the axis of the free component of q (orthorhombic)
  std::vector<int> order_;       // per given operator its tabulated number, 1-based
  void addphase(char c) {
    if (nphase_ < 6) phase_[nphase_++] = c;
  }
};

// Saves the given operators and then reduces the list in symm to the form the identification works
// on. The copies must be taken before anything changes, because restore and originsearch read
// them.
bool Identification::prepare() {
  nsymm0_ = symm.NSymm;
  icentro0_ = symm.ICentro;
  nlatt0_ = symm.NLattVec;
  rot0_.assign(static_cast<std::size_t>(36 * nsymm0_), 0.f);
  trans0_.assign(static_cast<std::size_t>(6 * nsymm0_), 0.f);
  for (int i = 1; i <= nsymm0_; ++i) {
    for (int k = 0; k < 36; ++k) rot0_[static_cast<std::size_t>((i - 1) * 36 + k)] = rot(i)[k];
    for (int k = 1; k <= 6; ++k)
      trans0_[static_cast<std::size_t>((i - 1) * 6 + k - 1)] = symm.SymmTrans(k, i, isw_, kphase_);
  }
  // An explicit inversion becomes the implied one, the operators moved to its centre.
  bool changed = false;
  float h[6] = {};
  if (symm.ICentro == 2) {
    for (int i = 1; i <= symm.NSymm; ++i) {
      bool inversion = true;
      for (int a = 0; a < ndim_ && inversion; ++a)
        for (int b = 0; b < ndim_; ++b)
          if (std::fabs(rot(i)[b * ndim_ + a] + (a == b ? 1.f : 0.f)) > 0.001f) {
            inversion = false;
            break;
          }
      if (!inversion) continue;
      changed = true;
      for (int k = 1; k <= ndim_; ++k) {
        // An inversion with translation t has its centre at t/2, so h = -t/2 moves it to the
        // origin. A negative h is raised by 1/2, which changes the inversion's translation by a
        // whole lattice step: t = 0.5 gives h = -0.25, then 0.25.
        h[k - 1] = -symm.SymmTrans(k, i, isw_, kphase_) / 2.f;
        if (h[k - 1] < -0.00001f) h[k - 1] += 0.5f;
      }
    }
    if (changed) symm.ICentro = 1;
  }
  reducesymmetry(isw_);
  if (changed) {
    int kept = 0;
    for (int i = 1; i <= symm.NSymm; ++i) {
      bool drop = false;
      // With the inversion implied, an operator and its negative count as one, and the first of
      // the pair stays. Kept operators are packed to the front; kept never exceeds i, so no unread
      // operator is overwritten.
      for (int j = 1; j <= kept && !drop; ++j) {
        bool negative = true;
        for (int k = 0; k < ndim_ * ndim_; ++k)
          if (std::fabs(rot(i)[k] + rot(j)[k]) > 0.0001f) {
            negative = false;
            break;
          }
        drop = negative;
      }
      if (drop) continue;
      ++kept;
      float r[36], t[6];
      for (int k = 0; k < 36; ++k) r[k] = rot(i)[k];
      for (int a = 0; a < ndim_; ++a) {
        float rh = 0.f;
        for (int b = 0; b < ndim_; ++b) rh += r[b * ndim_ + a] * h[b];
        // The shifted translation is t + h - R h. For the inversion with t = 0.5 and h = 0.25 that
        // is 0.5 + 0.25 + 0.25 = 1, a whole lattice translation.
        t[a] = symm.SymmTrans(a + 1, i, isw_, kphase_) + h[a] - rh;
      }
      normcentr(t);
      for (int k = 0; k < 36; ++k) rot(kept)[k] = r[k];
      for (int a = 0; a < ndim_; ++a) symm.SymmTrans(a + 1, kept, isw_, kphase_) = t[a];
      // SymmRot3 repeats the three-dimensional block of the matrix and has to be rewritten
      // together with it.
      for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b)
          symm.SymmRot3(a, b, kept, isw_, kphase_) = r[(b - 1) * ndim_ + a - 1];
    }
    symm.NSymm = kept;
  }
  return true;
}

// Lets the symbol parser produce the tabulated operators for s. They stay in symm for originsearch
// to read, while symbol, lattice, number, system and q values are put back. Returns false when the
// parser reports an error.
bool Identification::generate(const std::string& s) {
  // The parser writes what it derives into the phase; what this routine found stands.
  const std::string symbol = symm.GroupSymbol, lattice = symm.LatticeSymbol;
  const int number = symm.SpaceGroupNumber, system = symm.CrSystem, axis = symm.CrSystemAxis;
  float qfree[9], qrational[9];
  for (int k = 0; k < 9; ++k) {
    qfree[k] = modul.QFree(k % 3 + 1, k / 3 + 1, kphase_);
    qrational[k] = modul.QRational(k % 3 + 1, k / 3 + 1, kphase_);
  }
  symm.GroupSymbol = s;
  symm.GroupSymbol.resize(GroupSymbolLen, ' ');
  for (int k = 1; k <= 6; ++k) commen.GroupOriginShift(k, kphase_) = 0.f;
  int ierr = 0;
  em50services.gensym(false, true, false, ierr);
  symm.GroupSymbol = symbol;
  symm.LatticeSymbol = lattice;
  symm.SpaceGroupNumber = number;
  symm.CrSystem = system;
  symm.CrSystemAxis = axis;
  for (int k = 0; k < 9; ++k) {
    modul.QFree(k % 3 + 1, k / 3 + 1, kphase_) = qfree[k];
    modul.QRational(k % 3 + 1, k / 3 + 1, kphase_) = qrational[k];
  }
  return ierr == 0;
}

// Looks for a shift p that carries the given operators onto the tabulated ones. Each given
// operator is paired with a tabulated one of the same rotation plus some centring vector, and each
// pair adds equations for p; a contradiction makes the search try other centring vectors. A search
// without result still returns true with a zero shift, so the symbol stands.
bool Identification::originsearch(std::string& s) {
  // Room for two sets of n rows: those already in use and the n that the next operator appends.
  const int n = ndim_, n2 = ndim_ * ndim_, lda = 2 * ndim_;
  bool retried = false;
  float* shift = &commen.GroupOriginShift(1, kphase_);
  for (;;) {
    if (!generate(s)) return false;
    const int ntab = symm.NSymm, icentrotab = symm.ICentro, nlatt = symm.NLattVec;
    const int passes = icentro0_ == 1 ? 2 : 1;
    const int nblocks = nsymm0_ * passes;
    // Per block, the centring vector at which its trial starts. A block is one given operator, or
    // its negative in the second pass; entry 0 is unused.
    std::vector<int> choice(static_cast<std::size_t>(nblocks + 1), 1);
    std::vector<int> order(static_cast<std::size_t>(nsymm0_ + 1), 0);
    for (int k = 0; k < 6; ++k) shift[k] = 999999.f;
    int restarts = 0;
    auto giveup = [&](const char* why) {
      if (worksp.DelejKontroly != 0) fechybne(-1.f, -1.f, "Zle maticko zle!!!", why, 0, 2);
      for (int k = 0; k < 6; ++k) shift[k] = 0.f;
    };
    for (;;) {
      float A[72] = {}, b[12] = {};
      int neq = 0, block = 0, failed = 0;
      for (int i = 1; i <= nsymm0_ && failed == 0; ++i) {
        for (int pass = 1; pass <= passes && failed == 0; ++pass) {
          ++block;
          const float sign = pass == 1 ? 1.f : -1.f;
          float rg[36], sg[6], condg[7];
          // Adding 0 turns the negative zeros made by the sign change into plain zeros.
          for (int k = 0; k < 36; ++k) rg[k] = sign * rot0_[static_cast<std::size_t>((i - 1) * 36 + k)] + 0.f;
          for (int k = 0; k < 6; ++k) sg[k] = trans0_[static_cast<std::size_t>((i - 1) * 6 + k)];
          shsggetreflcond(rg, sg, condg);
          int j = 0;
          bool negated = false;
          for (int m = 1; m <= ntab && j == 0; ++m) {
            bool same = true, opposite = true;
            for (int k = 0; k < n2; ++k) {
              same = same && std::fabs(rot(m)[k] - rg[k]) <= 0.001f;
              opposite = opposite && std::fabs(rot(m)[k] + rg[k]) <= 0.001f;
            }
            if (same || (icentrotab == 1 && opposite)) {
              j = m;
              negated = !same;
            }
          }
          // An operator without a tabulated counterpart adds no equations. If this happens in the
          // first pass its order entry stays 0, and restore then keeps the given order.
          if (j == 0) continue;
          bool fitted = false;
          for (int l = choice[static_cast<std::size_t>(block)]; l <= nlatt && !fitted; ++l) {
            float t[6], cond[7];
            for (int k = 0; k < n; ++k) t[k] = trans(j)[k] + centr(k + 1, l);
            shsggetreflcond(rg, t, cond);
            bool equal = true;
            // Differing reflection conditions rule a centring vector out before any equations are
            // set up.
            for (int k = 0; k <= n; ++k) equal = equal && std::fabs(cond[k] - condg[k]) <= 0.0001f;
            if (!equal) continue;
            // The equations are copied because a trial that contradicts them must leave no trace
            // for the next centring vector.
            float A0[72], b0[12];
            for (int k = 0; k < 72; ++k) A0[k] = A[k];
            for (int k = 0; k < 12; ++k) b0[k] = b[k];
            const int neq0 = neq;
            // (R - I) p = s - t, appended after the rows in use.
            for (int r = 0; r < n; ++r) {
              const int row = neq + r;
              for (int c = 0; c < n; ++c) A[c * lda + row] = rg[c * n + r] - (r == c ? 1.f : 0.f);
              b[row] = sg[r] - t[r];
            }
            int bad = 0;
            solveshsg(A, b, n, neq, bad);
            if (bad != 0) {
              for (int k = 0; k < 72; ++k) A[k] = A0[k];
              for (int k = 0; k < 12; ++k) b[k] = b0[k];
              neq = neq0;
              continue;
            }
            fitted = true;
            choice[static_cast<std::size_t>(block)] = l;
            // A match with the negative of tabulated operator j is numbered j + ntab when the
            // table lists fewer operators than were given, otherwise -j. With ntab = 4 and eight
            // given operators, a match with the negative of 3 becomes 7; with ntab = 8 it becomes
            // -3, and restore then flips the matrix sign.
            if (pass == 1)
              order[static_cast<std::size_t>(i)] = !negated ? j : ntab < nsymm0_ ? j + ntab : -j;
          }
          if (!fitted) failed = block;
        }
      }
      if (failed == 0) {
        getshsg(A, b, n, neq, &symm.CentrVec(1, 1, isw_, kphase_), nlatt, shift);
        order_ = order;
        return true;
      }
      // Back to the nearest earlier block that has a centring vector left.
      choice[static_cast<std::size_t>(failed)] = 1;
      // Works like a counter with carry. With nlatt = 4 and choices 2, 4, 1 failing at block 3,
      // block 2 is used up and returns to 1, block 1 moves to 3, and the next round starts from 3,
      // 1, 1 with no equations.
      int back = failed - 1;
      while (back >= 1 && choice[static_cast<std::size_t>(back)] >= nlatt) {
        choice[static_cast<std::size_t>(back)] = 1;
        --back;
      }
      if (back >= 1) {
        ++choice[static_cast<std::size_t>(back)];
        // Bounds the search, since the number of combinations grows as a power of nlatt.
        if (++restarts > 12345) {
          giveup("Pocatek ne a ne urcit");
          return true;
        }
        continue;
      }
      break;
    }
    // Exhausted: a C2221 superspace symbol gets its other phase letter once.
    const std::size_t close = s.find(')');
    if (!retried && s.starts_with("C222") && s.find('1') != std::string::npos &&
        close != std::string::npos) {
      // The phase letters follow the closing bracket, so the letter for axis 3 stands three places
      // after it: C2221(00g)000 becomes C2221(00g)00s. The new symbol goes through generate again,
      // and retried prevents a second exchange.
      const std::size_t at = close + static_cast<std::size_t>(qaxis_);
      if (at < s.size()) s[at] = s[at] == 's' ? '0' : 's';
      retried = true;
      continue;
    }
    giveup("Udelal co mohl a nic");
    return true;
  }
}

// Compares the first two operators in ops; with fewer than two the answer is false. Callers pass
// operators with a negative first diagonal element, so that x is not along the axis and its
// translation tells where the axis lies.
bool Identification::screwtest(const std::vector<int>& ops) {
  float first = 0.f;
  int taken = 0;
  for (int i : ops) {
    const float* r = rot(i);
    float t[3];
    for (int k = 0; k < 3; ++k) t[k] = symm.SymmTrans(k + 1, i, isw_, kphase_);
    const float r22 = r[1 * ndim_ + 1], r33 = r[2 * ndim_ + 2];
    if ((std::fabs(t[2]) > 0.1f && r33 > 0.f) || (std::fabs(t[1]) > 0.1f && r22 > 0.f))
      for (int k = 0; k < 3; ++k) t[k] += centr(k + 1, 2);
    od0do1(t, t, 3);
    if (taken == 0) {
      first = t[0];
    } else {
      return std::fabs(t[0] - first) > 0.01f;
    }
    ++taken;
  }
  return false;
}

// P and X lattices take the three element symbols as they are. In a centred lattice each plane
// also acts as the plane combined with the centring vector, so the letter found depends on the
// operator list and has to be brought to one fixed choice.
bool Identification::orthorhombic(std::string& s) {
  const bool centred = symm.NLattVec >= 2 && L_ != 'X';
  int twos = 0, i2 = 0;
  for (int k = 0; k < 3; ++k) {
    const Element& e = el_[static_cast<std::size_t>(along_[k])];
    if (!centred) append(s, e.symbol);
    else if (e.symbol[0] == '2') {
      ++twos;
      i2 = k + 1;
    }
    addphase(e.phase);
  }
  if (centred) {
    static const std::string abci = "ABCI";
    std::string w = "ABC";
    int remembered = 0;
    if (L_ != 'F') {
      if (twos == 0) i2 = L_ == 'I' ? 3 : static_cast<int>(abci.find(L_)) + 1;
      if (twos < 2) {
        const char w3 = abci[static_cast<std::size_t>(i2 - 1)];
        // w lists the three axis letters with the special axis last. The axis numbers add up to 6,
        // so 6 - i2 - k1 is the remaining one. For C without 2-folds, i2 = 3 and k1 = 1 give
        // "abc".
        int k1 = (w3 == L_ || L_ == 'I' || twos == 0) ? i2 % 3 + 1
                                                       : static_cast<int>(abci.find(L_)) + 1;
        w[0] = abci[static_cast<std::size_t>(k1 - 1)];
        w[1] = abci[static_cast<std::size_t>(6 - i2 - k1 - 1)];
        w[2] = w3;
        remembered = k1;
      }
      for (char& c : w) c = charmal(c);
    }
    for (int k = 1; k <= 3; ++k) {
      std::string e = el_[static_cast<std::size_t>(along_[k - 1])].symbol;
      if (e[0] == '2' || e == "m ") {
      } else if (L_ == 'F') {
        if (e != "d ") e = "m ";
      } else {
        int k1 = k % 3 + 1, k2 = 6 - k - k1;
        const bool h1 = std::fabs(std::fabs(centr(k1, 2)) - 0.5f) < 0.01f;
        const bool h2 = std::fabs(std::fabs(centr(k2, 2)) - 0.5f) < 0.01f;
        if (!(h1 && h2)) {
          // After the exchange k1 is the in-plane axis with the half and k2 the one without. For A
          // and the plane normal to b these are c and a: an n glide combined with (0, 1/2, 1/2) is
          // an a glide, and a c glide becomes a mirror.
          if (!h1) std::swap(k1, k2);
          if (e[0] == 'n') e = std::string(1, static_cast<char>('a' + k2 - 1)) + " ";
          else if (e[0] == 'a' + k1 - 1) e = "m ";
        } else {
          // With both in-plane components 1/2, n is equivalent to a mirror and the two axial
          // glides to each other, so one letter is picked from w.
          if (e[0] == 'n') e = "m ";
          else e = std::string(1, k == remembered ? w[1] : w[0]) + " ";
        }
      }
      append(s, e);
    }
    if (twos == 0 && std::string_view("ABCI").find(L_) != std::string_view::npos &&
        s.size() >= 4) {
      const int ic = 1 + static_cast<int>(abci.find(L_)) + 1;
      int nm = 0, nmo = 0, jm = 0, jn = 0;
      for (int p = 2; p <= 4; ++p) {
        if (s[static_cast<std::size_t>(p - 1)] == 'm') {
          ++nm;
          if (p != ic) {
            ++nmo;
            jm = p - 1;
          }
        } else {
          jn = p;
        }
      }
      if (nm == 1 && nmo == 1 && L_ != 'I') {
        // The single mirror off the centring axis decides the glide letter there: Ccma has its
        // mirror normal to b, so it becomes Ccmb, and later Ccme.
        s[static_cast<std::size_t>(ic - 1)] = static_cast<char>('a' + jm - 1);
        lowerafterfirst(s);
      } else {
        char q = ' ';
        float tq[3] = {0.f, 0.f, 0.f};
        // In the remaining cases the letters alone do not settle the group. A plane of type q with
        // exactly the translation tq is looked for among operators 2 to 4, also after adding the
        // centring vector, and its direction supplies the letter.
        if (nm == 2 && nmo == 2) {
          q = 'm';
        } else if (nm == 0 && nmo == 0 && L_ != 'I') {
          q = charmal(L_);
          tq[(ic - 2) % 3] = 0.5f;
        } else if (nm == 0 && nmo == 0) {
          q = 'c';
          tq[2] = 0.5f;
        }
        if (q != ' ') {
          for (int i = 2; i <= 4 && i <= symm.NSymm; ++i) {
            float t[6];
            for (int k = 0; k < ndim_; ++k) t[k] = symm.SymmTrans(k + 1, i, isw_, kphase_);
            od0do1(t, t, 3);
            float sign = 1.f;
            Element e = characterise(rot(i), t, sign, 0);
            if (e.symbol[0] == '2') {
              sign = -1.f;
              e = characterise(rot(i), t, sign, 0);
            }
            if (e.symbol[0] != q) {
              for (int k = 0; k < 3; ++k) t[k] += centr(k + 1, 2);
              od0do1(t, t, 3);
              e = characterise(rot(i), t, sign, 0);
            }
            if (e.symbol[0] != q) continue;
            bool equal = true;
            for (int k = 0; k < 3; ++k)
              if (std::fabs(t[k] - tq[k]) > 0.01f) equal = false;
            if (!equal) continue;
            if (ic < 5 || (nm == 2 && nmo == 2)) {
              int kk = e.dir;
              // Since ic is the axis number plus 1, this is 6 minus both axis numbers, the third
              // axis. For A (ic = 2) and a plane normal to c (kk = 3) it gives 2, the letter b.
              if (nm == 0 && nmo == 0) kk = 7 - kk - ic;
              const int pos = L_ == 'I' ? jn : ic;
              if (kk >= 1 && kk <= 4 && pos >= 2)
                s[static_cast<std::size_t>(pos - 1)] = abci[static_cast<std::size_t>(kk - 1)];
              lowerafterfirst(s);
            } else {
              s = "Ibca";
            }
            break;
          }
        }
      }
    }
  }
  // I222 and I212121 contain the same kinds of axes in each direction and differ in whether the
  // axes intersect, so the symbols cannot separate them and the translations must.
  if (s == "I222") {
    std::vector<int> ops;
    for (int i = 1; i <= 4 && i <= symm.NSymm; ++i)
      if (rot(i)[0] < 0.f) ops.push_back(i);
    if (screwtest(ops)) s = "I212121";
  } else {
    // Equivalent spellings are exchanged pair by pair. No entry of To occurs in From, so one
    // replacement is final.
    static const char* const From[] = {"Imaa", "Ibma", "Immb", "Icmm", "Imam"};
    static const char* const To[] = {"Imcb", "Icma", "Imma", "Ibmm", "Imcm"};
    for (int k = 0; k < 5; ++k)
      if (s == From[k]) {
        s = To[k];
        break;
      }
  }
  if (s.size() == 4) {
    // The plane normal to the centring axis glides along both in-plane axes, which is written e:
    // Aba2 becomes Aea2 and Cmca becomes Cmce. This comes last because the steps above compare and
    // write the older letters.
    if ((s[0] == 'A' && (s[1] == 'b' || s[1] == 'c'))) s[1] = 'e';
    else if (s[0] == 'B' && (s[2] == 'a' || s[2] == 'c')) s[2] = 'e';
    else if (s[0] == 'C' && (s[3] == 'a' || s[3] == 'b')) s[3] = 'e';
  }
  return true;
}

bool Identification::tetragonal(std::string& s) {
  std::string e = el_[static_cast<std::size_t>(first4_)].symbol;
  // The body centring adds 1/2 along the axis, which makes 43 equivalent to 41 and 42 to 4.
  if (L_ == 'I') {
    if (e == "43") e = "41";
    else if (e == "42") e = "4 ";
  }
  append(s, e);
  addphase(el_[static_cast<std::size_t>(first4_)].phase);
  const int dir4 = el_[static_cast<std::size_t>(first4_)].dir;
  if (symm.ICentro == 1) {
    int j = 0;
    for (int i = 1; i <= symm.NSymm && j == 0; ++i)
      if (plane(el_[static_cast<std::size_t>(i)].symbol) && el_[static_cast<std::size_t>(i)].dir == dir4)
        j = i;
    if (j == 0) return false;
    std::string p = el_[static_cast<std::size_t>(j)].symbol;
    if (L_ == 'I' && p[0] == 'b') p = "a ";
    s += '/';
    append(s, p);
    addphase(el_[static_cast<std::size_t>(j)].phase);
  }
  // Elements along all three axes mark the higher class, whose symbol also names an axial and a
  // diagonal element, as in P4/mmm. Otherwise the symbol ends here.
  if (flags_[0] == '1' && flags_[1] == '1' && flags_[2] == '1') {
    std::string a = el_[static_cast<std::size_t>(along_[0])].symbol;
    if (L_ == 'I' && a[0] == 'b') a = "c ";
    append(s, a);
    addphase(el_[static_cast<std::size_t>(along_[0])].phase);
    int j = 0;
    std::string d;
    for (int i = 1; i <= symm.NSymm && j == 0; ++i) {
      const Element& x = el_[static_cast<std::size_t>(i)];
      if (x.dir != 4) continue;
      std::string sym = x.symbol;
      if (L_ == 'I' && sym[0] == 'c') sym = "m ";
      // An n plane on the diagonal is passed over in favour of a later diagonal operator; when
      // there is no other, the group is refused.
      if (sym[0] == 'n') continue;
      j = i;
      d = sym;
    }
    if (j == 0) return false;
    append(s, d);
    addphase(el_[static_cast<std::size_t>(j)].phase);
  }
  return true;
}

bool Identification::trigonal(std::string& s) {
  std::string e = el_[static_cast<std::size_t>(first3_)].symbol;
  if (symm.ICentro == 1) e = "-3";
  append(s, e);
  addphase(el_[static_cast<std::size_t>(first3_)].phase);
  const bool none = flags_[0] == '0' && flags_[1] == '0' && flags_[2] == '0';
  if (none) {
    // Holds the place of the missing axial element, so that a diagonal one found below lands in
    // third position, as in P312.
    s += '1';
    addphase('0');
  } else {
    append(s, el_[static_cast<std::size_t>(along_[0])].symbol);
    addphase(el_[static_cast<std::size_t>(along_[0])].phase);
  }
  int j = 0;
  for (int i = 1; i <= symm.NSymm && j == 0; ++i)
    if (el_[static_cast<std::size_t>(i)].dir == 4) j = i;
  if (j != 0) {
    append(s, el_[static_cast<std::size_t>(j)].symbol);
    addphase(el_[static_cast<std::size_t>(j)].phase);
    return true;
  }
  if (none) {
    // Neither axial nor diagonal elements exist, so the placeholder and its phase letter are taken
    // back: P31 returns to P3.
    s.pop_back();
    --nphase_;
    phase_[nphase_] = ' ';
  } else if (L_ != 'R') {
    s += '1';
    addphase('0');
  }
  // A 2-fold shown as the screw 21 gives one digit too many: P3 + 21 + 1 reads P3211 and is cut to
  // P321, and P31 + 21 + 1 becomes P3121.
  const std::string rest = s.substr(1);
  if (rest == "3211") s = s.substr(0, 1) + "321";
  else if (rest == "31211") s = s.substr(0, 1) + "3121";
  return true;
}

bool Identification::hexagonal(std::string& s) {
  append(s, el_[static_cast<std::size_t>(first6_)].symbol);
  addphase(el_[static_cast<std::size_t>(first6_)].phase);
  const int dir6 = el_[static_cast<std::size_t>(first6_)].dir;
  // The plane normal to the 6-fold follows a slash, as in P6/m; without such a plane the group is
  // refused.
  if (symm.ICentro == 1) {
    int j = 0;
    for (int i = 1; i <= symm.NSymm && j == 0; ++i)
      if (plane(el_[static_cast<std::size_t>(i)].symbol) && el_[static_cast<std::size_t>(i)].dir == dir6)
        j = i;
    if (j == 0) return false;
    s += '/';
    append(s, el_[static_cast<std::size_t>(j)].symbol);
    addphase(el_[static_cast<std::size_t>(j)].phase);
  }
  if (flags_[0] == '1' && flags_[1] == '1' && flags_[2] == '1') {
    append(s, el_[static_cast<std::size_t>(along_[0])].symbol);
    addphase(el_[static_cast<std::size_t>(along_[0])].phase);
    int j = 0;
    for (int i = 1; i <= symm.NSymm && j == 0; ++i)
      if (el_[static_cast<std::size_t>(i)].dir == 4) j = i;
    if (j == 0) return false;
    append(s, el_[static_cast<std::size_t>(j)].symbol);
    addphase(el_[static_cast<std::size_t>(j)].phase);
  }
  return true;
}

bool Identification::cubic(std::string& s) {
  if (first4_ == 0 && along_[0] == 0) return false;
  std::string e3 = el_[static_cast<std::size_t>(first3_)].symbol;
  if (symm.ICentro == 1) e3 = "-3";
  // The first place names the plane normal to the axis when there is an inversion, as in Pm-3m,
  // and the 2-fold when there is no 4-fold, as in P23. Otherwise it names the 4-fold.
  if (first4_ == 0 || symm.ICentro == 1) {
    if (along_[2] == 0) return false;
    append(s, el_[static_cast<std::size_t>(along_[2])].symbol);
    addphase(el_[static_cast<std::size_t>(along_[2])].phase);
  } else {
    std::string e = el_[static_cast<std::size_t>(first4_)].symbol;
    // In I and F lattices a centring vector turns 43 into 41 and 42 into 4; which one the
    // first 4-fold shows depends only on the order of the list.
    if (L_ == 'I' || L_ == 'F') {
      if (e == "43") e = "41";
      else if (e == "42") e = "4 ";
    }
    append(s, e);
    addphase(el_[static_cast<std::size_t>(first4_)].phase);
  }
  if (L_ == 'I' && e3 == "3d") e3 = "3 ";
  append(s, e3);
  addphase(el_[static_cast<std::size_t>(first3_)].phase);
  for (int i = 1; i <= symm.NSymm; ++i)
    if (el_[static_cast<std::size_t>(i)].dir == 4) {
      append(s, el_[static_cast<std::size_t>(i)].symbol);
      addphase(el_[static_cast<std::size_t>(i)].phase);
      break;
    }
  if ((L_ == 'I' || L_ == 'F') && s.size() > 1 && (s[1] == 'c' || s[1] == 'b')) s[1] = 'a';
  // The same ambiguity as between I222 and I212121, settled by the same test on the plain 2-folds.
  if (s == "I23") {
    std::vector<int> ops;
    for (int i = 1; i <= symm.NSymm; ++i)
      if (el_[static_cast<std::size_t>(i)].symbol == "2 " && rot(i)[0] < 0.f) ops.push_back(i);
    if (screwtest(ops)) s = "I213";
  } else if (s == "P-43c") {
    // The diagonal plane found first may show c where the standard symbol has n, so these three
    // are renamed.
    s = "P-43n";
  } else if (s == "Pn-3c") {
    s = "Pn-3n";
  } else if (s == "Pm-3c") {
    s = "Pm-3n";
  }
  return true;
}

bool Identification::build(std::string& s) {
  switch (symm.CrSystem) {
    case 1:
      // Without any axis or plane, the reduced list may hold just the identity.
      if (symm.NSymm != 1) return false;
      s += symm.ICentro == 1 ? "-1" : "1";
      addphase('0');
      return true;
    case 2: {
      const int axis = lastaxis_;
      const int j = along_[axis - 1];
      const Element& p = el_[static_cast<std::size_t>(j)];
      if (symm.ICentro == 1) {
        // With an inversion, run has stored the plane in el_, so the axis is worked out again
        // here, from the operator or from its negative. Axis 21 and plane c give P21/c.
        Element r = characterise(rot(j), trans(j), 1.f, 1);
        if (r.symbol[0] != '2') r = characterise(rot(j), trans(j), -1.f, 1);
        std::string t;
        append(t, r.symbol);
        t = t.substr(0, 5) + "/";
        append(t, p.symbol);
        s += t;
        s = s.substr(0, 6);
        addphase(r.phase);
        addphase(p.phase);
      } else {
        append(s, p.symbol);
        addphase(p.phase);
      }
      // Monoclinic codes carry the unique axis in the tens digit: 12, 22 or 32 for a, b or c. The
      // last digit still gives the system.
      symm.CrSystem = 10 * axis + 2;
      symm.CrSystemAxis = axis;
      int iaxis = 0, isystem = 0;
      checksystem(&metrics.CellDir(1, isw_, kphase_), iaxis, isystem);
      // The cell must agree: a unique axis found from its dimensions has to be the one found from
      // the operators, while 0 accepts any.
      return iaxis == 0 || iaxis == axis;
    }
    case 3:
      return orthorhombic(s);
    case 4:
      return tetragonal(s);
    case 5:
      return trigonal(s);
    case 6:
      return hexagonal(s);
    case 7:
      return cubic(s);
    default:
      return false;
  }
}

void Identification::restore(int iord) {
  // The order table is the identity unless the origin search filled it with numbers that fit.
  std::vector<int> slot(static_cast<std::size_t>(nsymm0_ + 1));
  // One entry that is 0 or larger than the list makes the whole table unusable, since operators
  // would otherwise be written outside their slots.
  bool table = iord != 0 && static_cast<int>(order_.size()) == nsymm0_ + 1;
  for (int i = 1; table && i <= nsymm0_; ++i) {
    const int n = order_[static_cast<std::size_t>(i)];
    if (n == 0 || std::abs(n) > nsymm0_) table = false;
  }
  for (int i = 1; i <= nsymm0_; ++i) slot[static_cast<std::size_t>(i)] = table ? order_[static_cast<std::size_t>(i)] : i;
  for (int i = 1; i <= nsymm0_; ++i) {
    const int to = std::abs(slot[static_cast<std::size_t>(i)]);
    const float sign = slot[static_cast<std::size_t>(i)] < 0 ? -1.f : 1.f;
    float* r = rot(to);
    for (int k = 0; k < 36; ++k) r[k] = sign * rot0_[static_cast<std::size_t>((i - 1) * 36 + k)] + 0.f;
    for (int k = 1; k <= 6; ++k)
      symm.SymmTrans(k, to, isw_, kphase_) = trans0_[static_cast<std::size_t>((i - 1) * 6 + k - 1)];
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b)
        symm.SymmRot3(a, b, to, isw_, kphase_) = r[(b - 1) * ndim_ + a - 1];
    codesym(r, &symm.SymmTrans(1, to, isw_, kphase_), &symm.SymmText(1, to, isw_, kphase_), 0,
            SymmTextLen);
  }
  // The counts return to their given values, but the crystal system, the group number and the
  // lattice letter keep what the identification found.
  symm.NSymm = nsymm0_;
  symm.ICentro = icentro0_;
  symm.NLattVec = nlatt0_;
  float* shift = &commen.GroupOriginShift(1, kphase_);
  shift[4] = shift[5] = 0.f;
  od0do1(shift, shift, ndim_);
  // Components above 1/2 go down by one, so 0.75 becomes -0.25 and 0.5 stays.
  for (int k = 0; k < ndim_; ++k)
    if (shift[k] > 0.5f) shift[k] -= 1.f;
}

// origin: whether the shift to the tabulated origin is searched; without the symbol parser
// of the basic-data editor GroupOriginShift is only normalised.
void Identification::run(std::string& grp, int iord, bool origin) {
  const int crsystem0 = symm.CrSystem;
  prepare();
  std::string s;
  bool ok = true;
  // A code 2 keeps the letter of the given symbol; a blank one is found as for any other code.
  if (crsystem0 == 2 && !grp.empty() && grp[0] != ' ') L_ = grp[0];
  if (L_ == ' ') {
    std::string lat;
    // Must run before the crystal system is cleared below, because the monoclinic test in
    // findsmbcentr reads the system code and its axis.
    findsmbcentr(lat, isw_);
    L_ = lat[0];
    symm.LatticeSymbol = lat;
    symm.LatticeSymbol.resize(LatticeSymbolLen, ' ');
  }
  s = std::string(1, L_);
  symm.CrSystem = 0;
  symm.CrSystemAxis = 0;
  const int n = symm.NSymm;
  el_.assign(static_cast<std::size_t>(n + 1), Element());
  partner_.assign(static_cast<std::size_t>(n + 1), Element());
  for (int i = 1; i <= n && ok; ++i) {
    Element e = characterise(rot(i), trans(i), 1.f, 1);
    if (e.symbol == "? ") {
      ok = false;
      break;
    }
    if (symm.ICentro == 1) {
      // With an implied inversion a 2-fold is entered as the plane normal to it. Other axial
      // elements keep their type and store the negative as partner, which supplies the 4 or 6 when
      // the list shows -4 or -6.
      if (e.symbol[0] == '2') e = characterise(rot(i), trans(i), -1.f, 1);
      else if (e.dir >= 1 && e.dir <= 3)
        partner_[static_cast<std::size_t>(i)] = characterise(rot(i), trans(i), -1.f, 1);
    }
    const char c0 = e.symbol[0];
    if (e.dir >= 1 && e.dir <= 3 && (c0 == '2' || plane(e.symbol))) {
      flags_[e.dir - 1] = '1';
      along_[e.dir - 1] = i;
      lastaxis_ = e.dir;
    }
    if ((c0 == '4' || e.symbol == "-4") && first4_ == 0) {
      if (symm.ICentro == 1 && e.symbol == "-4") {
        e.symbol = partner_[static_cast<std::size_t>(i)].symbol;
        e.phase = partner_[static_cast<std::size_t>(i)].phase;
      }
      // A cubic group also contains 4-folds, so a system already found to be cubic is not lowered.
      if (symm.CrSystem != 7) symm.CrSystem = 4;
      first4_ = i;
    }
    if ((c0 == '3' || e.symbol == "-3") && first6_ == 0) {
      if (e.dir < 1 || e.dir > 3) {
        // A first 3-fold off the cell axes sets the provisional code -5; another in a different
        // direction makes the group cubic. If the code remains -5, build finds no case for it and
        // the symbol fails.
        if (symm.CrSystem == -5 && e.dir != dir3_) {
          symm.CrSystem = 7;
        } else if (symm.CrSystem != 7) {
          symm.CrSystem = -5;
          dir3_ = e.dir;
        }
        if (e.dir == 6 && first3_ == 0) first3_ = i;
      } else {
        if (symm.CrSystem != 7) symm.CrSystem = 5;
        if (first3_ == 0) first3_ = i;
      }
    }
    // A 6-fold replaces a trigonal code set earlier, and from then on 3-folds are ignored, since a
    // 6-fold axis contains one.
    if ((c0 == '6' || e.symbol == "-6") && first6_ == 0) {
      if (symm.ICentro == 1 && e.symbol == "-6") {
        e.symbol = partner_[static_cast<std::size_t>(i)].symbol;
        e.phase = partner_[static_cast<std::size_t>(i)].phase;
      }
      if (symm.CrSystem != 7) symm.CrSystem = 6;
      first6_ = i;
    }
    el_[static_cast<std::size_t>(i)] = e;
  }
  if (ok && symm.CrSystem == 0) {
    // Reached without any axis above 2: no marked direction means triclinic, three mean
    // orthorhombic, one or two monoclinic.
    const int nflags = (flags_[0] == '1') + (flags_[1] == '1') + (flags_[2] == '1');
    symm.CrSystem = nflags == 0 ? 1 : nflags == 3 ? 3 : 2;
  }
  if (ok && symm.CrSystem == 7 && first3_ == 0) ok = false;
  if (ok) ok = build(s);

  if (ok) {
    symm.SpaceGroupNumber = 0;
    const int unit = spgroupopen();
    if (unit < 0) {
      ok = false;
    } else {
      // Table symbols are compared in full, padded to eight characters, so this has to precede the
      // superspace part. A symbol that is not tabulated keeps number 0 and is still returned; a
      // read error rejects it.
      std::string key = s;
      key.resize(8, ' ');
      SpGroupRecord rec;
      for (;;) {
        const int rc = spgroupnext(unit, rec);
        if (rc < 0) break;
        if (rc > 0) {
          ok = false;
          units.ErrFlag = 1;
          break;
        }
        if (rec.symbol == key) {
          symm.SpaceGroupNumber = rec.number;
          break;
        }
      }
      closeifopened(unit);
    }
  }
  if (ok && ndim_ == 4) {
    std::string q;
    int iaxis = 0;
    crlgetsmbq4dfromsymm(&modul.QVec(1, 1, isw_, kphase_), isw_, q, iaxis);
    qaxis_ = iaxis;
    // For a blank q, npos + 1 wraps to 0 and nothing is appended.
    s += q.substr(0, q.find_last_not_of(' ') + 1);
    for (int k = 0; k < nphase_; ++k) s += phase_[k];
  }
  if (ok && L_ == 'X') crlcheckforalternative(along_, s, isw_);
  if (ok && origin && em50services.gensym != nullptr) ok = originsearch(s);
  if (!ok) {
    s = "???";
    symm.SpaceGroupNumber = 0;
    symm.CrSystem = 0;
  }
  // Runs after success and failure alike, because symm may by now hold the reduced or the
  // tabulated operators.
  restore(iord);
  const std::size_t used = s.find_last_not_of(' ');
  s = used == std::string::npos ? std::string() : s.substr(0, used + 1);
  // An empty string receives the whole symbol; otherwise the length is kept and the symbol is cut
  // or padded to it.
  if (grp.empty()) {
    grp = s;
  } else {
    const std::size_t len = grp.size();
    grp = s;
    grp.resize(len, ' ');
  }
}

}  // namespace

// The origin shift is searched for composite part 1; for other parts it is just normalised.
void findsmbsg(std::string& grp, int iord, int isw) {
  Identification(isw).run(grp, iord, isw == 1);
}

void findsmbsgorgshiftno(std::string& grp, int iord, int isw) {
  Identification(isw).run(grp, iord, false);
}

void findsmbsgnamed(std::string& grp, int iord, int isw) {
  const std::string given = grp;
  findsmbsg(grp, iord, isw);
  const std::size_t used = grp.find_last_not_of(' ');
  // The mark is recognised when grp came in empty or with at least three characters.
  if (used == std::string::npos || grp.substr(0, used + 1) != "???") return;
  // An empty input must be empty again, or the second result would be cut to the three characters
  // of the mark. The repeat helps when the parser refused the symbol, since it leaves the origin
  // search out.
  grp = given;
  findsmbsgorgshiftno(grp, iord, isw);
}

}  // namespace vorn
