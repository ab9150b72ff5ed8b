// The settings of one reflection file to import: the defaults per kind, the checks of the
// chosen files and of the index matrix, then the reading.
#include "datred/import/em9importfile.h"

#include <cmath>
#include <string>

#include "crystal/model/twin.h"
#include "datred/reflfile/editm9.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "crystal/model/modul.h"
#include "toolkit/files/fequestfile.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

namespace {

std::string quoted(const std::string& name, std::size_t n) {
  // Long names are cut to n characters, so that the rest of the message still fits its fixed
  // width.
  return "\"" + (name.size() > n ? name.substr(0, n) : name) + "\"";
}

// Kind 5: the associated .m94 derived from the name, or the value it had at the start.
void deriveassoc(const std::string& name, std::string& assoc, const std::string& original) {
  const std::string a(usedpart(assoc));
  // Only an empty field or the bare ".m94" may be replaced; an associated file with any other name
  // was chosen on purpose and stays.
  if (!a.empty() && a != ".m94") return;
  if (name == ".m95") {
    assoc = ".m94";
    return;
  }
  // The name "run1.m95" gives "run1.m94". A name without ".m95" offers nothing to derive from, so
  // the associated file goes back to its value at the opening of the dialog.
  const std::size_t p = name.find(".m95");
  if (p != std::string::npos) {
    assoc = name;
    assoc.replace(p, 4, ".m94");
    return;
  }
  assoc = original;
}

}  // namespace

// The names follow the current structure and, for one kind, whether it is modulated. The dialog
// also compares against this result to see whether the user has kept the default, so it must
// depend on nothing that changes while the dialog is open except the kind.
std::string em9defaultname(int kind) {
  switch (kind) {
    case ImpVorn93: return structurebase() + ".m90";
    case ImpHklf5: return structurebase() + ".hk5";
    case ImpBruker: return structurebase() + (modul.NDimI > 0 ? ".hk6" : ".hkl");
    case ImpDatred: return ".m95";
    case ImpSxd: return structurebase() + ".int";
    default: return structurebase() + ".hkl";
  }
}

void em9resetassfile(const std::string& name, std::string& assoc) {
  const std::string n(usedpart(name)), a(usedpart(assoc));
  // Equal lengths are needed for any match, and they also make the positions found in n valid in
  // a.
  if (n.size() != a.size()) return;
  const std::size_t p = n.find(".m95");
  // The pair "run1.m95" and "run1.m94" belongs together, so the associated name is reduced to
  // ".m94", which deriveassoc regards as free to derive again. With "run2.m94" nothing changes.
  if (p != std::string::npos && a.compare(p, 4, ".m94") == 0 && a.substr(0, p) + ".m95" + a.substr(p + 4) == n)
    assoc = ".m94";
}

void em9checkfilein(const std::string& name, const std::string& assoc, int kind, int& ich) {
  ich = 0;
  const std::string n(usedpart(name)), a(usedpart(assoc));
  // Both existence checks share this message; it also sets ich, so a caller need only look at
  // that.
  auto missing = [&](const std::string& f) {
    fechybne(-1.f, -1.f, tofield("the file " + quoted(f, 70) + "doesn't exist", 80), "Try again", 0, 2);
    ich = 1;
  };
  if (!existfile(n)) return missing(n);
  // An associated file matters only for this kind; for the others the reflection file alone
  // decides.
  if (kind != ImpDatred) return;
  // The structure's own .m95 file may not be imported into itself, so it is refused even though it
  // exists.
  if (n == structurebase() + ".m95") {
    fechybne(-1.f, -1.f, tofield("the file : " + (n.size() > 69 ? n.substr(0, 69) : n) + " must be handled", 80),
             "directly and not imported", 0, 2);
    ich = 1;
    return;
  }
  if (!existfile(a)) missing(a);
}

namespace {

// Kinds in the order of the radio buttons.
constexpr int ButtonKinds[9] = {ImpShelxF, ImpShelxI, ImpHklf5, ImpStoe, ImpBruker, ImpDatred, ImpSxd, ImpGeneralF,
                                ImpGeneralI};
// Entry b labels the button of ButtonKinds[b], so the two arrays must keep the same order and
// length.
const char* const ButtonLabels[9] = {"S%HELX on F", "%SHELX on I", "SHELX HKLF%5", "IPDS ST%OE", "CCD Bru%ker",
                                     "%DATRED", "S%XD source", "General file on %F", "General file on %I"};

// Turns the running number of the control made last into one counted from the first of this
// dialog: last 14 and first 12 give 3.
int local(int last, int first) { return last - first + 1; }

std::string filterof(int kind, const std::string& name) {
  switch (kind) {
    case ImpVorn93: return "*.m90";
    case ImpBruker: return modul.NDimI > 0 ? "*.hk6" : "*.hkl";
    // The filter narrows to "*.m95" only if the present name already ends so; otherwise all files
    // are offered.
    case ImpDatred: return name.size() >= 4 && name.compare(name.size() - 4, 4, ".m95") == 0 ? "*.m95" : "*.*";
    case ImpSxd: return "*.int";
    default: return "*.hkl";
  }
}

// The dialog "Specify input reflection file"; ich 0 after Ok with work holding its values.
struct ImportDialog {
  // This is a reference, and the dialog changes some of it, such as the kind, before Ok is
  // pressed. The caller must therefore pass a copy if cancelling is to leave its settings alone.
  ImpFile& work;
  std::string original;  // the associated file when the dialog opened
  int id = 0;
  // These are control numbers within the dialog, 0 until run has made the controls; no other
  // method may be used before that.
  int name = 0, browse = 0, format = 0, assoc = 0, browseassoc = 0, nindex = 0, scale = 0, twinw = 0;
  int supercell = 0, maxsat = 0, accuracy = 0, transform = 0, factor = 0;
  int radio[9] = {};
  int rows[6] = {};

  void derive() {
    // An emptied name field is refilled with the default of the present kind. The associated file
    // follows from the name, so it is handled second.
    std::string n(usedpart(edwstringquest(name)));
    if (n.empty()) n = em9defaultname(work.ImpKind);
    fequeststringedwopen(name, n);
    if (work.ImpKind != ImpDatred) return;
    std::string a(usedpart(edwstringquest(assoc)));
    deriveassoc(n, a, original);
    fequeststringedwopen(assoc, usedpart(a));
  }
  void openrows(bool on) {
    // All six rows are visited each time, so a call after the number of indices has dropped also
    // closes the rows no longer needed. With on false every row is closed.
    for (int i = 1; i <= 6; ++i) {
      if (on && i <= work.ImpNIndex) {
        float row[6];
        for (int j = 1; j <= work.ImpNIndex; ++j) row[j - 1] = work.mat(i, j);
        fequestrealaedwopen(rows[i - 1], row, work.ImpNIndex, false, false);
      } else {
        fequestedwclose(rows[i - 1]);
      }
    }
  }
  void opensupercell(int n) {
    // These fields matter only if the file holds fewer indices than the structure has dimensions,
    // so that satellites must be worked out.
    if (n < modul.NDim) {
      // An already open field is left alone: going from 3 to 4 indices with NDim 5 keeps what the
      // user typed. Only a fresh opening resets the supercell to 1 1 1.
      if (edwstatequest(supercell) != 1) {
        for (int& m : work.ImpSupercell) m = 1;
        fequestintaedwopen(supercell, work.ImpSupercell, 3, false);
        fequestintedwopen(maxsat, work.ImpMaxSat, false);
        fequesteudopen(maxsat, 0, 99, 1, 0.f, 0.f, 0.f);
        fequestrealaedwopen(accuracy, work.ImpAccuracy, 3, false, false);
      }
    } else {
      fequestedwclose(supercell);
      fequestedwclose(maxsat);
      fequestedwclose(accuracy);
    }
  }
  void openkindfields() {
    if (work.ImpKind == ImpGeneralF || work.ImpKind == ImpGeneralI) {
      // The format and the associated file share one row of the dialog, so one must be closed
      // before the other is opened. The state tests keep text already typed from being
      // overwritten.
      fequestedwclose(assoc);
      if (edwstatequest(format) != 1) fequeststringedwopen(format, usedpart(work.ImpFormat));
    } else {
      fequestedwclose(format);
    }
    if (work.ImpKind == ImpDatred) {
      if (edwstatequest(assoc) != 1) fequeststringedwopen(assoc, usedpart(work.ImpAssoc));
      fequestbuttonopen(browseassoc, 1);
    } else {
      fequestedwclose(assoc);
      fequestbuttonclose(browseassoc);
    }
  }
  // The checks of Ok; false keeps the dialog open.
  bool accept() {
    const std::string n(usedpart(edwstringquest(name)));
    if (!n.empty()) {
      int bad = 0;
      em9checkfilein(n, work.ImpKind == ImpDatred ? edwstringquest(assoc) : std::string(), work.ImpKind, bad);
      if (bad != 0) return false;
    }
    if (crwlogicquest(transform)) {
      float m[36] = {}, inv[36], det = 0.f;
      const int k = work.ImpNIndex;
      for (int i = 1; i <= k; ++i) {
        float row[6] = {};
        fequestrealafromedw(rows[i - 1], row);
        // The matrix is stored by columns for matinv: with three indices, row 2 of column 3 goes
        // to element 7.
        for (int j = 1; j <= k; ++j) m[(j - 1) * k + i - 1] = row[j - 1];
      }
      // Only the determinant is of interest; the inverse is discarded.
      matinv(m, inv, det, k);
      if (std::fabs(det) <= 1.0e-5f) {
        fechybne(-1.f, -1.f, "the matrix is singular", "", 0, 2);
        return false;
      }
      // A negative determinant would turn right-handed axes into left-handed ones. Swapping two
      // rows of the unit matrix gives -1 and is refused.
      if (det < 0.f) {
        fechybne(-1.f, -1.f, "the matrix is non-positive definite", "", 0, 2);
        return false;
      }
    }
    return true;
  }
  // Reads the fields back into work, so it must run after the loop has ended with Ok and before
  // the dialog is removed. Fields tied to a kind, to twinning or to missing indices are read only
  // under the conditions for which they are opened.
  void take() {
    work.ImpName = std::string(usedpart(edwstringquest(name)));
    if (work.ImpKind == ImpGeneralF || work.ImpKind == ImpGeneralI) work.ImpFormat = edwstringquest(format);
    if (work.ImpKind == ImpDatred) work.ImpAssoc = std::string(usedpart(edwstringquest(assoc)));
    int n = work.ImpNIndex;
    fequestintfromedw(nindex, n);
    fequestintfromedw(scale, work.ImpScale);
    fequestrealfromedw(factor, work.ImpFactor);
    if (em9basic.TwinKind > 0) fequestintfromedw(twinw, work.ImpTwin);
    else work.ImpTwin = 1;
    if (work.ImpNIndex < modul.NDim) {
      fequestintafromedw(supercell, work.ImpSupercell);
      fequestintfromedw(maxsat, work.ImpMaxSat);
      fequestrealafromedw(accuracy, work.ImpAccuracy);
    } else {
      // With all indices present the accuracy fields are closed, so a fixed tolerance takes their
      // place.
      for (float& a : work.ImpAccuracy) a = 0.001f;
    }
    work.ImpTransform = crwlogicquest(transform);
    if (work.ImpTransform) {
      for (int i = 1; i <= work.ImpNIndex; ++i) {
        float row[6] = {};
        fequestrealafromedw(rows[i - 1], row);
        for (int j = 1; j <= work.ImpNIndex; ++j) work.mat(i, j) = row[j - 1];
      }
    } else {
      // Without a transformation the matrix becomes the unit matrix, so that rows entered earlier
      // have no effect.
      work.unitmatrix(work.ImpNIndex);
    }
  }

  int run() {
    id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 220.f, 0, 15, "Specify input reflection file", 1, colors.ColorLightGray, 0, 0);
    const float xe = 5.f + fetxlengthunder("%Reflection file") + 5.f;
    fequestedwmake(id, 5.f, 1, xe, 1, "%Reflection file", "L", 175.f - xe, defsize.EdwYd, 1);
    // The number must be fetched straight after each control is made, because the next one of the
    // same type overwrites the "last made" value.
    name = local(edw.EdwLastMade, edw.EdwFr);
    fequestbuttonmake(id, 180.f, 1, 35.f, defsize.ButYd, "Bro%wse");
    browse = local(but.ButtonLastMade, but.ButtonFr);
    fequestedwmake(id, 5.f, 2, xe, 2, "Fi%le format", "L", 175.f - xe, defsize.EdwYd, 0);
    format = local(edw.EdwLastMade, edw.EdwFr);
    fequestedwmake(id, 5.f, 2, xe, 2, "Asso%ciated file", "L", 175.f - xe, defsize.EdwYd, 0);
    assoc = local(edw.EdwLastMade, edw.EdwFr);
    fequestbuttonmake(id, 180.f, 2, 35.f, defsize.ButYd, "%Browse");
    browseassoc = local(but.ButtonLastMade, but.ButtonFr);
    fequesteudmake(id, 5.f, 3, 105.f, 3, "N%umber of indices", "L", 15.f, defsize.EdwYd, 1);
    nindex = local(edw.EdwLastMade, edw.EdwFr);
    const float xs = 5.f + fetxlengthunder("Scal%e#") + 5.f;
    fequesteudmake(id, 5.f, 4, xs, 4, "Scal%e#", "L", 15.f, defsize.EdwYd, 0);
    scale = local(edw.EdwLastMade, edw.EdwFr);
    fequesteudmake(id, 102.f, 4, 105.f, 4, "%Twin#", "R", 15.f, defsize.EdwYd, 0);
    twinw = local(edw.EdwLastMade, edw.EdwFr);
    fequestedwmake(id, 5.f, 5, 90.f, 5, "Su%percell", "L", 30.f, defsize.EdwYd, 0);
    supercell = local(edw.EdwLastMade, edw.EdwFr);
    fequesteudmake(id, 5.f, 6, 105.f, 6, "%Maximal satellite index", "L", 15.f, defsize.EdwYd, 0);
    maxsat = local(edw.EdwLastMade, edw.EdwFr);
    fequestedwmake(id, 5.f, 7, 55.f, 7, "%Accuracy", "L", 65.f, defsize.EdwYd, 0);
    accuracy = local(edw.EdwLastMade, edw.EdwFr);
    fequestcrwmake(id, 5.f, 8, 70.f, 8, "Tra%nsform indices", "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
    transform = local(cross.CrwLastMade, cross.CrwFr);
    fequestlabelmake(id, 85.f, 8, "by matrix", "L");
    for (int b = 0; b < 9; ++b) {
      fequestcrwmake(id, 140.f, 3 + b, 207.f, 3 + b, ButtonLabels[b], "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
      radio[b] = local(cross.CrwLastMade, cross.CrwFr);
    }
    fequestedwmake(id, 185.f, 12, 190.f, 12, "Multipl%y input I/F by", "R", 25.f, defsize.EdwYd, 0);
    factor = local(edw.EdwLastMade, edw.EdwFr);
    for (int i = 1; i <= 6; ++i) {
      fequestedwmake(id, 5.f, 8 + i, 35.f, 8 + i, "%" + std::to_string(i) + nty(i) + " row", "L", 65.f,
                     defsize.EdwYd, 0);
      rows[i - 1] = local(edw.EdwLastMade, edw.EdwFr);
    }
    fequeststringedwopen(name, usedpart(work.ImpName));
    fequestbuttonopen(browse, 1);
    fequestintedwopen(nindex, work.ImpNIndex, false);
    fequesteudopen(nindex, 3, 6, 1, 0.f, 0.f, 0.f);
    fequestintedwopen(scale, work.ImpScale, false);
    fequesteudopen(scale, 0, 500, 1, 0.f, 0.f, 0.f);
    if (em9basic.TwinKind > 0) {
      // The twin number is shown without its sign and as at least 1: -2 appears as 2, and 0 as 1.
      fequestintedwopen(twinw, std::abs(work.ImpTwin) < 1 ? 1 : std::abs(work.ImpTwin), false);
      fequesteudopen(twinw, 1, twin.NTwin, 1, 0.f, 0.f, 0.f);
    }
    if (work.ImpNIndex < modul.NDim) {
      fequestintaedwopen(supercell, work.ImpSupercell, 3, false);
      fequestintedwopen(maxsat, work.ImpMaxSat, false);
      fequesteudopen(maxsat, 0, 99, 1, 0.f, 0.f, 0.f);
      fequestrealaedwopen(accuracy, work.ImpAccuracy, 3, false, false);
    }
    fequestcrwopen(transform, work.ImpTransform);
    for (int b = 0; b < 9; ++b) fequestcrwopen(radio[b], ButtonKinds[b] == work.ImpKind);
    fequestrealedwopen(factor, work.ImpFactor, false, false);
    // The kind's fields must be open before derive runs, since that reads and writes the
    // associated file for ImpDatred.
    openkindfields();
    if (work.ImpTransform) openrows(true);
    derive();
    const int ich = fequestloop(id, [&](int type, int number) {
      // Ok is treated first, before the event is cleared: accept decides whether the loop may end
      // or the dialog stays open for correction.
      if (fequestokpressed(type, number)) {
        if (accept()) fequestokaccept(id);
        else fequestokrefuse(number);
        return;
      }
      // Presses are handled here and must not be taken again; the event that left an edit
      // window goes on.
      if (type != kEventEditWindow) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      if (type == kEventCheckBox) {
        int b = 0;
        while (b < 9 && radio[b] != number) ++b;
        if (b < 9) {
          // The old default must be taken before the kind changes. A name still equal to it is
          // exchanged for the new default, for example ".hkl" for ".hk5", while a name chosen by
          // the user is kept.
          const std::string old = em9defaultname(work.ImpKind);
          work.ImpKind = ButtonKinds[b];
          if (eqigcase(usedpart(edwstringquest(name)), old))
            fequeststringedwopen(name, em9defaultname(work.ImpKind));
          openkindfields();
          derive();
          return;
        }
        if (number == transform) {
          // The state of the first row tells whether the matrix is shown, so each press of the box
          // switches it.
          openrows(edwstatequest(rows[0]) != 1);
          return;
        }
      }
      if (type == kEventEditWindow && number == nindex) {
        int n = work.ImpNIndex;
        fequestintfromedw(nindex, n);
        opensupercell(n);
        // A matrix entered for another number of indices has rows of the wrong length, so it is
        // replaced by a unit matrix, and the rows are redrawn if they are on view.
        if (n != work.ImpNIndex) {
          work.unitmatrix(n);
          if (crwlogicquest(transform)) openrows(true);
        }
        return;
      }
      if (type == kEventEditWindow && number == name) {
        if (work.ImpKind == ImpDatred) {
          std::string a = edwstringquest(assoc);
          em9resetassfile(edwstringquest(name), a);
          fequeststringedwopen(assoc, usedpart(a));
        }
        derive();
        return;
      }
      if (type == kEventButton && number == browse) {
        // Before browsing, an associated file that matches the old name is reduced to ".m94", so
        // that derive can fit it to the new choice. If the name comes back unchanged, the value
        // kept here is restored.
        const std::string keep = edwstringquest(assoc);
        if (work.ImpKind == ImpDatred) {
          std::string a = keep;
          em9resetassfile(edwstringquest(name), a);
          fequeststringedwopen(assoc, usedpart(a));
        }
        const std::string before = edwstringquest(name);
        fequestfilebrowse(name, "Select reflection file", filterof(work.ImpKind, std::string(usedpart(before))));
        if (work.ImpKind == ImpDatred && edwstringquest(name) == before) fequeststringedwopen(assoc, usedpart(keep));
        derive();
        fequestbuttonoff(browse);
        return;
      }
      if (type == kEventButton && number == browseassoc) {
        const std::string a(usedpart(edwstringquest(assoc)));
        fequestfilebrowse(assoc, "Select associated file",
                          a.size() >= 4 && a.compare(a.size() - 4, 4, ".m94") == 0 ? "*.m94" : "*.*");
        derive();
        fequestbuttonoff(browseassoc);
        return;
      }
      nebylosetren();
    });
    // The fields are read only after Ok; they must still exist at this point, so the removal comes
    // after.
    if (ich == 0) take();
    fequestremove(id);
    return ich;
  }
};

}  // namespace

void em9importfile(int unit, ImpFile& f, int& nrefl, int& ich) {
  nrefl = 0;
  // Starting with 1 makes a cancelled dialog report failure without further code.
  ich = 1;
  // Vectors left from an earlier import must not influence this one.
  em9nonlattice = Em9nonlattice{};
  // All editing happens on this copy. It goes back into f only if both the dialog and the reading
  // succeed, so after a cancel or a failed reading the caller still has its old settings.
  ImpFile work = f;
  if (idel(work.ImpName) == 0) work.ImpName = em9defaultname(work.ImpKind);
  ImportDialog d{work, work.ImpAssoc};
  if (d.run() != 0) return;
  em9readimport(unit, work, nrefl, ich);
  if (ich == 0) f = work;
}

void em9nonlatticedialog(int n, int& ich) {
  ich = 0;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 180.f, 0, n, "Non-lattice reciprocal vectors induced by twinning", 0,
                colors.ColorLightGray, 0, 0);
  int first = 0;
  // There is room for three vectors, so a larger n opens no further fields.
  for (int i = 1; i <= n && i <= 3; ++i) {
    fequestedwmake(id, 5.f, i, 60.f, i, "%" + std::to_string(i) + nty(i) + " vector", "L", 115.f, defsize.EdwYd, 0);
    // Only the first number is kept; the fields are made one after another, so vector i has the
    // number first + i - 1.
    if (i == 1) first = local(edw.EdwLastMade, edw.EdwFr);
    const float* v = em9nonlattice.NonLatticeVector[i - 1];
    fequestrealaedwopen(first + i - 1, v, 3, v[0] == 0.f && v[1] == 0.f && v[2] == 0.f, false);
  }
  ich = fequestloop(id, [](int, int) { nebylosetren(); });
  // The vectors are stored only after Ok; a cancelled dialog leaves them as they were and hands
  // its non-zero code to the caller.
  if (ich == 0)
    for (int i = 1; i <= n && i <= 3; ++i) fequestrealafromedw(first + i - 1, em9nonlattice.NonLatticeVector[i - 1]);
  fequestremove(id);
}

}  // namespace vorn
