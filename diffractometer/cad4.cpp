/*
 * Reads a diffractometer file, asks for the limits and writes the reflections inside the theta
 * sphere to three lists. Control runs from cad4 through runtool, which sets up the shared blocks
 * before cad4generate loops over the indices. Each accepted reflection gets its bisecting angles;
 * when chi is too small, an azimuth is sought that the kappa geometry can reach without collision.
 * Errors travel in units.ErrFlag, and the old lists are replaced after a complete run.
 */
#include "diffractometer/cad4.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/symmetry/ctilatt.h"
#include "crystal/metrics/recip.h"
#include "datred/import/cticad.h"
#include "datred/reflfile/preces.h"
#include "datred/import/vetacad.h"
#include "diffractometer/collis.h"
#include "editm50/em50gencentr.h"
#include "files/records/m40replace.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/konst.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/files/structurenames.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/files/fequestfile.h"

namespace vorn {

Cad4keep cad4keep;

void resetcad4keep() { cad4keep = Cad4keep{}; }

namespace {

// cad4 closes the units from Cad4Unit to RflUnit in one loop, so these numbers must stay inside
// that range.
constexpr int RfcUnit = 72, RfaUnit = 73, RflUnit = 74;
const char* const Letters = "hkl";

float deg(float x) { return static_cast<float>(x / kToRad); }

}  // namespace

// Bisecting position in radians. UB turns the indices into a vector x: chi is its height above the
// xy plane, and phi its direction there, 0 along y and -90 degrees along x. Theta follows from
// Bragg's law: wavelength 0.71 and length 1 give sin theta 0.355 and theta 20.8 degrees.
void bisect(const float* h, float& phi, float& chi, float& theta) {
  double x[3];
  for (int i = 1; i <= 3; i++)
    x[i - 1] = double(ormat.UB(i, 1)) * h[0] + double(ormat.UB(i, 2)) * h[1] + double(ormat.UB(i, 3)) * h[2];
  const double r = std::sqrt(x[0] * x[0] + x[1] * x[1]);
  chi = static_cast<float>(std::atan2(x[2], r));
  phi = x[0] == 0. && x[1] == 0. ? 0.f : static_cast<float>(std::atan2(-x[0], x[1]));
  const double len = std::sqrt(r * r + x[2] * x[2]);
  double sn = 0.5 * atomy.LamAve * len;
  // A vector too long for the wavelength has no real theta; the cut gives 90 degrees where asin
  // would return NaN.
  sn = sn > 1. ? 1. : sn;
  theta = static_cast<float>(std::asin(sn));
}

// Tries azimuths in steps of 5 degrees, plus before minus, and takes the first that brings chi'
// above chimin at a kappa position kolize accepts. With chi 0, chi' equals the size of psi, so a
// limit of 22 degrees rejects 5 to 20, and 25 is the first to reach the kappa test. r is written
// on success alone, with psi in degrees and the other angles in radians.
bool cad4psi(float phi, float chi, float theta, float chimin, float tana, Cad4Psi& r) {
  const Zakladd& z = zakladd;
  const double sc = std::sin(chi), cc = std::cos(chi);
  const double g = sc * cc >= 0. ? 1. : -1.;
  for (int k = 1; k <= 36; k++)
    for (int sign = 1; sign >= -1; sign -= 2) {
      const double psi = sign * 5. * k * kToRad;
      const double sp = std::sin(psi), cp = std::cos(psi);
      const double chi1 = std::atan2(g * std::sqrt((cp * sc) * (cp * sc) + sp * sp), cp * cc);
      if (std::fabs(chi1) <= chimin) continue;
      const double s1 = std::sin(chi1);
      const double d1 = std::atan2(sp * cc / s1, sc / s1);
      const double d2 = std::atan2(-sp / s1, cp * sc / s1);
      // Half-angle form of sin(kappa / 2) = sin(chi' / 2) / SinAlpha. For an alpha of 50 degrees
      // and chi' 60, u is 0.5, rest 0.337 and kappa 81.5 degrees.
      const double u = std::sin(chi1 / 2.);
      // A chi' that the kappa arm cannot reach: the next azimuth may do.
      const double rest = z.SinAlpha2 - u * u;
      if (rest < 0.) continue;
      const double kappa = 2. * std::atan2(u / z.SinAlpha, std::sqrt(rest) / z.SinAlpha);
      // delta is the part of omega and phi that the kappa rotation itself contributes, so it is
      // subtracted from both. The two arguments are its sine, tan(chi' / 2) / tana, and its
      // cosine.
      const double delta =
          std::atan2(std::tan(chi1 / 2.) / tana, std::sqrt(rest) / (std::cos(chi1 / 2.) * z.SinAlpha));
      const float omegak = static_cast<float>(theta + d1 - delta);
      if (kolize(static_cast<float>(kappa), omegak, theta) != 0) continue;
      r.psi = static_cast<float>(sign * 5 * k);
      r.euler[0] = uvnitr(static_cast<float>(phi + d2));
      r.euler[1] = static_cast<float>(chi1);
      r.euler[2] = uvnitr(static_cast<float>(theta + d1));
      r.kappa[0] = uvnitr(static_cast<float>(r.euler[0] - delta));
      r.kappa[1] = static_cast<float>(kappa);
      r.kappa[2] = omegak;
      return true;
    }
  return false;
}

// Finds the column shift of the file, 0 or 1. The first line with at least four characters, and
// not blank in all of the first four, decides by its fourth: ABC 12 gives 1, ABCD gives 0. Leading
// control characters are stripped before the test. The file is left behind the line read, so the
// caller must rewind.
int cad4columnshift() {
  unitrewind(Cad4Unit);
  std::string line;
  while (unitreadrecord(Cad4Unit, line) == UnitOk) {
    line = tofield(line, 80);
    for (;;) {
      if (idel(line) < 4) break;
      if (static_cast<unsigned char>(line[0]) < 32) {
        line = tofield(line.substr(1), 80);
        continue;
      }
      if (line.substr(0, 4) == "    ") break;
      return line[3] == ' ' ? 1 : 0;
    }
  }
  return 0;
}

namespace {

// One accepted reflection into the three lists.
bool writereflection(const int* ih, Cad4Counts& c, const Cad4Generation& g) {
  const float h[3] = {float(ih[0]), float(ih[1]), float(ih[2])};
  float phi = 0.f, chi = 0.f, theta = 0.f;
  bisect(h, phi, chi, theta);
  Cad4Psi p;
  std::string mark = "    ";
  // A failed search does not drop the reflection. It goes into the lists marked !!!! and is
  // counted again by the psi test below, so failed overlaps the two psi counts.
  if (std::fabs(chi) <= g.chimin && !cad4psi(phi, chi, theta, g.chimin, g.tana, p)) {
    ++c.failed;
    mark = "!!!!";
    p = Cad4Psi{};
  }
  std::vector<std::string> out;
  // Theta appears twice because omega equals theta in the bisecting position. psi is already in
  // degrees and needs no conversion.
  recwrite("(3i4,5f10.2,2x,a4)", {ih[0], ih[1], ih[2], deg(phi), deg(chi), deg(theta), deg(theta), p.psi, mark},
           out);
  if (std::fabs(p.psi) > 0.1f) {
    recwrite("(12x,4f10.2)", {deg(p.euler[0]), deg(p.euler[1]), deg(p.euler[2]), deg(theta)}, out);
    recwrite("(12x,4f10.2)", {deg(p.kappa[0]), deg(p.kappa[1]), deg(p.kappa[2]), deg(theta)}, out);
    ++c.psinonzero;
  } else {
    ++c.psizero;
  }
  bool ok = true;
  for (const std::string& l : out) ok = ok && unitwriterecord(RfcUnit, l) == UnitOk;
  std::string rfa;
  recwrite("(3f8.3,f10.2)", {h[0], h[1], h[2], p.psi}, rfa);
  ok = ok && unitwriterecord(RfaUnit, rfa) == UnitOk;
  const float rec[4] = {h[0], h[1], h[2], p.psi};
  return ok && unitwritebinary(RflUnit, rec, sizeof rec) == UnitOk;
}

}  // namespace

// Runs through the index box with the slowest index outermost and the other two going back and
// forth. g.slowest and g.fastest are 1 to 3 and must differ, as the middle index is the rest to 6:
// 1 and 3 leave 2. False comes with units.ErrFlag set.
bool cad4generate(const Cad4Generation& g, Cad4Counts& c) {
  c = Cad4Counts{};
  const int slow = g.slowest - 1, fast = g.fastest - 1, mid = 6 - g.slowest - g.fastest - 1;
  const int kp = metrics.KPhase;
  auto coef = [kp](int i) { return metrics.SinThLCoef(i, 1, kp); };
  // Counted in 64 bits because wide limits can overflow an int. Limits of -20 to 20 on three axes
  // give 68921.
  long long total = 1;
  for (int i = 0; i < 3; i++) total *= g.hmax[i] - g.hmin[i] + 1;
  const int ntotal = static_cast<int>(std::min<long long>(total, 2000000000LL));
  feflowchartopen(-1.f, -1.f, std::max(static_cast<int>(std::lround(0.01 * ntotal)), 10), ntotal,
                  "Generation of reflections", " ", " ");
  int step = 0, dmid = 1, dfast = 1;
  int ih[3];
  for (ih[slow] = g.hmin[slow]; ih[slow] <= g.hmax[slow]; ih[slow]++) {
    int midpass = 0;
    for (int m = 0; m <= g.hmax[mid] - g.hmin[mid]; m++) {
      ih[mid] = dmid > 0 ? g.hmin[mid] + m : g.hmax[mid] - m;
      int fastpass = 0;
      for (int f = 0; f <= g.hmax[fast] - g.hmin[fast]; f++) {
        ih[fast] = dfast > 0 ? g.hmin[fast] + f : g.hmax[fast] - f;
        if (ih[0] == 0 && ih[1] == 0 && ih[2] == 0) continue;
        int ich = 0;
        feflowchartevent(step, ich);
        if (ich == 3) {
          febudebreak();
          if (units.ErrFlag != 0) return false;
        }
        bool allowed = true;
        // Lattice vector 1 is passed over; the others must give a whole number with the indices.
        // For a centring 1/2 1/2 1/2, 1 0 0 gives 0.5 and is dropped, 1 1 0 gives 1 and stays. The
        // tolerance takes up rounding in fractions such as 1/3.
        for (int j = 2; j <= symm.NLattVec && allowed; j++) {
          const float v = symm.CentrVec(1, j, 1, kp) * ih[0] + symm.CentrVec(2, j, 1, kp) * ih[1] +
                          symm.CentrVec(3, j, 1, kp) * ih[2];
          allowed = std::fabs(v - std::round(v)) <= 0.0001f;
        }
        if (!allowed) continue;
        const float h = float(ih[0]), k = float(ih[1]), l = float(ih[2]);
        // q is (sin theta / lambda) squared, while g.s is 2 sin theta / lambda at the limit, hence
        // the factor 4 below. The test cuts off the corners of the index box.
        const float q = coef(1) * h * h + coef(2) * k * k + coef(3) * l * l + coef(4) * h * k + coef(5) * h * l +
                        coef(6) * k * l;
        if (4.f * q > g.s * g.s) continue;
        ++midpass;
        ++fastpass;
        for (int i = 0; i < 3; i++) {
          c.smallest[i] = std::min(c.smallest[i], ih[i]);
          c.largest[i] = std::max(c.largest[i], ih[i]);
        }
        ++c.generated;
        if (!writereflection(ih, c, g)) {
          fechybne(-1.f, -1.f, "the reflection lists cannot be written", "", 0, 2);
          units.ErrFlag = 1;
          return false;
        }
      }
      // The direction turns after a pass that wrote something: when one has run up to the top
      // limit, the next starts there and runs down. An empty pass leaves the direction alone.
      if (fastpass > 0) dfast = -dfast;
    }
    if (midpass > 0) dmid = -dmid;
  }
  return true;
}

std::vector<std::string> cad4summary(const Cad4Counts& c) {
  std::vector<std::string> lines;
  for (int i = 0; i < 3; i++) {
    const std::string letter(1, Letters[i]);
    recwrite("(5x,a1,'(min) = ',i4,',',a1,'(max) = ',i4)", {letter, c.smallest[i], letter, c.largest[i]}, lines);
  }
  // text and n are matched by position, so a new count must take the same place in both.
  const char* const text[4] = {"Number of generated reflections   :", "Number of reflections with psi=0  :",
                               "Number of reflections with psi<>0 :", "Number of failed reflections      :"};
  const int n[4] = {c.generated, c.psizero, c.psinonzero, c.failed};
  for (int i = 0; i < 4; i++) recwrite("(a,i5)", {text[i], n[i]}, lines);
  return lines;
}

namespace {

// "Type the file name": false after Esc.
bool askfile(std::string& name) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 90.f, 0, 1, "Type the file name", 1, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 5.f, 1, "", "L", 80.f, defsize.EdwYd, 0);
  const int field = edw.EdwLastMade;
  fequeststringedwopen(field, name);
  const int ich = fequestloop(id, [&](int type, int number) {
    if (fequestokpressed(type, number)) {
      fequestokfile(id, number, field,
                    [](const std::string& name) { fechybne(-1.f, -1.f, missingfile(name), "", 0, 2); });
      return;
    }
    eventdone();
    nebylosetren();
  });
  if (ich == 0) name = std::string(usedpart(edwstringquest(field)));
  fequestremove(id);
  return ich == 0;
}

struct OrderChoice {
  int slowest, fastest;
  bool negative[3] = {true, true, true};
};

// "Definition of generation": false after Esc.
bool askgeneration(OrderChoice& o) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 200.f, 0, 8, "Definition of generation", 0, colors.ColorLightGray, 0, 0);
  const float xh[3] = {120.f, 134.f, 148.f}, xb[3] = {116.f, 130.f, 144.f};
  for (int i = 0; i < 3; i++) fequestlabelmake(id, xh[i], 1, std::string(1, Letters[i]), "C");
  fequestlabelmake(id, 5.f, 2, "The slowest varying index", "L");
  fequestlabelmake(id, 5.f, 3, "The fastest varying index", "L");
  int slow[3], fast[3], neg[3];
  for (int i = 0; i < 3; i++) {
    fequestcrwmake(id, xb[i], 2, xb[i], 2, "", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    slow[i] = cross.CrwLastMade;
  }
  for (int i = 0; i < 3; i++) {
    fequestcrwmake(id, xb[i], 3, xb[i], 3, "", "L", defsize.CrwXd, defsize.CrwYd, 1, 2);
    fast[i] = cross.CrwLastMade;
  }
  for (int i = 0; i < 3; i++) {
    fequestcrwmake(id, 5.f, 4 + i, 116.f, 4 + i, std::string("Generate negative %") + Letters[i], "L",
                   defsize.CheckXd, defsize.CheckYd, 0, 0);
    neg[i] = cross.CrwLastMade;
  }
  fequestedwmake(id, 5.f, 7, 60.f, 7, "Maximal %theta", "L", 35.f, defsize.EdwYd, 0);
  const int etheta = edw.EdwLastMade;
  fequestedwmake(id, 105.f, 7, 155.f, 7, "%Wave length", "L", 40.f, defsize.EdwYd, 0);
  const int elambda = edw.EdwLastMade;
  fequestedwmake(id, 5.f, 8, 60.f, 8, "Cell %centering", "L", 20.f, defsize.EdwYd, 0);
  const int ecentr = edw.EdwLastMade;
  fequestedwmake(id, 105.f, 8, 155.f, 8, "Minimum ch%i", "L", 40.f, defsize.EdwYd, 0);
  const int echi = edw.EdwLastMade;
  for (int i = 0; i < 3; i++) {
    fequestcrwopen(slow[i], i + 1 == o.slowest);
    if (i + 1 != o.slowest) fequestcrwopen(fast[i], i + 1 == o.fastest);
    fequestcrwopen(neg[i], true);
  }
  fequestrealedwopen(etheta, cad4keep.ThetaMax, false, false);
  fequestrealedwopen(elambda, atomy.LamAve, false, false);
  fequeststringedwopen(ecentr, usedpart(symm.LatticeSymbol));
  fequestrealedwopen(echi, cad4keep.ChiMin, false, false);
  const int ich = fequestloop(id, [&](int type, int number) {
    eventdone();
    if (type != kEventCheckBox) {
      nebylosetren();
      return;
    }
    // A new slowest index j loses its fastest button and the old one, s, gets its own back, so one
    // index cannot take both parts. If j was the fastest, that part passes to s: from slowest 1
    // and fastest 3, pressing slowest 3 gives slowest 3 and fastest 1.
    for (int j = 1; j <= 3; j++) {
      if (number == slow[j - 1] && j != o.slowest) {
        const int s = o.slowest;
        const bool wasfast = o.fastest == j;
        fequestcrwclose(fast[j - 1]);
        fequestcrwopen(fast[s - 1], wasfast);
        if (wasfast) o.fastest = s;
        o.slowest = j;
      } else if (number == fast[j - 1]) {
        o.fastest = j;
      }
    }
  });
  if (ich == 0) {
    for (int i = 0; i < 3; i++) o.negative[i] = crwlogicquest(neg[i]);
    fequestrealfromedw(etheta, cad4keep.ThetaMax);
    fequestrealfromedw(echi, cad4keep.ChiMin);
    fequestrealfromedw(elambda, atomy.LamAve);
    std::string letter = tofield(edwstringquest(ecentr), LatticeSymbolLen);
    velka(letter);
    symm.LatticeSymbol = letter;
  }
  fequestremove(id);
  return ich == 0;
}

// The three lists, each written to a copy that replaces the old list only after a whole run.
struct Outputs {
  std::string base;
  const char* ext[3] = {".rfc", ".rfa", ".rfl"};
  int unit[3] = {RfcUnit, RfaUnit, RflUnit};
  bool open(const std::string& b) {
    base = b;
    for (int i = 0; i < 3; i++) {
      const std::string copy = m40copyname(base + ext[i]);
      deletefile(copy);  // a copy left by an earlier run starts afresh
      openfile(unit[i], copy, i < 2 ? "formatted" : "unformatted", "unknown");
      if (units.ErrFlag != 0) return false;
    }
    return true;
  }
  // Once ErrFlag is set the remaining lists are not replaced, so their old files stay.
  void keep() {
    for (int i = 0; i < 3; i++)
      if (units.ErrFlag == 0) structurefilereplace(unit[i], base + ext[i]);
    discard();
  }
  void discard() {
    for (int i = 0; i < 3; i++) m40discard(unit[i], base + ext[i]);
  }
};

// The steps depend on each other: the file is read before the order and limits are derived from
// z.cell1, and centring vectors and metric coefficients must be ready before cad4generate. Early
// returns leave closing the units to cad4.
void runtool(std::string& structure) {
  Zakladd& z = zakladd;
  std::string name = structure.empty() ? "" : structure + ".dat";
  if (!askfile(name)) return;
  // The name up to its first "." (one in a directory part does not count).
  const std::size_t slash = name.find_last_of('/');
  // The search begins behind the last slash: data.v1/run.dat gives data.v1/run, not data.
  const std::size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
  const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  file.StructureName = tofield(base, 80);
  file.StructureNameLen = idel(file.StructureName);
  openfile(Cad4Unit, name, "formatted", "old");
  if (units.ErrFlag != 0) return;
  // The shift is stored before cticad reads the file; the second rewind is needed because finding
  // it has moved the file on.
  z.Cad4Blank = cad4columnshift();
  unitrewind(Cad4Unit);
  cticad();
  unitclose(Cad4Unit);
  if (units.ErrFlag != 0) return;
  const float tana = z.SinAlpha / z.CosAlpha;

  OrderChoice o{};
  // Proposes the longest axis as the fastest index and the shortest as the slowest. Equal lengths
  // keep the first: 10, 10, 20 gives fastest 3 and slowest 1. Three equal axes would give 1 for
  // both, so the fallback takes 1 and 3.
  float longest = 0.f, shortest = 100000.f;
  int fastest = 1, slowest = 1;
  for (int i = 1; i <= 3; i++) {
    if (z.cell1(i) > longest) {
      longest = z.cell1(i);
      fastest = i;
    }
    if (z.cell1(i) < shortest) {
      shortest = z.cell1(i);
      slowest = i;
    }
  }
  if (fastest == slowest) {
    fastest = 1;
    slowest = 3;
  }
  o.slowest = slowest;
  o.fastest = fastest;
  if (!askgeneration(o)) return;

  const int middle = 6 - o.slowest - o.fastest;
  preces.IndPerm(1) = o.fastest;
  preces.IndPerm(2) = middle;
  preces.IndPerm(3) = o.slowest;
  if (usedpart(symm.LatticeSymbol) == "X") {
    int ich = 0;
    em50readcellcentr(ich);
    if (ich != 0) return;
  } else {
    ctilatt(0);
    if (units.ErrFlag != 0) return;
  }
  Cad4Generation g;
  g.slowest = o.slowest;
  g.fastest = o.fastest;
  // The reciprocal of the smallest spacing, by Bragg's law. Theta 25 degrees and wavelength 0.71
  // give 1.19, so an axis of 10 allows indices up to 11, the fraction being cut off.
  g.s = static_cast<float>(2. * std::sin(cad4keep.ThetaMax * kToRad) / atomy.LamAve);
  g.chimin = static_cast<float>(cad4keep.ChiMin * kToRad);
  g.tana = tana;
  for (int i = 0; i < 3; i++) {
    g.hmax[i] = static_cast<int>(z.cell1(i + 1) * g.s);
    g.hmin[i] = o.negative[i] ? -g.hmax[i] : 0;
  }

  Outputs out;
  if (!out.open(base)) {
    out.discard();
    return;
  }
  const int kp = metrics.KPhase;
  float cell[6], rcell[6], vol = 0.f;
  for (int i = 0; i < 3; i++) {
    cell[i] = z.cell1(i + 1);
    cell[i + 3] = static_cast<float>(std::cos(z.cell1(i + 4) * kToRad));
  }
  recip(cell, rcell, vol);
  for (int i = 1; i <= 6; i++) metrics.CellRec(i, 1, kp) = rcell[i - 1];
  // Coefficients of (sin theta / lambda) squared, a quarter of the squared reciprocal vector:
  // squares get 1/4, mixed terms, which occur twice, 1/2. Their order hk, hl, kl must match the
  // sum in cad4generate.
  metrics.SinThLCoef(1, 1, kp) = rcell[0] * rcell[0] / 4.f;
  metrics.SinThLCoef(2, 1, kp) = rcell[1] * rcell[1] / 4.f;
  metrics.SinThLCoef(3, 1, kp) = rcell[2] * rcell[2] / 4.f;
  metrics.SinThLCoef(4, 1, kp) = rcell[0] * rcell[1] * rcell[5] / 2.f;
  metrics.SinThLCoef(5, 1, kp) = rcell[0] * rcell[2] * rcell[4] / 2.f;
  metrics.SinThLCoef(6, 1, kp) = rcell[1] * rcell[2] * rcell[3] / 2.f;

  Cad4Counts c;
  const bool done = cad4generate(g, c);
  feflowchartremove();
  if (!done) {
    out.discard();
    return;
  }
  out.keep();
  if (units.ErrFlag != 0) return;
  const std::vector<std::string> lines = cad4summary(c);
  infow.NInfo = static_cast<int>(lines.size());
  for (int i = 1; i <= infow.NInfo; i++) infow.TextInfo(i) = tofield(lines[static_cast<size_t>(i - 1)], 75);
  feinfoout(-1.f, -1.f, "Summary from generation of reflections");
}

}  // namespace

// runtool replaces the structure name and can return at several stages, so the name is saved here
// and put back afterwards, and units left open are closed. ErrFlag starts at 0 because the stages
// test it.
void cad4() {
  const std::string kept = file.StructureName;
  const int keptlen = file.StructureNameLen;
  std::string structure(usedpart(kept.substr(0, static_cast<size_t>(keptlen))));
  units.ErrFlag = 0;
  runtool(structure);
  for (int u = Cad4Unit; u <= RflUnit; u++)
    if (unitopened(u)) unitclose(u);
  file.StructureName = kept;
  file.StructureNameLen = keptlen;
  const std::string copy(usedpart(units.M50CopyName));
  if (!copy.empty()) deletefile(copy);
}

}  // namespace vorn
