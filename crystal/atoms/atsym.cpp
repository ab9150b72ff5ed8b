/*
 * Turns a written atom reference into an atom number, an operator, a centring and a translation
 * and, except in atomsymcode, into the coordinates of the image. atsym and atsymspec both go
 * through resolve, atsymi adds messages to atsym, and ctiat tries three numbers before it falls
 * back on atsymi. atomsymcode decodes on its own with the atom's phase, and its errors 1 and 2
 * correspond to 2 and 3 of resolve. preparepart cuts up the symmetry part for both decoders, which
 * is why s, c and t may come in any order.
 */
#include "crystal/atoms/atsym.h"

#include <algorithm>
#include <cctype>

#include "crystal/atoms.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/symmetry/variants.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

// The symmetry part prepared for reading: commas as blanks, lower case, and the first "s",
// "c" and "t" blanked, their positions kept (0 when absent).
struct SymmetryPart {
  std::string text;
  // Counted from 1, which leaves 0 free for an absent letter; kus reads on after this position.
  int s = 0, c = 0, t = 0;
};

// s2c1t1,0,0 becomes " 2 1 1 0 0" with s = 1, c = 3 and t = 5. Blanking the letters is what
// separates the numbers into words. Text beyond 80 characters is ignored.
SymmetryPart preparepart(std::string_view after) {
  SymmetryPart part;
  part.text = std::string(after.substr(0, 80));
  for (char& ch : part.text) {
    if (ch == ',') ch = ' ';
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  for (auto [letter, pos] : {std::pair<char, int*>{'s', &part.s}, {'c', &part.c}, {'t', &part.t}}) {
    const std::size_t at = part.text.find(letter);
    if (at == std::string::npos) continue;
    part.text[at] = ' ';
    *pos = static_cast<int>(at) + 1;
  }
  return part;
}

// The next blank-separated word after position k, read as a right-justified 15-column integer
// field: a blank word reads 0, a decimal point or a fraction is wrong.
bool nextinteger(const std::string& text, int& k, int& value) {
  std::string word;
  kus(text, k, word);
  // The cut to 15 keeps the padding length below from wrapping round, as it is an unsigned
  // difference.
  word = std::string(usedpart(word).substr(0, 15));
  const std::string field = std::string(15 - word.size(), ' ') + word;
  value = 0;
  return recread("(i15)", field, {value}) == RecOk;
}

void clear3(float* v) { std::fill(v, v + 3, 0.f); }

int findatom(std::string_view name) {
  return ktat(&cm4.Atom(1), cm4.NAtAll, name);
}

// The body of atsym and atsymspec.
void resolve(const std::string& ref, int& ia, float* x, float* dx4, float* tz, int& isym,
             int& icenter, int* ishift, int& ierr) {
  // Callers must test ierr before using the results: on 2, x, dx4, tz and isym are not written,
  // and on 3, x may hold the atom's own position or a partly built image.
  ierr = 0;
  const std::size_t hash = ref.find('#');
  const std::string_view name = hash == std::string::npos ? usedpart(ref) : std::string_view(ref).substr(0, hash);
  // A name longer than eight characters is matched by its first eight, unlike in atomsymcode.
  ia = findatom(tofield(name.substr(0, 8), 8));
  if (ia <= 0) {
    ierr = 2;
    return;
  }
  clear3(dx4);
  clear3(tz);
  isym = 1;
  for (int k = 1; k <= 3; ++k) x[k - 1] = cm4.AtX(k, ia);
  if (hash == std::string::npos) return;

  const int isw = cm4.AtPart(ia);
  const int kp = metrics.KPhase;
  const int ndim = modul.NDim;
  SymmetryPart part = preparepart(std::string_view(ref).substr(hash + 1));
  // Sums the operator, centring and lattice translations, internal components included; the shifts
  // at the end are taken from this sum.
  float total[6] = {};
  if (part.s > 0) {
    int k = part.s;
    int i = 0;
    // A missing number reads as 0 and is refused here together with one beyond NSymm; a negative
    // one is refused when ICentro is 2.
    if (!nextinteger(part.text, k, i) || i == 0 || std::abs(i) > symm.NSymm ||
        (i < 0 && symm.ICentro == 2)) {
      ierr = 3;
      return;
    }
    isym = i;
    const int sigma = i > 0 ? 1 : -1;
    const int io = std::abs(i);
    for (int c = 1; c <= ndim; ++c) total[c - 1] = symm.SymmTrans(c, io, isw, kp);
    const float p[6] = {cm4.AtX(1, ia), cm4.AtX(2, ia), cm4.AtX(3, ia), 0.f, 0.f, 0.f};
    // The image already contains the operator's translation, so the centring and lattice parts
    // below are simply added to x.
    imagepoint(io, sigma, isw, p, x, 3);
  }
  if (part.c > 0) {
    int k = part.c;
    int l = 0;
    if (!nextinteger(part.text, k, l) || l < 1 || l > symm.NLattVec) {
      ierr = 3;
      return;
    }
    if (l != 1) {
      for (int c = 1; c <= ndim; ++c) total[c - 1] += symm.CentrVec(c, l, isw, kp);
      for (int c = 1; c <= 3; ++c) x[c - 1] += symm.CentrVec(c, l, isw, kp);
    }
    icenter = l;
  }
  if (part.t > 0) {
    int k = part.t;
    // All three numbers are read before the first is applied, so a bad one does not leave x
    // shifted along some axes only.
    int shift[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
      if (!nextinteger(part.text, k, shift[c])) {
        ierr = 3;
        return;
      }
    }
    for (int c = 0; c < 3; ++c) {
      total[c] += static_cast<float>(shift[c]);
      x[c] += static_cast<float>(shift[c]);
      ishift[c] = shift[c];
    }
  }
  // total counts from 0, so total[2 + k] is the k-th internal component. If that is 0.5 and qbyx
  // gives 0.2, tz becomes -0.3 and dx4 -0.5. In three dimensions both stay zero.
  if (ndim > 3) {
    float q[3];
    qbyx(total, q, isw);
    for (int k = 1; k <= modul.NDimI; ++k) {
      tz[k - 1] = q[k - 1] - total[2 + k];
      dx4[k - 1] = -total[2 + k];
    }
  }
}

}  // namespace

void atsym(const std::string& ref, int& ia, float* x, float* dx4, float* tz, int& isym, int& ierr) {
  // The centring and lattice numbers are dropped here, but x includes their effect.
  int icenter = 1;
  int ishift[3] = {0, 0, 0};
  resolve(ref, ia, x, dx4, tz, isym, icenter, ishift, ierr);
}

void atsymspec(const std::string& ref, int& ia, float* x, float* dx4, float* tz, int& isym,
               int& icenter, int* ishift, int& ierr) {
  icenter = 1;
  std::fill(ishift, ishift + 3, 0);
  resolve(ref, ia, x, dx4, tz, isym, icenter, ishift, ierr);
}

bool atsymi(const std::string& ref, int& ia, float* x, float* dx4, float* tz, int& isym, int& ierr) {
  atsym(ref, ia, x, dx4, tz, isym, ierr);
  if (ierr == 2) {
    const std::size_t hash = ref.find('#');
    const std::string_view name =
        hash == std::string::npos ? usedpart(ref) : std::string_view(ref).substr(0, hash);
    std::string line = "Atom \"" + std::string(name.substr(0, 74)) + "\" doesn't exist";
    if (cm4.NAtAll == cm4.NAtIndLen && molecp.NMolecLen > 0) line += " in atomic part";
    fechybne(-1.f, -1.f, line, "try again", 0, 2);
    ia = 0;
    return true;
  }
  // ia keeps the atom that was found, whereas a missing atom sets it to 0.
  if (ierr == 3) {
    fechybne(-1.f, -1.f, "The symmetry part isn't correct, try again", "", 0, 2);
    return true;
  }
  return false;
}

void atomsymcode(const std::string& ref, int& ia, int& isym, int& icenter, float* t, int* ishift,
                 int& ierr) {
  ierr = 0;
  const std::size_t hash = ref.find('#');
  const std::string_view name = hash == std::string::npos ? usedpart(ref) : std::string_view(ref).substr(0, hash);
  // The whole name part is compared: a longer one than a name field matches no atom.
  ia = findatom(name);
  if (ia <= 0) {
    ierr = 1;
    return;
  }
  std::fill(t, t + modul.NDim, 0.f);
  std::fill(ishift, ishift + 3, 0);
  isym = 1;
  icenter = 1;
  if (hash == std::string::npos) return;

  const int isw = cm4.AtPart(ia);
  const int p = cm4.AtPhase(ia);
  SymmetryPart part = preparepart(std::string_view(ref).substr(hash + 1));
  if (part.s > 0) {
    int k = part.s;
    int i = 0;
    if (!nextinteger(part.text, k, i) || i == 0 || std::abs(i) > symm.NSymm ||
        (i < 0 && symm.ICentro == 2)) {
      ierr = 2;
      return;
    }
    isym = i;
  }
  // Without an s part isym is still 1, so the sum starts from the translation of operator 1. This
  // loop assigns and the later ones add, so it has to come first.
  for (int c = 1; c <= modul.NDim; ++c) t[c - 1] = symm.SymmTrans(c, std::abs(isym), isw, p);
  if (part.c > 0) {
    int k = part.c;
    if (!nextinteger(part.text, k, icenter) || icenter < 1 || icenter > symm.NLattVec) {
      ierr = 2;
      return;
    }
    for (int c = 1; c <= modul.NDim; ++c) t[c - 1] += symm.CentrVec(c, icenter, isw, p);
  }
  if (part.t > 0) {
    int k = part.t;
    int ich = 0;
    sttoint(part.text, k, ishift, 3, false, ich);
    if (ich != 0) {
      ierr = 2;
      return;
    }
    for (int c = 0; c < 3; ++c) t[c] += static_cast<float>(ishift[c]);
  }
}

void ctiat(std::string& text, float* x, int& ierr) {
  ierr = 0;
  int k = 0;
  std::string word;
  kus(text, k, word);
  int ich = 0;
  float v[3];
  v[0] = fract(word, ich);
  // The first word decides the reading. Once it is a number, a bad second or third word is an
  // error and no atom is tried; x is written only when all three are good.
  if (ich == 0) {
    for (int c = 1; c < 3; ++c) {
      kus(text, k, word);
      v[c] = fract(word, ich);
      if (ich != 0) {
        ierr = ich;
        return;
      }
    }
    std::copy(v, v + 3, x);
    return;
  }
  // An atom reference: blanks out, lower case with a capital first letter, in the caller's text.
  zhusti(text);
  mala(text);
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  int ia = 0, isym = 0;
  float dx4[3], tz[3];
  // The error number of atsymi is replaced: 1 for a wrong reference, whose message has already
  // been given, and -1 below to tell the caller that x came from an atom.
  if (atsymi(text, ia, x, dx4, tz, isym, ierr)) {
    ierr = 1;
    return;
  }
  ierr = -1;
}

}  // namespace vorn
