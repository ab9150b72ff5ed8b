/*
 * Turns the space group symbol of the current phase, or for NDim 4 its superspace symbol, into
 * symmetry operations. Parser::run takes the symbol apart, finds the generators in the space-group
 * table or in the symbol itself, checks the modulation vector q against the symbol, and hands the
 * generator string on for centring and operations. The steps share the Parser's fields and the
 * global records symm, modul and em50basic. Their order matters: the table check needs the type of
 * q, and the additional symbols need the generator count. A failed step ends the run with a
 * non-zero result.
 */
#include "editm50/em50gensym.h"

#include <cmath>
#include <string>
#include <string_view>

#include "crystal/metrics/crsystem.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/spacegroups/spgroupfile.h"
#include "editm50/editm50.h"
#include "editm50/em50gencentr.h"
#include "editm50/em50gensymop.h"
#include "editm50/em50seteps.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

#include "crystal/symmetry/normcentr.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

namespace {

constexpr float Marker = 123.45f;
// The place of a letter gives cls_: P 1, A to C 2 to 4, L to N 5 to 7, U to W 8 to 10, R 11.
// Classes 12 to 14 have no letter and come only from the parenthesis form.
constexpr std::string_view ClassLetters = "PABCLMNUVWR";

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Blanks removed and the case of a typed symbol: the first letter upper, the rest lower.
std::string compact(std::string_view s) {
  std::string t;
  for (char c : s)
    if (c != ' ') t.push_back(t.empty() ? upper(c) : charmal(c));
  return t;
}

class Parser {
 public:
  Parser(bool fromcell, bool checkq, bool askdelta)
      : fromcell_(fromcell), checkq_(checkq), askdelta_(askdelta), kp_(metrics.KPhase) {}
  int run();

 private:
  int error(std::string_view detail) {
    fechybne(-1.f, -1.f, modul.NDim == 4 ? "incorrect superspace group symbol" : "incorrect space group symbol",
             detail.substr(0, 80), 0, 2);
    return 1;
  }
  bool sections();
  bool vectorsplit();
  // 0 found, 1 error shown, 2 unique-axis mismatch.
  int table();
  int additional();
  void rationalpart();

  bool fromcell_, checkq_, askdelta_;
  int kp_;
  std::string symbol_, part_, gen_;
  int ngen_ = 0, tablenumber_ = 0, cls_ = 0, symboltype_ = 0, p_ = 0, mm2axis_ = 0;
  bool colon_ = false, tabulated_ = false;
  std::size_t c2_ = 0;
  float marker_[3] = {};
  // epsgiven_ holds the signs read from the symbol, 0 for none given; eps_ starts as its copy and
  // is compared with it after em50seteps.
  int eps_[4] = {}, epsgiven_[4] = {}, order_[4] = {1, 2, 3, 4};
  float tau_[4] = {};
  int defaultaxis_ = 2;
};

// Accepts two forms. In "A:Pmmm:111" the letter before the colon is the class and the text between
// the colons the three-dimensional part; in "Pmmm(00g)000" that part comes first and the
// parentheses spell out q. What follows the closing mark is left for additional.
bool Parser::sections() {
  const std::size_t len = symbol_.size();
  std::size_t c1 = symbol_.find(':');
  char close = ':';
  colon_ = c1 != std::string::npos && c1 + 1 < len;
  if (!colon_) {
    c1 = symbol_.find('(');
    close = ')';
    if (c1 == std::string::npos || c1 + 1 >= len) {
      error("neither colon nor parenthesis section found");
      return false;
    }
  }
  c2_ = symbol_.find(close, c1 + 1);
  if (c2_ == std::string::npos) {
    error("neither colon nor parenthesis section found");
    return false;
  }
  for (int j = 1; j <= 3; ++j) modul.QRational(j, 1, kp_) = 0.f;
  if (colon_) {
    part_ = symbol_.substr(c1 + 1, c2_ - c1 - 1);
    const std::size_t at = ClassLetters.find(upper(symbol_[0]));
    if (c1 != 1 || at == std::string_view::npos) {
      error("the modulation vector or its symbol is incorrect");
      return false;
    }
    cls_ = static_cast<int>(at) + 1;
    auto qr = [this](int j) -> float& { return modul.QRational(j, 1, kp_); };
    // A, B and C put 1/2 on axis 1, 2 or 3; L, M and N put 1 there; U, V and W put 1/2 on the two
    // other axes; R gives (1/3,1/3,0).
    if (cls_ >= 2 && cls_ <= 4) qr(cls_ - 1) = 0.5f;
    if (cls_ >= 5 && cls_ <= 7) qr(cls_ - 4) = 1.f;
    if (cls_ >= 8 && cls_ <= 10) {
      for (int j = 1; j <= 3; ++j) qr(j) = 0.5f;
      qr(cls_ - 7) = 0.f;
    }
    if (cls_ == 11) {
      qr(1) = qr(2) = 1.f / 3.f;
    }
    return true;
  }
  part_ = symbol_.substr(0, c1);
  std::string text = symbol_.substr(c1 + 1, c2_ - c1 - 1);
  for (char& c : text) c = charmal(c);
  static const std::string_view Names[3] = {"alfa", "beta", "gamma"};
  std::size_t pos = 0;
  for (int j = 1; j <= 3; ++j) {
    marker_[j - 1] = 0.f;
    if (pos >= text.size()) {
      error("the modulation vector or its symbol is incorrect");
      return false;
    }
    // The start of a name is enough, so "a", "al" and "alfa" all mark the first component as free.
    std::size_t n = 0;
    while (pos + n < text.size() && n < Names[j - 1].size() && text[pos + n] == Names[j - 1][n]) ++n;
    if (n > 0) {
      marker_[j - 1] = Marker;
      modul.QRational(j, 1, kp_) = 0.f;
      pos += n;
      continue;
    }
    // Numbers stand without separators, so the slash decides the width: three characters for
    // "1/2", four for "-1/2", otherwise one. In "a01/2" the 0 is followed by 1 and taken alone,
    // which leaves "1/2" for the third component.
    std::size_t width = 1;
    if (pos + 1 < text.size() && text[pos + 1] == '/') width = 3;
    else if (text[pos] == '-' && pos + 2 < text.size() && text[pos + 2] == '/') width = 4;
    if (pos + width > text.size()) {
      error("the modulation vector or its symbol is incorrect");
      return false;
    }
    int ich = 0;
    const float v = fract(text.substr(pos, width), ich);
    if (ich != 0) {
      error("the modulation vector or its symbol is incorrect");
      return false;
    }
    modul.QRational(j, 1, kp_) = v;
    pos += width;
  }
  if (pos != text.size()) {
    error("the modulation vector or its symbol is incorrect");
    return false;
  }
  // The Bravais class from the rational part.
  float qr[3];
  int nonzero = 0, at = 0, zero = 0;
  for (int j = 0; j < 3; ++j) {
    qr[j] = modul.QRational(j + 1, 1, kp_);
    if (std::fabs(qr[j]) > 0.0001f) {
      ++nonzero;
      if (at == 0) at = j + 1;
    } else {
      zero = j + 1;
    }
  }
  auto is = [](float x, float v) { return std::fabs(x - v) < 0.0001f; };
  cls_ = 0;
  // Examples: (0,1/2,0) gives class 3, (0,0,1) class 7, (0,1/2,1/2) class 8 and (1,1,0) class 14.
  // Three non-zero components, or values that fit no case, leave cls_ 0 and are refused.
  if (nonzero == 0) {
    cls_ = 1;
  } else if (nonzero == 1) {
    if (is(qr[at - 1], 0.5f)) cls_ = at + 1;
    else if (is(qr[at - 1], 1.f)) cls_ = at + 4;
  } else if (nonzero == 2) {
    const int a = zero == 1 ? 2 : 1, b = zero == 3 ? 2 : 3;
    if (is(qr[0], 1.f / 3.f) && is(qr[1], 1.f / 3.f)) cls_ = 11;
    else if (is(qr[a - 1], 0.5f) && is(qr[b - 1], 0.5f)) cls_ = zero + 7;
    else if (is(qr[a - 1], 1.f) && is(qr[b - 1], 1.f)) cls_ = zero + 11;
  }
  if (cls_ == 0) {
    error("the modulation vector or its symbol is incorrect");
    return false;
  }
  return true;
}

bool Parser::vectorsplit() {
  float qi[3];
  for (int j = 1; j <= 3; ++j) {
    const float qr = modul.QRational(j, 1, kp_), qu = modul.QVec(j, 1, 1, kp_);
    // Where the symbol gives a rational value, the cell may hold either that value or zero: for
    // 1/2 both 0.5 and 0 pass, and 0.43 is refused. The other components go to QFree whole.
    if (std::fabs(qr) <= 0.1f) {
      modul.QFree(j, 1, kp_) = qu;
    } else {
      modul.QFree(j, 1, kp_) = 0.f;
      if (std::fabs(qu) > 0.001f && std::fabs(qu - qr) > 0.001f) {
        error("the modulation vector or its symbol is incorrect");
        return false;
      }
    }
    qi[j - 1] = modul.QFree(j, 1, kp_);
  }
  em50basic.QiType = em50irrtype(qi);
  if (em50basic.QiType == 0) {
    error("the modulation vector or its symbol is incorrect");
    return false;
  }
  // The colon form names no free components, so the type found for q serves as the symbol's type
  // too.
  if (colon_) {
    symboltype_ = em50basic.QiType;
    return true;
  }
  // At least one component marked free in the symbol must be non-zero in q: with "00g" and q
  // (0.3,0,0) the sum is 0 and the symbol is refused.
  float sum = 0.f;
  for (int j = 0; j < 3; ++j)
    if (marker_[j] != 0.f) sum += Marker * std::fabs(qi[j]);
  symboltype_ = em50irrtype(marker_);
  if (sum < 0.0001f || symboltype_ == 0) {
    error("the modulation vector or its symbol is incorrect");
    return false;
  }
  return true;
}

int Parser::table() {
  std::string key = part_;
  symm.LatticeSymbol = std::string(1, key.empty() ? ' ' : key[0]) + std::string(LatticeSymbolLen - 1, ' ');
  const char lattice = symm.LatticeSymbol[0];
  if (lattice == 'X') key[0] = 'P';
  const int unit = spgroupopen();
  if (unit < 0) {
    // The table's message has been shown; the symbol counts as not parsed.
    units.ErrFlag = 1;
    return 1;
  }
  bool retried = false, mismatch = false;
  SpGroupRecord rec, found;
  int counter = 0, foundcounter = 0;
  bool match = false;
  for (;;) {
    const int rc = spgroupnext(unit, rec);
    if (rc > 0) {
      units.ErrFlag = 1;
      return 1;
    }
    if (rc == 0) {
      const std::string sym = usedtext(rec.symbol);
      // counter numbers the records from the first P2 and restarts at Pmm2. The settings are taken
      // to stand in threes, so the place in a triple gives the axis. Later P2 records must go on
      // counting, hence the test for 0.
      if (counter == 0 && sym == "P2") counter = 1;
      else if (sym == "Pmm2") counter = 1;
      else if (counter > 0) ++counter;
      // The short symbol or the full one ("P121/c1" for "P 1 21/c 1", as the refinement writes).
      const std::string full = compact(rec.fullsymbol);
      bool equal = sym == key || full == key;
      if (!equal && lattice == 'X')
        for (const std::string* s : {&sym, &full})
          equal = equal || (s->size() == key.size() && s->substr(1) == key.substr(1));
      if (!equal) continue;
      if (rec.pointgroup >= 3 && rec.pointgroup <= 5) {
        // Systems 3, 4 and 7 have no oblique angle that would show the unique axis of a monoclinic
        // group, so the user is asked.
        if (symm.CrSystemAxis == 0 &&
            (symm.CrSystem == 3 || symm.CrSystem == 4 || symm.CrSystem == 7)) {
          symm.CrSystemAxis = defaultaxis_;
          em50readmonoclinic(defaultaxis_);
        }
        // A system read with the symbol but no unique axis: the cell's, when it is monoclinic.
        if (symm.CrSystemAxis < 1 || symm.CrSystemAxis > 3) {
          int iaxis = 0, isystem = 0;
          checksystem(&metrics.CellDir(1, 1, kp_), iaxis, isystem);
          if (isystem % 10 == 2 && iaxis >= 1 && iaxis <= 3) symm.CrSystemAxis = iaxis;
        }
        // Records 1, 2, 3 stand for axes 1, 2, 3, and so do 4, 5, 6. A record for another axis is
        // passed over, since the same symbol may come again for the right one.
        if ((counter - 1) % 3 + 1 != symm.CrSystemAxis) {
          mismatch = true;
          continue;
        }
      }
      found = rec;
      foundcounter = counter;
      match = true;
      break;
    }
    if (mismatch) {
      closeifopened(unit);
      fechybne(-1.f, -1.f, "cell parameters are not consistent with space group",
               "try another space group or change cell parameters", 0, 2);
      return 2;
    }
    // A centred symbol that isn't in the table gets a second pass as P. LatticeSymbol keeps the
    // typed letter, which run puts back into the generators.
    if (key[0] != 'P' && !retried) {
      retried = true;
      key[0] = 'P';
      counter = 0;
      spgrouprewind(unit);
      continue;
    }
    closeifopened(unit);
    std::string detail = "the symbol \"" + part_ + "\" wasn't found on the list";
    error(detail);
    return 1;
  }
  closeifopened(unit);
  if (!match) return 1;
  // The generator field and its origin shift.
  const std::string field = usedtext(found.generators);
  // The text after '#' is the origin shift of the table setting; if it can't be read it counts as
  // zero.
  const std::size_t hash = field.find('#');
  for (int k = 1; k <= 6; ++k) em50basic.SgTableShift(k) = 0.f;
  gen_ = field.substr(0, hash);
  if (hash != std::string::npos) {
    std::string shift = field.substr(hash + 1);
    for (char& c : shift)
      if (c == ',') c = ' ';
    float v[3] = {};
    int k = 0, ich = 0;
    sttoreal(shift, k, v, 3, false, ich);
    for (int j = 0; j < 3; ++j) em50basic.SgTableShift(j + 1) = ich == 0 ? v[j] : 0.f;
  }
  // An X lattice or a match from the second pass gets number 0, while tablenumber_ keeps the
  // record's own number for em50seteps.
  symm.SpaceGroupNumber = lattice == 'X' || retried ? 0 : found.number;
  ngen_ = found.nelements;
  em50basic.TauByGenerator = 1;
  tabulated_ = true;
  p_ = found.pointgroup;
  tablenumber_ = found.number;
  const int t = symboltype_;
  const bool check = modul.NDim == 4 && checkq_;
  bool bad = false;
  const int qt = em50basic.QiType;
  if (p_ <= 2) {
    symm.CrSystem = 1;
    if (check && !colon_ && t != 4) bad = true;
  } else if (p_ <= 5) {
    const int axis = (foundcounter - 1) % 3 + 1;
    symm.CrSystemAxis = axis;
    symm.CrSystem = 10 * axis + 2;
    if (check) {
      // The symbol's q must lie along the unique axis or in the plane normal to it, type axis or
      // -axis. If the cell's q has a component along the axis, it may have no other: with axis 2,
      // (0,0.3,0) passes and (0.1,0.3,0), of type -3, is refused.
      if (axis != std::abs(t)) bad = true;
      if (std::fabs(modul.QFree(axis, 1, kp_)) > 0.0001f && axis != std::abs(qt)) bad = true;
    }
  } else if (p_ <= 8) {
    em50basic.TauByGenerator = 0;
    // The triples counted from Pmm2 run in the order 3, 1, 2: counter 1 gives 2 % 3 + 1 = 3, and
    // counter 2 gives 1.
    mm2axis_ = (foundcounter + 1) % 3 + 1;
    symm.CrSystem = 3;
    if (check && (t < 1 || t > 3 || qt < 1 || qt > 3)) bad = true;
  } else if (p_ <= 27) {
    symm.CrSystem = p_ <= 15 ? 4 : p_ <= 20 ? 5 : 6;
    if (check && (t != 3 || qt != 3)) bad = true;
  } else {
    symm.CrSystem = 7;
  }
  if (symm.CrSystem % 10 != 2) symm.CrSystemAxis = 0;
  if (bad) return error("the modulation vector or its symbol is incorrect");
  return 0;
}

// Reads one entry for each generator: s, t, q and h give shifts of 1/2, 1/3, 1/4 and 1/6 with sign
// 1; 0 belongs to the parenthesis form, 1 and -1 to the colon form. "0s0" gives signs 0, 1, 0 and
// shifts 0, 1/2, 0.
int Parser::additional() {
  std::string text = c2_ + 1 < symbol_.size() ? symbol_.substr(c2_ + 1) : std::string();
  for (char& c : text) c = charmal(c);
  int n = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    int e = 0;
    float t = 0.f;
    bool ok = true;
    if (c == '-') {
      ok = colon_ && i + 1 < text.size() && text[i + 1] == '1';
      e = -1;
      ++i;
    } else if (c == '1') {
      ok = colon_;
      e = 1;
    } else if (c == '0') {
      ok = !colon_;
    } else {
      const std::size_t at = std::string_view("stqh").find(c);
      ok = at != std::string_view::npos;
      static const float Tau[4] = {0.5f, 1.f / 3.f, 0.25f, 1.f / 6.f};
      if (ok) {
        e = 1;
        t = Tau[at];
      }
    }
    if (!ok) return error("incorrect additional symbol of the " + std::to_string(n + 1) + nty(n + 1) + " generator");
    ++i;
    if (n >= ngen_ || n >= 4) return error(text + " too long");
    epsgiven_[n] = e;
    tau_[n] = t;
    ++n;
  }
  // The parenthesis form may leave out trailing entries, which then count as 0; the colon form
  // must name every generator.
  if (n < ngen_) {
    if (colon_) return error(text + " too short?");
    for (int k = n; k < ngen_ && k < 4; ++k) {
      epsgiven_[k] = 0;
      tau_[k] = 0.f;
    }
  }
  for (int k = 0; k < 4; ++k) eps_[k] = epsgiven_[k];
  if (tabulated_)
    em50seteps(eps_, order_, epsgiven_, tau_, ngen_, p_, tablenumber_, mm2axis_, gen_);
  // Without the table eps_ is still the copy, so explicit generators pass. A 0 in the parenthesis
  // form says nothing about the sign and is accepted whatever em50seteps found.
  for (int k = 0; k < ngen_ && k < 4; ++k) {
    if (eps_[k] == epsgiven_[k]) continue;
    if (!colon_ && epsgiven_[k] == 0) continue;
    return error("opposite sign of additional symbol of the " + std::to_string(order_[k]) + nty(order_[k]) + " generator");
  }
  return 0;
}

// Moves the rational part of q into the centring. Matrices are stored by columns, column c of M
// holding the new axis c in the old basis; an operation (R,t) becomes (N R M, N t).
void Parser::rationalpart() {
  // The setting with an X lattice in which q is its free part: new basis x' = N x, N = M^-1.
  float m[16] = {};
  for (int k = 0; k < 4; ++k) m[k * 4 + k] = 1.f;
  auto M = [&m](int r, int c) -> float& { return m[(c - 1) * 4 + r - 1]; };
  const int nd = 4;
  auto centr = [this](int v) { return &symm.CentrVec(1, v, 1, kp_); };
  const int n0 = symm.NLattVec;
  // n0 stays the count from before any copying, so later calls copy the original vectors and not
  // the earlier copies.
  auto addpartners = [&](const float* c, int times) {
    // Every vector v (of the n0 present) gets v + c; times counts the copies made so far.
    for (int v = 1; v <= n0; ++v) {
      float* dst = centr(times * n0 + v);
      for (int k = 0; k < 6; ++k) dst[k] = centr(v)[k] + (k < nd ? c[k] : 0.f);
    }
  };
  bool transformvectors = false;
  if (cls_ >= 2 && cls_ <= 4) {
    const int a = cls_ - 1;
    // For q1 = 1/2 the new axis is 2a, with 1 in the fourth row. The old translation a then reads
    // x1' = 1/2, x4' = 0 - 1/2, which is the centring vector (1/2,0,0,1/2) added here.
    M(a, a) = 2.f;
    M(4, a) = 1.f;
    float c[4] = {};
    c[a - 1] = c[3] = 0.5f;
    if (2 * n0 <= MaxLattVec) {
      addpartners(c, 1);
      symm.NLattVec = 2 * n0;
    }
  } else if (cls_ >= 5 && cls_ <= 7) {
    // A component of 1 leaves the cell volume unchanged (det M = 1), so no vector is added, but
    // those present must be transformed: in class 7 (1/2,1/2,1/2,0) gets x4' = 0 - 1/2.
    M(4, cls_ - 4) = 1.f;
    transformvectors = true;
  } else if (cls_ >= 8 && cls_ <= 10 && em50basic.FourFold == 0) {
    const int z = cls_ - 7;
    const int a = z == 1 ? 2 : 1, b = z == 3 ? 2 : 3;
    M(a, a) = M(b, b) = 2.f;
    M(4, a) = M(4, b) = 1.f;
    float c1[4] = {}, c2[4] = {}, c12[4] = {};
    c1[a - 1] = c1[3] = 0.5f;
    c2[b - 1] = c2[3] = 0.5f;
    c12[a - 1] = c12[b - 1] = 0.5f;
    c12[3] = 1.f;
    if (4 * n0 <= MaxLattVec) {
      addpartners(c1, 1);
      addpartners(c2, 2);
      addpartners(c12, 3);
      symm.NLattVec = 4 * n0;
    }
  } else if (cls_ >= 8 && cls_ <= 10) {
    // With FourFold set the new axes are a+b and b-a. That cell is only twice as large, so two
    // vectors do where the branch above needs four times n0.
    M(2, 1) = 1.f;
    M(1, 2) = -1.f;
    M(4, 1) = 1.f;
    symm.NLattVec = 2;
    const float c[6] = {0.5f, 0.5f, 0.f, 0.5f, 0.f, 0.f};
    for (int k = 0; k < 6; ++k) centr(2)[k] = c[k];
  } else if (cls_ == 11) {
    // The new axes 2a+b and b-a give det M = 3 and so three vectors. The old a becomes
    // (1/3,-1/3,0,-1/3), which whole translations turn into (1/3,2/3,0,2/3).
    M(1, 1) = 2.f;
    M(2, 1) = 1.f;
    M(1, 2) = -1.f;
    M(4, 1) = 1.f;
    symm.NLattVec = 3;
    const float c2[6] = {1.f / 3.f, 2.f / 3.f, 0.f, 2.f / 3.f, 0.f, 0.f};
    const float c3[6] = {2.f / 3.f, 1.f / 3.f, 0.f, 1.f / 3.f, 0.f, 0.f};
    for (int k = 0; k < 6; ++k) {
      centr(2)[k] = c2[k];
      centr(3)[k] = c3[k];
    }
  } else if (cls_ >= 12 && cls_ <= 14) {
    const int z = cls_ - 11;
    for (int a = 1; a <= 3; ++a)
      if (a != z) M(4, a) = 1.f;
    transformvectors = true;
  }
  symm.LatticeSymbol = "X" + std::string(LatticeSymbolLen - 1, ' ');
  float n[16], det = 0.f;
  matinv(m, n, det, 4);
  auto mul = [](const float* a, const float* b, float* c) {
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) {
        float s = 0.f;
        for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[col * 4 + k];
        c[col * 4 + r] = s;
      }
  };
  for (int i = 2; i <= symm.NSymm; ++i) {
    float* r = &symm.SymmRot(1, i, 1, kp_);
    float* t = &symm.SymmTrans(1, i, 1, kp_);
    float nr[16], nrm[16], nt[4];
    mul(n, r, nr);
    mul(nr, m, nrm);
    // Rotation parts are whole numbers, so rounding removes the error of the float products;
    // adding 0 turns -0 into 0.
    for (int k = 0; k < 16; ++k) r[k] = std::round(nrm[k]) + 0.f;
    for (int a = 0; a < 4; ++a) {
      nt[a] = 0.f;
      for (int b = 0; b < 4; ++b) nt[a] += n[b * 4 + a] * t[b];
    }
    od0do1(nt, t, 4);
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) symm.SymmRot3(a, b, i, 1, kp_) = r[(b - 1) * 4 + a - 1];
  }
  for (int v = 2; v <= symm.NLattVec; ++v) {
    float* c = centr(v);
    if (transformvectors) {
      float nv[4];
      for (int a = 0; a < 4; ++a) {
        nv[a] = 0.f;
        for (int b = 0; b < 4; ++b) nv[a] += n[b * 4 + a] * c[b];
      }
      od0do1(nv, c, 4);
    } else {
      od0do1(c, c, 4);
    }
  }
  // The centring now carries the rational part; left here it would count twice.
  for (int j = 1; j <= 3; ++j) modul.QRational(j, 1, kp_) = 0.f;
}

int Parser::run() {
  const int nd = modul.NDim;
  if (fromcell_ && (symm.CrSystemAxis < 1 || symm.CrSystemAxis > 3)) {
    defaultaxis_ = 2;
    int iaxis = 0, isystem = 0;
    checksystem(&metrics.CellDir(1, 1, kp_), iaxis, isystem);
    symm.CrSystem = isystem;
    symm.CrSystemAxis = iaxis;
  }
  zhusti(symm.GroupSymbol);
  symm.GroupSymbol.resize(GroupSymbolLen, ' ');
  symbol_ = usedtext(symm.GroupSymbol);
  if (nd != 4) {
    for (int i = 1; i <= modul.NDimI; ++i)
      for (int j = 1; j <= 3; ++j) {
        modul.QFree(j, i, kp_) = modul.QVec(j, i, 1, kp_);
        modul.QRational(j, i, kp_) = 0.f;
      }
    part_ = symbol_.substr(0, 40);
    em50basic.QiType = 0;
  } else {
    if (!sections() || !vectorsplit()) return 1;
  }
  // Case: the three-dimensional part as "P21/c", a leading "-" kept.
  {
    const std::size_t from = !part_.empty() && part_[0] == '-' ? 1 : 0;
    for (std::size_t k = from; k < part_.size(); ++k) part_[k] = charmal(part_[k]);
    if (from < part_.size()) part_[from] = upper(part_[from]);
  }
  // Generators written out are recognised by a semicolon, a coordinate letter or a leading minus.
  // The first letter has just been raised, so the X of an X lattice isn't taken for a coordinate.
  const bool explicitgen = part_.find(';') != std::string::npos ||
                           (part_.size() > 1 && part_.find('x', 1) != std::string::npos) ||
                           part_.find('y') != std::string::npos || part_.find('z') != std::string::npos ||
                           symbol_.starts_with('-');
  if (explicitgen) {
    gen_ = part_;
    ngen_ = 1;
    for (char c : part_)
      if (c == ';') ++ngen_;
    for (int k = 1; k <= 6; ++k) em50basic.SgTableShift(k) = 0.f;
  } else {
    const int rc = table();
    if (rc == 2) return 2;
    if (rc != 0) return 1;
    const char lattice = symm.LatticeSymbol[0];
    // The search may have used P, so the typed lattice letter goes back in; a leading minus in the
    // generators is stepped over.
    part_[0] = lattice;
    const std::size_t at = !gen_.empty() && gen_[0] == '-' ? 1 : 0;
    if (at < gen_.size()) gen_[at] = lattice;
  }
  if (nd == 4 && additional() != 0) return 1;
  int ilatt = 0;
  const int rc = em50gencentr(gen_, ilatt, fromcell_);
  if (rc == 1) return error("the cell centring symbol is not correct");
  if (rc == 2) return 1;
  if (em50gensymop(gen_, tau_, ngen_, askdelta_) != 0) return 1;
  if (nd == 4 && cls_ > 1 && symm.LatticeSymbol[0] != 'X') {
    // The basis is changed only when the cell gives q without its rational part: for class A, q
    // (0,0.3,0) equals QFree and is converted, while (0.5,0.3,0) differs by 0.5 and keeps its
    // setting.
    bool given = true;
    for (int j = 1; j <= 3; ++j)
      given = given && std::fabs(modul.QFree(j, 1, kp_) - modul.QVec(j, 1, 1, kp_)) <= 0.0001f;
    if (given) rationalpart();
  }
  float p[6] = {};
  for (int k = 0; k < nd; ++k) p[k] = symm.OriginShift(k + 1, kp_) + em50basic.SgTableShift(k + 1);
  em50originshift(p);
  for (int i = 1; i <= symm.NSymm; ++i) {
    std::string* text = &symm.SymmText(1, i, 1, kp_);
    codesym(&symm.SymmRot(1, i, 1, kp_), &symm.SymmTrans(1, i, 1, kp_), text, 0, SymmTextLen);
    // A '?' in an operation's text is taken as a shift that doesn't suit the group; NSymm 0 then
    // drops the whole set.
    for (int k = 0; k < nd; ++k)
      if (text[k].find('?') != std::string::npos) {
        symm.NSymm = 0;
        return error("origin shift is not acceptable");
      }
  }
  return 0;
}

}  // namespace

// Classifies a vector by its non-zero components: 0 for none, 1 to 3 for the axis it lies along,
// -1 to -3 for the axis normal to its plane, 4 for the general case. (0,0,0.3) gives 3 and
// (0.2,0,0.3) gives -2.
int em50irrtype(const float* v) {
  int n = 0;
  for (int k = 0; k < 3; ++k)
    if (std::fabs(v[k]) > 0.0001f) ++n;
  if (n == 0) return 0;
  if (n == 3) return 4;
  if (n == 1) {
    for (int k = 0; k < 3; ++k)
      if (std::fabs(v[k]) > 0.00001f) return k + 1;
    return 0;
  }
  for (int k = 0; k < 3; ++k)
    if (std::fabs(v[k]) <= 0.00001f) return -(k + 1);
  // Two counted components and none small enough to name the normal: the general kind.
  return 4;
}

// axis is stored at once and its box ticked, so it stands if the dialog is left without Ok. The
// angle's number is the axis number: Beta is axis 2.
void em50readmonoclinic(int axis) {
  symm.CrSystemAxis = axis;
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 120.f, 0, 2, "Specify the monoclinic angle", 0, colors.ColorLightGray, 0, 0);
  static const char* const Labels[3] = {"%Alpha", "%Beta", "%Gamma"};
  int box[3];
  for (int k = 0; k < 3; ++k) {
    const float x = 30.f * static_cast<float>(k + 1);
    fequestcrwmake(id, x, 1, x - defsize.CrwXd / 2.f, 2, Labels[k], "C", defsize.CrwXd, defsize.CrwYd, 0, 1);
    box[k] = cross.CrwLastMade;
    fequestcrwopen(box[k], k + 1 == axis);
  }
  int ich = 0, slot = id;
  for (int flag = 0;; flag = 1) {
    fequestevent(slot, flag, ich);
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  if (ich == 0)
    for (int k = 0; k < 3; ++k)
      if (crwlogicquest(box[k])) symm.CrSystemAxis = k + 1;
  fequestremove(id);
}

// ierr is 0 on success, 1 after an error and 2 when the table has the group only for another
// unique axis. Each call makes a fresh Parser, so nothing read from an earlier symbol stays in its
// fields.
void em50gensym(bool fromcell, bool checkq, bool askdelta, int& ierr) {
  ierr = Parser(fromcell, checkq, askdelta).run();
}

}  // namespace vorn
