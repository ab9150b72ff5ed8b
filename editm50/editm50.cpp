/*
 * Runs the basic-data editor from the first read to the final files. editm50 notes the symmetry at
 * the start, completes data that data reduction left open, builds a card of four pages and loops
 * over its events, taking the fields of a page into the shared blocks when the user changes page
 * or presses Ok. Ok passes through okchecks and leads to writing, while any other end reads the
 * basic data back over the edits. The blocks hold one phase at a time, so the edited phase is
 * restored after a read. At the end the noted symmetry decides whether new reflection data are
 * offered.
 */
#include "editm50/editm50.h"

#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/model/em50services.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/model/keys.h"
#include "crystal/model/molecp.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/spacegroups/reflconditions.h"
#include "crystal/model/scal.h"
#include "crystal/metrics/symmkeepsmetric.h"
#include "crystal/model/twin.h"
#include "crystal/model/waves.h"
#include "editm50/em50cell.h"
#include "editm50/em50formfactors.h"
#include "editm50/em50gensym.h"
#include "editm50/em50radiation.h"
#include "editm50/em50readabsor.h"
#include "editm50/em50symmetry.h"
#include "editm50/tablefftoequidistant.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/pwdc.h"
#include "files/m50/setbasic.h"
#include "files/reflfiles/zakladd.h"
#include "main/componentslots.h"
#include "main/question.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/kart.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/window/feevent.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/dialogs/fecompletekart.h"
#include "toolkit/dialogs/fecreatekart.h"
#include "toolkit/dialogs/fecreatelistek.h"
#include "toolkit/dialogs/fedestroykart.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/feprepnilistek.h"
#include "toolkit/quest.h"
#include "toolkit/files/questionrewritefile.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

Em50basic em50basic;

// Assigning a fresh object brings back the initializers of the struct: no pages, TauByGenerator 1,
// card width 270.
void resetem50basic() { em50basic = Em50basic{}; }

namespace {

// The symmetry of the current phase at the start, for the reflection-file question.
struct SymmetryCopy {
  // The data are held by value, because the editor overwrites the blocks they come from.
  int nsymm = 0, nlattvec = 0, centro = 0, ndim = 3;
  std::vector<std::vector<float>> rot;
  std::vector<std::vector<float>> conditions;  // matrix then vector of each condition

  void take() {
    const int kp = metrics.KPhase, nd = modul.NDim;
    nsymm = symm.NSymm;
    nlattvec = symm.NLattVec;
    centro = symm.ICentro;
    ndim = nd;
    rot.clear();
    for (int i = 1; i <= nsymm; ++i) rot.emplace_back(&symm.SymmRot(1, i, 1, kp), &symm.SymmRot(1, i, 1, kp) + nd * nd);
    // The conditions are derived anew from the present operators, so this call has to come before
    // NExtCond and the condition arrays are read.
    crlgetreflectionconditions();
    conditions.clear();
    for (int c = 1; c <= symm.NExtCond; ++c) {
      // One flat vector per condition lets near compare it in one go: with NDim 4 it has 16 matrix
      // elements and 5 vector components, 21 in total.
      std::vector<float> v(&symm.ExtCondSubspace(1, c), &symm.ExtCondSubspace(1, c) + nd * nd);
      v.insert(v.end(), &symm.ExtCondPhase(1, c), &symm.ExtCondPhase(1, c) + nd + 1);
      conditions.push_back(std::move(v));
    }
  }
};

bool near(const std::vector<float>& a, const std::vector<float>& b) {
  // The lengths differ when the dimensions do, and this test also keeps the loop inside b.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > 0.0001f) return false;
  return true;
}

// Whether every rotation of group `now` is one of `old`, each taken also with its negative
// when its group implies the inversion.
bool rotationsamong(const SymmetryCopy& now, const SymmetryCopy& old) {
  auto negated = [](std::vector<float> r) {
    for (float& x : r) x = -x;
    return r;
  };
  // The test runs in one direction, so it shows equality of the groups only together with the
  // comparison of their sizes in symmetrychanged.
  for (const auto& r : now.rot) {
    std::vector<std::vector<float>> mine = {r};
    if (now.centro == 1) mine.push_back(negated(r));
    for (const auto& m : mine) {
      bool found = false;
      for (const auto& o : old.rot) {
        if (near(m, o) || (old.centro == 1 && near(m, negated(o)))) {
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
  }
  return true;
}

// Compares the present symmetry of the current phase with an earlier copy, the plain counts first
// and the element-wise searches last. Centring vectors count by their number, and translations
// enter through the reflection conditions. Taking the new copy also recalculates the conditions in
// symm.
bool symmetrychanged(const SymmetryCopy& old) {
  SymmetryCopy now;
  now.take();
  if (now.nlattvec != old.nlattvec) return true;
  if (now.nsymm != old.nsymm) {
    // A group with inversion can be stored in two ways that count as equal: 2 rotations with
    // centro 1, or 4 written out with centro 2. Then old.nsymm 4 equals 2 * 2, and rotationsamong
    // finds the negatives among the 4.
    const bool halved = old.nsymm == 2 * now.nsymm && now.centro == 1 && old.centro == 2;
    const bool doubled = now.nsymm == 2 * old.nsymm && old.centro == 1 && now.centro == 2;
    if (!halved && !doubled) return true;
  } else if (now.centro != old.centro) {
    return true;
  }
  if (now.ndim != old.ndim || !rotationsamong(now, old)) return true;
  if (now.conditions.size() != old.conditions.size()) return true;
  // The order of the conditions does not matter; each new one needs some partner among the old.
  for (const auto& c : now.conditions) {
    bool found = false;
    for (const auto& o : old.conditions)
      if (near(c, o)) found = true;
    if (!found) return true;
  }
  return false;
}

// The symmetry of the current phase becomes the identity alone, named from the table.
void identitysymmetry() {
  const int kp = metrics.KPhase, nd = modul.NDim;
  symm.NSymm = 1;
  symm.NLattVec = 1;
  float* r = &symm.SymmRot(1, 1, 1, kp);
  // The matrix lies by columns with leading dimension nd, so the diagonal steps by nd + 1:
  // elements 0, 5, 10 and 15 for NDim 4.
  for (int e = 0; e < nd * nd; ++e) r[e] = 0.f;
  for (int i = 1; i <= nd; ++i) {
    r[(i - 1) * nd + i - 1] = 1.f;
    symm.SymmTrans(i, 1, 1, kp) = 0.f;
    symm.CentrVec(i, 1, 1, kp) = 0.f;
    if (i <= 3)
      for (int j = 1; j <= 3; ++j) symm.SymmRot3(i, j, 1, 1, kp) = i == j ? 1.f : 0.f;
  }
  codesym(r, &symm.SymmTrans(1, 1, 1, kp), &symm.SymmText(1, 1, 1, kp), 0, SymmTextLen);
  symm.GroupSymbol = tofield("???", GroupSymbolLen);
  findsmbsg(symm.GroupSymbol, 1, 1);
}

// Completion of basic data that data reduction left without cell or symmetry.
void completefromdatared() {
  // The decimal places of M50Lack tell what is lacking: 10000 stands for the cell part, 1000 for
  // the symmetry. From 11100 the cell branch leaves 1100, and a usable group symbol then leaves
  // 100. Without such a symbol the 1000 stays, although the identity is filled in.
  if (units.M50Lack > 999) {
    if (units.M50Lack > 9999) {
      // Radiation 1 receives the angle below, so at least one has to exist.
      if (atomy.NRad < 1) atomy.NRad = 1;
      const int code = m94info.difcode;
      float angle = 0.f;
      // The limits on LamAve keep the argument of asin between 0 and 1. A wavelength of 0.71073
      // gives 0.10595 and an angle of about 6.08 degrees; outside the limits, or for the codes 99,
      // 5 and 6, the angle stays 0.
      if (code != 99 && code != 5 && code != 6 && atomy.LamAve > 0.f && atomy.LamAve < 6.7079f)
        angle = static_cast<float>(std::asin(atomy.LamAve / 6.7079) * 180.0 / kPi);
      atomy.MonAngleRad(1) = atomy.MonAngle = angle;
      for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, metrics.KPhase) = zakladd.cell1(i);
      units.M50Lack -= 10000;
      for (int q = 1; q <= modul.NDimI; ++q)
        for (int c = 1; c <= 3; ++c) {
          // The whole vector is taken as free, hence the zero rational part.
          modul.QVec(c, q, 1, metrics.KPhase) = modul.QFree(c, q, metrics.KPhase) = zakladd.qvec1(c, q);
          modul.QRational(c, q, metrics.KPhase) = 0.f;
        }
    }
    const std::string sym(usedpart(symm.GroupSymbol));
    if (sym.empty() || sym.find('?') != std::string::npos) {
      identitysymmetry();
    } else {
      int ierr = 0;
      em50gensym(true, false, false, ierr);
      // What a failed parse left is not written: the identity stands in for it.
      if (ierr != 0) identitysymmetry();
      units.M50Lack -= 1000;
    }
  }
  iom50(1, 0);
}

// What the card's fields show, to tell whether the user edited any of them.
struct FieldsCopy {
  std::vector<std::string> texts;
  std::vector<int> boxes;

  void take() {
    texts.clear();
    boxes.clear();
    // A field that is not open counts as empty, so text left in an unused slot cannot look like an
    // edit.
    for (int i = 1; i <= MaxEdw; ++i) texts.emplace_back(edw.EdwState(i) == 0 ? "" : edw.EdwText(i));
    // State and mark share one number: state 1 gives 2 with the mark off and 3 with it on, and a
    // closed box gives 0.
    for (int i = 1; i <= MaxCrw; ++i)
      boxes.push_back(cross.CrwState(i) == 0 ? 0 : 2 * cross.CrwState(i) + cross.CrwOn(i));
  }
  bool operator==(const FieldsCopy&) const = default;
};

int pagenumber(int slot) { return slot - kart.KartFirstId + 1; }

void pendingbutton(int button) {
  // Leaves an event behind for the next wait of the card's loop, which then acts as if the user
  // had pressed the button. The absolute number counts from ButtonFr: with ButtonFr 11, button 3
  // of the page is 13.
  event.EventType = kEventButton;
  event.EventNumber = button;
  event.EventNumberAbs = but.ButtonFr + button - 1;
}

void pendingpage(int slot) {
  event.EventType = kEventTabPage;
  event.EventNumber = pagenumber(slot);
  event.EventNumberAbs = 0;
}

// Errors that take the user to the Cell page.
void tocell(const char* text1, const char* text2) {
  fechybne(-1.f, -1.f, text1, text2, 0, 2);
  if (kart.KartId != em50basic.PageCell) feprepnilistek(pagenumber(em50basic.PageCell));
}

// The checks of Ok; true when the card may end.
bool okchecks() {
  // The Ok just received is released and cleared first; the refusals below may put their own
  // pending event into the same fields.
  febuttonoff(kart.KartOk);
  event.EventType = event.EventNumber = event.EventNumberAbs = 0;
  // More composite parts or twin domains than defined matrices means the user raised the number
  // without filling them in. The pending button opens the matching dialog.
  if (comp.NComp > em50cellc.NCompDefined) {
    tocell("new composite matrices were not yet defined", "");
    pendingbutton(em50cellc.ButtCompMatrices);
    return false;
  }
  if (twin.NTwin > em50cellc.NTwinDefined) {
    tocell("new twinning matrices were not yet defined", "");
    pendingbutton(em50cellc.ButtTwMatrices);
    return false;
  }
  // The page in front may hold fields not yet taken over, since that happens on a page change. The
  // form factor page is left to editm50, which updates it after the loop.
  const int page = kart.KartId;
  if (page == em50basic.PageCell) {
    int ich = 0;
    em50cellupdate(ich);
    if (ich != 0) return false;
  } else if (page == em50basic.PageSymmetry) {
    em50symmetrycomplete();
  } else if (page == em50basic.PageRadiation) {
    em50radiationupdate();
  }
  // Has to follow the update above, so that the cell and vectors just typed are the ones tested
  // against the symmetry.
  if (symmmetricbreaker() != 0) {
    fechybne(-1.f, -1.f, "Cell parameters and/or modulation vectors are not",
             "consistent with symmetry, please make corrections", 0, 2);
    if (kart.KartId != em50basic.PageCell) pendingpage(em50basic.PageCell);
    return false;
  }
  return true;
}

// Default wave vectors of the current phase, or no waves at all without modulation.
void newdimension() {
  const int kp = metrics.KPhase;
  // Without modulation, nothing may still refer to waves or to composite parts 2 and 3: wave
  // counts and function kinds go to 0, and a single part remains.
  if (modul.NDimI < 1) {
    for (int i = 1; i <= cm4.NAtAll && i <= MaxAtom; ++i)
      for (int k = 1; k <= MaxModKind; ++k) cm4.NWave(i, k) = cm4.ModFun(i, k) = 0;
    for (int i = 1; i <= MaxMolPos; ++i) {
      molecp.PosNOcc(i) = molecp.PosNPos(i) = molecp.PosNTls(i) = 0;
      molecp.PosOccFun(i) = molecp.PosPosFun(i) = molecp.PosAdpFun(i) = 0;
    }
    comp.NComp = 1;
    for (int part = 2; part <= 3; ++part) {
      cm4.NAtIndPart(part) = cm4.NAtIndPartPhase(part, kp) = 0;
      molecp.NMolecPart(part) = molecp.NMolecPartPhase(part, kp) = 0;
    }
    return;
  }
  for (int n = 1; n <= MaxWave; ++n) {
    for (int c = 1; c <= 3; ++c) waves.KWave(c, n, kp) = 0;
    // With one modulation vector, wave n is its n-th harmonic: (1,0,0), (2,0,0), (3,0,0). With two
    // vectors, waves 1 and 2 are (1,0,0) and (0,1,0), and the waves from 3 on stay zero.
    if (n <= modul.NDimI || modul.NDimI == 1)
      waves.KWave((n - 1) % modul.NDimI + 1, n, kp) = (n - 1) / modul.NDimI + 1;
  }
}

void newtwinning() {
  // Clears the fraction slots and refinement keys of the former domains 2..start, then shares the
  // volume equally: three domains get 1/3 each.
  const int start = em50cellc.NTwinStart;
  for (int i = 2; i <= start; ++i) {
    scal.Scale(scal.FracBase + i - 1) = 0.f;
    keys.Key(scal.FracBase + i - 1) = 0;
  }
  for (int i = 1; i <= twin.NTwin && i <= MaxTwin; ++i) scal.TwVol(i) = 1.f / static_cast<float>(twin.NTwin);
}

}  // namespace

void em50updatelistek(int) {
  // The Cell page has no case here, as its entry in the page table of editm50 has no refresh
  // either.
  const int page = kart.KartId;
  if (page == em50basic.PageSymmetry)
    em50symmetryrefresh();
  else if (page == em50basic.PageRadiation)
    em50radiationrefresh();
  else if (page == em50basic.PageFormFactors)
    em50formfactorsrefresh(em50ffc.CurAtType);
}

void editm50() {
  // These starting values are taken before any read or edit, because the steps after Ok compare
  // against them.
  const bool m50missing = units.ExistM(3) == 0;
  const int ndimistart = modul.NDimI;
  const int kphaseedit = metrics.KPhase;
  SymmetryCopy start;
  start.take();
  units.ErrFlag = 0;
  if (units.ExistM(6) != 0) {
    iom94(0);
    if (units.ErrFlag != 0) return;
  }
  // Data reduction supplies a single cell and set of vectors, which are used for phase 1.
  if (units.M50Lack > 99 && units.ExistM(6) != 0 && metrics.KPhase == 1) completefromdatared();
  if (units.M50Lack < 11100) {
    iom50(0, 0);
    if (units.ErrFlag != 0) return;
    restorephase(kphaseedit);
  }
  em50basic.PageWidth = em50basic.CardWidth - 10.f;

  fekartcreate(-1.f, -1.f, em50basic.CardWidth, 13, "Edit M50 file", 0, 0);
  if (units.ErrFlag != 0) return;
  struct Page {
    const char* title;
    int* slot;
    void (*make)(int);
    void (*refresh)();
  };
  const Page pages[] = {
      {"Cell", &em50basic.PageCell, em50cellmake, nullptr},
      {"Symmetry", &em50basic.PageSymmetry, em50symmetrymake, em50symmetryrefresh},
      {"Radiation", &em50basic.PageRadiation, em50radiationmake, em50radiationrefresh},
      {"Atom form factors", &em50basic.PageFormFactors, em50formfactorsmake, [] { em50formfactorsrefresh(1); }},
  };
  for (const Page& p : pages) {
    fecreatelistek(p.title, 1);
    *p.slot = kart.KartLastId;
    // The first width was an estimate from the card; the real inside width has to be known before
    // the page lays out its fields.
    em50basic.PageWidth = quest.QuestXMax(kart.KartLastId) - quest.QuestXMin(kart.KartLastId);
    p.make(*p.slot);
    if (p.refresh) p.refresh();
  }
  fecompletekart(1);
  FieldsCopy shown;
  // Taken once the pages are built and refreshed, so filling the fields does not count as an edit.
  shown.take();
  // A button of a page opens a dialog that may change the data without a field to show it.
  bool touched = false;
  // The close box asks before its Esc drops an edit; No stays in the card.
  auto keepediting = [&] {
    FieldsCopy now;
    now.take();
    // An untouched card closes without a question. After a No, the event is cleared below so that
    // the same close request does not come up again.
    if (!touched && now == shown) return false;
    if (feyesno(-1.f, -1.f, "Do you really want to avoid the changes?", 0)) return false;
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    return true;
  };

  int ich = 0;
  bool okended = false;
  em50basic.Resume = 0;
  units.ErrFlag = 0;
  for (;;) {
    int id = kart.KartId;
    // Resume is 0 on the first turn and 1 on later ones, unless a page clears it, so an event left
    // pending by a check is acted on here.
    fequesteventwithkartupdate(id, em50basic.Resume, ich, em50updatelistek);
    em50basic.Resume = 1;
    // Read again, because the wait may have ended on another page than the one it began with.
    const int page = kart.KartId;
    // Pressing a button counts as a change even if its dialog altered nothing, since the fields
    // alone cannot tell.
    if (event.CheckType == kEventButton && event.CheckNumberAbs != kart.KartOk) touched = true;
    if (event.CheckType == kEventButton && event.CheckNumberAbs == kart.KartOk) {
      if (okchecks()) {
        okended = true;
        break;
      }
      // Without events to come (batch) a refused Ok ends as Esc.
      if (fenomoreevents()) break;
    } else if (event.CheckType == kEventTabPage) {
      // On a page change the fields of the page at hand go into the shared blocks, so that the
      // other pages work with current values.
      if (page == em50basic.PageCell) {
        em50cellcheck();
        int bad = 0;
        em50cellupdate(bad);
      } else if (page == em50basic.PageSymmetry) {
        em50symmetrycomplete();
      } else if (page == em50basic.PageRadiation) {
        em50radiationupdate();
      } else if (page == em50basic.PageFormFactors) {
        em50formfactorsupdate();
      }
    } else if (event.CheckType == kCheckEnded) {
      // A nonzero ich means the card was given up. Esc itself ends it at once; the close box
      // passes through keepediting, and a No there goes on with the loop.
      if (ich != 0 && feeventcloseasesc() && keepediting()) continue;
      okended = ich == 0;
      break;
    } else if (page == em50basic.PageCell) {
      em50cellcheck();
    } else if (page == em50basic.PageSymmetry) {
      em50symmetrycheck();
      // After a failed check the refresh is skipped, which leaves the entry in place for
      // correction, and the flag is reset so that later tests do not see this error.
      if (units.ErrFlag == 0)
        em50symmetryrefresh();
      else
        units.ErrFlag = 0;
    } else if (page == em50basic.PageRadiation) {
      em50radiationcheck();
    } else if (page == em50basic.PageFormFactors) {
      em50formfactorscheck();
    }
  }

  bool written = false;
  if (okended) {
    // The order matters: the last fields go into the blocks, savephase puts the current phase into
    // store, and then the file is rewritten and read back.
    em50formfactorsupdate();
    savephase();
    questionrewritefile(50);
    iom50(0, 0);
    if (units.ErrFlag == 0) {
      if (units.ExistM(6) != 0) iom94(1);
      // Has to come before the copies below, which take the cell and vectors of the current phase.
      restorephase(kphaseedit);
      if (units.ExistM(2) != 0 && baskeys.PowderData != 0) {
        const int kp = metrics.KPhase;
        for (int i = 1; i <= 6; ++i) pwdc.PwdCell(i, kp) = metrics.CellDir(i, 1, kp);
        for (int q = 1; q <= modul.NDimI; ++q)
          for (int c = 1; c <= 3; ++c) pwdc.PwdQ(c, q, kp) = modul.QVec(c, q, 1, kp);
      }
      // Parameters are created first if there are none, then adjusted to the new dimension and
      // number of domains, and written last with both changes in them.
      if (units.ExistM(1) == 0) setbasicm40(0);
      if (modul.NDimI != ndimistart || m50missing) newdimension();
      if (twin.NTwin != em50cellc.NTwinStart) newtwinning();
      iom40(1, 0);
      written = units.ErrFlag == 0;
    }
  } else {
    // Reading the basic data again replaces what was edited on the card.
    iom50(0, 0);
  }
  fedestroykart();
  em50basic.PageCell = em50basic.PageSymmetry = em50basic.PageRadiation = em50basic.PageFormFactors = 0;
  restorephase(metrics.KPhaseBasic);
  if (!written) return;
  // Creating the file for the first time makes the question about changed symmetry needless, so
  // this branch returns either way.
  if (units.M50Lack <= 100 && units.ExistM(4) == 0 && units.ExistM(7) != 0) {
    if (askyesno({}, "Do you want to create refinement reflection file (m91)?", true)) callexportm91();
    return;
  }
  if (baskeys.PowderData != 0 || units.ExistM(7) == 0) return;
  // The comparison comes first in the condition, so an unchanged symmetry raises no question.
  if (symmetrychanged(start) &&
      askyesno({"The program has detected a change of the symmetry which call for",
                "re-creation of the reflection file."},
               "Do you want to re-create refinement reflection file just now?", true))
    callexportm91();
}

void installem50services() {
  // Library code reaches the editor through these function slots, so they have to be filled before
  // the first call through them.
  em50services.gensym = em50gensym;
  em50services.readabsor = em50readabsor;
  em50services.tablefftoequidistant = tablefftoequidistant;
  componentslots.editm50 = editm50;
}

}  // namespace vorn
