/*
 * Reads (klic 0) or writes the molecules of the current phase on the M40 unit, and likewise their
 * standard uncertainties. iomol takes each molecule through its header, model atoms, point group,
 * positions with their parameter groups, and finally the atoms generated by the point group. The
 * running counters MolSlotLast (atom slots) and MolKeyNext (refinement keys) tie these steps
 * together, so the order of calls decides which slot and key a value gets. iomols walks the
 * molecules in the same order and relies on the counts and kept operators left by iomol. iomol
 * reports failure through units.ErrFlag, iomols through its return value.
 */
#include "files/m40/iomol.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/model/cm4.h"
#include "crystal/spacegroups/genpg.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/atoms/localsystem.h"
#include "crystal/molec.h"
#include "crystal/atoms/molpgimages.h"
#include "crystal/atoms/setpos.h"
#include "crystal/atoms/specpg.h"
#include "crystal/metrics/tensors.h"
#include "files/m40/ioat.h"
#include "files/records/iost.h"
#include "files/m40/wavecountsfit.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// Index in keys where the position parameters start. iomol returns to it when reading with KPhase
// below 2; later phases go on from wherever MolKeyNext stands.
constexpr int KeyPosFirst = 127040;
constexpr int SlotLimit = 500;
const char* const DefaultDef[2] = {" 1.000000 0.000000 0.000000", " 0.000000 1.000000 0.000000"};

std::string quoted(std::string_view s) { return "\"" + usedtext(s) + "\""; }

// The word goes through mala and then uprat, the same treatment header gives to molecule names,
// before it is stored or looked up with ktat.
std::string firstword(const std::string& text) {
  int k = 0;
  std::string w;
  kus(text, k, w);
  mala(w);
  uprat(w);
  return w;
}

// The result doubles as a test of the field's kind: callers take a text that does not read as
// three numbers to hold atom names instead.
bool readthree(const std::string& text, float* v) { return recread("(3f9.6)", text, {recarrin(v, 3)}) == RecOk; }

std::string threetext(const float* v) {
  std::string s;
  recwrite("(3f9.6)", {recarr(v, 3)}, s);
  return s;
}

void error(const std::string& line1, const std::string& line2, int tisk, int flag) {
  fechybne(-1.f, -1.f, line1, line2, tisk, 2);
  units.ErrFlag = flag;
}

void unknownatom(const std::string& name, const std::string& owner, int tisk) {
  error("atom " + quoted(name) + " isn't of the file M40", "It happended for " + quoted(owner), tisk, 2);
}

// Slots of molecular atoms begin at 501, so last = 1000 passes (1000 - 500 = 500) and 1001 fails.
// Atoms generated by the point group count as well as the model atoms.
bool slotlimit(int last, int tisk) {
  if (last - 500 <= SlotLimit) return true;
  std::string limit;
  recwrite("(i4)", {SlotLimit}, limit);
  error("the number of atoms in molecules is larger than the limit =" + limit, "", tisk, 2);
  return false;
}

void copy3(const float* a, float* b) { std::copy(a, a + 9, b); }

// One group of values with the keys from MolKeyNext on.
int writingmol = 0;
// The values must be contiguous. On writing, the overflow test comes before iost so that nothing
// of an unprintable group is written; iostoverflow gives a position counted from 1, hence the - 1
// in the message. MolKeyNext then moves on by n, which is what binds the next group to its own
// keys.
bool group(float* v, int n, int klic, int tisk) {
  if (klic != 0) {
    const int k = iostoverflow(v, n);
    if (k > 0) {
      error("the value is too large to be written to M40",
            "molecule " + usedtext(molecp.MolName(writingmol)) + ", parameter " + std::to_string(molecp.MolKeyNext + k - 1),
            tisk, 1);
      return false;
    }
  }
  iost(v, &keys.Key(molecp.MolKeyNext), n, klic, tisk);
  molecp.MolKeyNext += n;
  return units.ErrFlag == 0;
}

// Brings values that are not adjacent in memory into one contiguous group and puts them back
// afterwards, which is how a read reaches its targets. n may be at most 6, the size of the buffer.
// On failure the targets are left as they were.
bool gathered(float** v, int n, int klic, int tisk) {
  float buffer[6];
  for (int j = 0; j < n; ++j) buffer[j] = *v[j];
  if (!group(buffer, n, klic, tisk)) return false;
  for (int j = 0; j < n; ++j) *v[j] = buffer[j];
  return true;
}

// One line and six consecutive keys: the three sine components first, then the three cosine
// components.
bool pair3(float* sn, float* cs, int klic, int tisk) {
  float* v[6] = {sn, sn + 1, sn + 2, cs, cs + 1, cs + 2};
  return gathered(v, 6, klic, tisk);
}

// An S tensor (nine values) made traceless after its line, its ninth key 0.
bool stensor(float* s, int part, int klic, int tisk) {
  // group moves MolKeyNext on by nine, so the start has to be remembered to reach the ninth key
  // afterwards.
  const int first = molecp.MolKeyNext;
  if (!group(s, 9, klic, tisk)) return false;
  crlsettraces(s, part);
  keys.Key(first + 8) = 0;
  return true;
}

// Makes the occupancy terms of a position with PosOccFun set consistent, once its occupancy lines
// have been read or written. The early return also guarantees that n - ni + 1 below is at least 1.
void crenel(int p) {
  const int n = molecp.PosNOcc(p);
  const int ni = modul.NDimI;
  if (molecp.PosOccFun(p) == 0 || n < ni || ni < 1) return;
  if (ni == 1) {
    molecp.PosOccCos(n, p) = 0.f;
    return;
  }
  float product = 1.f;
  for (int w = 1; w <= ni; ++w) product *= molecp.PosOccCos(w, p);
  if (std::fabs(product) >= 0.0001f) {
    molecp.PosA0(p) = product;
  } else {
    // The product of the cosine terms is practically zero here, so the widths are derived from A0
    // as equal sides. With ni = 2, n = 2 and A0 = 0.25 both terms become 0.5, and their product
    // gives 0.25 again.
    const float side = std::pow(molecp.PosA0(p), 1.f / static_cast<float>(ni));
    for (int w = n - ni + 1; w <= n; ++w) molecp.PosOccCos(w, p) = side;
  }
}

// The parameter lines of position p after its two position lines.
bool posgroups(int j, int p, int klic, int tisk) {
  // The sequence of groups below is both the line order in the file and the order of the keys, so
  // moving one group shifts the keys of everything after it.
  const int part = molecp.MolPart(j);
  // MolTls is counted in molecule from the atoms just handled by ioat; zero means that the T, L
  // and S lines are absent and take no keys, so the tensors are cleared instead.
  if (molecp.MolTls(j) > 0) {
    if (!group(&molecp.PosT(1, p), 6, klic, tisk) || !group(&molecp.PosL(1, p), 6, klic, tisk) ||
        !stensor(&molecp.PosS(1, p), part, klic, tisk))
      return false;
  } else {
    for (int l = 1; l <= 6; ++l) molecp.PosT(l, p) = molecp.PosL(l, p) = 0.f;
    for (int l = 1; l <= 9; ++l) molecp.PosS(l, p) = 0.f;
  }
  const int nocc = molecp.PosNOcc(p), npos = molecp.PosNPos(p), ntls = molecp.PosNTls(p);
  if (nocc > 0) {
    if (!group(&molecp.PosA0(p), 1, klic, tisk)) return false;
    for (int w = 1; w <= nocc; ++w) {
      float* v[2] = {&molecp.PosOccSin(w, p), &molecp.PosOccCos(w, p)};
      if (!gathered(v, 2, klic, tisk)) return false;
    }
  } else {
    // Without occupancy waves there is no line for A0, and the neutral value 1 replaces whatever
    // the entry held.
    molecp.PosA0(p) = 1.f;
  }
  crenel(p);
  for (int w = 1; w <= npos; ++w)
    if (!pair3(&molecp.PosTransSin(1, w, p), &molecp.PosTransCos(1, w, p), klic, tisk)) return false;
  // Rotation waves share their count with the translation waves, but all translation lines come
  // before the first rotation line.
  for (int w = 1; w <= npos; ++w)
    if (!pair3(&molecp.PosRotSin(1, w, p), &molecp.PosRotCos(1, w, p), klic, tisk)) return false;
  for (int w = 1; w <= ntls; ++w)
    if (!group(&molecp.PosTwSin(1, w, p), 6, klic, tisk) || !group(&molecp.PosTwCos(1, w, p), 6, klic, tisk))
      return false;
  for (int w = 1; w <= ntls; ++w)
    if (!group(&molecp.PosLwSin(1, w, p), 6, klic, tisk) || !group(&molecp.PosLwCos(1, w, p), 6, klic, tisk))
      return false;
  for (int w = 1; w <= ntls; ++w)
    if (!stensor(&molecp.PosSwSin(1, w, p), part, klic, tisk) || !stensor(&molecp.PosSwCos(1, w, p), part, klic, tisk))
      return false;
  if ((nocc > 0 || npos > 0 || ntls > 0) && !group(&molecp.PosPhason(p), 1, klic, tisk)) return false;
  return true;
}

// Position p of the earlier layout: one line of two texts, each three numbers or two atom
// names giving a direction that becomes the local z axis.
bool earlier(int j, int k, int p, int first, int tisk) {
  molecp.MolRefType(j) = 0;
  std::string line;
  if (unitread(units.M40Unit, "(a80)", {RecIn(line)}) != RecOk) {
    units.ErrFlag = 1;
    return false;
  }
  line = tofield(line, 80);
  mala(line);
  if (tisk == 1) {
    newln(1);
    unitwriterecord(units.ListingUnit, usedpart(line));
  }
  molecp.NPosLoc(p) = 0;
  const int part = molecp.MolPart(j);
  for (int s = 1; s <= 2; ++s) {
    // The two texts occupy columns 1 to 27 and 28 to 54. Padding the line to 80 characters above
    // keeps both cuts inside the string even for a short line.
    std::string text = line.substr(static_cast<std::size_t>(27 * (s - 1)), 27);
    molecp.PosLocAxes(s, p) = "  ";
    float v[3] = {0.f, 0.f, 0.f};
    if (readthree(text, v)) {
      molecp.PosLocDef(1, s, p) = text;
    } else {
      molecp.PosLocAxes(s, p) = "zx";
      int at = 0;
      std::string names[2];
      kus(text, at, names[0]);
      kus(text, at, names[1]);
      float x[2][3];
      for (int a = 0; a < 2; ++a) {
        uprat(names[a]);
        // The first text names atoms of the molecule's own model, the second atoms among the
        // NAtInd leading ones. ktat counts from 1 within the range it was given, so a model atom
        // is converted to a slot by first + i - 1.
        const int i = s == 1 ? ktat(&cm4.Atom(first), molecp.NMolAt(j), names[a]) : ktat(&cm4.Atom(1), cm4.NAtInd, names[a]);
        if (i < 1) {
          unknownatom(names[a], usedtext(molecp.MolName(j)) + "#" + std::to_string(k), tisk);
          return false;
        }
        const int slot = s == 1 ? first + i - 1 : i;
        for (int l = 0; l < 3; ++l) x[a][l] = cm4.AtX(l + 1, slot);
      }
      for (int l = 0; l < 3; ++l) v[l] = x[0][l] - x[1][l];
      molecp.PosLocDef(1, s, p) = tofield(" " + names[0] + " - " + names[1], 27);
    }
    // A zero direction, for instance from two atoms at the same place, defines no axis; the second
    // definition and NPosLoc then stay as they were.
    if (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) > 0.f) {
      float m[9], mi[9], det = 0.f;
      transtr(v, &metrics.OrthoMat(1, 1, part, metrics.KPhase), m);
      if (molecp.PosLocAxes(s, p) == "  ") molecp.PosLocAxes(s, p) = "zx";
      matinv(m, mi, det, 3);
      float u[3] = {mi[0], mi[1], mi[2]};
      // Scales the vector so that its largest component has magnitude 1, which keeps it within the
      // f8.5 fields: (2, -4, 1) becomes (0.5, -1, 0.25).
      const float big = std::max({std::fabs(u[0]), std::fabs(u[1]), std::fabs(u[2])});
      if (big > 0.f)
        for (float& c : u) c /= big;
      // Blank-separated, so that the text reads back as three numbers also when negative.
      std::string text;
      // Three times one blank and eight digits columns make 27 characters, the width of a
      // definition field, and each number falls within one f9.6 column group when read again.
      recwrite("(3(1x,f8.5))", {recarr(u, 3)}, text);
      molecp.PosLocDef(2, s, p) = text;
      // Ends as the number of the last system with a usable direction, since this layout carries
      // no count of its own.
      molecp.NPosLoc(p) = s;
    }
  }
  return true;
}

void echoposition(const std::string& name, int p, const std::string& nloc, const std::string& trans) {
  int shown[7];
  // A key is shown in a single column, where a negative number would not fit, so negative keys
  // appear as 0. The stored keys are not changed.
  for (int l = 0; l < 7; ++l) shown[l] = std::max(0, keys.Key(molecp.PosParFirst(p) + l));
  // The format contains one slash, so the record fills two listing lines, and both are reserved
  // together.
  newln(2);
  std::vector<std::string> lines;
  recwrite("(a8,i3,a3,4x,f9.6,30x,'>>',3i1,3i3,'<<',/,1x,3f9.3,a27,3x,'=>',7i1,'<=')",
           {name, molecp.PosSign(p), nloc, molecp.PosAi(p), molecp.PosOccFun(p), molecp.PosPosFun(p),
            molecp.PosAdpFun(p), molecp.PosNOcc(p), molecp.PosNPos(p), molecp.PosNTls(p),
            recarr(&molecp.PosAngles(1, p), 3), trans, recarr(shown, 7)},
           lines);
  for (const std::string& l : lines) unitwriterecord(units.ListingUnit, l);
}

bool readposition(int j, int k, int p, int first, int tisk) {
  // The start is recorded here because writeposition and the final parameter count both depend on
  // it. The seven keys are read straight into place without moving MolKeyNext; molecule adds the 7
  // afterwards for reading and writing alike.
  molecp.PosParFirst(p) = molecp.MolKeyNext;
  std::string name, nloc, trans;
  int fun[3] = {0, 0, 0}, nw[3] = {0, 0, 0};
  if (unitread(units.M40Unit, "(a8,i3,a3,4x,f9.6,33x,3i1,3i3,/,3f9.3,a27,6x,7i1)",
               {RecIn(name), molecp.PosSign(p), RecIn(nloc), molecp.PosAi(p), recarrin(fun, 3), recarrin(nw, 3),
                recarrin(&molecp.PosAngles(1, p), 3), RecIn(trans), recarrin(&keys.Key(molecp.MolKeyNext), 7)}) != RecOk) {
    units.ErrFlag = 1;
    return false;
  }
  nloc = tofield(nloc, 3);
  trans = tofield(trans, 27);
  // A blank count field marks the earlier layout, which is followed by one line of directions
  // instead of counted definition lines.
  const bool old = idel(nloc) == 0;
  if (!old && recread("(i3)", nloc, {molecp.NPosLoc(p)}) != RecOk) {
    units.ErrFlag = 1;
    return false;
  }
  // The wave counts index the wave tables: one outside them is a damaged record.
  if (!wavecountsfit(nw, 3)) {
    units.ErrFlag = 1;
    return false;
  }
  // Only the sign matters: -3 becomes -1, while 0 and a blank field become 1.
  molecp.PosSign(p) = molecp.PosSign(p) < 0 ? -1 : 1;
  molecp.PosOccFun(p) = fun[0];
  molecp.PosPosFun(p) = fun[1];
  molecp.PosAdpFun(p) = fun[2];
  molecp.PosNOcc(p) = nw[0];
  molecp.PosNPos(p) = nw[1];
  molecp.PosNTls(p) = nw[2];
  if (modul.NDim > 3 && modul.NoModWaves != 0 && (nw[0] >= 1 || nw[1] >= 1 || nw[2] >= 1)) modul.NoModWaves = 0;
  molecp.PosRefAtom(p) = std::string(8, ' ');
  // The translation is either three numbers or the name of an atom. A name is checked here and
  // kept in PosRefAtom; molecule later turns it into numbers, because that needs the reference
  // point of the molecule.
  if (!readthree(trans, &molecp.PosTrans(1, p))) {
    std::string w = firstword(trans);
    if (ktat(&cm4.Atom(1), cm4.NAtInd, w) < 1) {
      unknownatom(w, usedtext(molecp.MolName(j)) + "#" + std::to_string(k), tisk);
      return false;
    }
    molecp.PosRefAtom(p) = tofield(w, 8);
  }
  if (tisk == 1) echoposition(name, p, nloc, trans);
  // Both systems get the defaults before any definition line is read, so an entry without a line
  // still holds a valid text.
  for (int s = 1; s <= 2; ++s) {
    molecp.PosLocDef(1, s, p) = DefaultDef[0];
    molecp.PosLocDef(2, s, p) = DefaultDef[1];
    molecp.PosLocAxes(s, p) = "xy";
  }
  if (old) return earlier(j, k, p, first, tisk);
  // PosLocDef and PosLocAxes are used for two systems per position, so the count is held within 0
  // to 2 before it drives the loop.
  molecp.NPosLoc(p) = std::clamp(molecp.NPosLoc(p), 0, 2);
  for (int s = 1; s <= molecp.NPosLoc(p); ++s) {
    std::string d1, d2, axes;
    if (unitread(units.M40Unit, "(2a27,2x,a2)", {RecIn(d1), RecIn(d2), RecIn(axes)}) != RecOk) {
      units.ErrFlag = 1;
      return false;
    }
    molecp.PosLocDef(1, s, p) = tofield(d1, 27);
    molecp.PosLocDef(2, s, p) = tofield(d2, 27);
    axes = tofield(axes, 2);
    mala(axes);
    molecp.PosLocAxes(s, p) = axes;
  }
  // A single definition serves for both systems. The count stays 1, so writeposition writes the
  // line once.
  if (molecp.NPosLoc(p) == 1) {
    molecp.PosLocDef(1, 2, p) = molecp.PosLocDef(1, 1, p);
    molecp.PosLocDef(2, 2, p) = molecp.PosLocDef(2, 1, p);
    molecp.PosLocAxes(2, p) = molecp.PosLocAxes(1, p);
  }
  return true;
}

bool writeposition(int k, int p) {
  // On writing, the keys are found again at the start recorded when the position was read, so a
  // position must have a valid PosParFirst before it can be written.
  molecp.MolKeyNext = molecp.PosParFirst(p);
  const std::string name = tofield("pos#" + std::to_string(k), 8);
  // A reference atom takes precedence over the numbers, so the link to that atom survives a write
  // and a later read.
  const std::string trans =
      tofield(idel(molecp.PosRefAtom(p)) > 0 ? usedtext(molecp.PosRefAtom(p)) : threetext(&molecp.PosTrans(1, p)), 27);
  int shown[7];
  for (int l = 0; l < 7; ++l) shown[l] = std::max(0, keys.Key(molecp.MolKeyNext + l));
  // NPosLoc is written as a number even when it is 0. The field is therefore not blank, and a
  // position read in the earlier layout comes back as one of the current layout.
  if (unitwrite(units.M40Unit, "(a8,2i3,4x,f9.6,33x,3i1,3i3,/,3f9.3,a27,6x,7i1)",
                {name, molecp.PosSign(p), molecp.NPosLoc(p), molecp.PosAi(p), molecp.PosOccFun(p), molecp.PosPosFun(p),
                 molecp.PosAdpFun(p), molecp.PosNOcc(p), molecp.PosNPos(p), molecp.PosNTls(p),
                 recarr(&molecp.PosAngles(1, p), 3), trans, recarr(shown, 7)}) != RecOk) {
    units.ErrFlag = 1;
    return false;
  }
  for (int s = 1; s <= molecp.NPosLoc(p); ++s)
    if (unitwrite(units.M40Unit, "(2a27,2x,a2)",
                  {molecp.PosLocDef(1, s, p), molecp.PosLocDef(2, s, p), molecp.PosLocAxes(s, p)}) != RecOk) {
      units.ErrFlag = 1;
      return false;
    }
  return true;
}

// The operators of the site symmetry of the first position are not used for images.
void dropsite(int j, int p) {
  const int n = molecc.MolPgN(j);
  for (int m = 1; m <= n; ++m) molecc.PGKeep(m, j) = 1;
  float x[3];
  // The place of the reference point in the crystal for this position; the site symmetry is wanted
  // there, not at the place of the model.
  for (int l = 0; l < 3; ++l) x[l] = molecp.MolRefPoint(l + 1, j) + molecp.PosTrans(l + 1, p);
  std::vector<float> rm(static_cast<std::size_t>(9 * 2 * std::max(1, symm.NSymm)));
  int ns = 0;
  specpg(x, rm.data(), molecp.MolPart(j), ns);
  // The loop starts at 2, taking the first operator as the identity, which would remove nothing
  // useful.
  for (int s = 2; s <= ns; ++s) {
    float t[9], sp[9];
    // Carries the crystal operator into the orientation of the model, where it can be compared
    // with the point group. This needs the rotation matrices of p, which is why molecule calls
    // crlsetrotmat before dropsite.
    multm(&molecd.RotMolInv(1, 1, p), &rm[static_cast<std::size_t>(9 * (s - 1))], t, 3, 3, 3);
    multm(t, &molecd.RotMol(1, 1, p), sp, 3, 3, 3);
    // Of operators linked by a site operator just one is kept, as the crystal symmetry generates
    // the other. For a group 1, 2, 3, 4 of three perpendicular twofold axes with operator 2 also
    // in the site symmetry, 1 removes 2 and 3 removes 4, leaving 1 and 3. The identity cannot be
    // removed because m2 starts at 2.
    for (int m = 1; m <= n; ++m) {
      if (molecc.PGKeep(m, j) != 1) continue;
      float c[9];
      multm(sp, &molecc.MolPgRot(1, 1, m, j), c, 3, 3, 3);
      for (int m2 = 2; m2 <= n; ++m2) {
        if (molecc.PGKeep(m2, j) != 1) continue;
        const float* g = &molecc.MolPgRot(1, 1, m2, j);
        bool same = true;
        for (int e = 0; e < 9 && same; ++e) same = std::fabs(c[e] - g[e]) < 0.0001f;
        if (same) {
          molecc.PGKeep(m2, j) = 0;
          break;
        }
      }
    }
  }
}

// Point-group images of the model atoms first..first+n-1 in the slots after last.
bool images(int j, int first, int n, int klic, int tisk) {
  // Counts the kept operators after the identity, not their places in the group, so the suffixes
  // run /1, /2 without gaps.
  int number = 0;
  for (int m = 2; m <= molecc.MolPgN(j); ++m) {
    if (molecc.PGKeep(m, j) != 1) continue;
    ++number;
    const std::string suffix = "/" + std::to_string(number);
    for (int a = first; a < first + n; ++a) {
      const int i = ++molecp.MolSlotLast;
      if (!slotlimit(i, tisk)) return false;
      const std::string name = usedtext(cm4.Atom(a));
      // The name is cut so that name and suffix take at most 7 characters: "Carbon12" with "/1"
      // keeps 7 - 2 = 5 letters and becomes "Carbo/1".
      cm4.Atom(i) = tofield(name.substr(0, std::min(name.size(), 7 - suffix.size())) + suffix, 8);
      // Parameters are allotted on reading alone; repeating this on writing would move NextParam
      // again. The keys are 0 because an image follows its model atom and is not refined by
      // itself.
      if (klic == 0) {
        cm4.AtParCount(i) = cm4.AtParCount(a);
        cm4.AtParFirst(i) = cm4.NextParam;
        for (int q = 0; q < cm4.AtParCount(i); ++q) keys.Key(cm4.NextParam + q) = 0;
        cm4.NextParam += cm4.AtParCount(i);
      }
      molpgimage(j, m, a, i);
    }
  }
  return true;
}

void identity(float* m) {
  for (int e = 0; e < 9; ++e) m[e] = e % 4 == 0 ? 1.f : 0.f;
}

// Operators of the point group in fractional coordinates.
bool pointgroup(int j, int tisk) {
  const std::string pg = usedtext(molecp.PointGroup(j));
  // The trivial group needs no local system, so the frame matrices are not built and the molecule
  // keeps one operator.
  if (pg == "1") {
    molecc.MolPgN(j) = 1;
    identity(&molecc.MolPgRot(1, 1, 1, j));
    return true;
  }
  int ierr = 0;
  std::string defs[2] = {molecp.MolLocDef(1, j), molecp.MolLocDef(2, j)};
  crlmaketrmattolocal(&molecp.MolRefPoint(1, j), usedtext(molecp.MolName(j)), molecp.MolLocAxes(j), defs, " ",
                      &molecd.MolLocal(1, 1, j), &molecd.MolLocalInv(1, 1, j), j, ierr);
  if (ierr != 0) {
    units.ErrFlag = 1;
    return false;
  }
  std::vector<float> rm(9 * MaxMolPg);
  int n = 0;
  genpg(pg, rm.data(), n, ierr);
  if (ierr != 0 || n < 1) {
    error("unknown point group symbol : " + pg, "It happended for " + quoted(molecp.MolName(j)), tisk, 2);
    return false;
  }
  molecc.MolPgN(j) = n;
  for (int m = 1; m <= n; ++m) {
    float t[9];
    // genpg gives the operators in the local system; multiplying by the inverse on the left and
    // the matrix on the right expresses them in the fractional axes of the atoms.
    multm(&molecd.MolLocalInv(1, 1, j), &rm[static_cast<std::size_t>(9 * (m - 1))], t, 3, 3, 3);
    multm(t, &molecd.MolLocal(1, 1, j), &molecc.MolPgRot(1, 1, m, j), 3, 3, 3);
  }
  return true;
}

void echoheader(int j, const std::string& pg, const std::string& ref) {
  newln(1);
  std::string line;
  recwrite("(a8,i3,1x,a8,7x,a27)", {molecp.MolName(j), molecp.MolRefType(j), pg, ref}, line);
  unitwriterecord(units.ListingUnit, line);
}

bool header(int j, int klic, int tisk) {
  if (klic != 0) {
    const std::string pg = tofield(usedtext(molecp.PointGroup(j)) + (molecp.MolLocFlag(j) == 1 ? "*" : ""), 8);
    const std::string ref = tofield(
        idel(molecp.MolRefAtom(j)) > 0 ? " " + usedtext(molecp.MolRefAtom(j)) : threetext(&molecp.MolRefPoint(1, j)), 27);
    if (unitwrite(units.M40Unit, "(a8,i3,1x,a8,7x,a27)", {molecp.MolName(j), molecp.MolRefType(j), pg, ref}) != RecOk ||
        (molecp.MolLocFlag(j) == 1 &&
         unitwrite(units.M40Unit, "(2a27,2x,a2)", {molecp.MolLocDef(1, j), molecp.MolLocDef(2, j), molecp.MolLocAxes(j)}) !=
             RecOk)) {
      units.ErrFlag = 1;
      return false;
    }
    return true;
  }
  std::string name, pg, ref;
  if (unitread(units.M40Unit, "(a8,i3,1x,a8,7x,a27)", {RecIn(name), molecp.MolRefType(j), RecIn(pg), RecIn(ref)}) != RecOk) {
    units.ErrFlag = 1;
    return false;
  }
  name = tofield(name, 8);
  mala(name);
  uprat(name);
  molecp.MolName(j) = name;
  // Kept for the listing, which shows the symbol as it stood in the file, before the star is taken
  // off or an empty symbol is replaced.
  const std::string pgread = tofield(pg, 8);
  zhusti(pg);
  pg = usedtext(pg);
  if (pg.empty()) pg = "1";
  ref = tofield(ref, 27);
  molecp.MolRefAtom(j) = std::string(8, ' ');
  // Just the name is stored here. The model atoms have not been read yet, so molecule looks it up
  // after ioat and fills the reference point.
  if (!readthree(ref, &molecp.MolRefPoint(1, j))) molecp.MolRefAtom(j) = tofield(firstword(ref), 8);
  molecp.MolLocFlag(j) = 0;
  molecp.MolLocAxes(j) = "xy";
  molecp.MolLocDef(1, j) = DefaultDef[0];
  molecp.MolLocDef(2, j) = DefaultDef[1];
  if (tisk == 1) echoheader(j, pgread, ref);
  // A trailing star announces one further line with the local system: "mm2*" gives the group mm2
  // with the flag 1, and "*" alone gives the group 1. The symbol cannot be empty here, so back()
  // is valid.
  if (pg.back() == '*') {
    pg.pop_back();
    if (pg.empty()) pg = "1";
    molecp.MolLocFlag(j) = 1;
    std::string d1, d2, axes;
    if (unitread(units.M40Unit, "(2a27,2x,a2)", {RecIn(d1), RecIn(d2), RecIn(axes)}) != RecOk) {
      units.ErrFlag = 1;
      return false;
    }
    molecp.MolLocDef(1, j) = tofield(d1, 27);
    molecp.MolLocDef(2, j) = tofield(d2, 27);
    axes = tofield(axes, 2);
    mala(axes);
    molecp.MolLocAxes(j) = axes;
  }
  molecp.PointGroup(j) = tofield(pg, 8);
  // A provisional number; molecule replaces it by the number of model atoms times the kept
  // operators.
  molecp.MolNAtAll(j) = molecp.NMolAt(j);
  return true;
}

bool molecule(int i, int klic, int tisk) {
  // i counts within the phase, j over the molecules of all phases; NMolecFr is the offset between
  // them.
  const int j = i + molecp.NMolecFr;
  writingmol = j;
  const int ph = metrics.KPhase;
  // The molecules of a phase are ordered by part. With 2 in part 1 and 1 in part 2, i = 1 and 2
  // give part 1, i = 3 gives part 2 and i = 4 gives part 3.
  int part = 1;
  if (i > molecp.NMolecPart(1)) part = 2;
  if (i > molecp.NMolecPart(1) + molecp.NMolecPart(2)) part = 3;
  molecp.MolPart(j) = part;
  molecp.MolPhase(j) = ph;
  // The first slot is taken before the counter moves, so the model atoms occupy first to first + n
  // - 1 and their images can follow directly after them.
  const int first = molecp.MolSlotLast + 1;
  const int n = molecp.NMolAt(j);
  molecp.MolSlotLast += n;
  if (!slotlimit(molecp.MolSlotLast, tisk)) return false;
  if (!header(j, klic, tisk)) return false;
  if (n > 0) {
    ioat(first, first + n - 1, part, 20 * (j - 1) + 1, klic, tisk);
    if (units.ErrFlag != 0) {
      // Flag 2 is passed on unchanged; any other failure is reduced to 1.
      if (units.ErrFlag != 2) units.ErrFlag = 1;
      return false;
    }
  }
  if (!pointgroup(j, tisk)) return false;
  int tls = 0;
  for (int a = first; a < first + n; ++a)
    if (cm4.AdpType(a) == 0 && cm4.Ai(a) != 0.f) ++tls;
  molecp.MolTls(j) = tls;
  if (idel(molecp.MolRefAtom(j)) > 0) {
    const int a = ktat(&cm4.Atom(first), n, molecp.MolRefAtom(j));
    if (a < 1) {
      unknownatom(molecp.MolRefAtom(j), usedtext(molecp.MolName(j)), tisk);
      return false;
    }
    for (int l = 1; l <= 3; ++l) molecp.MolRefPoint(l, j) = cm4.AtX(l, first + a - 1);
  }
  const bool group1 = usedtext(molecp.PointGroup(j)) == "1";
  for (int k = 1; k <= molecp.NMolPos(j); ++k) {
    // Each molecule owns a block of 20 position entries, so position 2 of molecule 3 is entry 42.
    const int p = 20 * (j - 1) + k;
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) {
        // The frames start as the general orthogonalization of the part; local systems defined for
        // the position replace them below.
        molecd.PosFrameIn(r, c, p) = metrics.OrthoMat(r, c, part, ph);
        molecd.PosFrameOut(r, c, p) = metrics.OrthoMatInv(r, c, part, ph);
      }
    if (klic == 0 ? !readposition(j, k, p, first, tisk) : !writeposition(k, p)) return false;
    molecp.MolKeyNext += 7;
    if (idel(molecp.PosRefAtom(p)) > 0) {
      const int a = ktat(&cm4.Atom(1), cm4.NAtInd, molecp.PosRefAtom(p));
      if (a < 1) {
        unknownatom(molecp.PosRefAtom(p), usedtext(molecp.MolName(j)) + "#" + std::to_string(k), tisk);
        return false;
      }
      // The translation is the shift from the reference point of the model to the atom, so
      // MolRefPoint must be settled before the positions are handled.
      for (int l = 1; l <= 3; ++l) molecp.PosTrans(l, p) = cm4.AtX(l, a) - molecp.MolRefPoint(l, j);
    }
    // System 1 belongs to the model and is placed at the reference point, system 2 to the position
    // and is shifted by its translation. The outgoing frame is overwritten in each pass, so it
    // comes from system 2 when there are two and from system 1 when there is one.
    for (int s = 1; s <= std::min(2, molecp.NPosLoc(p)); ++s) {
      float point[3];
      for (int l = 0; l < 3; ++l)
        point[l] = molecp.MolRefPoint(l + 1, j) + (s == 2 ? molecp.PosTrans(l + 1, p) : 0.f);
      std::string defs[2] = {molecp.PosLocDef(1, s, p), molecp.PosLocDef(2, s, p)};
      float to[9], from[9];
      int ierr = 0;
      crlmaketrmattolocal(point, usedtext(molecp.MolName(j)) + "#" + std::to_string(k), molecp.PosLocAxes(s, p), defs, " ",
                          to, from, s == 1 ? j : 0, ierr);
      if (ierr != 0) {
        units.ErrFlag = 2;
        return false;
      }
      if (s == 1) copy3(to, &molecd.PosFrameIn(1, 1, p));
      copy3(from, &molecd.PosFrameOut(1, 1, p));
    }
    if (!posgroups(j, p, klic, tisk)) return false;
    crlsetrotmat(p);
    if (klic == 0) {
      // With T, L and S present, one occupancy wave and two position waves the count is 7 + 21 + 1
      // + 2 + 12 + 12 + 1 = 56.
      molecp.PosParCount(p) = molecp.MolKeyNext - molecp.PosParFirst(p);
      // The first position alone decides which operators are kept, and the choice is made on
      // reading; writing uses the flags left from then.
      if (k == 1) {
        if (group1)
          molecc.PGKeep(1, j) = 1;
        else
          dropsite(j, p);
      }
    }
  }
  if (klic == 0) {
    // Unused entries point to the next free key with a count of 0, so a walk over their parameters
    // finds nothing.
    for (int k = molecp.NMolPos(j) + 1; k <= MaxMolec; ++k) {
      molecp.PosParFirst(20 * (j - 1) + k) = molecp.MolKeyNext;
      molecp.PosParCount(20 * (j - 1) + k) = 0;
    }
    molecp.MolParLast = molecp.MolKeyNext - 1;
    // With no position dropsite has not run, so the keep flags have to be set here.
    if (molecp.NMolPos(j) < 1)
      for (int m = 1; m <= molecc.MolPgN(j); ++m) molecc.PGKeep(m, j) = 1;
  }
  int kept = 0;
  for (int m = 1; m <= molecc.MolPgN(j); ++m) {
    const float* g = &molecc.MolPgRot(1, 1, m, j);
    srotb(g, g, &molecc.PGAdpMat(1, m, j));
    float rc[3];
    multm(g, &molecp.MolRefPoint(1, j), rc, 3, 3, 1);
    // This translation makes the operator leave the reference point in place. For a reference
    // point x = 0.5 and an operator turning x into -x it is 0.5 + 0.5 = 1, and -0.5 + 1 gives 0.5
    // again.
    for (int l = 1; l <= 3; ++l) molecc.MolPgTrans(l, m, j) = molecp.MolRefPoint(l, j) - rc[l - 1];
    if (m == 1) molecc.PGKeep(1, j) = 1;
    if (molecc.PGKeep(m, j) == 1) ++kept;
  }
  molecc.NPGKept(j) = kept;
  molecp.MolNAtAll(j) = n * kept;
  if (!group1) {
    // The images need the rotations, displacement matrices and translations set in the loop above,
    // and the reference point step after them runs once they exist.
    if (!images(j, first, n, klic, tisk)) return false;
    if (molecp.MolRefType(j) > 0) {
      const std::string text =
          idel(molecp.MolRefAtom(j)) > 0 ? usedtext(molecp.MolRefAtom(j)) : threetext(&molecp.MolRefPoint(1, j));
      int ierr = 0;
      crldefmolrefpoint(j, text, ierr);
      if (ierr == 1) {
        units.ErrFlag = 1;
        return false;
      }
    }
  }
  return true;
}

// Lines of at most six standard uncertainties.
bool slines(float* v, int n, int klic) {
  // Nine values give a line of six and a line of three; n = 0 touches no line. Unlike group, this
  // uses no keys and leaves MolKeyNext alone.
  for (int first = 0; first < n; first += 6) {
    const int m = std::min(6, n - first);
    const std::string format = "(" + std::to_string(m) + "f9.6)";
    const int code = klic == 0 ? unitread(units.M40Unit, format, {recarrin(v + first, m)})
                               : unitwrite(units.M40Unit, format, {recarr(v + first, m)});
    if (code != RecOk) return false;
  }
  return true;
}

// Puts both parts on one line. n may be at most 3, since the buffer takes 2 * n values.
bool spair(float* a, float* b, int n, int klic) {
  float buffer[6];
  std::copy(a, a + n, buffer);
  std::copy(b, b + n, buffer + n);
  if (!slines(buffer, 2 * n, klic)) return false;
  std::copy(buffer, buffer + n, a);
  std::copy(buffer + n, buffer + 2 * n, b);
  return true;
}

// Lines are handled by the wave counts and TLS number already in memory, so the position must have
// been through iomol first. The name read is not compared with anything.
bool sposition(int k, int p, int tls, int klic) {
  std::string name = tofield("pos#" + std::to_string(k), 8);
  const int code = klic == 0 ? unitread(units.M40Unit, "(a8,10x,f9.6,/,3f9.3,3f9.6)",
                                        {RecIn(name), molecs.sPosAi(p), recarrin(&molecs.sPosAngles(1, p), 3),
                                         recarrin(&molecs.sPosTrans(1, p), 3)})
                             : unitwrite(units.M40Unit, "(a8,10x,f9.6,/,3f9.3,3f9.6)",
                                         {name, molecs.sPosAi(p), recarr(&molecs.sPosAngles(1, p), 3),
                                          recarr(&molecs.sPosTrans(1, p), 3)});
  if (code != RecOk) return false;
  if (tls > 0 && (!slines(&molecs.sPosT(1, p), 6, klic) || !slines(&molecs.sPosL(1, p), 6, klic) ||
                  !slines(&molecs.sPosS(1, p), 9, klic)))
    return false;
  const int nocc = molecp.PosNOcc(p), npos = molecp.PosNPos(p), ntls = molecp.PosNTls(p);
  if (nocc > 0) {
    if (!slines(&molecs.sPosA0(p), 1, klic)) return false;
    for (int w = 1; w <= nocc; ++w)
      if (!spair(&molecs.sPosOccSin(w, p), &molecs.sPosOccCos(w, p), 1, klic)) return false;
  }
  for (int w = 1; w <= npos; ++w)
    if (!spair(&molecs.sPosTransSin(1, w, p), &molecs.sPosTransCos(1, w, p), 3, klic)) return false;
  for (int w = 1; w <= npos; ++w)
    if (!spair(&molecs.sPosRotSin(1, w, p), &molecs.sPosRotCos(1, w, p), 3, klic)) return false;
  if (ntls > 0) {
    // Each array is finished over all its waves before the next begins, whereas posgroups
    // alternates sine and cosine wave by wave.
    for (auto* arr : {&molecs.sPosTwSin, &molecs.sPosTwCos, &molecs.sPosLwSin, &molecs.sPosLwCos})
      for (int w = 1; w <= ntls; ++w)
        if (!slines(&(*arr)(1, w, p), 6, klic)) return false;
    // The waves run on as one sequence, so a line may span two of them: ntls = 2 gives 18 values
    // on three full lines. This relies on the nine components of successive waves being adjacent
    // in memory.
    if (!slines(&molecs.sPosSwSin(1, 1, p), 9 * ntls, klic) || !slines(&molecs.sPosSwCos(1, 1, p), 9 * ntls, klic))
      return false;
  }
  if (npos > 0 && !slines(&molecs.sPosPhason(p), 1, klic)) return false;
  return true;
}

// Counterpart of MolSlotLast for the uncertainties. It outlives the call so that the molecules of
// a later phase continue after those of the phase before.
int sSlotLast = 500;

}  // namespace

void iomol(int klic, int tisk) {
  // The counters restart with the first phase, so phases have to be handled in ascending order.
  // MolKeyNext needs no reset on writing, as writeposition sets it for each position.
  if (metrics.KPhase < 2) {
    if (klic == 0) molecp.MolKeyNext = KeyPosFirst;
    molecp.MolSlotLast = 500;
  }
  for (int i = 1; i <= molecp.NMolecLen; ++i)
    if (!molecule(i, klic, tisk)) {
      // Makes sure that a failed molecule is visible to the caller even if the failing step left
      // the flag at 0.
      if (units.ErrFlag == 0) units.ErrFlag = 1;
      return;
    }
}

int iomols(int klic) {
  if (metrics.KPhase < 2) sSlotLast = 500;
  for (int i = 1; i <= molecp.NMolecLen; ++i) {
    const int j = i + molecp.NMolecFr;
    std::string name = tofield(molecp.MolName(j), 8);
    const int code =
        klic == 0 ? unitread(units.M40Unit, "(a8)", {RecIn(name)}) : unitwrite(units.M40Unit, "(a8)", {name});
    if (code != RecOk) return 1;
    const int first = sSlotLast + 1, n = molecp.NMolAt(j);
    sSlotLast += n;
    if (n > 0 && ioats(first, first + n - 1, klic) != 0) return 1;
    // The same operators in the same order as in images, so each uncertainty lands in the slot of
    // the atom it belongs to.
    for (int m = 2; m <= molecc.MolPgN(j); ++m) {
      if (molecc.PGKeep(m, j) != 1) continue;
      const float* g = &molecc.MolPgRot(1, 1, m, j);
      const float* b = &molecc.PGAdpMat(1, m, j);
      for (int a = first; a < first + n; ++a) {
        const int s = ++sSlotLast;
        if (s > MaxAtom) return 1;
        // The rotation part is enough here, because the translation of the operator is a fixed
        // shift applied to the coordinates.
        multmq(g, &csm4.sAtX(1, a), &csm4.sAtX(1, s), 3, 3, 1);
        // Below type 2 just the first value is carried over and the other five are cleared;
        // otherwise all six go through the displacement matrix of the operator.
        if (cm4.AdpType(a) < 2) {
          csm4.sBeta(1, s) = csm4.sBeta(1, a);
          for (int l = 2; l <= 6; ++l) csm4.sBeta(l, s) = 0.f;
        } else {
          multmq(b, &csm4.sBeta(1, a), &csm4.sBeta(1, s), 6, 6, 1);
        }
        csm4.sAi(s) = csm4.sAi(a);
      }
    }
    for (int k = 1; k <= molecp.NMolPos(j); ++k)
      if (!sposition(k, 20 * (j - 1) + k, molecp.MolTls(j), klic)) return 1;
  }
  return 0;
}

}  // namespace vorn
