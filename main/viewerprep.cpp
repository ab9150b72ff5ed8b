/*
 * Exports the current structure to a temporary CIF, shows it in the graphic viewer and then puts
 * the .m40 file back. Atom names are checked first for an unmodulated structure. A
 * three-dimensional one may also take Fourier peaks in as atoms and is shifted by its origin
 * shift, while the others go through graphicoutput. These steps change both the model in memory
 * and .m40, so the backup to .l40 must come before them, and the restore and the removal of the
 * program's file copies after the viewer call.
 */
#include "main/viewerprep.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crystal/atoms/atomnames.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/koinc.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/shiftkiat.h"
#include "files/m40/iom40.h"
#include "files/dialogs/selatoms.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/blocks/but.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/messages/console.h"
#include "platform/blocks/control.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/session/fesystem.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/grc.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/dll/pointer.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

const char* const NamesMessage = "Atoms names don't have form \"atom_type\"+number";
// The position in this list is the result of namesquestion, and checkatomnames translates it, so
// the order must not change.
const char* const Choices[3] = {"Continue", "Change+continue", "Return"};

// The three-button question; 0, 1 or 2 for the button accepted.
int namesquestion() {
  if (!baskeys.GraphicsOn) {
    consolewrite(std::string(" ") + NamesMessage);
    std::string record;
    // A record that matches one of the labels is consumed as the answer. One that does not match
    // stays for the next reader, and the default, Change+continue, applies.
    if (batchnextrecord(record))
      for (int k = 0; k < 3; ++k)
        if (batchlabelmatches(record, Choices[k])) {
          batchtakerecord();
          batchnote(std::string("Answer: ") + Choices[k]);
          return k;
        }
    cekejnaenter();
    return 1;
  }
  const float cw = grc.CharWidth > 0.f ? grc.CharWidth : fetxlength("0");
  const float w = fexpixround(std::max(fetxlength(NamesMessage) + 5.f, 29.f * cw + 40.f));
  const float h = feypixround(25.f);
  const int id = nextquestid();
  fequestabscreate(id, -1.f, -1.f, w, h, " ", 0, colors.ColorLightGray, -1, -1);
  event.EventReportKeys = true;
  fequestabslabelmake(id, w * .5f, h - 5.f, NamesMessage, "C");
  int b[3];
  // The three labels have 8 + 15 + 6 = 29 characters; each button adds 5 of padding and 5 of gap,
  // which makes 30. Half of that sum left of the middle centres the row.
  float x = w * .5f - (29.f * cw + 30.f) * .5f;
  for (int k = 0; k < 3; ++k) {
    const float bw = fetxlength(Choices[k]) + 5.f;
    fequestabsbuttonmake(id, x, 6.f, bw, defsize.ButYd, Choices[k]);
    b[k] = but.ButtonLastMade;
    fequestbuttonopen(b[k], 1);
    x += bw + 5.f;
  }
  // Starts on Change+continue. The impossible mark of -1 makes the first turn highlight it.
  int selected = 1, marked = -1, chosen = -1;
  while (chosen < 0) {
    // The highlight and the mouse move just when the selection has changed, not on every event.
    if (selected != marked) {
      if (marked >= 0) fequestbuttondeselect(b[marked]);
      fequestbuttonselect(b[selected]);
      femovemouseto((buttonxminquest(b[selected]) + buttonxmaxquest(b[selected])) * .5f,
                    (buttonyminquest(b[selected]) + buttonymaxquest(b[selected])) * .5f);
      marked = selected;
    }
    int ich = 0, slot = id;
    fequestevent(slot, 0, ich);
    but.ButtonImmediate = 0;
    const int type = event.CheckType, number = event.CheckNumber;
    if (type == kEventKey && number == 3) {
      chosen = selected;
    } else if (type == kEventKey && (number == 4 || number == 11)) {
      selected = (selected + 1) % 3;
    } else if (type == kEventKey && (number == 5 || number == 12)) {
      // Adding 2 modulo 3 steps back by one without going negative: from 0 it goes to 2.
      selected = (selected + 2) % 3;
    } else if (type == kEventButton) {
      for (int k = 0; k < 3; ++k)
        if (number == b[k]) chosen = k;
      if (chosen >= 0) {
        fequestbuttondeselect(b[selected]);
        fequestbuttonon(b[chosen]);
        fequestbuttonselect(b[chosen]);
        // The button stays drawn as pressed until the awaited pointer event or a key arrives. The
        // test for no more events ends the wait when none can follow.
        do feevent(0);
        while (!(event.EventType == kEventPointer && event.EventNumber == 2) && event.EventType != kEventKey &&
               !(event.EventType == kEventNone && fenomoreevents()));
        fequestbuttonoff(b[chosen]);
        fereleaseoutput();
        fewait(.2f);
        fedeferoutput();
      }
    } else if (type == kCheckEnded && ich != 0 && fenomoreevents()) {
      chosen = selected;  // the script ran out: the selection stands
    }
  }
  fequestremove(id);
  return chosen;
}

}  // namespace

bool atomnamefits(const std::string& name, const std::string& symbol) {
  const std::string s(usedpart(symbol));
  // The comparison is case-sensitive, and a name must be longer than the symbol: "Fe" alone fails
  // for Fe, "Fe12" passes. With symbol C the name "Cl1" fails, because the character after the
  // symbol is a letter.
  if (s.empty() || name.size() <= s.size() || name.compare(0, s.size(), s) != 0) return false;
  return std::string("0123456789.+-").find(name[s.size()]) != std::string::npos;
}

void checkatomnames(int& ich) {
  ich = 0;
  const int kp = metrics.KPhase;
  bool fits = true;
  // Stops at the first name that does not fit; one is enough to ask the question.
  for (int i = 1; i <= cm4.NAtCalc && i <= MaxAtom && fits; ++i) {
    if (cm4.AtPhase(i) != kp) continue;
    const int t = std::clamp(cm4.AtType(i), 1, MaxAtType);
    fits = atomnamefits(std::string(usedpart(cm4.Atom(i))), atomy.AtTypeName(t, kp));
  }
  if (fits) return;
  const int k = namesquestion();
  // 1 stands for change, -1 for return and 0 for continuing with the names as they are; viewerprep
  // gives up on a negative value.
  ich = k == 1 ? 1 : (k == 2 ? -1 : 0);
  if (ich == 1 && modul.NDimI <= 0) renameatomsaccordingtoatomtype(cm4.NAtCalc);
}

void includepeaks() {
  const std::string m40 = structurebase() + ".m40";
  const int u = nextlogicnumber();
  if (u < 0) return;
  openfile(u, m40, "formatted", "old");
  // Without a readable .m40 there are no peaks to offer, so the flag is cleared and the viewer
  // goes on.
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return;
  }
  auto stars = [](const std::string& r) { return r.find("**********") != std::string::npos; };
  std::string rec;
  int part = 1;
  bool found = false;
  // A section opens with a line of stars and a record with the part number. If the record after
  // them contains "max" in any case, the peaks begin there, and it is pushed back to be read as
  // the first peak. A line of stars in that place is pushed back too, to open the next section.
  while (!found) {
    while (unitreadrecord(u, rec) == UnitOk && !stars(rec)) {
    }
    if (!stars(rec)) break;
    if (unitreadrecord(u, rec) != UnitOk) break;
    int p = 1, dummy = 0;
    if (recread("(2i5)", rec, {p, dummy}) == RecOk && p >= 1) part = p;
    if (unitreadrecord(u, rec) != UnitOk) break;
    std::string low = rec;
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (low.find("max") != std::string::npos) {
      unitbackspace(u);
      found = true;
    } else if (stars(rec)) {
      unitbackspace(u);
    }
  }
  if (!found || !feyesno(-1.f, -1.f, "Do you want to include Fourier peaks?", 0)) {
    unitclose(u);
    return;
  }
  struct Peak {
    std::string name;
    float x[3];
  };
  std::vector<Peak> peaks;
  for (;;) {
    if (unitreadrecord(u, rec) != UnitOk || stars(rec)) break;
    Peak p;
    std::string name;
    int n = 0;
    if (recread("(a8,19x,3f9.6,12x,i3)", rec, {RecIn(RecKind::Str, &name, 1, 8), p.x[0], p.x[1], p.x[2], n}) != RecOk)
      break;
    p.name = std::string(usedpart(name));
    if (unitreadrecord(u, rec) != UnitOk || stars(rec)) break;
    bool cut = false;
    // A positive n means n + 1 more records belong to the peak, so n = 2 skips three; zero skips
    // none. A peak cut short by the end of the file is not taken.
    for (int k = 0; k < n + 1 && n > 0 && !cut; ++k) cut = unitreadrecord(u, rec) != UnitOk;
    if (cut) break;
    peaks.push_back(p);
  }
  unitclose(u);
  const int n = static_cast<int>(peaks.size());
  std::vector<std::string> names(static_cast<std::size_t>(n + 1));
  // A plain array, because selatoms needs a pointer to bool, which std::vector<bool> cannot give.
  // Element 0 is unused in all three arrays, hence the + 1 in the call.
  std::unique_ptr<bool[]> sel(new bool[static_cast<std::size_t>(n + 1)]());
  std::vector<int> types(static_cast<std::size_t>(n + 1), 0);
  for (int k = 1; k <= n; ++k) {
    const Peak& p = peaks[static_cast<std::size_t>(k - 1)];
    names[static_cast<std::size_t>(k)] = p.name;
    float d = 0.f;
    // A peak starts out selected if koincm40 finds no atom coinciding with it.
    sel[static_cast<std::size_t>(k)] = koincm40(p.x, 0.5f, d, 1) == 0;
  }
  int ich = 0;
  selatoms("Select peaks to be added", names.data() + 1, sel.get() + 1, types.data() + 1, n, 0, ich);
  if (ich != 0) return;
  int added = 0;
  for (int k = 1; k <= n; ++k) {
    if (!sel[static_cast<std::size_t>(k)]) continue;
    const int a = cm4.NAtAll + 1;
    // New atoms may not run into the atoms of molecules, which begin at NAtMolFr. Peaks added
    // before the limit are kept.
    if (a > MaxAtom || (cm4.NAtMolFr > 0 && a >= cm4.NAtMolFr)) break;
    const Peak& p = peaks[static_cast<std::size_t>(k - 1)];
    cm4.AtParFirst(a) = a == 1 ? KeyAtomFirst : cm4.AtParFirst(a - 1) + cm4.AtParCount(a - 1);
    cm4.AtParCount(a) = 0;
    // Raised before shiftkiat is called, and therefore taken back when that fails.
    cm4.NAtAll = a;
    for (int m = 1; m <= MaxModKind; ++m) cm4.ModFun(a, m) = cm4.NWave(a, m) = cm4.NWaveOrtho(a, m) = 0;
    if (!shiftkiat(a, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1)) {
      cm4.NAtAll = a - 1;
      break;
    }
    cm4.Atom(a) = tofield(p.name, 8);
    cm4.AtType(a) = 1;
    cm4.AdpType(a) = 1;
    cm4.AdpExtra(a) = cm4.MultOrder(a) = 0;
    cm4.AtMolFlag(a) = 0;
    cm4.OrthoSel(a) = 0;
    cm4.Ai(a) = 1.f;
    cm4.A0(a) = 1.f;
    cm4.Phason(a) = 0.f;
    cm4.AtPhase(a) = metrics.KPhase;
    cm4.AtPart(a) = part;
    for (int q = 1; q <= 3; ++q) {
      cm4.AtX(q, a) = p.x[q - 1];
      cm4.AtX4(q, a) = 0.f;
    }
    // Isotropic: the parameter 3 in the first place and zeros in the other five.
    for (int q = 1; q <= 6; ++q) cm4.Beta(q, a) = q == 1 ? 3.f : 0.f;
    ++added;
  }
  if (added == 0) return;
  cm4.NAtIndPart(1) += added;
  cm4.NAtInd += added;
  cm4.NAtIndLen += added;
  // strtostandsetting loops up to NAtCalc, so the new atoms must be counted in it to be shifted
  // with the rest.
  cm4.NAtCalc = std::max(cm4.NAtCalc, cm4.NAtAll);
  savephase();
  // Writes the peaks into .m40 itself; viewerprep later restores the file from its .l40 copy.
  iom40(1, 0);
}

void strtostandsetting() {
  const int kp = metrics.KPhase, n = modul.NDim;
  float s[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  for (int k = 0; k < n; ++k) s[k] = symm.OriginShift(k + 1, kp);
  for (int i = 1; i <= cm4.NAtCalc && i <= MaxAtom; ++i)
    if (cm4.AtPhase(i) == kp)
      for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) += s[k - 1];
  if (symm.ICentro == 1) {
    // An integral 2s is a lattice translation: the centre stays at the origin.
    float d[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    // Moving the origin by s takes a centre at the origin to an inversion with translation 2s. A
    // shift of 0.25 gives 0.5, so the centre is no longer at the origin; a shift of 0.5 gives a
    // whole translation.
    for (int k = 0; k < n; ++k) d[k] = 2.f * s[k];
    od0do1(d, d, n);
    normcentr(d);
    bool moved = false;
    for (int k = 0; k < n; ++k) moved = moved || std::fabs(d[k]) > 0.0001f;
    if (moved && 2 * symm.NSymm <= MaxSymm) {
      const int ns = symm.NSymm;
      // The inverted operators are added explicitly with the old translations; the loop below then
      // gives them their shift. ICentro becomes 2 because the list now contains the inversion.
      for (int i = 1; i <= ns; ++i) {
        for (int k = 1; k <= n * n; ++k) symm.SymmRot(k, ns + i, 1, kp) = -symm.SymmRot(k, i, 1, kp);
        for (int k = 1; k <= 6; ++k) symm.SymmTrans(k, ns + i, 1, kp) = symm.SymmTrans(k, i, 1, kp);
      }
      symm.NSymm = 2 * ns;
      symm.ICentro = 2;
    }
  }
  for (int i = 1; i <= symm.NSymm; ++i) {
    float t[6];
    for (int r = 0; r < n; ++r) {
      // The new translation is t + s - Rs, with R stored by columns. For R = -1 along an axis, t =
      // 0 and s = 0.25, it becomes 0.25 + 0.25 = 0.5.
      t[r] = symm.SymmTrans(r + 1, i, 1, kp) + s[r];
      for (int c = 0; c < n; ++c) t[r] -= symm.SymmRot(c * n + r + 1, i, 1, kp) * s[c];
    }
    for (int r = 0; r < n; ++r) symm.SymmTrans(r + 1, i, 1, kp) = t[r];
    copysymmoperator(i, i, 1);
  }
  // An implicit centre (ICentro 1) counts twice, an explicit or absent one once: with two lattice
  // vectors that is 4 or 2.
  symm.SymmMultiplier = static_cast<float>((3 - symm.ICentro) * symm.NLattVec);
}

void viewerprep() {
  int flag = 1;
  if (modul.NDimI < 1) {
    checkatomnames(flag);
    if (flag < 0) return;
  }
  const std::string base = structurebase();
  // Must come before includepeaks, which can rewrite .m40. If the copy fails, nothing is exported,
  // as the file could not be restored.
  if (!copyfile(base + ".m40", base + ".l40")) {
    fechybne(-1.f, -1.f, "the file \"" + base + ".m40\" could not be kept for the viewer", "", 0, 2);
    return;
  }
  std::string out = base + "_tmp";
  control.ViewerOutput = 1;
  int ich = 0;
  if (modul.NDim == 3) {
    // Peaks come in before the shift, so that they move together with the atoms.
    includepeaks();
    strtostandsetting();
    trm4050(7, out, " ", ich);
  } else {
    graphicoutput(-7, out, flag, ich);
  }
  // Reset whether or not the export succeeded, so that later output is not taken as meant for the
  // viewer.
  control.ViewerOutput = 0;
  if (ich == 0) fegraphicviewer(std::string(usedpart(baskeys.CurrentDir)) + out + ".cif");
  // Runs after a failed export too, since .m40 may have been rewritten by then.
  copyfile(base + ".l40", base + ".m40");
  deletefile(base + ".l40");
  deletefile(out + ".cif");
  deletefile(usedpart(units.M40CopyName));
  deletefile(usedpart(units.M50CopyName));
}

}  // namespace vorn
