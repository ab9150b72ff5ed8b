/*
 * Inserts atoms, or moves existing ones, from the peak list in the structure's .m40 file or from
 * typed coordinates. newat works in passes, and placepeak takes one position through the
 * special-position test, the neighbour list, the user's choice and the naming. It then ends in
 * replaceatom, in newatopenslot followed by newatfill, or in moleculeatom. Neighbours are found
 * through a temporary atom record that is put back afterwards. Peaks that did not become atoms
 * return in the next pass, and at the end the user keeps the whole step or onestepback undoes it.
 */
#include "editm40/atoms/newat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "crystal/atoms/addspec.h"
#include "crystal/atoms.h"
#include "crystal/model/atomy.h"
#include "crystal/model/comp.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/model/molecd.h"
#include "crystal/atoms/neighbours.h"
#include "crystal/atoms/okoli.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/setmol.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/atoms/specat.h"
#include "crystal/atoms/specpos.h"
#include "editm40/records/atsave.h"
#include "editm40/editm40.h"
#include "editm40/records/onestepback.h"
#include "editm40/records/setmolname.h"
#include "editm40/atoms/em40updateatom.h"
#include "editm40/atoms/zmgroup.h"
#include "files/dialogs/selatoms.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/strings/records.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/dialogs/fequestupdown.h"

namespace vorn {

namespace {

constexpr int MaxPeaks = 500;
constexpr const char* Mark = "**********";

// Run-long settings of the command.
float skipdistance = 0.5f;
float maxdistance = 3.0f;
// The coordinates typed last are offered again when the dialog next opens; the first time they are
// zeros.
std::array<float, 3> lasttyped{};

bool isrecord(int unit, std::string& rec) { return unitreadrecord(unit, rec) == UnitOk; }

// Blanks go and just the first letter is a capital: "MAX 12" becomes "Max12".
std::string peakname(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  mala(text);
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

std::string f3(float x) {
  char b[24];
  std::snprintf(b, sizeof b, "%.3f", static_cast<double>(x));
  return b;
}

std::string coords(const float* x) {
  char b[40];
  std::snprintf(b, sizeof b, "%9.6f%9.6f%9.6f", static_cast<double>(x[0]), static_cast<double>(x[1]),
                static_cast<double>(x[2]));
  return b;
}

// Runs a dialog whose check points are handled by act until Ok or Esc; 0 Ok.
template <class Act>
int loop(int id, Act act) {
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) return ich;
    // Noted before act runs, because act may point the event at another field through refocus. The
    // event counts as done when act accepted it and it was the very event being checked; otherwise
    // it stays for the dialog to handle.
    const bool itself = event.EventType == event.CheckType && event.EventNumber == event.CheckNumber;
    if (act() && itself) eventdone();
  }
}

// The absolute number counts from EdwFr, the dialog's first field, so field 1 is EdwFr itself.
void refocus(int w) {
  event.EventType = kEventEditWindow;
  event.EventNumber = w;
  event.EventNumberAbs = edw.EdwFr + w - 1;
}

// The first dialog; false after Esc.
bool firstdialog(bool havepeaks, bool& usepeaks, int& part) {
  const bool parts = comp.NComp > 1;
  // The height must match the rows made below: with peaks and composite parts it is 2 + 2 + 1 = 5.
  const int lines = (havepeaks ? 2 : 0) + 2 + (parts ? 1 : 0);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 0, lines, "Inserting/replacing of atoms", 0, colors.ColorLightGray, 0, 0);
  int line = 1, rpeaks = 0, rkeys = 0;
  if (havepeaks) {
    fequestcrwmake(id, 15.f, line, 5.f, line, "Peaks from the last Fourier calculation", "L", defsize.CrwXd,
                   defsize.CrwYd, parts ? 1 : 0, 1);
    rpeaks = cross.CrwLastMade;
    fequestcrwopen(rpeaks, true);
    ++line;
    fequestcrwmake(id, 15.f, line, 5.f, line, "Coordinates from %keyboard", "L", defsize.CrwXd, defsize.CrwYd,
                   parts ? 1 : 0, 1);
    rkeys = cross.CrwLastMade;
    fequestcrwopen(rkeys, false);
    ++line;
  }
  fequestedwmake(id, 5.f, line, 90.f, line, "Offer %skip distance", "L", 40.f, defsize.EdwYd, 0);
  const int eskip = edw.EdwLastMade;
  fequestrealedwopen(eskip, skipdistance, false, false);
  ++line;
  fequestedwmake(id, 5.f, line, 90.f, line, "%Maximum distance", "L", 40.f, defsize.EdwYd, 0);
  const int emax = edw.EdwLastMade;
  fequestrealedwopen(emax, maxdistance, false, false);
  ++line;
  int epart = 0;
  if (parts) {
    fequestedwmake(id, 5.f, line, 90.f, line, "%Composite part", "L", 40.f, defsize.EdwYd, 0);
    epart = edw.EdwLastMade;
    // With a peak list the map supplies the part, so the field stays closed until the keyboard is
    // chosen.
    if (!havepeaks) fequestintedwopen(epart, part, false);
  }
  const int ich = loop(id, [&] {
    if (event.CheckType == kEventCheckBox && parts) {
      if (crwlogicquest(rkeys)) fequestintedwopen(epart, part, false);
      else fequestedwclose(epart);
    }
    return true;
  });
  if (ich == 0) {
    usepeaks = havepeaks && crwlogicquest(rpeaks);
    fequestrealfromedw(eskip, skipdistance);
    fequestrealfromedw(emax, maxdistance);
    // The field is read just in the keyboard case, where it is open; a number beyond the parts is
    // brought to the nearest valid one, so 5 with two parts becomes 2.
    if (parts && !usepeaks) {
      fequestintfromedw(epart, part);
      part = std::clamp(part, 1, comp.NComp);
    }
  }
  fequestremove(id);
  return ich == 0;
}

// "Coordinates of new atom"; false on Esc or an empty field.
bool typedcoordinates(float* x) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 100.f, 0, 1, "Coordinates of new atom", 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 5.f, 1, " ", "L", 90.f, defsize.EdwYd, 0);
  const int e = edw.EdwLastMade;
  fequestrealaedwopen(e, lasttyped.data(), 3, false, false);
  const int ich = loop(id, [] { return true; });
  // An emptied field counts as the end of typing, the same as Esc, and the last coordinates are
  // then kept for the next time.
  bool ok = ich == 0 && !usedpart(edwstringquest(e)).empty();
  if (ok) {
    fequestrealafromedw(e, x);
    std::copy(x, x + 3, lasttyped.begin());
  }
  fequestremove(id);
  return ok;
}

// The item chosen in the choice dialog: 1 the position, 2.. the listed equivalents, last the
// skip item; 0 after Esc.
int choicedialog(const NewPeak& p, bool peakmode, const std::vector<int>& items) {
  const std::string title = peakmode ? "Peak : " + p.name + "    Rho : " + f3(p.rho) : std::string(" ");
  // Two items more than the neighbours, the position itself and the skip line. placepeak repeats
  // this sum to recognise the skip item, so the two must agree.
  const int n = static_cast<int>(items.size()) + 2;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 180.f, 0, n + 1, title, 0, colors.ColorLightGray, 0, 0);
  fequestlabelmake(id, 5.f, 1, "   Equivalent coordinates    Distance  Atom", "L");
  std::vector<std::string> lines;
  lines.push_back(coords(p.x.data()) + (peakmode ? " - as read in" : " - as typed in"));
  for (int k : items) {
    char d[16];
    std::snprintf(d, sizeof d, "%8.2f", static_cast<double>(okoli.NeighDist(k)));
    lines.push_back(coords(&okoli.NeighX(1, k)) + d + "    " + std::string(usedpart(okoli.NeighName(k))));
  }
  lines.push_back(peakmode ? std::string(11, ' ') + "--- Skip this peak ---"
                           : std::string(9, ' ') + "--- Skip this position ---");
  int start = items.empty() ? 1 : 2;
  // The first neighbour is the default, unless it lies nearer than the skip distance: at 0.32 with
  // a limit of 0.5 the skip line is marked instead, as the place is probably taken.
  if (!items.empty() && okoli.NeighDist(items.front()) < skipdistance) start = n;
  int first = 0;
  for (int k = 0; k < n; ++k) {
    fequestselwmake(id, 5.f, k + 2, lines[static_cast<std::size_t>(k)], 170.f, defsize.EdwYd, 0, 1);
    if (k == 0) first = selw.SelwLastMade;
    fequestselwopen(selw.SelwLastMade, k + 1 == start);
  }
  const int ich = loop(id, [] { return true; });
  int chosen = 0;
  // The items were made one after another, so item k has the number first + k - 1.
  if (ich == 0)
    for (int k = 1; k <= n && chosen == 0; ++k)
      if (selwlogicquest(first + k - 1)) chosen = k;
  fequestremove(id);
  // Ok with no item marked counts as the position itself, which keeps 0 free for Esc.
  return ich == 0 ? std::max(chosen, 1) : 0;
}

// One instance serves the whole command, so B, reduction, type and part of one atom are the
// defaults for the next; just the name field opens empty.
struct Info {
  std::string name;
  // Stored as B even when the dialog shows U: 3 appears as 3 / (8 pi squared), about 0.038.
  float b = 3.f;
  float reduction = 1.f;
  int type = 1;
  int part = 0;  // 0 the atomic part, else the molecule position's number in zakl.MolPosName
};

// A type number outside the formula gives an empty string, which callers can compare or show
// without a test of their own.
std::string typesymbol(int t) {
  if (t < 1 || t > atomy.NAtFormula) return {};
  return std::string(usedpart(atomy.AtTypeName(t, std::max(metrics.KPhase, 1))));
}

// "Complete information for the new atom"; false after Esc.
bool infodialog(Info& info, int m) {
  // The part field exists only when zakl.MolPosName has entries, so setmolname has to run before
  // this dialog.
  const bool mols = zakl.NMolPosName > 0;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 140.f, 0, mols ? 5 : 4, "Complete information for the new atom", 0,
                colors.ColorLightGray, 0, 0);
  const float xe = 60.f;
  fequestedwmake(id, 5.f, 1, xe, 1, "%Name of the atom", "L", 50.f, defsize.EdwYd, 1);
  const int ename = edw.EdwLastMade;
  fequeststringedwopen(ename, "");
  const bool u = cm4.AdpInB == 0;
  fequestedwmake(id, 5.f, 2, xe, 2, u ? "%Uiso" : "%Biso", "L", 50.f, defsize.EdwYd, 0);
  const int eb = edw.EdwLastMade;
  fequestrealedwopen(eb, u ? info.b / kEightPiSqF : info.b, false, false);
  fequestedwmake(id, 5.f, 3, xe, 3, "Occupancy 1/" + std::to_string(m) + "   %Reduction", "L", 50.f, defsize.EdwYd, 0);
  const int ered = edw.EdwLastMade;
  fequestrealedwopen(ered, info.reduction, false, false);
  fequestedwmake(id, 5.f, 4, xe, 4, "Atomic %type", "L", 30.f, defsize.EdwYd, 1);
  const int etype = edw.EdwLastMade;
  fequeststringedwopen(etype, typesymbol(info.type));
  fequestupdownmake(id, xe + 32.f, 4, defsize.UpDownXd, defsize.UpDownYd, "down");
  const int atype = updownc.UpDownLastMade;
  fequestupdownopen(atype, 1);
  int epart = 0, apart = 0;
  auto partname = [](int p) {
    return p == 0 ? std::string("Atomic part") : std::string(usedpart(zakl.MolPosName(p)));
  };
  if (mols) {
    fequestedwmake(id, 5.f, 5, xe, 5, "%Part of structure", "L", 50.f, defsize.EdwYd, 1);
    epart = edw.EdwLastMade;
    fequeststringedwopen(epart, partname(info.part));
    fequestupdownmake(id, xe + 52.f, 5, defsize.UpDownXd, defsize.UpDownYd, "down");
    apart = updownc.UpDownLastMade;
    fequestupdownopen(apart, 1);
  }
  // Tidies the name and writes it back. A name already in use is let through here, because
  // nameslot asks later whether that atom is to be replaced.
  auto checkname = [&]() {
    std::string name(usedpart(edwstringquest(ename)));
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    int flag = 0, code = 0;
    if (!name.empty()) atcheck(name, flag, code);
    if (name.empty() || flag == 1) {
      fechybne(-1.f, -1.f, "Unacceptable symbol in the name, try again", "", 0, 2);
      refocus(ename);
      return false;
    }
    fequeststringedwopen(ename, name);
    // A name that begins with a known symbol sets the type as well, so "Fe1" fills in Fe when the
    // formula has it; otherwise the type stays.
    const int t = newattype(name);
    if (t > 0) {
      info.type = t;
      fequeststringedwopen(etype, typesymbol(t));
    }
    return true;
  };
  // Brings the text to the spelling of the type symbols before comparing, so " FE" is found as
  // "Fe".
  auto checktype = [&]() {
    std::string t(usedpart(edwstringquest(etype)));
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    mala(t);
    if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    for (int k = 1; k <= atomy.NAtFormula; ++k)
      if (typesymbol(k) == t) {
        info.type = k;
        fequeststringedwopen(etype, t);
        return true;
      }
    fechybne(-1.f, -1.f, "Atomic type not present on M50 file", "", 0, 2);
    refocus(etype);
    return false;
  };
  auto checkpart = [&]() {
    const std::string t(usedpart(edwstringquest(epart)));
    // Number 0 is the atomic part, so the search starts there and not at the first molecule
    // position.
    for (int p = 0; p <= zakl.NMolPosName; ++p)
      if (eqigcase(partname(p), t)) {
        info.part = p;
        return true;
      }
    fechybne(-1.f, -1.f, "Part of structure not present", "", 0, 2);
    refocus(epart);
    return false;
  };
  // The inner loop ends on Ok or Esc. A refused Ok goes round again with the same dialog, its
  // fields still filled.
  for (;;) {
    const int ich = loop(id, [&] {
      const int t = event.CheckType, n = event.CheckNumber;
      if (t == kEventEditWindow && n == ename) return checkname();
      if (t == kEventEditWindow && n == etype) return checktype();
      if (t == kEventEditWindow && n == epart) return checkpart();
      if (t == kEventUpDown && n == atype) {
        std::vector<std::string> items;
        for (int k = 1; k <= atomy.NAtFormula; ++k) items.push_back(atomy.AtTypeFull(k, std::max(metrics.KPhase, 1)));
        const int c = femenu(-1.f, -1.f, items, 1, atomy.NAtFormula, 1, 0, 7);
        // A result below 1 means that nothing was picked, and the type stays.
        if (c >= 1) {
          info.type = c;
          fequeststringedwopen(etype, typesymbol(c));
        }
      } else if (t == kEventUpDown && n == apart) {
        std::vector<std::string> items;
        for (int p = 0; p <= zakl.NMolPosName; ++p) items.push_back(partname(p));
        const int c = femenu(-1.f, -1.f, items, 0, zakl.NMolPosName, 0, 0, 12);
        // Here 0 is a valid answer, the atomic part, so only negative results are ignored.
        if (c >= 0) {
          info.part = c;
          fequeststringedwopen(epart, partname(c));
        }
      }
      return true;
    });
    if (ich != 0) {
      fequestremove(id);
      return false;
    }
    // Ok takes the fields as they stand; a bad one refuses the Ok.
    if (!checkname() || !checktype() || (mols && !checkpart())) continue;
    info.name = std::string(usedpart(edwstringquest(ename)));
    fequestrealfromedw(eb, info.b);
    // Back to B, the form newatfill expects; leaving this out would shrink the value by a factor
    // of about 79.
    if (u) info.b *= kEightPiSqF;
    fequestrealfromedw(ered, info.reduction);
    break;
  }
  fequestremove(id);
  return true;
}

}  // namespace

// Looks for the marker line, reads the part number behind it and then the peaks. Each peak takes a
// record with name, coordinates and wave count, one with its density, one per wave, and one more
// to pass over if it has waves. A second marker, the end of the file or an unreadable record ends
// the list, and the peaks complete by then are kept.
bool newatreadpeaks(int unit, std::vector<NewPeak>& peaks, int& part) {
  peaks.clear();
  unitrewind(unit);
  std::string rec;
  bool found = false;
  while (isrecord(unit, rec))
    if (rec.find(Mark) != std::string::npos) {
      found = true;
      break;
    }
  if (!found || !isrecord(unit, rec)) return false;
  // Set before the read, so that part has a valid number whenever the marker was found.
  part = 1;
  if (recread("(i5)", rec, {part}) != RecOk) return false;
  if (!isrecord(unit, rec)) return false;
  std::string low = rec;
  mala(low);
  // This record is already the first peak, which is why the first turn of the loop below reads no
  // new one.
  if (low.find("max") == std::string::npos) return false;
  for (bool first = true; static_cast<int>(peaks.size()) < MaxPeaks; first = false) {
    if (!first && !isrecord(unit, rec)) break;
    if (rec.find(Mark) != std::string::npos) break;
    NewPeak p;
    p.name = peakname(rec.substr(0, std::min<std::size_t>(8, rec.size())));
    int nw = 0;
    // The coordinates stand in columns 28 to 54, nine characters each, and the wave count in
    // columns 67 to 69.
    if (recread("(27x,3f9.0)", rec, {recarrin(p.x.data(), 3)}) != RecOk) break;
    if (recread("(66x,i3)", rec, {nw}) != RecOk) break;
    if (!isrecord(unit, rec) || recread("(f9.0)", rec, {p.rho}) != RecOk) break;
    bool whole = true;
    for (int w = 1; w <= nw; ++w) {
      std::array<float, 6> v{};
      if (!isrecord(unit, rec) || recread("(6f9.0)", rec, {recarrin(v.data(), 6)}) != RecOk) {
        whole = false;
        break;
      }
      // Waves beyond MaxWave are read but dropped; stopping early would leave the reader in the
      // middle of this peak.
      if (w <= MaxWave) p.waves.push_back(v);
    }
    if (!whole) break;
    // When the file ends right after the last wave, the peak is complete and is still stored.
    if (nw >= 1 && !isrecord(unit, rec)) {
      peaks.push_back(p);
      break;
    }
    peaks.push_back(p);
  }
  // True means that the list was found, even with no peak in it; readpeaklist tests for that
  // separately.
  return true;
}

// A two-letter symbol wins at once, while a shorter one is only remembered. With C and Cl in the
// formula "Cl1" gives Cl whichever comes first, and "C1" gives C. The result is 0 when no symbol
// starts the name.
int newattype(std::string_view name) {
  std::string n(name);
  mala(n);
  int one = 0;
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    std::string s = typesymbol(t);
    mala(s);
    if (s.empty() || n.compare(0, s.size(), s) != 0) continue;
    if (s.size() == 2) return t;
    one = t;
  }
  return one;
}

// Makes slot s an empty isotropic atom by moving the records from s on up by one. s may be at most
// NAtAll + 1. It leaves an empty key record that newatfill enlarges, so the two are called in this
// order.
void newatopenslot(int s, int part) {
  const int last = cm4.NAtAll;
  if (s <= last) atsun(s, last, s + 1);
  ++cm4.NAtIndPart(std::clamp(part, 1, MaxComp));
  ++cm4.NAtInd;
  ++cm4.NAtIndLen;
  ++cm4.NAtAll;
  cm4.NAtCalc = cm4.NAtAll;
  // Later phases start one slot further on; a start of 0 is left alone.
  for (int q = metrics.KPhase + 1; q <= MaxPhase; ++q)
    if (cm4.NAtIndFrPhase(q) > 0) ++cm4.NAtIndFrPhase(q);
  // An empty key record right after that of the slot before.
  cm4.AtParFirst(s) = s > 1 ? cm4.AtParFirst(s - 1) + cm4.AtParCount(s - 1) : KeyAtomFirst;
  cm4.AtParCount(s) = 0;
  cm4.AdpType(s) = 1;
  cm4.AdpExtra(s) = 0;
  cm4.MultOrder(s) = 0;
  for (int k = 1; k <= MaxModKind; ++k) {
    cm4.NWave(s, k) = 0;
    cm4.ModFun(s, k) = 0;
  }
  cm4.KeyIndLast = cm4.AtParFirst(cm4.NAtInd) + cm4.AtParCount(cm4.NAtInd) - 1;
}

// Needs a slot whose key record has its first place set and a count of 0, as newatopenslot and
// moleculeatom leave it. The errors are zeroed along with the values, so nothing remains from an
// atom that used the slot before.
void newatfill(int s, std::string_view name, int type, int part, int molpos, const float* x,
               const std::vector<std::array<float, 6>>& waves, float ai, float b) {
  const int nw = static_cast<int>(waves.size());
  // The key stretch is made before the record is filled, with an isotropic ADP and nw positional
  // waves as its sole extras.
  shiftkiat(s, 1, 0, 0, 0, nw, 0, 0, 0, 0, 0, 1);
  cm4.Atom(s) = tofield(name, 8);
  cm4.AtType(s) = type;
  cm4.AtPart(s) = part;
  cm4.AtPhase(s) = std::max(metrics.KPhase, 1);
  cm4.AtMolFlag(s) = molpos;
  cm4.OrthoSel(s) = 0;
  cm4.AdpType(s) = 1;
  cm4.AdpExtra(s) = 0;
  cm4.MultOrder(s) = 0;
  for (int k = 1; k <= MaxModKind; ++k) {
    cm4.NWave(s, k) = 0;
    cm4.ModFun(s, k) = 0;
  }
  // Has to come after the loop, which clears the counts of all kinds.
  cm4.NWave(s, 2) = nw;
  cm4.Ai(s) = ai;
  csm4.sAi(s) = 0.f;
  for (int c = 1; c <= 3; ++c) {
    cm4.AtX(c, s) = x[c - 1];
    csm4.sAtX(c, s) = 0.f;
  }
  for (int k = 1; k <= 6; ++k) {
    // The isotropic value sits in the first of the six places and the rest are zero.
    cm4.Beta(k, s) = k == 1 ? b : 0.f;
    csm4.sBeta(k, s) = 0.f;
  }
  for (int w = 1; w <= nw; ++w)
    for (int c = 1; c <= 3; ++c) {
      cm4.PosSin(c, w, s) = waves[static_cast<std::size_t>(w - 1)][static_cast<std::size_t>(c - 1)];
      // The six numbers of a wave are three sines, then three cosines, so c 1 to 3 reads places 3
      // to 5.
      cm4.PosCos(c, w, s) = waves[static_cast<std::size_t>(w - 1)][static_cast<std::size_t>(c + 2)];
      csm4.sPosSin(c, w, s) = csm4.sPosCos(c, w, s) = 0.f;
    }
  // The loop depends on the count that the shiftkiat call above has set; earlier it would run over
  // nothing.
  for (int k = 0; k < cm4.AtParCount(s); ++k) keys.Key(cm4.AtParFirst(s) + k) = 0;
}

namespace {

// The peak list behind the structure's .m40 and the part of its map; false when there is none.
bool readpeaklist(std::vector<NewPeak>& peaks, int& mappart) {
  bool havepeaks = false;
  const std::string base(usedpart(file.StructureName));
  // Cleared before and after, so that a file that cannot be opened just means no peaks and leaves
  // no error behind.
  units.ErrFlag = 0;
  openfile(units.M40Unit, base + ".m40", "formatted", "old");
  if (units.ErrFlag == 0) havepeaks = newatreadpeaks(units.M40Unit, peaks, mappart) && !peaks.empty();
  units.ErrFlag = 0;
  closeifopened(units.M40Unit);
  return havepeaks;
}

// The peaks the user selects, by their places in peaks; false when the selection was left.
bool selectpeaks(std::vector<NewPeak>& peaks, std::vector<int>& pass) {
  std::vector<std::string> names;
  for (const NewPeak& p : peaks) names.push_back(p.name);
  std::unique_ptr<bool[]> sel(new bool[std::max<std::size_t>(peaks.size(), 1)]());
  const int types[1] = {0};
  int c = 0;
  selatoms("Select peaks", names.data(), sel.get(), types, static_cast<int>(peaks.size()), 1, c);
  if (c != 0) return false;
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    peaks[k].flag = sel[k];
    // Places in the vector are kept, and they hold for one pass, because keepunprocessed builds a
    // new vector.
    if (sel[k]) pass.push_back(static_cast<int>(k));
  }
  return true;
}

// The neighbours of position x with the waves of p: the position as the temporary atom
// "Itself" behind the calculated atoms, its distances searched; the neighbours but itself.
std::vector<int> neighboursof(const NewPeak& p, const float* x, int part) {
  // The temporary atom needs the slot right behind the calculated atoms, which may belong to a
  // real atom.
  const int t = cm4.NAtCalc + 1;
  const int savedall = cm4.NAtAll;
  if (t <= MaxAtAll) {
    const bool used = t <= savedall;
    // Slot MaxAtom serves as the store for the real atom; atcopy brings it back after the search.
    if (used) atcopy(t, MaxAtom);
    const int keyfirst = cm4.AtParFirst(t), keycount = cm4.AtParCount(t);
    cm4.AtParFirst(t) = KeyAtomFirst;
    // With a count of 0 the temporary atom claims no keys, so the key vector is not touched.
    cm4.AtParCount(t) = 0;
    cm4.Atom(t) = tofield("Itself", 8);
    cm4.Ai(t) = 1.f;
    cm4.AtPart(t) = part;
    cm4.AtPhase(t) = std::max(metrics.KPhase, 1);
    cm4.AtMolFlag(t) = 0;
    cm4.AtType(t) = 1;
    cm4.AdpType(t) = 1;
    for (int k = 1; k <= MaxModKind; ++k) cm4.NWave(t, k) = cm4.ModFun(t, k) = 0;
    cm4.NWave(t, 2) = static_cast<int>(p.waves.size());
    for (int c = 1; c <= 3; ++c) cm4.AtX(c, t) = x[c - 1];
    for (std::size_t w = 0; w < p.waves.size(); ++w)
      for (int c = 1; c <= 3; ++c) {
        cm4.PosSin(c, static_cast<int>(w) + 1, t) = p.waves[w][static_cast<std::size_t>(c - 1)];
        cm4.PosCos(c, static_cast<int>(w) + 1, t) = p.waves[w][static_cast<std::size_t>(c + 2)];
      }
    // Raised when needed so that the temporary slot counts as an atom during the search, and set
    // back directly after it.
    cm4.NAtAll = std::max(cm4.NAtAll, t);
    specat();
    distforoneatom(t, maxdistance, part, 0);
    cm4.NAtAll = savedall;
    if (used) {
      atcopy(MaxAtom, t);
    } else {
      cm4.Ai(t) = 0.f;
      cm4.Atom(t) = std::string(8, ' ');
      cm4.AtParFirst(t) = keyfirst;
      cm4.AtParCount(t) = keycount;
    }
    // Run again because the first call worked with the temporary atom in place.
    specat();
  } else {
    // Without a slot to spare no search is made, and the old neighbour count must not be taken for
    // a result.
    okoli.NNeigh = 0;
  }
  std::vector<int> items;
  for (int k = 1; k <= okoli.NNeigh; ++k) {
    // The list is walked through NeighOrder, and the indexes kept are those of the unsorted
    // arrays, as choicedialog and placepeak use them.
    const int o = okoli.NeighOrder(k);
    if (usedpart(okoli.NeighName(o)) != "Itself") items.push_back(o);
  }
  return items;
}

// The name, ADP, occupancy, type and part of the new atom; an existing name is replaced after a
// question. Returns the atom replaced, -1 for a new one, 0 when the dialog was left.
int nameslot(Info& info, int m) {
  int slot = 0;
  for (;;) {
    if (!infodialog(info, m)) break;
    const int code = ktatmol(info.name);
    // Codes from 1 to NAtInd are slots of the atomic part, which can be replaced; any other code
    // leads to a new atom.
    if (code > 0 && code <= cm4.NAtInd) {
      // A refusal opens the dialog again, with all but the name as just entered.
      if (!feyesno(-1.f, -1.f, "Do you really want to modify/replace the atom " + info.name + "?", 1)) continue;
      slot = code;
    } else {
      slot = -1;
    }
    break;
  }
  return slot;
}

// Atom slot replaced: position, occupancy and positional waves; the stretch follows the waves.
void replaceatom(int slot, float ai, const float* px, const std::vector<std::array<float, 6>>& waves) {
  const int nw = static_cast<int>(waves.size());
  // The key stretch depends on the number of waves. It is resized while the other kinds keep their
  // counts, and this has to happen before the new waves are written.
  if (nw != cm4.NWave(slot, 2)) {
    int w7[MaxModKind];
    for (int k = 1; k <= MaxModKind; ++k) w7[k - 1] = cm4.NWave(slot, k);
    shiftkiat(slot, cm4.AdpType(slot), cm4.AdpExtra(slot), cm4.MultOrder(slot), w7[0], nw, w7[2], w7[3], w7[4],
              w7[5], w7[6], 0);
    cm4.NWave(slot, 2) = nw;
    cm4.ModFun(slot, 2) = 0;
  }
  cm4.Ai(slot) = ai;
  csm4.sAi(slot) = 0.f;
  for (int c = 1; c <= 3; ++c) cm4.AtX(c, slot) = px[c - 1];
  for (int w = 1; w <= nw; ++w)
    for (int c = 1; c <= 3; ++c) {
      cm4.PosSin(c, w, slot) = waves[static_cast<std::size_t>(w - 1)][static_cast<std::size_t>(c - 1)];
      cm4.PosCos(c, w, slot) = waves[static_cast<std::size_t>(w - 1)][static_cast<std::size_t>(c + 2)];
    }
  if (cm4.AdpType(slot) == 2 && nw >= 1) {
    // The smearing of the first wave comes off the harmonic ADP.
    float a[3];
    // Pi times the amplitude along each axis: sine 0.03 and cosine 0.04 give 0.05 and a value of
    // about 0.157, which lowers the first ADP term by about 0.0247.
    for (int c = 0; c < 3; ++c)
      a[c] = kPiF * std::hypot(waves[0][static_cast<std::size_t>(c)], waves[0][static_cast<std::size_t>(c + 3)]);
    // The pairs give the order of the ADP terms: 11, 22, 33, 12, 13, 23.
    const int pp[6] = {0, 1, 2, 0, 0, 1}, qq[6] = {0, 1, 2, 1, 2, 2};
    for (int k = 0; k < 6; ++k) cm4.Beta(k + 1, slot) -= a[pp[k]] * a[qq[k]];
  }
}

// A model atom of a molecule: x := R (x - t - r) + r, the waves turned by R, one slot more in
// every copy of the molecule; false when the molecule position or the room is missing.
bool moleculeatom(const Info& info, float ai, const float* px, std::vector<std::array<float, 6>> waves) {
  int running = 0, mol = 0, pos = 0;
  for (int mm = molecp.NMolecFr + 1; mm <= molecp.NMolecFr + molecp.NMolecLen && mol == 0; ++mm)
    for (int pp = 1; pp <= molecp.NMolPos(mm); ++pp)
      if (++running == info.part) {
        mol = mm;
        pos = pp;
        break;
      }
  if (mol == 0) return false;
  // Each molecule has 20 places for positions, so molecule 2, position 3 is number 23.
  const int J = 20 * (mol - 1) + pos;
  const float* R = &molecd.RotMolInv(1, 1, J);
  float d[3], y[3];
  for (int c = 0; c < 3; ++c) d[c] = px[c] - molecp.PosTrans(c + 1, J) - molecp.MolRefPoint(c + 1, mol);
  for (int r = 0; r < 3; ++r) {
    y[r] = molecp.MolRefPoint(r + 1, mol);
    // The matrix is stored by columns, so row r, column c is R[c * 3 + r].
    for (int c = 0; c < 3; ++c) y[r] += R[c * 3 + r] * d[c];
  }
  // Waves are displacements, so they are turned but not shifted by the translation or the
  // reference point.
  for (auto& w : waves)
    for (int h = 0; h < 2; ++h) {
      float v[3];
      for (int r = 0; r < 3; ++r) {
        v[r] = 0.f;
        for (int c = 0; c < 3; ++c) v[r] += R[c * 3 + r] * w[static_cast<std::size_t>(3 * h + c)];
      }
      for (int r = 0; r < 3; ++r) w[static_cast<std::size_t>(3 * h + r)] = v[r];
    }
  const int first = molfirstslot(mol), n = molecp.NMolAt(mol);
  // 24 slots with 8 model atoms make 3 copies. The inner maximum avoids a division by zero and the
  // outer one keeps at least the model itself.
  const int copies = std::max(1, molatoms(mol) / std::max(n, 1));
  // One slot more in every copy: the later molecules move by the number of copies.
  const int lastmol = 500 + cm4.NAtMol;
  const int after = first + molatoms(mol);
  // Tested before anything is moved, so a refusal leaves the records as they were.
  if (lastmol + copies > MaxAtom) return false;
  if (after <= lastmol) atsun(after, lastmol, after + copies);
  // The last copy moves first, or it would be overwritten: with 8 atoms and 3 copies, copy 3 goes
  // from offset 16 to 18, then copy 2 from 8 to 9.
  for (int c = copies; c >= 2; --c) {
    const int oldstart = first + (c - 1) * n, newstart = first + (c - 1) * (n + 1);
    atsun(oldstart, oldstart + n - 1, newstart);
  }
  const int s = first + n;
  cm4.AtParFirst(s) = cm4.AtParFirst(s - 1) + cm4.AtParCount(s - 1);
  cm4.AtParCount(s) = 0;
  // The new last slot of each further copy gets an empty key record behind its neighbour, to be
  // enlarged below.
  for (int c = 2; c <= copies; ++c) {
    const int k = first + (c - 1) * (n + 1) + n;
    cm4.AtParFirst(k) = cm4.AtParFirst(k - 1) + cm4.AtParCount(k - 1);
    cm4.AtParCount(k) = 0;
  }
  ++molecp.NMolAt(mol);
  // A stored total of 0 is left at 0.
  if (molecp.MolNAtAll(mol) > 0) molecp.MolNAtAll(mol) = molecp.NMolAt(mol) * copies;
  cm4.NAtMol += copies;
  newatfill(s, info.name, info.type, molecp.MolPart(mol), 0, y, waves, ai, info.b);
  // The copies get a key stretch of the same size, zero keys and a name here; coordinates are
  // written just for the model atom.
  for (int c = 2; c <= copies; ++c) {
    const int k = first + (c - 1) * (n + 1) + n;
    shiftkiat(k, 1, 0, 0, 0, static_cast<int>(waves.size()), 0, 0, 0, 0, 0, 1);
    for (int e = 0; e < cm4.AtParCount(k); ++e) keys.Key(cm4.AtParFirst(k) + e) = 0;
    // Named as the reader names the point-group images.
    const std::string suffix = "/" + std::to_string(c - 1);
    // The name is cut so that name and suffix take at most 7 characters: "Carbon12" in the second
    // copy becomes "Carbo/1".
    cm4.Atom(k) = tofield(info.name.substr(0, std::min(info.name.size(), 7 - suffix.size())) + suffix, 8);
  }
  cm4.NAtCalc = cm4.NAtInd;
  savephase();
  setmol(0, 0);
  return true;
}

// Skipped lets the pass go on to the next peak, Escaped ends it.
enum class Placed { Inserted, Skipped, Escaped };

// Peak (or typed position) p made an atom: its special position, the neighbour it may take
// the place of, its name, and the atom replaced, added to part or to a molecule.
Placed placepeak(NewPeak& p, bool usepeaks, int part, int from, Info& info) {
  float x[3] = {p.x[0], p.x[1], p.x[2]};
  int m = 1;
  specpos(x, part, 0.2f, m);
  // m divides the occupancy below, so it must not be less than 1.
  m = std::max(m, 1);
  // The position as specpos left it goes back into the peak, because choicedialog shows the
  // coordinates from there.
  for (int c = 0; c < 3; ++c) p.x[static_cast<std::size_t>(c)] = x[c];
  const std::vector<int> items = neighboursof(p, x, part);
  const int choice = choicedialog(p, usepeaks, items);
  if (choice == 0) return Placed::Escaped;
  const int nitems = static_cast<int>(items.size()) + 2;
  if (choice == nitems) {
    p.flag = false;
    return Placed::Skipped;
  }
  float px[3] = {x[0], x[1], x[2]};
  std::vector<std::array<float, 6>> waves = p.waves;
  if (choice >= 2) {
    // Item 1 is the position itself, so choice 2 is the first neighbour in items.
    const int o = items[static_cast<std::size_t>(choice - 2)];
    for (int c = 1; c <= 3; ++c) px[c - 1] = okoli.NeighX(c, o);
    // The waves have to come from the same listed equivalent as the coordinates, or they would
    // describe a displacement in another setting.
    for (std::size_t w = 0; w < waves.size(); ++w)
      for (int c = 1; c <= 3; ++c) {
        waves[w][static_cast<std::size_t>(c - 1)] = okoli.NeighPosSin(c, static_cast<int>(w) + 1, o);
        waves[w][static_cast<std::size_t>(c + 2)] = okoli.NeighPosCos(c, static_cast<int>(w) + 1, o);
      }
  }
  const int slot = nameslot(info, m);
  // Leaving the name dialog gives up this peak alone; it stays in the list for the next pass.
  if (slot == 0) {
    p.flag = false;
    return Placed::Skipped;
  }
  // A reduction of 0.5 on a position with m 4 gives an occupancy of 0.125.
  const float ai = info.reduction / static_cast<float>(m);
  if (slot > 0) {
    replaceatom(slot, ai, px, waves);
  } else if (info.part == 0) {
    // The slot behind the last atom of the part: with from 0 and parts of 5 and 3 atoms, a new
    // atom of part 2 goes to slot 9.
    int s = from + 1;
    for (int q2 = 1; q2 <= part; ++q2) s += cm4.NAtIndPart(q2);
    newatopenslot(s, part);
    newatfill(s, info.name, info.type, part, 0, px, waves, ai, info.b);
    savephase();
  } else if (!moleculeatom(info, ai, px, waves)) {
    p.flag = false;
    return Placed::Skipped;
  }
  // The temporary atom for the next position is placed behind NAtCalc, so it has to include the
  // atom just added.
  cm4.NAtCalc = cm4.NAtAll;
  if (molecp.NMolec > 0 && slot > 0) setmol(0, 0);
  p.flag = true;
  return Placed::Inserted;
}

// The peaks not processed go to the front for the next pass.
void keepunprocessed(std::vector<NewPeak>& peaks, const std::vector<int>& pass) {
  std::vector<NewPeak> rest;
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    const bool chosen = std::find(pass.begin(), pass.end(), static_cast<int>(k)) != pass.end();
    // A peak is dropped when it was chosen and its flag is still set, that is, when it became an
    // atom; skipped and unchosen ones stay.
    if (!chosen || !peaks[k].flag) rest.push_back(peaks[k]);
  }
  peaks = rest;
}

// The inserted atoms kept when the user accepts them, else the step undone.
void acceptinserted(int inserted, bool leftselection, int& ich) {
  // With nothing inserted there is nothing to accept, and ich is 1 only when the peak selection
  // itself was left.
  if (inserted == 0) {
    ich = leftselection ? 1 : 0;
    return;
  }
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield(inserted == 1 ? std::string("One new atom has been inserted")
                                            : std::to_string(inserted) + " new atoms have been inserted",
                              75);
  if (feyesnoheader(-1.f, -1.f, std::string("Do you want to accept") + (inserted == 1 ? " it?" : " them?"), 1)) {
    ich = 0;
    return;
  }
  onestepback();
  ich = 1;
}

}  // namespace

void newat(int& ich) {
  ich = 0;
  std::vector<NewPeak> peaks;
  int mappart = 1;
  const bool havepeaks = readpeaklist(peaks, mappart);
  setmolname();
  bool usepeaks = havepeaks;
  int part = 1;
  if (!firstdialog(havepeaks, usepeaks, part)) {
    ich = 1;
    return;
  }
  // The peaks belong to the part their map was computed for, which replaces the one from the
  // dialog.
  if (usepeaks) part = std::clamp(mappart, 1, std::max(comp.NComp, 1));
  // Stays valid through the whole loop, since newatopenslot moves just the starts of later phases.
  const int from = cm4.NAtIndFr;
  int inserted = 0;
  bool leftselection = false;
  Info info;
  info.b = 3.f;
  for (;;) {
    std::vector<int> pass;
    NewPeak typed;
    if (usepeaks) {
      if (!selectpeaks(peaks, pass)) {
        leftselection = true;
        break;
      }
    } else {
      // Typing goes on position after position until Esc or an empty field ends it.
      if (!typedcoordinates(typed.x.data())) break;
      typed.flag = true;
    }
    int processed = 0;
    bool escaped = false;
    const int count = usepeaks ? static_cast<int>(pass.size()) : 1;
    for (int q = 0; q < count && !escaped; ++q) {
      NewPeak& p = usepeaks ? peaks[static_cast<std::size_t>(pass[static_cast<std::size_t>(q)])] : typed;
      const Placed placed = placepeak(p, usepeaks, part, from, info);
      if (placed == Placed::Escaped) {
        escaped = true;
        // This peak and the ones behind it are still flagged from the selection; without clearing
        // them keepunprocessed would drop them as if inserted.
        if (usepeaks)
          for (int r = q; r < count; ++r) peaks[static_cast<std::size_t>(pass[static_cast<std::size_t>(r)])].flag = false;
        break;
      }
      if (placed == Placed::Inserted) {
        ++inserted;
        ++processed;
      }
    }
    if (!usepeaks) {
      if (escaped) break;
      continue;
    }
    // A pass that inserted nothing ends the command, so skipping all chosen peaks does not bring
    // the same list back.
    if (processed == 0) break;
    keepunprocessed(peaks, pass);
    if (peaks.empty()) break;
  }
  acceptinserted(inserted, leftselection, ich);
}

}  // namespace vorn
