/*
 * Reads points and directions from text, builds local axes from two of them, and moves the
 * reference point of a molecule. crlgetxfromatstring is the common reader: its Ierr tells the
 * callers whether they hold a point, from which an origin must be subtracted, or a direction to be
 * used as it is. crldefmolrefpoint first settles the new point, then corrects every quantity
 * expressed about the old one, using the displacement between the two. Its wave corrections rest
 * on phase tables rebuilt for each position and used once more, after the position loop, for the
 * model atoms.
 */
#include "crystal/atoms/localsystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/atoms/atsym.h"
#include "crystal/basic.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/metrics/tensors.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/products.h"

namespace vorn {

namespace {

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool readreal(const std::string& word, float& x) {
  int k = 0, ich = 0;
  sttoreal(word, k, &x, 1, false, ich);
  return ich == 0;
}

// Shortest text with at most six decimals: 0.25 goes from "0.250000" to "0.25", and 100 from
// "100.000000" over "100." to "100". The zeros before the point survive because the stripping
// stops at the point.
std::string numbertext(float x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(x));
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative number such as -0.0000001 prints as "-0.000000" and is stripped to "-0".
  if (s == "-0") s = "0";
  return s;
}

std::string threenumbers(const float* x) {
  return numbertext(x[0]) + " " + numbertext(x[1]) + " " + numbertext(x[2]);
}

// Puts the result into a field that keeps its size (a text without size takes it whole).
void store(std::string& field, const std::string& value) {
  // The size of a non-empty field is its fixed width: a shorter value is padded with blanks, a
  // longer one is cut at the end.
  if (field.empty()) {
    field = value;
    return;
  }
  const std::size_t n = field.size();
  field = value;
  field.resize(n, ' ');
}

// Splits the text with kus, which carries the read position in k; blank pieces are dropped, so
// callers can take the size of the result as the number of items.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  int k = 0;
  const int len = idel(text);
  while (k < len) {
    std::string w;
    kus(text, k, w);
    if (idel(w) > 0) out.push_back(usedtext(w));
  }
  return out;
}

// Model atoms start at slot 501 and each earlier molecule takes molatoms(m) slots: with 10 and 6
// slots in the first two, the third starts at 517.
int firstmodelatom(int IMol) {
  int f = 501;
  for (int m = 1; m < IMol; ++m) f += molatoms(m);
  return f;
}

// Three numbers from the words; 0 ok, else the error text.
bool readthree(const std::vector<std::string>& w, const std::string& input, float* X,
               std::string& ErrText) {
  // Words after the third are not looked at. On failure X may already hold the numbers read before
  // the bad or missing one.
  for (int i = 0; i < 3; ++i) {
    if (i >= static_cast<int>(w.size())) {
      ErrText = quoted(input) + " does not contain the requested number of items";
      return false;
    }
    if (!readreal(w[i], X[i])) {
      ErrText = quoted(input) + " contains a non-numerical character";
      return false;
    }
  }
  return true;
}

// An atom by name; false with the error text.
bool atompoint(std::string name, int IMol, const std::string& input, bool more, float* X,
               std::string& ErrText) {
  uprat(name);
  const std::string tail = more ? " in string " + quoted(input) : "";
  // Independent atoms go through atsym, which also handles a symmetry part and separates an
  // unknown atom (2) from other errors. Model atoms are looked up by bare name within their own
  // molecule.
  if (IMol <= 0) {
    int ia = 0, isym = 0, ierr = 0;
    float dx4[3], tz[3];
    atsym(name, ia, X, dx4, tz, isym, ierr);
    if (ierr == 2) {
      ErrText = "atom " + quoted(name) + tail + " does not exist";
      return false;
    }
    if (ierr != 0) {
      ErrText = "error in the symmetry part of " + quoted(name) + tail;
      return false;
    }
    return true;
  }
  const int f = firstmodelatom(IMol);
  const int i = ktat(&cm4.Atom(f), molecp.NMolAt(IMol), name);
  if (i < 1) {
    ErrText = "atom " + quoted(name) + tail + " does not exist";
    return false;
  }
  // ktat counts from 1 inside the range it was given, so the slot is f + i - 1.
  for (int l = 1; l <= 3; ++l) X[l - 1] = cm4.AtX(l, f + i - 1);
  return true;
}

// Phase shift of a sine/cosine amplitude pair by phi: the function keeps its values when its
// origin moves by phi.
void shiftpair(float* a, float* b, int n, float sf, float cf) {
  for (int i = 0; i < n; ++i) {
    // Both old values are needed for both results, hence the copies. A quarter period (sf 1, cf 0)
    // turns the pair (1, 0) into (0, -1), as sin(t - 90 degrees) = -cos t.
    const float x = a[i], y = b[i];
    a[i] = x * cf + y * sf;
    b[i] = y * cf - x * sf;
  }
}

// Sines and cosines near 0 or 1 are snapped, so that whole-period shifts are exact.
float snapped(float x) {
  if (std::fabs(x) < 0.001f) return 0.f;
  if (std::fabs(std::fabs(x) - 1.f) < 0.001f) return x > 0.f ? 1.f : -1.f;
  return x;
}

// L (six components) as a symmetric 3 x 3 matrix by columns.
void symmetric(const float* l, float* m) {
  const float v[9] = {l[0], l[3], l[4], l[3], l[1], l[5], l[4], l[5], l[2]};
  std::copy(v, v + 9, m);
}

// T += WL L + WS S, then S += K L made traceless; the rigid-body tensors about the new point.
void movetls(float* T, const float* L, float* S, const float* K, const float* WL, const float* WS,
             int isw) {
  // The order matters: T takes its contributions from S as it was about the old point, so S may
  // change only after both products have been added to T. L does not depend on the point and stays
  // as it is.
  float w[6], lm[9], kl[9];
  multm(WL, L, w, 6, 6, 1);
  for (int i = 0; i < 6; ++i) T[i] += w[i];
  multm(WS, S, w, 6, 9, 1);
  for (int i = 0; i < 6; ++i) T[i] += w[i];
  symmetric(L, lm);
  multm(K, lm, kl, 3, 3, 3);
  for (int i = 0; i < 9; ++i) S[i] += kl[i];
  crlsettraces(S, isw);
}

}  // namespace

void crlgetxfromatstring(std::string& Text, int IMol, float* X, std::string& ErrText, int& Ierr) {
  const std::string input = usedtext(Text);
  std::string lower = input;
  mala(lower);
  const std::vector<std::string> w = words(lower);
  // Set to error first, so that each early return below reports failure without setting it again;
  // the success paths overwrite it.
  Ierr = 1;
  ErrText.clear();
  if (w.empty()) {
    ErrText = quoted(input) + " does not contain the requested number of items";
    return;
  }
  float first = 0.f;
  // The first word decides the form: if it reads as a number, all three items must be numbers,
  // otherwise it is taken as an atom name.
  if (readreal(w[0], first)) {
    if (!readthree(w, input, X, ErrText)) return;
    Ierr = -1;
    store(Text, threenumbers(X));
    return;
  }
  std::string name1 = w[0];
  uprat(name1);
  if (!atompoint(name1, IMol, input, w.size() > 1, X, ErrText)) return;
  if (w.size() == 1) {
    Ierr = 0;
    store(Text, name1);
    return;
  }
  const std::string& sep = w[1];
  if (sep != "^" && sep != "-") {
    ErrText = "incorrect separator " + quoted(sep) + " in string \"" + input;
    return;
  }
  if (w.size() < 3) {
    ErrText = quoted(input) + " does not contain the requested number of items";
    return;
  }
  std::string name2 = w[2];
  uprat(name2);
  float x2[3];
  if (!atompoint(name2, IMol, input, true, x2, ErrText)) return;
  // The two separators give different kinds of result: 0.1 and 0.5 give the point 0.3 with "^" and
  // the difference -0.4 with "-". Ierr is what lets a caller tell them apart.
  if (sep == "^") {
    for (int i = 0; i < 3; ++i) X[i] = 0.5f * (X[i] + x2[i]);
    Ierr = 0;
  } else {
    for (int i = 0; i < 3; ++i) X[i] -= x2[i];
    Ierr = -2;
  }
  // The text is rebuilt from the parts that were used, so any words after the second atom
  // disappear from it.
  store(Text, name1 + " " + sep + " " + name2);
}

// PointTexts must point to two strings, both of which may be rewritten by the reader. The first
// direction is kept exactly, the second is made perpendicular to it and the third comes from their
// vector product. On error the two matrices are left untouched.
void crlmaketrmattolocal(const float* Origin, const std::string& Name, const std::string& Axes,
                         std::string* PointTexts, const std::string& SignText, float* ToLocal,
                         float* FromLocal, int IMol, int& Ierr) {
  Ierr = 0;
  std::string err;
  auto fail = [&]() {
    fechybne(-1.f, -1.f,
             "in the definition of local coordinate system for " + quoted(usedtext(Name).substr(0, 30)),
             err, 0, 2);
    Ierr = 1;
  };
  // Blank Axes mean x for the first direction and y for the second.
  int axis[2] = {1, 2};
  if (idel(Axes) > 0) {
    for (int i = 0; i < 2; ++i) {
      // A missing second letter is read as a blank, so one letter alone is not accepted.
      const char c = charmal(i < static_cast<int>(Axes.size()) ? Axes[i] : ' ');
      if (c < 'x' || c > 'z') {
        err = "incorrect axis symbol " + quoted(std::string(1, i < static_cast<int>(Axes.size()) ? Axes[i] : ' '));
        return fail();
      }
      axis[i] = c - 'x' + 1;
    }
    if (axis[0] == axis[1]) {
      err = "double occurence of axis symbol " + quoted(std::string(2, Axes[0]));
      return fail();
    }
  }
  const float* o = &metrics.OrthoMat(1, 1, 1, metrics.KPhase);
  float e[3][3] = {};
  for (int i = 0; i < 2; ++i) {
    float x[3];
    int ierr = 0;
    crlgetxfromatstring(PointTexts[i], IMol, x, err, ierr);
    if (ierr == 1) return fail();
    float v[3];
    // Only a point of atoms (ierr 0) is measured from Origin. Numbers and atom differences are
    // directions already, and subtracting the origin would tilt them.
    for (int l = 0; l < 3; ++l) v[l] = ierr == 0 ? x[l] - Origin[l] : x[l];
    if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < 1e-5f) {
      err = "singular definintion";
      return fail();
    }
    // The direction is stored under its own axis number, so the rows of e end up in x, y, z order
    // whatever order the letters had.
    float* u = e[axis[i] - 1];
    multm(o, v, u, 3, 3, 1);
    const float len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (int l = 0; l < 3; ++l) u[l] /= len;
  }
  float* e1 = e[axis[0] - 1];
  float* e2 = e[axis[1] - 1];
  // Both vectors have unit length, so p is the cosine of their angle and removing p * e1 leaves
  // the part of e2 perpendicular to e1.
  const float p = e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2];
  for (int l = 0; l < 3; ++l) e2[l] -= p * e1[l];
  // What is left of the second direction is the sine of the angle between the two: parallel
  // directions leave nothing to normalise.
  const float len2 = e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2];
  if (len2 < 1e-5f) {
    err = "singular definintion";
    return fail();
  }
  for (int l = 0; l < 3; ++l) e2[l] /= std::sqrt(len2);
  // The axis numbers sum to 6, so x and z (1 and 3) leave 2, which is y.
  const int a3 = 6 - axis[0] - axis[1];
  float* e3 = e[a3 - 1];
  vecmul(e1, e2, e3);
  // The product e1 x e2 points along the positive third axis only for the cyclic orders xy, yz and
  // zx. For the others, such as y x x = -z, it is turned round to keep the system right-handed.
  const bool reversed = (axis[0] == 3 && axis[1] == 2) || (axis[0] == 2 && axis[1] == 1) ||
                        (axis[0] == 1 && axis[1] == 3);
  if (reversed)
    for (int l = 0; l < 3; ++l) e3[l] = -e3[l];
  if (e3[0] * e3[0] + e3[1] * e3[1] + e3[2] * e3[2] < 1e-5f) {
    err = "singular definintion";
    return fail();
  }
  float m[9];
  const float sign = usedtext(SignText) == "-" ? -1.f : 1.f;
  // The axes become the columns of m, which therefore takes local components to the common
  // orthonormal frame; its inverse is applied after the fractional-to-orthonormal matrix.
  // Reversing all three axes changes the handedness.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m[c * 3 + r] = sign * e[c][r];
  float mi[9], det = 0.f;
  matinv(m, mi, det, 3);
  multm(mi, o, ToLocal, 3, 3, 3);
  matinv(ToLocal, FromLocal, det, 3);
}

void crldefmolrefpoint(int IMol, const std::string& Text, int& Ierr) {
  const int ph = metrics.KPhase;
  const int f = firstmodelatom(IMol);
  const int n = molecp.NMolAt(IMol);
  const int isw = std::max(1, molecp.MolPart(IMol));
  float c0[3], c[3];
  // c starts as the old point, so it keeps that value when no branch below sets a new one; c0
  // stays as the base for the displacement.
  for (int l = 0; l < 3; ++l) c0[l] = c[l] = molecp.MolRefPoint(l + 1, IMol);
  std::string err;
  auto fail = [&]() {
    fechybne(-1.f, -1.f, "in reference point of the molecule " + quoted(usedtext(molecp.MolName(IMol))),
             err, 0, 2);
    Ierr = 1;
  };
  Ierr = -1;
  std::string refatom = molecp.MolRefAtom(IMol);
  // A molecule without point-group operators counts as having one, so its atoms still enter the
  // averages once.
  const int npg = std::max(1, molecc.MolPgN(IMol));
  if (molecp.MolRefType(IMol) == 0 || npg > 1) {
    const std::string input = usedtext(Text);
    std::string lower = input;
    mala(lower);
    const std::vector<std::string> w = words(lower);
    float first = 0.f;
    if (!w.empty() && readreal(w[0], first)) {
      if (!readthree(w, input, c, err)) return fail();
      refatom = std::string(8, ' ');
    } else {
      std::string name = input;
      zhusti(name);
      name = usedtext(name);
      uprat(name);
      const int i = ktat(&cm4.Atom(f), n, name);
      if (i < 1) {
        err = "atom " + quoted(name) + " does not exist";
        return fail();
      }
      for (int l = 0; l < 3; ++l) c[l] = cm4.AtX(l + 1, f + i - 1);
      refatom = name;
      refatom.resize(8, ' ');
      Ierr = 0;
    }
  }
  if (molecp.MolRefType(IMol) > 0) {
    // The centre is a weighted mean, with atomic weights for type 1 and equal weights for other
    // positive types, taken over each atom and its point-group images about the old point. Without
    // images, weights 12 and 4 at x = 0 and 0.4 give 1.6 / 16 = 0.1.
    float sum[3] = {}, wsum = 0.f;
    for (int k = f; k < f + n; ++k) {
      const float w = molecp.MolRefType(IMol) == 1 ? atomy.AtWeight(std::max(1, cm4.AtType(k)), ph) : 1.f;
      for (int s = 1; s <= npg; ++s) {
        float d[3], rd[3];
        for (int l = 0; l < 3; ++l) d[l] = cm4.AtX(l + 1, k) - c0[l];
        if (s == 1)
          std::copy(d, d + 3, rd);
        else
          multm(&molecc.MolPgRot(1, 1, s, IMol), d, rd, 3, 3, 1);
        for (int l = 0; l < 3; ++l) sum[l] += w * (c0[l] + rd[l]);
        wsum += w;
      }
    }
    if (wsum > 0.f)
      for (int l = 0; l < 3; ++l) c[l] = sum[l] / wsum;
    refatom = std::string(8, ' ');
    Ierr = -1;
  }
  // A point given by numbers or computed no longer follows an atom, else the next set-up of
  // the molecules would put the old atom's coordinates back without moving the positions.
  molecp.MolRefAtom(IMol) = refatom;
  for (int l = 0; l < 3; ++l) molecp.MolRefPoint(l + 1, IMol) = c[l];

  float delta[3];
  // The displacement drives all the corrections that follow. When it is negligible the function
  // ends here, with the point and the atom name already stored.
  for (int l = 0; l < 3; ++l) delta[l] = c[l] - c0[l];
  if (std::fabs(delta[0]) + std::fabs(delta[1]) + std::fabs(delta[2]) < 0.0001f) return;

  const float* gs = &metrics.MetricRec(1, 1, isw, ph);
  const float vol = metrics.CellVolume(isw, ph);
  float dx[9], K[9], WL[36], WS[54];
  {
    // Stored by columns, this matrix turns a vector r into r x delta. A rotation r about the old
    // point equals the same rotation about the new one plus that translation, and K expresses this
    // in the crystal axes.
    const float v[9] = {0.f, -delta[2], delta[1], delta[2], 0.f, -delta[0], -delta[1], delta[0], 0.f};
    std::copy(v, v + 9, dx);
  }
  multm(gs, dx, K, 3, 3, 3);
  for (float& x : K) x *= vol;
  // WL and WS are the 6 x 6 and 6 x 9 forms of the same change for the TLS tensors. They depend
  // only on K, so one pair serves every position and wave.
  srotb(K, K, WL);
  srots(K, K, WS);

  const int d = modul.NDimI;
  float sf[MaxWave] = {}, cf[MaxWave] = {};
  float s[3] = {};
  for (int p = 1; p <= molecp.NMolPos(IMol); ++p) {
    const int J = 20 * (IMol - 1) + p;
    const float* R = &molecd.RotMol(1, 1, J);
    float u[3];
    multm(R, delta, u, 3, 3, 1);
    // With an atom placed at R (x - c) + c + t, moving c by delta needs R delta - delta added to
    // t. For an inversion that is -2 delta.
    for (int l = 0; l < 3; ++l) molecp.PosTrans(l + 1, J) += u[l] - delta[l];

    if (molecp.MolTls(IMol) > 0)
      movetls(&molecp.PosT(1, J), &molecp.PosL(1, J), &molecp.PosS(1, J), K, WL, WS, isw);

    for (int sys = 1; sys <= std::min(2, molecp.NPosLoc(J)); ++sys)
      for (int i = 1; i <= 2; ++i) {
        // A definition by atoms is replaced by its vector from the new reference point. Numbers
        // and differences are directions and do not depend on the point, so they are left alone.
        std::string t = molecp.PosLocDef(i, sys, J);
        float x[3];
        int ierr = 0;
        std::string e;
        crlgetxfromatstring(t, 0, x, e, ierr);
        if (ierr != 0) continue;
        for (int l = 0; l < 3; ++l) x[l] -= c[l];
        store(molecp.PosLocDef(i, sys, J), threenumbers(x));
      }

    if (d < 1) continue;
    // The phases come from u, the displacement as turned by this position's rotation, so they must
    // be worked out again for each position.
    qbyx(u, s, isw);
    // The tables must also reach the highest wave of the model atoms, because the loop after the
    // positions reads the same sf and cf.
    int kmax = std::max({molecp.PosNOcc(J), molecp.PosNPos(J), molecp.PosNTls(J)});
    for (int k = f; k < f + n; ++k)
      for (int kind = 1; kind <= 3; ++kind) kmax = std::max(kmax, cm4.NWave(k, kind));
    for (int k = 1; k <= kmax; ++k) {
      float phi = 0.f;
      for (int j = 0; j < d; ++j) phi += s[j] * static_cast<float>(waves.KWave(j + 1, k, ph));
      phi *= konst.TwoPi;
      sf[k - 1] = snapped(std::sin(phi));
      cf[k - 1] = snapped(std::cos(phi));
    }
    const int nocc = molecp.PosNOcc(J);
    for (int k = 1; k <= nocc; ++k) {
      // With a special occupancy function the last d waves hold its parameters instead of
      // amplitudes, and their origin moves by s. For nocc 4 and d 2, waves 3 and 4 take s[0] and
      // s[1].
      if (molecp.PosOccFun(J) != 0 && k > nocc - d) {
        molecp.PosOccSin(k, J) += s[k - (nocc - d) - 1];
        continue;
      }
      shiftpair(&molecp.PosOccSin(k, J), &molecp.PosOccCos(k, J), 1, sf[k - 1], cf[k - 1]);
    }
    const int npos = molecp.PosNPos(J);
    for (int k = 1; k <= npos; ++k) {
      // Here only the last wave is special, and the origin kept in its first cosine component
      // moves by s[0].
      const bool special = molecp.PosPosFun(J) != 0 && k == npos;
      if (special)
        molecp.PosTransCos(1, k, J) += s[0];
      else
        shiftpair(&molecp.PosTransSin(1, k, J), &molecp.PosTransCos(1, k, J), 3, sf[k - 1], cf[k - 1]);
      shiftpair(&molecp.PosRotSin(1, k, J), &molecp.PosRotCos(1, k, J), 3, sf[k - 1], cf[k - 1]);
      if (special) continue;
      float w[3];
      // The rotation waves have just been shifted, as the translation waves were, so both carry
      // the new phase when the rotation is coupled into the translation.
      multm(K, &molecp.PosRotSin(1, k, J), w, 3, 3, 1);
      for (int l = 1; l <= 3; ++l) molecp.PosTransSin(l, k, J) += w[l - 1];
      multm(K, &molecp.PosRotCos(1, k, J), w, 3, 3, 1);
      for (int l = 1; l <= 3; ++l) molecp.PosTransCos(l, k, J) += w[l - 1];
    }
    const int ntls = molecp.PosNTls(J);
    for (int k = 1; k <= ntls; ++k) {
      if (molecp.PosAdpFun(J) != 0 && k == ntls) {
        molecp.PosTwCos(1, k, J) += s[0];
        continue;
      }
      shiftpair(&molecp.PosTwSin(1, k, J), &molecp.PosTwCos(1, k, J), 6, sf[k - 1], cf[k - 1]);
      shiftpair(&molecp.PosLwSin(1, k, J), &molecp.PosLwCos(1, k, J), 6, sf[k - 1], cf[k - 1]);
      shiftpair(&molecp.PosSwSin(1, k, J), &molecp.PosSwCos(1, k, J), 9, sf[k - 1], cf[k - 1]);
      // The sine and cosine amplitudes are each a full set of T, L and S, and the change of point
      // is linear, so each set is moved just like the unmodulated tensors.
      movetls(&molecp.PosTwSin(1, k, J), &molecp.PosLwSin(1, k, J), &molecp.PosSwSin(1, k, J), K, WL,
              WS, isw);
      movetls(&molecp.PosTwCos(1, k, J), &molecp.PosLwCos(1, k, J), &molecp.PosSwCos(1, k, J), K, WL,
              WS, isw);
    }
  }

  for (int s2 = 1; s2 <= molecc.MolPgN(IMol); ++s2) {
    float rc[3];
    multm(&molecc.MolPgRot(1, 1, s2, IMol), c, rc, 3, 3, 1);
    // The translation is chosen so that the operator leaves the new point fixed: R c + (c - R c) =
    // c. For an inversion it is 2 c.
    for (int l = 0; l < 3; ++l) molecc.MolPgTrans(l + 1, s2, IMol) = c[l] - rc[l];
  }

  if (d < 1) return;
  // The model atoms' own waves follow the phases of the last position.
  for (int k = f; k < f + n; ++k) {
    const int n1 = cm4.NWave(k, 1);
    for (int q = 1; q <= n1; ++q) {
      // Special functions of the model atoms follow the same rules as those of the positions: the
      // last d occupancy waves, or the last position or displacement wave, have their origin moved
      // and are not mixed as a sine and cosine pair.
      if (cm4.ModFun(k, 1) != 0 && q > n1 - d) {
        cm4.OccSin(q, k) += s[q - (n1 - d) - 1];
        continue;
      }
      shiftpair(&cm4.OccSin(q, k), &cm4.OccCos(q, k), 1, sf[q - 1], cf[q - 1]);
    }
    const int n2 = cm4.NWave(k, 2);
    for (int q = 1; q <= n2; ++q) {
      if (cm4.ModFun(k, 2) != 0 && q == n2) {
        cm4.PosCos(1, q, k) += s[0];
        continue;
      }
      shiftpair(&cm4.PosSin(1, q, k), &cm4.PosCos(1, q, k), 3, sf[q - 1], cf[q - 1]);
    }
    const int n3 = cm4.NWave(k, 3);
    for (int q = 1; q <= n3; ++q) {
      if (cm4.ModFun(k, 3) != 0 && q == n3) {
        cm4.AdpCos(1, q, k) += s[0];
        continue;
      }
      shiftpair(&cm4.AdpSin(1, q, k), &cm4.AdpCos(1, q, k), 6, sf[q - 1], cf[q - 1]);
    }
  }
}

}  // namespace vorn
