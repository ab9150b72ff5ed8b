// The second half of the subgroup tool: cosets of the chosen subgroup, their representatives,
// twin domains, and the new structure written under its own name.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/symmetry/completesym.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/model/keys.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "files/m50/setbasic.h"
#include "main/componentslots.h"
#include "main/copyinto.h"
#include "main/gotosubgroup.h"
#include "main/outputstructure.h"
#include "main/question.h"
#include "main/structurecommands.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/konst.h"
#include "platform/session/deletepomfiles.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/files/existfile.h"
#include "platform/files/fecopyfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/selw.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/session/usagerecord.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/dialogs/fequestscrolledlist.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

// Rows of operators shown at once; longer cosets are paged by a ScrolledList.
constexpr int PerPage = 8;

// Matrices are stored by columns, so row i, column j lies at j * n + i. Only rot[0], the matrix of
// the first composite part, is tested, within 0.001 per element.
bool unitrot(const SubgroupOp& o, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (std::fabs(o.rot[0][static_cast<std::size_t>(j * n + i)] - (i == j ? 1.f : 0.f)) > 0.001f) return false;
  return true;
}

// Translations are left out on purpose of the test: two operators that differ only by a shift
// count as equal here.
bool samerot(const SubgroupOp& a, const SubgroupOp& b, int n) {
  for (int k = 0; k < n * n; ++k)
    if (std::fabs(a.rot[0][static_cast<std::size_t>(k)] - b.rot[0][static_cast<std::size_t>(k)]) > 0.001f)
      return false;
  return true;
}

}  // namespace

// Numbers the cosets from the sel flags: selected operators form coset 1, and the first operator
// still without a number opens the next one. Its products with the members of coset 1 give the
// other members. With 8 operators and 4 selected, the first free one opens coset 2, its four
// products fill it, and the result is 2.
int subgroupcosets(SubgroupList& s) {
  const int n = modul.NDim;
  // Rebuilds the numbers from scratch, so the function can be called again after the selection
  // changes.
  for (int i = 0; i < s.l; ++i) s.ops[static_cast<std::size_t>(i)].coset = s.ops[static_cast<std::size_t>(i)].sel ? 1 : 0;
  int c = 1;
  for (int i = 0; i < s.l; ++i) {
    if (s.ops[static_cast<std::size_t>(i)].coset != 0) continue;
    ++c;
    for (int j = 0; j < s.l; ++j) {
      if (s.ops[static_cast<std::size_t>(j)].coset != 1) continue;
      // Room for a 6 by 6 matrix, the largest dimension handled here.
      float prod[36];
      for (int r = 0; r < n; ++r)
        for (int q = 0; q < n; ++q) {
          float v = 0.f;
          for (int m = 0; m < n; ++m)
            v += s.ops[static_cast<std::size_t>(i)].rot[0][static_cast<std::size_t>(m * n + r)] *
                 s.ops[static_cast<std::size_t>(j)].rot[0][static_cast<std::size_t>(q * n + m)];
          // Operator i stands on the left of the product. The result keeps the storage by columns:
          // for n = 3, row 1 and column 2 (from zero) go to prod[7].
          prod[q * n + r] = v;
        }
      for (int k = 0; k < s.l; ++k) {
        SubgroupOp& o = s.ops[static_cast<std::size_t>(k)];
        // Operators that already have a number are passed over, so among operators with equal
        // rotation each product claims the next free one.
        if (o.coset != 0) continue;
        bool same = true;
        for (int e = 0; e < n * n && same; ++e) same = std::fabs(o.rot[0][static_cast<std::size_t>(e)] - prod[e]) <= 0.001f;
        if (same) {
          o.coset = c;
          break;
        }
      }
    }
  }
  return c;
}

// Returns an index into s.ops, or -1 when the dialog is cancelled. The members are gathered
// through s.order, so the rows appear in the order of that list and not in storage order.
int subgrouprepresentative(const SubgroupList& s, int c, float width) {
  std::vector<int> members;
  for (int pos = 0; pos < s.l; ++pos) {
    const int i = s.order[static_cast<std::size_t>(pos)];
    if (s.ops[static_cast<std::size_t>(i)].coset == c) members.push_back(i);
  }
  const int h = static_cast<int>(members.size());
  const int lines = std::min(PerPage, h);
  char ord[16];
  std::snprintf(ord, sizeof ord, "%2d", c);
  std::string title = std::string(usedpart(ord)) + nty(c);
  // The number is printed two columns wide, so blanks are removed to join it with its ending.
  title.erase(std::remove(title.begin(), title.end(), ' '), title.end());
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, width, 0, lines + 1, "Select one representative of the " + title + " coset", 0,
                colors.ColorLightGray, 0, 0);
  const float cw = fetxlength("0");
  fequestlabelmake(id, 5.f + cw * static_cast<float>(s.width + 2), 1, "Smb.", "L");
  fequestlabelmake(id, 5.f + cw * static_cast<float>(s.width + 9), 1, "Dir.", "L");
  int first = 0;
  for (int k = 1; k <= lines; ++k) {
    fequestselwmake(id, 5.f, k + 1, " ", width - 25.f, defsize.SelwYd, 0, 1);
    // The other rows are reached as first + k, which relies on the row widgets getting consecutive
    // numbers.
    if (k == 1) first = selw.SelwLastMade;
  }
  ScrolledList list{PerPage, h};
  list.makearrows(id, width - 12.f, 1, lines + 1, 7.f, defsize.SelwYd);
  // Refills the fixed rows from list.first on. The top row becomes the selected one each time, so
  // a choice made on another page does not survive turning the page.
  auto show = [&] {
    for (int k = 0; k < lines; ++k) {
      const int m = list.first + k;
      if (m < h) {
        fequestselwchangetext(first + k, s.ops[static_cast<std::size_t>(members[static_cast<std::size_t>(m)])].line);
        fequestselwopen(first + k, k == 0);
      } else {
        // On a last page that is not full, the rows past the end are closed so that they cannot be
        // picked.
        fequestselwclose(first + k);
      }
    }
    list.openarrows();
  };
  show();
  int slot = id;
  const int ich = fequestloop(slot, [&](int type, int number) {
    if (list.turn(type, number)) show();
    else nebylosetren();
  });
  int chosen = -1;
  if (ich == 0)
    for (int k = 0; k < lines; ++k) {
      // The visible row is turned back into a member: with list.first at 8, row 1 means
      // members[9].
      const int m = list.first + k;
      if (m < h && selwlogicquest(first + k)) {
        chosen = members[static_cast<std::size_t>(m)];
        break;
      }
    }
  fequestremove(id);
  return chosen;
}

namespace {


// base.m91 as the reduced reflections of name.m95 (angles 0, 0, theta, theta); the number
// of reflections, -1 after a failure.
int convertm91(const std::string& base, const std::string& name) {
  // Works through a temporary file, so that a conversion that breaks off does not pass for a
  // complete name.m95. Units 91 and 95 are both closed on each way out once they have been opened.
  const int nd = modul.NDim;
  openfile(91, base + ".m91", "formatted", "old");
  if (units.ErrFlag != 0) return -1;
  const std::string target = name + ".m95", tmp = target + ".tmp";
  openfile(95, tmp, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(91);
    return -1;
  }
  // Falls back to the first wavelength when no average one is set.
  const float lambda = atomy.LamAve > 0.f ? atomy.LamAve : atomy.Lambda(1);
  // For three dimensions this gives "(3i4,2f9.1,3i2,8f8.4,e15.6)". Only the indices, the
  // intensity, its sigma and the three codes are asked for; the remaining fields are not read.
  const std::string format = "(" + std::to_string(nd) + "i4,2f9.1,3i2,8f8.4,e15.6)";
  int n = 0;
  bool ok = true;
  prfr.NPrf = 0;
  for (;;) {
    int ih[6] = {0, 0, 0, 0, 0, 0}, codes[3] = {0, 0, 0};
    float ri = 0.f, rs = 0.f;
    // The end of the file and a record that cannot be read both end the loop, and the reflections
    // read so far are kept.
    if (unitread(91, format, {RecIn(RecKind::Int, ih, nd), ri, rs, RecIn(RecKind::Int, codes, 3)}) != RecOk) break;
    // A first index above 900 marks the end of the list and is not a reflection.
    if (ih[0] > 900) break;
    resetm95refl();
    m95refl.RefNo95 = ++n;
    for (int k = 1; k <= nd; ++k) m95refl.Ih95(k) = ih[k - 1];
    float h[6], sinthl = 0.f, sinthlq = 0.f;
    fromindsinthl(ih, h, sinthl, sinthlq, 1, 0);
    // The product of sinthl and lambda is the sine of theta; 0.5 with 0.71 gives 0.355, about 20.8
    // degrees. The limit of 1 keeps asin from returning NaN for a reflection beyond the reach of
    // the wavelength.
    const float theta = std::asin(std::min(1.f, sinthl * lambda)) * 180.f / kPiF;
    m95refl.Ang95(1) = m95refl.Ang95(2) = 0.f;
    m95refl.Ang95(3) = m95refl.Ang95(4) = theta;
    m95refl.Ri95 = ri;
    m95refl.Rs95 = rs;
    m95refl.Time95 = 1.f;
    // The first and third codes are carried over; the middle one is dropped.
    m95refl.Flag95(1) = codes[0];
    m95refl.Flag95(2) = codes[2];
    // Correction factors of one leave the intensities as they are, since they come from data
    // already reduced.
    m95refl.CorrLp95 = m95refl.CorrAbs95 = 1.f;
    m95refl.TBar95 = 0.f;
    m95refl.Lambda95 = 0.f;
    // Cleared for each record so that the test below concerns this write alone.
    units.ErrFlag = 0;
    drputreflectiontom95(95);
    if (units.ErrFlag != 0) {
      ok = false;
      break;
    }
  }
  unitclose(91);
  // unitclose stands first so that the file is closed even when ok is already false; an error on
  // closing also rejects the result.
  ok = unitclose(95) == UnitOk && ok;
  if (!renameintoplace(tmp, target, ok)) return -1;
  return n;
}


}  // namespace

// Works in three stages: questions and limits, then the model in memory, then the files under the
// new name. The size checks and the dialogs come before the first change to the twin, scale and
// symmetry tables, so a cancel there leaves them as they were. After that the order matters,
// because the new atoms are generated from the representatives stored by callem40settrop.
void subgroupstructure(SubgroupList& s) {
  const int n = modul.NDim;
  const int index = s.index;
  // Question.
  infow.NInfo = 8;
  const std::string lines[8] = {
      "The index of the super space subgroup in the original space",
      "group is equal " + std::to_string(index) + ". In the following you should select one",
      "representative for each coset (except for the first one).",
      "The selected operators will be used to generate new atoms",
      "and if necessary also as twinning operators. Please take",
      "into account that structure analysis should give identical",
      "results for any selection!!! This possibility to choose",
      "representatives was introduce just for your convenience."};
  for (int k = 0; k < 8; ++k) infow.TextInfo(k + 1) = lines[k];
  if (!feyesnoheader(-1.f, -1.f, "Do you want to continue?", 1)) {
    deletepomfiles();
    return;
  }
  // With the inversion box off every operator of the subgroup is listed: flag 2.
  const int icentro = s.icentro == 1 && s.inversionon ? 1 : 2;
  // The coset numbers set here are used by all the loops below.
  subgroupcosets(s);
  // Twinning is offered for single crystals if some coset has no operator with a unit rotation. A
  // coset with one can be reached by a translation alone, which gives no new orientation.
  bool offertwin = false;
  if (baskeys.PowderData == 0)
    for (int c = 2; c <= index && !offertwin; ++c) {
      bool unit = false;
      for (int i = 0; i < s.l && !unit; ++i)
        if (s.ops[static_cast<std::size_t>(i)].coset == c && unitrot(s.ops[static_cast<std::size_t>(i)], n)) unit = true;
      if (!unit) offertwin = true;
    }
  // An index of 25 still passes, with 24 representatives; 26 is refused.
  if (index - 1 > 24) {
    fechybne(-1.f, -1.f, "the index of the subgroup exceeds 25,", "the transformation cannot be performed.", 0, 2);
    return;
  }
  // Indexed by coset number. Entries 0 and 1 stay at -1, because the subgroup itself needs no
  // representative.
  std::vector<int> reps(static_cast<std::size_t>(index + 1), -1);
  const float width = fetxlength(std::string(62, '0')) + 10.f;
  for (int c = 2; c <= index; ++c) {
    reps[static_cast<std::size_t>(c)] = subgrouprepresentative(s, c, width);
    if (reps[static_cast<std::size_t>(c)] < 0) return;
  }
  std::string name;
  bool twinned = offertwin;
  if (!outputstructuredialog(name, 170.f, offertwin, twinned)) {
    deletepomfiles();
    return;
  }
  if (!offertwin) twinned = false;
  // Twin domains: checked against the table before any change.
  const int n0 = twin.NTwin;
  // A trial count by the same rule as the loop that adds the domains below; the two must stay in
  // step, or the check against MaxTwin no longer protects the table. One domain and index 4, with
  // all rotations new, gives 4; two domains give 8.
  int ntwin = n0;
  if (twinned)
    for (int c = 2; c <= index; ++c) {
      const SubgroupOp& r = s.ops[static_cast<std::size_t>(reps[static_cast<std::size_t>(c)])];
      bool before = false;
      for (int i = 0; i < s.l && !before; ++i) {
        const int ci = s.ops[static_cast<std::size_t>(i)].coset;
        // A rotation already present in the subgroup or in an earlier coset would repeat an
        // existing orientation, so it adds no domain.
        if ((ci == 1 || (ci >= 2 && ci < c)) && samerot(s.ops[static_cast<std::size_t>(i)], r, n)) before = true;
      }
      if (!before) ntwin += n0;
    }
  if (ntwin > MaxTwin) {
    fechybne(-1.f, -1.f, "the number of twin domains would exceed the maximal number,",
             "the transformation cannot be performed.", 0, 2);
    return;
  }
  // A single domain takes the whole volume; the copies below start from this value.
  if (n0 == 1) scal.TwVol(1) = 1.f;
  for (int c = 2; c <= index; ++c) {
    const SubgroupOp& r = s.ops[static_cast<std::size_t>(reps[static_cast<std::size_t>(c)])];
    // Representatives are stored under 1 to index - 1, one less than their coset number. This is
    // done with or without twinning, as the atoms need them too.
    callem40settrop(c - 1, r.rot[0].data(), r.trans[0].data());
    if (!twinned) continue;
    bool before = false;
    for (int i = 0; i < s.l && !before; ++i) {
      const int ci = s.ops[static_cast<std::size_t>(i)].coset;
      if ((ci == 1 || (ci >= 2 && ci < c)) && samerot(s.ops[static_cast<std::size_t>(i)], r, n)) before = true;
    }
    if (before) continue;
    // Takes the 3 by 3 block for ordinary space out of the n by n matrix stored by columns, as
    // r3[row][column].
    float r3[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r3[i][j] = r.rot[0][static_cast<std::size_t>(j * n + i)];
    // Runs over the n0 original domains only. NTwin grows inside the loop, so using it as the
    // bound would multiply the copies as well.
    for (int k = 1; k <= n0; ++k) {
      const int t = ++twin.NTwin;
      // The fraction is copied unscaled here; the sum is put right after the atoms have been
      // expanded.
      scal.TwVol(t) = scal.TwVol(k);
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
          // The new matrix is the one of domain k multiplied from the right by the rotation of the
          // representative.
          float v = 0.f;
          for (int m = 1; m <= 3; ++m) v += twin.RTw(i, m, k) * r3[m - 1][j - 1];
          twin.RTw(i, j, t) = v;
        }
    }
  }
  if (units.ErrFlag != 0) return;
  // The new symmetry.
  std::string sym = s.symbol.substr(0, std::min<std::size_t>(s.symbol.size(), GroupSymbolLen));
  symm.GroupSymbol = tofield(sym, GroupSymbolLen);
  // A symbol beginning with "?" names no known group, so the lattice letter is left alone.
  if (!sym.empty() && sym[0] != '?') symm.LatticeSymbol = tofield(sym.substr(0, 1), LatticeSymbolLen);
  int m = 0;
  for (int i = 0; i < s.l; ++i)
    if (s.ops[static_cast<std::size_t>(i)].sel) {
      // Selected operators are packed to the front without gaps, and m ends as their number.
      ++m;
      const SubgroupOp& o = s.ops[static_cast<std::size_t>(i)];
      // Each composite part has its own matrix and translation. They are stored before
      // copysymmoperator is called for the same operator.
      for (int p = 1; p <= comp.NComp; ++p) {
        for (int k = 1; k <= n * n; ++k) symm.SymmRot(k, m, p, metrics.KPhase) = o.rot[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(k - 1)];
        for (int k = 1; k <= n; ++k) symm.SymmTrans(k, m, p, metrics.KPhase) = o.trans[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(k - 1)];
        copysymmoperator(m, m, p);
      }
    }
  symm.NSymm = m;
  symm.ICentro = icentro;
  cabs.NUnits *= index;
  reducesymmetry(1);
  // The number, crystal system and origin shift of the new group; the symbol stays the one
  // the dialog showed.
  {
    std::string grp;
    // The ignore switch is on for this one search and is reset right after it.
    setignoreeto(true);
    symm.CrSystem = symm.CrSystemAxis = 0;
    findsmbsg(grp, 0, 1);
    resetignoree();
    // Written a second time because the search may have replaced the symbol.
    symm.GroupSymbol = tofield(sym, GroupSymbolLen);
    if (!sym.empty() && sym[0] != '?') symm.LatticeSymbol = tofield(sym.substr(0, 1), LatticeSymbolLen);
  }
  callsetmolname();
  savephase();
  callem40settr(1);
  int ich = 0;
  callem40expandall(ich);
  if (units.ErrFlag != 0) return;
  if (twinned) {
    // Brings the sum back to its former value: fractions 0.6 and 0.4 doubled to four domains
    // become 0.3, 0.2, 0.3 and 0.2.
    for (int t = 1; t <= twin.NTwin; ++t) scal.TwVol(t) *= static_cast<float>(n0) / static_cast<float>(twin.NTwin);
    // Walks down from the old base to the last scale that is positive, stopping at 1, so that the
    // fractions do not overlay scales in use.
    int p = std::max(1, scal.FracBase);
    while (p > 1 && scal.Scale(p) <= 0.f) --p;
    // The fractions take the last NTwin places up to MaxSc, which is at least 6. With p = 1, four
    // domains give MaxSc 6 and FracBase 3; eight give 8 and 1.
    scal.MaxSc = std::max(p + twin.NTwin - 1, 6);
    scal.FracBase = scal.MaxSc - twin.NTwin + 1;
  }
  twin.NFractions = std::max(twin.NTwin, metrics.NPhase);
  // The files of the new structure.
  const std::string base = structurebase();
  if (!newbasicdata(base, name)) return;
  callmergat(1, ich);
  // Clears the keys of the atom range; MaxKeys bounds the loop where the table is shorter than the
  // range.
  for (int k = KeyAtomFirst; k < KeyAtomFirst + 140000 && k <= MaxKeys; ++k) keys.Key(k) = 0;
  {
    // The inner braces limit the switch to this one call of iom40, so .m40 goes to the new
    // structure.
    NameSwitch sw(name);
    iom40(1, 0);
    if (units.ErrFlag != 0) return;
  }
  if (baskeys.PowderData == 0) {
    const bool m95 = existfile(base + ".m95"), m91 = existfile(base + ".m91");
    if (existfile(base + ".m94")) {
      // Reads the original header first, since the reflection count used below is taken from
      // m94info.
      iom94(0);
      if (!copyinto(base + ".m94", name + ".m94")) return;
    }
    int nref = m94info.nref95;
    // The .m95 file is preferred; .m91 is converted only when there is no .m95, and the count then
    // comes from the conversion.
    if (m95) {
      if (!copyinto(base + ".m95", name + ".m95")) return;
    } else if (m91) {
      fechybne(-1.f, -1.f, "Input unaveraged reflection file M95 doesn't exist",
               "The reflection file M91 will be used instead", 0, 3);
      nref = convertm91(base, name);
      if (nref < 0) return;
    }
    if (m95 || m91) {
      infow.NInfo = 2;
      infow.TextInfo(1) = "The program will now make final export of reflections";
      infow.TextInfo(2) = "taking into account the new symmetry and twinning.";
      feinfoout(-1.f, -1.f, "INFORMATION");
      // The new name stays in force to the end of this block, so the basic data, the header and
      // the export all refer to the new structure.
      NameSwitch sw(name);
      m94info.nref95 = nref;
      iom50(0, 0);
      // A header is made up only when none was copied from the original.
      if (!existfile(name + ".m94")) {
        setbasicm94();
        iom94(1);
      }
      callexportm91();
    }
  } else if (existfile(base + ".m92")) {
    if (!copyinto(base + ".m92", name + ".m92")) return;
  }
  continuewithnewstructure(name);
}

}  // namespace vorn
