/*
 * Runs the space-group test from the tolerance dialog to the accepted result. The reflections of
 * .m95, converted from .m91 when needed, are read once into sgrefl, and the Laue, centring,
 * space-group and, for one modulation vector, superspace steps then work in turn on the shared
 * sgtest block. The starting matrix, cell, vectors and symbol are kept in Start, which serves to
 * tell whether the result is new and to carry it back to the starting cell. The result goes to
 * .m50 and .m94 through accept, and the exits between reading and acceptance reload the model from
 * those files.
 */
#include "datred/sgtest/drsgtest.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/const.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/symmetry/em50completecentr.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/molec.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/model/phaseswitch.h"
#include "datred/cell/centringimages.h"
#include "datred/datred.h"
#include "datred/sgtest/drsgtestcentr.h"
#include "datred/sgtest/drsgtestlaue.h"
#include "datred/sgtest/drsgtestsgroup.h"
#include "datred/sgtest/drsgtestssg4.h"
#include "datred/reflfile/reflrecord.h"
#include "editm50/em50gensym.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/m50/meze.h"
#include "files/reflfiles/prfr.h"
#include "files/m50/setbasic.h"
#include "files/reflfiles/zakladd.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/colors.h"
#include "platform/maths/comparisons.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/infow.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/files/wholefiles.h"
#include "toolkit/questions/feselectonepossibility.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

// Indices used here: 3 guards the .m50 calls, 4 the conversion from .m91, 6 the .m94 calls, and 7
// is set once .m95 is in place.
bool exists(int k) { return units.ExistM(k) != 0; }

// Writes line to unit; false after a failure.
bool put(int unit, std::string_view line) { return unitwriterecord(unit, line) == UnitOk; }

// The tolerances, the starting stage and the two switches; false after Esc.
bool askstart(bool& original, bool& supercell) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 230.f, 0, 11, " ", 0, colors.ColorLightGray, 0, 0);
  fequestlabelmake(id, 115.f, 1, "Tolerances for crystal system recognition:", "C");
  const char* const labels[4] = {"Maximal deviation for %cell lengths in [A]", "Maximal deviation for cell %angles in deg",
                                 "Maximal ave(I/sig(I)) for cen%tering", "Maximal ave(I/sig(I)) for %extinctions"};
  float* const values[4] = {&sgtest.SgTolLength, &sgtest.SgTolAngle, &sgtest.SgIsigCentring, &sgtest.SgIsigExtinct};
  int ew[4];
  for (int k = 0; k < 4; ++k) {
    const int line = k < 2 ? k + 2 : k + 3;
    if (k == 2) fequestlabelmake(id, 115.f, 4, "Tolerances for space group recognition:", "C");
    fequestedwmake(id, 5.f, line, 200.f, line, labels[k], "L", 25.f, defsize.EdwYd, 0);
    ew[k] = edw.EdwLastMade;
    fequestrealedwopen(ew[k], *values[k], false, false);
  }
  fequestlabelmake(id, 5.f, 7, "Start work with:", "L");
  int radio[2];
  for (int k = 0; k < 2; ++k) {
    const float* c = k == 0 ? &zakladd.cell1(1) : &zakladd.cell3(1);
    std::string text;
    recwrite("(3f7.3,3f7.2)", {c[0], c[1], c[2], c[3], c[4], c[5]}, text);
    const std::string label = std::string(k == 0 ? "%Original cell parameters" : "    %Last cell parameters");
    fequestcrwmake(id, 5.f + defsize.CrwXd + 3.f, 8 + k, 5.f, 8 + k, label, "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    radio[k] = cross.CrwLastMade;
    fequestcrwopen(radio[k], k == 1);
    fequestlabelmake(id, 110.f, 8 + k, text, "L");
  }
  int box[2];
  const char* const boxes[2] = {"%Reduce the selected cell (recommended)",
                                "Search for %higher symmetrical supercell (recommended)"};
  for (int k = 0; k < 2; ++k) {
    fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, 10 + k, 5.f, 10 + k, boxes[k], "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    box[k] = cross.CrwLastMade;
    fequestcrwopen(box[k], true);
  }
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  if (ich == 0) {
    // The fields are read before fequestremove takes the dialog away; after Esc neither the
    // tolerances nor the switches change.
    for (int k = 0; k < 4; ++k) fequestrealfromedw(ew[k], *values[k]);
    original = crwlogicquest(radio[0]);
    sgtest.SgReduceCell = crwlogicquest(box[0]);
    supercell = crwlogicquest(box[1]);
  }
  fequestremove(id);
  return ich == 0;
}

// The test set from unit 95 transformed by trmat; false after an error (reported).
bool readtestset() {
  const int nd = modul.NDim;
  int n = 0;
  for (;;) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(95, iend, ierr);
    if (iend != 0) break;
    if (ierr != 0) {
      fereaderror(95);
      return false;
    }
    // r refers to the shared record, so each further read, also the one inside the overlap loop,
    // changes what r shows.
    const M95refl& r = m95refl;
    if (r.RefNo95 < 0 || r.Flag95(1) < 0) continue;
    if (r.Flag95(2) < 0) {
      // An overlap group: its members and the record that closes it are left out.
      for (;;) {
        drgetreflectionfromm95(95, iend, ierr);
        if (iend != 0) break;
        if (ierr != 0) {
          fereaderror(95);
          return false;
        }
        if (m95refl.RefNo95 < 0 || m95refl.Flag95(1) < 0 || m95refl.Flag95(2) >= 0) break;
      }
      // The inner break left only the group loop; the end of the file has to end the outer loop as
      // well.
      if (iend != 0) break;
      continue;
    }
    if (r.Flag95(2) != 1) continue;
    int ih[6], ihp[6];
    for (int l = 1; l <= nd; ++l) ih[l - 1] = r.Ih95(l);
    indtr(ih, &m94info.trmat(1), ihp, nd);
    if (ihp[0] == 999) continue;
    // Checked before n grows, so MaxRefSg reflections fit and the next one stops the reading
    // before anything is stored past the limit.
    if (n >= MaxRefSg) {
      fechybne(-1.f, -1.f, "the number of reflections exceeds the limit 550000", "", 0, 2);
      return false;
    }
    ++n;
    const float c = r.CorrLp95 * r.CorrAbs95;
    for (int l = 1; l <= 6; ++l) sgrefl.IhSg(l, n) = l <= nd ? ihp[l - 1] : 0;
    // Intensity and sigma get the same correction product and are rounded to one decimal: 12.34
    // with a product of 1 is stored as 12.3.
    sgrefl.RiSg(n) = 0.1f * static_cast<float>(std::lround(10.f * r.Ri95 * c));
    sgrefl.RsSg(n) = 0.1f * static_cast<float>(std::lround(10.f * r.Rs95 * c));
  }
  // Set only after a complete reading; after an error the count stays at the 0 given by drsgtest.
  m94info.NRefSg = n;
  return true;
}

// The kept start: trmat, the stage's cell and vectors, the group symbol.
struct Start {
  float trmat[36];
  float cell[6];
  float q[9];
  std::string symbol;
};

// True as soon as one item differs from the start: the symbol, a length or angle beyond the user's
// tolerance, or a vector component by more than 0.001. A changed matrix alone does not count.
bool isnew(const Start& s) {
  const int ni = modul.NDimI;
  if (sgtest.SgSymbol != tofield(s.symbol, 60)) return true;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(sgtest.SgCell(i + 1) - s.cell[i]) > sgtest.SgTolLength) return true;
  for (int i = 3; i < 6; ++i)
    if (std::fabs(sgtest.SgCell(i + 1) - s.cell[i]) > sgtest.SgTolAngle) return true;
  for (int j = 1; j <= ni; ++j)
    for (int n = 1; n <= 3; ++n) {
      // With one vector SgQu holds only the irrational part, so SgQuRat is added before comparing
      // with the whole starting vector.
      const float q = sgtest.SgQu(n, j) + (ni == 1 ? sgtest.SgQuRat(n) : 0.f);
      if (std::fabs(q - s.q[(j - 1) * 3 + n - 1]) > 0.001f) return true;
    }
  return false;
}

// The choice box; 0 discard, 1 standard setting, 2 back to the starting cell.
int choose(bool transformed) {
  const int ni = modul.NDimI;
  const std::string space = ni > 0 ? "superspace" : "space";
  int n = 0;
  auto line = [&](const std::string& t) { infow.TextInfo(++n) = tofield(t, 75); };
  line("The final space group in the standard setting");
  line((ni > 0 ? "Superspace group    : " : "Space group    : ") + usedtext(sgtest.SgSymbol));
  std::string cell;
  recwrite("(3f9.4,3f9.3)", {recarr(sgtest.SgCell.data(), 6)}, cell);
  zdrcnicisla(cell, 6);
  line("Cell parameters: " + usedtext(cell));
  for (int j = 1; j <= ni; ++j) {
    float q[3];
    for (int k = 1; k <= 3; ++k) q[k - 1] = sgtest.SgQu(k, j) + (ni == 1 ? sgtest.SgQuRat(k) : 0.f);
    std::string t;
    recwrite("(3f8.3)", {recarr(q, 3)}, t);
    line((ni == 1 ? std::string("Modulation vector: ") : "Modulation vector #" + std::to_string(j) + ":") + t);
  }
  const int nheader = n;
  const std::string accept = "Accept the " + space + " group";
  if (transformed) {
    line(accept + " in the standard setting");
    line(accept + ", but transform it to the original cell");
  } else {
    line(accept);
  }
  line("Discard the changes");
  infow.NInfo = n;
  const int k = feselectonepossibility(-1.f, -1.f, nheader, 1);
  // The last option is the discard line and becomes 0. Of three options the answers 1 and 2 pass
  // unchanged and 3 gives 0; of two, 2 gives 0, so a 2 reaches accept only when the way back was
  // offered.
  if (k == n - nheader) return 0;
  return k;
}

// The accepted group carried back into the starting cell.
void transformback(const Start& s) {
  const int nd = modul.NDim, kp = metrics.KPhase;
  float m[36], mi[36], det = 0.f, b[9], mi3[9], det3 = 0.f;
  // m carries coordinates of the standard cell to the starting cell: a rotation becomes m*R*mi and
  // a translation m*t. b is the inverse of the 3x3 block of mi, used below for plain lattice
  // vectors.
  copymat(sgtest.SgTrMat.data(), m, nd);
  matinv(m, mi, det, nd);
  matblock3(mi, mi3, nd);
  matinv(mi3, b, det3, 3);
  copyvek(s.cell, &metrics.CellDir(1, 1, kp), 6);
  for (int j = 1; j <= modul.NDimI; ++j) copyvek(&s.q[(j - 1) * 3], &modul.QVec(1, j, 1, kp), 3);
  for (int i = 1; i <= symm.NSymm; ++i) {
    float a[36], r[36], t[6];
    multm(m, &symm.SymmRot(1, i, 1, kp), a, nd, nd, nd);
    multm(a, mi, r, nd, nd, nd);
    for (int k = 0; k < nd * nd; ++k) symm.SymmRot(k + 1, i, 1, kp) = std::nearbyint(r[k]);
    // Goes through t, because the product still needs the old translation while it is formed.
    multm(m, &symm.SymmTrans(1, i, 1, kp), t, nd, nd, 1);
    od0do1(t, &symm.SymmTrans(1, i, 1, kp), nd);
  }
  int nv = symm.NLattVec;
  centringimages(m, nv);
  // A determinant of about 2 gives n = 1 and 27 trial vectors, about 3 gives n = 2 and 125. Each
  // lattice vector is carried through b and offered to addcentring, which may raise nv.
  if (det > 1.5f) {
    const int n = static_cast<int>(std::lround(det)) - 1;
    for (int i = -n; i <= n; ++i)
      for (int j = -n; j <= n; ++j)
        for (int k = -n; k <= n; ++k) {
          float v[3] = {float(k), float(j), float(i)}, w[3], t[6] = {};
          multm(b, v, w, 3, 3, 1);
          od0do1(w, t, 3);
          addcentring(t, 3, nv);
        }
  }
  int ierr = 0;
  em50completecentr(0, &symm.CentrVec(1, 1, 1, kp), nv, ierr);
  symm.NLattVec = nv;
  for (int i = 1; i <= symm.NSymm; ++i) {
    normcentr(&symm.SymmTrans(1, i, 1, kp));
    copysymmoperator(i, i, 1);
  }
  std::string grp(GroupSymbolLen, ' ');
  // The symbol is found anew from the transformed operators, since the standard one belongs to the
  // other cell.
  findsmbsgnamed(grp, 0, 1);
  symm.GroupSymbol = tofield(grp, GroupSymbolLen);
  if (exists(6)) {
    // The starting matrix is put back so that .m94 agrees with the cell that is kept.
    copymat(s.trmat, &m94info.trmat(1), nd);
    iom94(1);
  }
}

// The accepted result written; choice 1 the standard setting, 2 back to the starting cell.
void accept(int choice, const Start& s) {
  const int nd = modul.NDim, ni = modul.NDimI, kp = metrics.KPhase;
  if (choice == 1 && exists(6)) {
    symm.GroupSymbol = tofield(usedtext(sgtest.SgSymbol), GroupSymbolLen);
    copyvek(sgtest.SgCell.data(), &zakladd.cell2(1), 6);
    copyvek(sgtest.SgCell.data(), &zakladd.cell3(1), 6);
    // The start matrix is followed by the one found in the test. s.trmat is used because trmat(1)
    // receives the product.
    multm(s.trmat, sgtest.SgTrMat.data(), &m94info.trmat(1), nd, nd, nd);
    for (int j = 1; j <= ni; ++j)
      for (int n = 1; n <= 3; ++n) {
        const float q = sgtest.SgQu(n, j) + (ni == 1 ? sgtest.SgQuRat(n) : 0.f);
        zakladd.qvec2(n, j) = zakladd.qvec3(n, j) = q;
      }
    iom94(1);
  }
  // A symbol starting with X goes with individually chosen centring vectors. iom50(0, 0) reloads
  // the phase from .m50, so the vectors are saved before it and put back after it.
  const bool x = !sgtest.SgSymbol.empty() && sgtest.SgSymbol[0] == 'X';
  const int nlatt = symm.NLattVec;
  float centr[6 * MaxLattVec];
  for (int i = 1; i <= nlatt; ++i) copyvek(&symm.CentrVec(1, i, 1, kp), &centr[6 * (i - 1)], 6);
  if (exists(3)) iom50(0, 0);
  if (x) {
    symm.NLattVec = nlatt;
    for (int i = 1; i <= nlatt; ++i) copyvek(&centr[6 * (i - 1)], &symm.CentrVec(1, i, 1, kp), 6);
  }
  symm.LatticeSymbol = tofield(sgtest.SgSymbol.substr(0, 1), LatticeSymbolLen);
  symm.CrSystem = sgtest.SgCrSystemCode;
  // Integer division: a code of 32 gives axis 3, and a one-digit code gives 0.
  symm.CrSystemAxis = sgtest.SgCrSystemCode / 10;
  symm.GroupSymbol = tofield(usedtext(sgtest.SgSymbol), GroupSymbolLen);
  copyvek(sgtest.SgCell.data(), &metrics.CellDir(1, 1, kp), 6);
  for (int j = 1; j <= ni; ++j)
    for (int n = 1; n <= 3; ++n) {
      modul.QVec(n, j, 1, kp) = sgtest.SgQu(n, j);
      if (ni == 1) {
        modul.QRational(n, j, kp) = sgtest.SgQuRat(n);
        // QVec ends up holding the whole component, 0.3 + 0.5 = 0.8 for instance, with the 0.5
        // also kept in QRational.
        modul.QVec(n, j, 1, kp) += sgtest.SgQuRat(n);
      }
    }
  int ierr = 0;
  // Builds the operators from the symbol and the settings made above; transformback then works on
  // these operators, so it cannot come earlier.
  em50gensym(false, false, false, ierr);
  if (choice == 2) transformback(s);
  if (exists(3)) {
    savephase();
    iom50(1, 0);
  }
}

}  // namespace

bool drm95fromm91() {
  const int nd = modul.NDim;
  setbasicm94();
  if (units.ErrFlag != 0) return false;
  const std::string m91 = structurebase() + ".m91", m95 = structurebase() + ".m95", copy = structurebase() + ".z95";
  openfile(91, m91, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  // First pass: the import report stands before the records and needs their number and the largest
  // satellite index, which stays 0 when nd is 3.
  int n = 0, maxsat = 0;
  for (;;) {
    ReflRecord r;
    const int code = readreflrecord(91, r);
    if (code == ReflEnd) break;
    if (code == ReflDamaged) {
      fereaderror(91);
      closeifopened(91);
      return false;
    }
    ++n;
    for (int i = 4; i <= nd; ++i) maxsat = std::max(maxsat, std::abs(r.ih[i - 1]));
  }
  meze.NoOfRef = n;
  unitrewind(91);
  // Written under another name so that a failure half way leaves no partial .m95 behind.
  openfile(95, copy, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    closeifopened(91);
    return false;
  }
  bool ok = put(95, "import_report_begin") && put(95, m91);
  std::string line;
  recwrite("(5i5,l5,3i5,3f8.3,f10.5)", {99, nd, 1, 1, maxsat, false, 1, 1, 1, 0.01f, 0.01f, 0.01f, 1.0f}, line);
  ok = ok && put(95, line);
  for (int i = 1; i <= nd && ok; ++i) {
    float row[6];
    for (int j = 1; j <= nd; ++j) row[j - 1] = m94info.trmat((j - 1) * nd + i);
    // trmat is stored by columns, so row i is picked with a stride of nd.
    recwrite("(6f10.6)", {recarr(row, nd)}, line);
    ok = put(95, line);
  }
  recwrite("(i10)", {n}, line);
  ok = ok && put(95, usedtext(formc.FormatRefl)) && put(95, line) && put(95, "import_report_end");
  for (int k = 1; ok && k <= n; ++k) {
    ReflRecord r;
    if (readreflrecord(91, r) != ReflRead) {
      fereaderror(91);
      ok = false;
      break;
    }
    resetm95refl();
    resetprfr();
    M95refl& m = m95refl;
    m.RefNo95 = k;
    for (int i = 1; i <= nd; ++i) m.Ih95(i) = r.ih[i - 1];
    m.Ri95 = r.ri;
    m.Rs95 = r.rs;
    m.TBar95 = r.path;
    m.Lambda95 = r.lambda;
    for (int i = 0; i < 6; ++i) m.DirCos95(i % 3 + 1, i / 3 + 1) = r.dircos[i];
    m.Flag95(1) = r.iset;
    m.Flag95(2) = r.itw;
    m.Time95 = 0.f;
    m.CorrLp95 = m.CorrAbs95 = 1.f;
    // Cleared for each record so that the flag afterwards reports this write alone.
    units.ErrFlag = 0;
    drputreflectiontom95(95);
    ok = units.ErrFlag == 0;
  }
  closeifopened(91);
  closeifopened(95);
  // put passes a failure on through its result, so ErrFlag is set here whichever way the writing
  // failed.
  if (!ok) {
    deletefile(copy);
    units.ErrFlag = 1;
    return false;
  }
  movefile(copy, m95, 0);
  units.ExistM(7) = 1;
  m94info.nref95 = n;
  iom94(1);
  return units.ErrFlag == 0;
}

void drsgtest(int& status) {
  status = 0;
  units.ErrFlag = 0;
  if (!exists(7)) {
    if (!exists(4)) fechybne(-1.f, -1.f, "No reflection file accessible.", "", 0, 3);
    else if (!drm95fromm91()) return;
  }
  units.ErrFlag = 0;
  if (cm4.NAtInd > 0 || molecp.NMolec > 0) {
    infow.NInfo = 4;
    infow.TextInfo(1) = tofield("The procedure will help you to find a new space group. But", 75);
    infow.TextInfo(2) = tofield("this can make your m40 file inconsistent with the new", 75);
    infow.TextInfo(3) = tofield("choice. Note that for going to lower space group or for", 75);
    infow.TextInfo(4) = tofield("transforming of cell parameters exist special tools.", 75);
    if (!feyesnoheader(-1.f, -1.f, "Do you really want to continue?", 0)) return;
  }
  if (exists(6)) iom94(0);
  units.ErrFlag = 0;
  bool original = false, supercell = true;
  if (!askstart(original, supercell)) return;
  openfile(95, structurebase() + ".m95", "formatted", "old");
  if (units.ErrFlag != 0) return;
  int ich = 0;
  prvnim95(ich);
  if (ich != 0) {
    closeifopened(95);
    units.ErrFlag = 1;
    return;
  }
  m94info.NRefSg = 0;
  const int nd = modul.NDim, ni = modul.NDimI;
  // With the unit matrix the indices are taken in the original cell, matching cell1 and qvec1
  // below.
  if (original) unitmat(&m94info.trmat(1), nd);
  Start s;
  copymat(&m94info.trmat(1), s.trmat, nd);
  copyvek(original ? &zakladd.cell1(1) : &zakladd.cell3(1), s.cell, 6);
  copyvek(original ? &zakladd.qvec1(1, 1) : &zakladd.qvec3(1, 1), s.q, 9);
  s.symbol = symm.GroupSymbol;
  const bool read = readtestset();
  closeifopened(95);
  // Reloads .m94 without losing the error state, which the reading could otherwise replace.
  auto finish = [&]() {
    const int err = units.ErrFlag;
    if (exists(6)) iom94(0);
    units.ErrFlag = err;
  };
  // A failed or discarded test leaves the model as the files hold it.
  auto unchanged = [&]() {
    // ErrFlag is cleared for the reloading and put back last, so the caller still sees how the
    // test ended.
    const int err = units.ErrFlag;
    units.ErrFlag = 0;
    if (exists(3)) iom50(0, 0);
    finish();
    units.ErrFlag = err;
  };
  if (!read) {
    units.ErrFlag = 1;
    unchanged();
    return;
  }
  int changed = 0;
  // Each step builds on the sgtest values of the ones before and runs only while ich is 0; a
  // cancel or an error in one skips the rest.
  drsgtestlaue(s.cell, s.q, supercell, ich);
  if (ich == 0) drsgtestcentr(ich);
  if (ich == 0) drsgtestsgroup(changed, ich);
  if (ich == 0 && ni == 1) drsgtestssg4(ich);
  if (ich != 0) {
    unchanged();
    return;
  }
  // Kept even when the final group is not new, because the space-group step itself may have
  // changed the setting.
  if (changed != 0) status = 1;
  if (!isnew(s)) {
    unchanged();
    return;
  }
  status = 1;
  // Only a matrix that differs from the unit matrix by more than 0.001 makes the way back to the
  // starting cell an option.
  const int choice = choose(!matrealequnitmat(sgtest.SgTrMat.data(), nd, 0.001f));
  if (choice == 0) {
    status = 0;
    unchanged();
    return;
  }
  units.ErrFlag = 0;
  accept(choice, s);
  finish();
}

}  // namespace vorn
