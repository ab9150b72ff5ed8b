/*
 * Carries an accepted change of cell through the stored structure. The columns of r are the new
 * axes in the old basis, so coordinates go with r^-1, modulation vectors with r as rows, and
 * operators with r^-1 R r. The cell and modulation vectors come first, then symmetry, then the
 * atoms and molecules, and last the reflections; each group is written before the next one starts.
 * The operators are tested before the first write, so a refusal there only needs the data read
 * again, while later failures restore the kept files.
 */
#include "datred/cell/celltrstructure.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/symmetry/em50completecentr.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/atoms/localsystem.h"
#include "crystal/molec.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/setmet.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "datred/cell/centringimages.h"
#include "datred/cell/reindexm91.h"
#include "datred/cell/trpar.h"
#include "editm40/transform/em40tr.h"
#include "editm40/atoms/mergat.h"
#include "editm40/trma.h"
#include "files/reflfiles/drsetcell.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/pwdc.h"
#include "files/records/structurebackup.h"
#include "files/reflfiles/zakladd.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/baskeys.h"
#include "platform/maths/comparisons.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "platform/files/wholefiles.h"

namespace vorn {

// The merging step is called through this pointer, so another function with the same signature can
// take its place.
void (*celltrmergat)(int klic, int& ich) = mergat;

namespace {

bool exists(int k) { return units.ExistM(k) != 0; }

// Row vector q (3) times the 3 x 3 matrix m.
void rowtimes(const float* m, float* q) {
  // Modulation vectors change like the axes, opposite to coordinates: when a is doubled, q = 0.3
  // along a becomes 0.6, while x = 0.5 becomes 0.25.
  float r[3];
  for (int i = 0; i < 3; ++i) r[i] = q[0] * m[3 * i] + q[1] * m[3 * i + 1] + q[2] * m[3 * i + 2];
  copyvek(r, q, 3);
}

// v := m v for a 3 x 3 matrix.
void times(const float* m, float* v) {
  float r[3];
  multm(m, v, r, 3, 3, 1);
  copyvek(r, v, 3);
}

// The stored data read again after a failure of the operators.
void readstoredagain() {
  // The error state is put back after reading, so the caller still sees what it was before.
  const int err = units.ErrFlag;
  if (exists(3)) iom50(0, 0);
  if (exists(6)) iom94(0);
  units.ErrFlag = err;
}

// The data-reduction basic data written and read back, and the basic data read once more.
void writem94back() {
  iom94(1);
  iom94(0);
  drsetcell();
  if (exists(3)) iom50(0, 0);
}

// The new operators R^-1 Rop R, refused when one is not integral.
bool transformoperators(const float* r, const float* ri) {
  // Operators are replaced one by one, so a false result can leave the earlier ones already in the
  // new cell. The caller has to read the stored data again.
  const int nd = modul.NDim, kp = metrics.KPhase;
  for (int i = 1; i <= symm.NSymm; ++i) {
    float w[36], rop[36], s[6];
    multm(ri, &symm.SymmRot(1, i, 1, kp), w, nd, nd, nd);
    multm(w, r, rop, nd, nd, nd);
    for (int k = 0; k < nd * nd; ++k)
      if (std::fabs(std::nearbyint(rop[k]) - rop[k]) > 0.0001f) return false;
    multm(ri, &symm.SymmTrans(1, i, 1, kp), s, nd, nd, 1);
    // Stored as exact integers, so that repeated transformations do not gather rounding errors.
    for (int k = 0; k < nd * nd; ++k) symm.SymmRot(k + 1, i, 1, kp) = std::nearbyint(rop[k]);
    od0do1(s, &symm.SymmTrans(1, i, 1, kp), nd);
    copysymmoperator(i, i, 1);
  }
  return true;
}

// The centring vectors in the new cell; returns the ratio of the old count to the new one.
float transformcentring(const float* ri, const float* r3i, float det3) {
  const int kp = metrics.KPhase;
  const int nold = symm.NLattVec;
  int m = nold;
  centringimages(ri, m);
  // A larger cell contains whole translations of the old one as fractions. With a doubled, det3 is
  // 2 and k is 1, and v = (1, 0, 0) becomes the centring vector (1/2, 0, 0).
  if (det3 > 1.5f) {
    const int k = static_cast<int>(std::lround(det3)) - 1;
    for (int v3 = -k; v3 <= k; ++v3)
      for (int v2 = -k; v2 <= k; ++v2)
        for (int v1 = -k; v1 <= k; ++v1) {
          float v[3] = {float(v1), float(v2), float(v3)}, t[6] = {};
          times(r3i, v);
          od0do1(v, t, 3);
          addcentring(t, 3, m);
        }
  }
  int ierr = 0;
  // Sums of the images and the added translations may still be absent, so the set is closed before
  // it is counted.
  em50completecentr(0, &symm.CentrVec(1, 1, 1, kp), m, ierr);
  // One old vector and two new ones give 0.5.
  const float ratio = static_cast<float>(nold) / static_cast<float>(m);
  symm.NLattVec = m;
  symm.NLattVecPhase(kp) = m;
  return ratio;
}

// A local-axis text rewritten from the vector it denotes, in the new basis.
void axistext(std::string& text, int mol, const float* r3i) {
  float v[3] = {};
  std::string err;
  int ierr = 0;
  std::string t = text;
  crlgetxfromatstring(t, mol, v, err, ierr);
  if (ierr == 1) return;  // an unreadable text is left as it stands
  times(r3i, v);
  const float mx = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
  // Scaled by the largest absolute component, which keeps the direction and its sign: (0.25, 0,
  // -0.5) becomes (0.5, 0, -1). A zero vector is left undivided.
  if (mx > 0.0001f)
    for (float& c : v) c /= mx;
  std::string out;
  recwrite("(3f9.6)", {recarr(v, 3)}, out);
  // Three numbers of nine characters fill the 27 exactly.
  text = tofield(out, 27);
}

void transformmolecules(const float* r3i, float det3) {
  const int kp = metrics.KPhase;
  // These matrices are only read here, and celltrstructure calls this function after em40settr.
  const float* adp = &trma.TrAdp(1, 1, 1);
  const float* tlss = &trma.TrTlsS(1, 1, 1);
  for (int i = 1; i <= molecp.NMolec; ++i) {
    if (molecp.MolPhase(i) != kp) continue;
    times(r3i, &molecp.MolRefPoint(1, i));
    molecp.MolRefAtom(i) = std::string(8, ' ');
    for (int j = 1; j <= molecp.NMolPos(i); ++j) {
      // Each molecule owns 20 position slots, so position 3 of molecule 2 is number 23.
      const int p = 20 * (i - 1) + j;
      // The same reduction that single atoms get in a smaller cell; the scale is divided by det3
      // in return.
      if (det3 < 0.99f) molecp.PosAi(p) *= det3;
      times(r3i, &molecp.PosTrans(1, p));
      molecp.PosRefAtom(p) = std::string(8, ' ');
      for (int s = 1; s <= 2; ++s)
        for (int a = 1; a <= 2; ++a) axistext(molecp.PosLocDef(a, s, p), i, r3i);
      if (molecp.NPosLoc(p) < 1) molecp.NPosLoc(p) = 1;
      for (int w = 1; w <= molecp.PosNPos(p); ++w) {
        times(r3i, &molecp.PosTransSin(1, w, p));
        times(r3i, &molecp.PosRotSin(1, w, p));
        // The last wave of a sawtooth position holds the function's parameters.
        if (molecp.PosPosFun(p) != 0 && w == molecp.PosNPos(p)) continue;
        times(r3i, &molecp.PosTransCos(1, w, p));
        times(r3i, &molecp.PosRotCos(1, w, p));
      }
      for (int w = 1; w <= molecp.PosNTls(p); ++w) {
        // T and L have six components and use the matrix for displacement tensors, whereas S has
        // nine and needs its own.
        for (float* v : {&molecp.PosTwSin(1, w, p), &molecp.PosTwCos(1, w, p), &molecp.PosLwSin(1, w, p),
                         &molecp.PosLwCos(1, w, p)}) {
          float o[6];
          multm(adp, v, o, 6, 6, 1);
          copyvek(o, v, 6);
        }
        for (float* v : {&molecp.PosSwSin(1, w, p), &molecp.PosSwCos(1, w, p)}) {
          float o[9];
          multm(tlss, v, o, 9, 9, 1);
          copyvek(o, v, 9);
        }
      }
    }
  }
}

}  // namespace

bool celltrstructure(const float* t, const float* r, const float* cell) {
  const int nd = modul.NDim, ni = modul.NDimI, kp = metrics.KPhase;
  float ri[36], r3[9], r3i[9], det = 0.f, det3 = 0.f;
  matinv(r, ri, det, nd);
  matblock3(r, r3, nd);
  matinv(r3, r3i, det3, 3);
  copymat(t, &m94info.trmat(1), nd);
  StructureBackup kept;
  // The copies have to be taken before the first write, because restoring them is the only way
  // back from a partly written structure.
  kept.keep(structurebase(), {".m40", ".m41", ".m50", ".m91", ".m94"});
  kept.add(structurebase() + ".prf");
  // Failures after the first write put every file back and read it again.
  auto fail = [&]() {
    kept.restore();
    const int err = units.ErrFlag;
    // Cleared so that an old error does not count against the rereading. Afterwards the first
    // error is set again, or 1 if there was none, so a failure always leaves the flag set.
    units.ErrFlag = 0;
    if (exists(1)) iom40(0, 0);
    readstoredagain();
    units.ErrFlag = err != 0 ? err : 1;
    return false;
  };

  if (exists(6)) {
    float u[36];
    // trpar also updates a matrix, but only the cells are wanted here, so it gets a unit matrix
    // that is then dropped.
    unitmat(u, nd);
    trpar(r3, &zakladd.cell2(1), u);
    if (exists(3)) trpar(r3, &zakladd.cell3(1), u);
    else copyvek(cell, &zakladd.cell3(1), 6);
    for (int i = 1; i <= ni; ++i) {
      rowtimes(r3, &zakladd.qvec2(1, i));
      rowtimes(r3, &zakladd.qvec3(1, i));
    }
  }
  if (exists(3)) {
    copyvek(cell, &metrics.CellDir(1, 1, kp), 6);
    if (baskeys.PowderData != 0) copyvek(cell, &pwdc.PwdCell(1, kp), 6);
    for (int i = 1; i <= ni; ++i) {
      if (ni == 1) rowtimes(r3, &modul.QRational(1, i, kp));
      rowtimes(r3, &modul.QFree(1, i, kp));
      rowtimes(r3, &modul.QVec(1, i, 1, kp));
      if (baskeys.PowderData != 0) rowtimes(r3, &pwdc.PwdQ(1, i, kp));
    }
  }
  // Without operators there is nothing to test or convert: the new cell and vectors are written,
  // and atoms and reflections are not touched.
  if (symm.NSymm < 1) {
    if (exists(3)) {
      savephase();
      iom50(1, 0);
      iom50(0, 0);
    }
    if (exists(6)) writem94back();
    return units.ErrFlag == 0 ? true : fail();
  }
  if (!transformoperators(r, ri)) {
    // No file has been written yet, so reading is enough and the copies are not needed.
    readstoredagain();
    fechybne(-1.f, -1.f, "transformation leads to non-integer symmetry matrices", "it will not be performed", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  const float ratio = transformcentring(ri, r3i, det3);
  if (exists(3)) {
    for (int k = 1; k <= twin.NTwin; ++k) {
      float w[9], o[9];
      multm(r3i, &twin.RTw(1, 1, k), w, 3, 3, 3);
      // Twin matrices act on vectors in the cell basis, so they need the factor on both sides, as
      // the operators do.
      multm(w, r3, o, 3, 3, 3);
      copyvek(o, &twin.RTw(1, 1, k), 9);
    }
    for (int i = 1; i <= scal.FracBase; ++i) scal.Scale(i) *= ratio;
    for (int k = 2; k <= comp.NComp; ++k) {
      float o[36];
      // A part's coordinates are W x, and x in the old cell is r times x in the new one, so W
      // becomes W r and the part's own basis stays the same.
      multm(&comp.WMat(1, k, kp), r, o, nd, nd, nd);
      copymat(o, &comp.WMat(1, k, kp), nd);
    }
    if (commen.ICommen != 0) {
      float n[3];
      for (int l = 1; l <= 3; ++l) n[l - 1] = static_cast<float>(commen.NCommen(l, 1, kp));
      // The supercell edge is counted in cell edges and so goes like a coordinate: 2 along a
      // becomes 1 when a is doubled.
      times(r3i, n);
      for (int l = 1; l <= 3; ++l) commen.NCommen(l, 1, kp) = static_cast<int>(std::lround(n[l - 1]));
    }
    setmet(0);
    // Messages are silenced only around the symbol search, and both resets must follow it.
    setignorewto(true);
    setignoreeto(true);
    std::string grp(GroupSymbolLen, ' ');
    findsmbsg(grp, 1, 1);
    resetignorew();
    resetignoree();
    symm.GroupSymbol = tofield(grp, GroupSymbolLen);
    savephase();
    // From here on a set flag means that the writing or reading below failed, not the search for
    // the symbol.
    units.ErrFlag = 0;
    iom50(1, 0);
    if (units.ErrFlag != 0) return fail();
    iom50(0, 0);
    if (units.ErrFlag != 0) return fail();
  }
  if (exists(6)) {
    writem94back();
    if (units.ErrFlag != 0) return fail();
  }
  if (exists(1)) {
    // A pure change of axes: the origin is not moved.
    float shift[6] = {};
    em40settrop(1, ri, shift);
    em40settr(0);
    int ich = 0;
    em40transatfromto(1, cm4.NAtInd, ich);
    // Atoms of molecules are numbered from 501 and are a separate range from the ordinary atoms,
    // so they need their own call.
    if (ich == 0 && units.ErrFlag == 0 && molecp.NMolec > 0) em40transatfromto(501, 500 + cm4.NAtMol, ich);
    if (ich != 0 || units.ErrFlag != 0) return fail();
    transformmolecules(r3i, det3);
    if (det3 < 0.99f) {
      // In a smaller cell several old atoms can fall on one site. For det3 = 0.5 each Ai is halved
      // before merging and the scale is doubled after it.
      for (int i = 1; i <= cm4.NAtInd; ++i)
        if (cm4.AtPhase(i) == kp) cm4.Ai(i) *= det3;
      celltrmergat(1, ich);
      if (ich != 0 || units.ErrFlag != 0) return fail();
      for (int i = 1; i <= scal.FracBase; ++i) scal.Scale(i) /= det3;
    }
    if (baskeys.PowderData != 0 && pwdc.StrainPhase(kp) == 2) {
      // The 15 strain coefficients are transformed with the fourth-order matrix.
      float o[15];
      multm(&trma.TrAnh4(1, 1, 1), &pwdc.StrainPar(1, kp), o, 15, 15, 1);
      copyvek(o, &pwdc.StrainPar(1, kp), 15);
    }
    iom40(1, 0);
    if (units.ErrFlag != 0) return fail();
  }
  if (baskeys.PowderData != 0) {
    if (exists(4)) {
      deletefile(structurebase() + ".m91");
      // Clearing this entry also makes the reindexing step below pass over the deleted file.
      units.ExistM(4) = 0;
    }
    const std::string prf = tofield(structurebase(), 80);
    if (existfile(std::string(usedpart(prf)) + ".prf")) deletefile(std::string(usedpart(prf)) + ".prf");
  }
  if (exists(4)) {
    // Indices must follow the same r as the cell. This comes last because it can still fail, and
    // fail() then takes back all earlier writes.
    if (!reindexm91(r, true)) return fail();
    iom50(1, 0);
    if (units.ErrFlag != 0) return fail();
  }
  if (exists(6)) iom94(0);
  return true;
}

}  // namespace vorn
