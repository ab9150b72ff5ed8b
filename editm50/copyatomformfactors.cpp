/*
 * Keeps one list of the data that belong to an atom type and runs an action over it, so copying
 * and clearing reach the same data. eachdatum hands the matching places of types a and b in the
 * current phase to a functor: Copy assigns the first to the second, Clear ignores the first and
 * empties the second. A new per-type array has to be added to eachdatum to take part in both.
 */
#include "editm50/copyatomformfactors.h"

#include <string>

#include "crystal/model/atomy.h"
#include "crystal/params.h"
#include "crystal/model/metrics.h"

namespace vorn {

namespace {

// Applies f to every per-type datum of types a and b (b may equal a).
template <class F>
void eachdatum(int a, int b, F f) {
  const int p = metrics.KPhase;
  f(atomy.AtTypeName(a, p), atomy.AtTypeName(b, p));
  f(atomy.AtTypeFull(a, p), atomy.AtTypeFull(b, p));
  f(atomy.AtColor(a, p), atomy.AtColor(b, p));
  f(atomy.AtWeight(a, p), atomy.AtWeight(b, p));
  f(atomy.AtRadius(a, p), atomy.AtRadius(b, p));
  f(atomy.FFra(a, p), atomy.FFra(b, p));
  f(atomy.FFia(a, p), atomy.FFia(b, p));
  f(atomy.FFn(a, p), atomy.FFn(b, p));
  f(atomy.FFni(a, p), atomy.FFni(b, p));
  f(atomy.SlaterValN(a, p), atomy.SlaterValN(b, p));
  f(atomy.SlaterValZeta(a, p), atomy.SlaterValZeta(b, p));
  f(atomy.AtValence(a, p), atomy.AtValence(b, p));
  f(atomy.ValModel(a, p), atomy.ValModel(b, p));
  f(atomy.AtNumber(a, p), atomy.AtNumber(b, p));
  for (int i = 1; i <= 8; ++i) {
    f(atomy.ZSlater(i, a, p), atomy.ZSlater(i, b, p));
    f(atomy.NSlater(i, a, p), atomy.NSlater(i, b, p));
  }
  for (int i = 1; i <= 28; ++i) {
    f(atomy.PopCore(i, a, p), atomy.PopCore(i, b, p));
    f(atomy.PopVal(i, a, p), atomy.PopVal(i, b, p));
  }
  for (int j = 1; j <= FFPoints; ++j) {
    f(atomy.FFBasic(j, a, p), atomy.FFBasic(j, b, p));
    f(atomy.FFTable(j, a, p), atomy.FFTable(j, b, p));
    f(atomy.FFCore(j, a, p), atomy.FFCore(j, b, p));
    f(atomy.FFVal(j, a, p), atomy.FFVal(j, b, p));
    f(atomy.FFCoreWF(j, a, p), atomy.FFCoreWF(j, b, p));
    f(atomy.FFValWF(j, a, p), atomy.FFValWF(j, b, p));
    for (int c = 1; c <= 4; ++c) f(atomy.FFCoef(c, j, a, p), atomy.FFCoef(c, j, b, p));
  }
}

struct Copy {
  template <class T>
  void operator()(const T& from, T& to) const {
    to = from;
  }
};

struct Clear {
  // A plain function wins over the template for strings, so a string turns into blanks of its
  // present length and not into an empty one.
  void operator()(const std::string&, std::string& s) const { s.assign(s.size(), ' '); }
  template <class T>
  void operator()(const T&, T& v) const {
    v = T{};
  }
};

}  // namespace

void copyatomformfactors(int a, int b) {
  if (a != b) eachdatum(a, b, Copy{});
}

void clearatomformfactor(int k) {
  // Type k is passed twice, so source and target are the same element.
  eachdatum(k, k, Clear{});
  const int p = metrics.KPhase;
  // Clear keeps whatever length a string had; these assignments fix the widths at 2, 7 and 15.
  atomy.AtTypeName(k, p) = std::string(2, ' ');
  atomy.AtTypeFull(k, p) = std::string(7, ' ');
  atomy.AtColor(k, p) = std::string(15, ' ');
}

}  // namespace vorn
