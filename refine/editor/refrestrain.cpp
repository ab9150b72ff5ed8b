/*
 * Edits the restraints on distances, angles and torsion angles through one set of callbacks that
 * refrestrain hands to reflistdialog. The callbacks share their state in restrainquest. The
 * keyword has to be set first, because it fixes the number of atoms per group, on which the
 * defaults, the labels and the atom check depend. Atom texts pass through
 * refrestraincheckatomstring on reading and on writing, which leaves the normalised groups in
 * RestrainAtoms; the writer puts that text, not the typed one, into the command.
 */
#include "refine/editor/refrestrain.h"

#include <algorithm>

#include "crystal/model/cm4.h"
#include "files/commands/listcommandcheck.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/cross.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "platform/blocks/event.h"
#include "refine/commands/nactirefine.h"
#include "refine/editor/reflistdialog.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

Restrainquest restrainquest;

namespace {

Restrainquest& rq = restrainquest;
// Kept by make for arrow, because refresh and own are called without a dialog number.
int dialogid = 0;

// The starting value follows the group size: 1.5 for a pair, 109.47 for a triplet, 180 for a
// quartet. RestrainNAtoms must therefore be set before.
void defaults() {
  rq.RestrainValue = rq.RestrainNAtoms == 2 ? 1.5f : rq.RestrainNAtoms == 3 ? 109.47f : 180.f;
  rq.RestrainSu = rq.RestrainNAtoms == 2 ? 0.001f : 0.01f;
  rq.RestrainUseValue = true;
  rq.RestrainAtoms = std::string(256, ' ');
}

// Draws or removes the "->" mark, and does nothing when it already is as asked or when the radio
// buttons were not made. RestrainArrowShown keeps it from being drawn twice or removed when
// absent.
void arrow(bool show) {
  if (rq.RestrainCrwValue == 0 || show == rq.RestrainArrowShown) return;
  if (show)
    fequestlabelmake(dialogid, rq.RestrainArrowX, rq.RestrainArrowLine, "->", "L");
  else
    fequestlabelremove(dialogid, rq.RestrainArrowX, rq.RestrainArrowLine, "->", "L");
  rq.RestrainArrowShown = show;
}

// Brings the items in line with the state. The value field is open just while a specified value is
// used, and the mark follows the same switch.
void refresh() {
  if (rq.RestrainUseValue)
    fequestrealedwopen(rq.RestrainEdwValue, rq.RestrainValue, false, false);
  else
    fequestedwclose(rq.RestrainEdwValue);
  fequestrealedwopen(rq.RestrainEdwSu, rq.RestrainSu, false, false);
  fequeststringedwopen(rq.RestrainEdwAtoms, usedpart(rq.RestrainAtoms));
  if (rq.RestrainCrwValue > 0) {
    fequestcrwopen(rq.RestrainCrwValue, rq.RestrainUseValue);
    fequestcrwopen(rq.RestrainCrwRefined, !rq.RestrainUseValue);
  }
  arrow(rq.RestrainUseValue);
}

// line is the last row above this part; the items take the four rows after it. The radio buttons
// exist just for a modulated structure, and their numbers are set to 0 first so that other
// functions can tell when they are missing.
void make(int id, int line) {
  dialogid = id;
  rq.RestrainCrwValue = rq.RestrainCrwRefined = 0;
  // The items are being made anew, so the mark counts as not drawn.
  rq.RestrainArrowShown = false;
  float xlabel = 5.f;
  if (modul.NDimI > 0) {
    const float xbox = 10.f + fetxlengthunder("Fix to %specified value");
    fequestcrwmake(id, 5.f, line + 1, xbox, line + 1, "Fix to %specified value", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 1);
    rq.RestrainCrwValue = cross.CrwLastMade;
    fequestcrwmake(id, 5.f, line + 2, xbox, line + 2, "Fix to re%fined value", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 1);
    rq.RestrainCrwRefined = cross.CrwLastMade;
    rq.RestrainArrowX = xbox + 10.f;
    rq.RestrainArrowLine = line + 1;
    xlabel = xbox + 20.f;
  }
  auto field = [&](int l, const char* label) {
    const float xe = xlabel + fetxlengthunder(label) + 5.f;
    // A field is 40 wide, or less when a long label would push its right end beyond 255.
    const float w = std::min(40.f, 255.f - xe);
    fequestedwmake(id, xlabel, l, xe, l, label, "L", w, defsize.EdwYd, 0);
    return edw.EdwLastMade;
  };
  rq.RestrainEdwValue = field(line + 1, "%Value");
  rq.RestrainEdwSu = field(line + 2, "s%.u.");
  const float xatoms = 10.f + fetxlengthunder("%Atoms");
  fequestedwmake(id, 5.f, line + 3, xatoms, line + 3, "%Atoms", "L", 255.f - xatoms, defsize.EdwYd, 0);
  rq.RestrainEdwAtoms = edw.EdwLastMade;
  const char* group = rq.RestrainNAtoms == 2 ? "pair" : rq.RestrainNAtoms == 3 ? "triplet" : "quartet";
  fequestlabelmake(id, xatoms, line + 4,
                   "Each " + std::string(group) + " of atoms should be separated by semicolon", "L");
}

// Returns 0 when the event came from one of the two radio buttons and was dealt with, and -1 when
// it is not for this part.
int own() {
  if (event.CheckNumber != rq.RestrainCrwValue && event.CheckNumber != rq.RestrainCrwRefined) return -1;
  const bool use = crwlogicquest(rq.RestrainCrwValue);
  // The number is read while the field is still open: refresh closes it, and a switch back shows
  // this value again.
  if (!use && rq.RestrainUseValue) fequestrealfromedw(rq.RestrainEdwValue, rq.RestrainValue);
  rq.RestrainUseValue = use;
  // The typed text is saved unchecked, since refresh opens the field again from RestrainAtoms and
  // would otherwise bring back the older text.
  rq.RestrainAtoms = tofield(edwstringquest(rq.RestrainEdwAtoms), 256);
  refresh();
  return 0;
}

}  // namespace

void refrestrainsetkeyword(std::string_view keyword) {
  std::string k(usedpart(keyword));
  mala(k);
  if (k != "distfix" && k != "anglefix") k = "torsfix";
  rq.RestrainKeyword = k;
  rq.RestrainNAtoms = k == "distfix" ? 2 : k == "anglefix" ? 3 : 4;
  defaults();
}

void refrestrain(std::string_view keyword) {
  refrestrainsetkeyword(keyword);
  // A copy of its own, so that the pointer given to the dialog stays good whatever happens to
  // RestrainKeyword in the meantime.
  const std::string file = rq.RestrainKeyword;
  reflistdialog({file.c_str(), 12, make, defaults, refresh, own, refrestrainreadcommand, refrestrainwritecommand});
}

// Expects the keyword, the value or "*", the s.u. and then the atom groups, for example "distfix
// 1.5 0.001 C1 C2;". The defaults are set first, so a command that breaks off leaves default
// values in what was not reached.
void refrestrainreadcommand(const std::string& command, int& ich) {
  defaults();
  int k = 0;
  if (!listcommandhead(command, rq.RestrainKeyword, k, ich, 61)) return;
  for (int i = 1; i <= 2; ++i) {
    std::string word;
    kus(command, k, word);
    word = std::string(usedpart(word));
    if (word.empty()) {
      listreaderror("the command is too short", ich);
      return;
    }
    if (word == "*") {
      rq.RestrainUseValue = false;
      continue;
    }
    int kw = 0;
    float v = 0.f;
    if (!refwordreal(word, kw, v)) {
      listreaderror("incorrect real " + refquoted(word, 64), ich);
      return;
    }
    (i == 1 ? rq.RestrainValue : rq.RestrainSu) = v;
  }
  // k now stands behind the s.u., and what follows is the text of the groups.
  const std::string rest = k < static_cast<int>(command.size()) ? command.substr(static_cast<std::size_t>(k)) : "";
  std::string message;
  refrestraincheckatomstring(rest, message);
  if (idel(message) > 0) listreaderror(std::string(usedpart(message)), ich);
}

// Puts the line together from the fields and assigns command as the last step, so that a failure
// leaves command as it was and ich set.
void refrestrainwritecommand(std::string& command, int& ich) {
  ich = 0;
  std::string line = rq.RestrainKeyword;
  if (rq.RestrainUseValue) {
    fequestrealfromedw(rq.RestrainEdwValue, rq.RestrainValue);
    line += " " + refshortreal(rq.RestrainValue, 4);
  } else {
    line += " *";
  }
  fequestrealfromedw(rq.RestrainEdwSu, rq.RestrainSu);
  // Written with four decimals, a smaller s.u. would read back as 0 and divide the weight.
  if (rq.RestrainSu < 0.00005f) {
    listwriteerror("the s.u. has to be positive", ich);
    return;
  }
  line += " " + refshortreal(rq.RestrainSu, 4);
  const std::string atoms = edwstringquest(rq.RestrainEdwAtoms);
  // An empty atom field ends with ich 1 and no message from here.
  if (idel(atoms) == 0) {
    ich = 1;
    return;
  }
  std::string message;
  refrestraincheckatomstring(atoms, message);
  if (idel(message) > 0) {
    listwriteerror(std::string(usedpart(message)), ich);
    return;
  }
  command = line + " " + std::string(usedpart(rq.RestrainAtoms));
}

// Reads the text word by word; pos counts the atoms within the current group and goes back to 0
// when the group closes. For pairs, "C1 C2 ; C3 C4" becomes "C1 C2; C3 C4;", provided the atoms
// keep their names. On an error RestrainAtoms holds the atoms accepted before the bad one.
void refrestraincheckatomstring(const std::string& text, std::string& message) {
  message = std::string(80, ' ');
  std::string out;
  const int n = rq.RestrainNAtoms;
  int k = 0, pos = 0;
  AtomRef first;
  int firstmol = 0;
  auto fail = [&](const std::string& m) {
    message = tofield(m, 80);
    rq.RestrainAtoms = tofield(out, 256);
  };
  for (;;) {
    std::string word;
    kus(text, k, word);
    word = std::string(usedpart(word));
    if (word.empty()) break;
    ++pos;
    bool closed = false;
    // The last atom of a group can carry the semicolon itself, be followed by it as a separate
    // word, or end the text.
    if (pos == n) {
      if (word.size() > 1 && word.back() == ';') {
        word.pop_back();
        closed = true;
      } else {
        // Looks ahead with a copy of k, which is taken over just when a word was found and it is
        // the semicolon.
        int kk = k;
        std::string next;
        kus(text, kk, next);
        next = std::string(usedpart(next));
        if (!next.empty()) {
          if (next != ";") {
            fail("semicolon is missing");
            return;
          }
          k = kk;
        }
        closed = true;
      }
    }
    AtomRef a;
    std::string error;
    if (!refrestraintatom(word, a, error)) {
      fail(error);
      return;
    }
    const int mol = refatommolecule(a.ia);
    if (pos == 1) {
      first = a;
      firstmol = mol;
    } else {
      // Members are compared with the first atom of their group, and the first difference found is
      // reported. Molecule number 0 on either side passes the molecule test.
      const char* what = nullptr;
      if (cm4.AtPart(a.ia) != cm4.AtPart(first.ia))
        what = "are not from the same composite part";
      else if (firstmol != 0 && mol != 0 && mol != firstmol)
        what = "are not from the same molecule";
      else if (cm4.AtPhase(a.ia) != cm4.AtPhase(first.ia))
        what = "are not from the same phase";
      if (what != nullptr) {
        fail("\"" + first.text + "\" \"" + a.text + "\"  " + what);
        return;
      }
    }
    if (!out.empty()) out += ' ';
    out += a.text;
    if (closed) {
      out += ';';
      pos = 0;
    }
  }
  rq.RestrainAtoms = tofield(out, 256);
}

}  // namespace vorn
