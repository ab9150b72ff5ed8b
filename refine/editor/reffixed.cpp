/*
 * Edits fixed commands: a kind chosen by radio button, the atoms or parameters it applies to and,
 * for kind 8, a value. reflistdialog calls the reader to turn a line into fixedquest, refresh to
 * show that state, own to follow the radio buttons and the writer to compose a line. Reader and
 * writer share reffixedcheck, which selects the test for the text by kind.
 */
#include "refine/editor/reffixed.h"

#include "files/commands/listcommandcheck.h"
#include "files/records/testatomstring.h"
#include "files/records/testparamstring.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/editor/reflistdialog.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

Fixedquest fixedquest;

namespace {

Fixedquest& fq = fixedquest;

const char* const labels[8] = {"A%ll parameters", "Coo%rdinates",  "ADP %harmonic parameters", "%Modulation parameters",
                               "Ori%gin",         "x%4 axis",      "Indi%vidual",              "%Set individual"};

// Kind k is written as code k (1..3) or k + 1 (4..8): "beta" is only read.
int codeofkind(int kind) { return kind <= 3 ? kind : kind + 1; }
// Codes 3 and 4 both give kind 3, so a line read with code 4 is written back with code 3; code 9
// gives kind 8.
int kindofcode(int code) { return code <= 3 ? code : code - 1; }

void defaults() {
  fq.FixedKind = 1;
  fq.FixedAtoms = std::string(256, ' ');
}

void showvalue() {
  if (fq.FixedKind == 8)
    fequestrealedwopen(fq.FixedEdwValue, fq.FixedDlgValue, false, false);
  else
    fequestedwclose(fq.FixedEdwValue);
}

void refresh() {
  // After a line with an unknown code word the kind is 0, which matches no button, so none is
  // shown as selected.
  fequeststringedwopen(fq.FixedEdwAtoms, usedpart(fq.FixedAtoms));
  for (int k = 1; k <= 8; ++k)
    if (fq.FixedOffered[k - 1]) fequestcrwopen(fq.FixedCrwFirst + k - 1, k == fq.FixedKind);
  showvalue();
}

void make(int id, int line) {
  const bool modulated = modul.NDim > 3;
  const bool offered[8] = {true, true, true, modulated, polaraxis(), modul.NDim == 4 && polarx4axis(), true, true};
  int shown = 0;
  for (int k = 1; k <= 8; ++k) {
    fq.FixedOffered[k - 1] = offered[k - 1];
    // A kind that is not offered keeps its number in the group but is never shown.
    const int place = offered[k - 1] ? shown++ : 0;
    // Offered kinds fill the left column from the top, then the right one. With three dimensions
    // and no polar axis, kinds 1, 2, 3, 7 and 8 take places 0 to 4: kind 7 ends the left column
    // and kind 8 starts the right.
    const float x = place < 4 ? 10.f : 110.f;
    const int l = line + 1 + place % 4;
    fequestcrwmake(id, x + 15.f, l, x, l, labels[k - 1], "L", defsize.CheckXd, defsize.CheckYd, 1, 1);
    if (k == 1) fq.FixedCrwFirst = cross.CrwLastMade;
  }
  fequestlabelmake(id, 130.f, line + 5, "Atoms/parameters", "C");
  fequestedwmake(id, 5.f, line + 6, 5.f, line + 6, "", "L", 250.f, defsize.EdwYd, 0);
  fq.FixedEdwAtoms = edw.EdwLastMade;
  const float w = fetxlengthunder("S%et to");
  const float x = (260.f - 5.f - w - 50.f) / 2.f;
  fequestedwmake(id, x, line + 7, x + w + 5.f, line + 7, "S%et to", "L", 50.f, defsize.EdwYd, 0);
  fq.FixedEdwValue = edw.EdwLastMade;
}

int own() {
  // The eight buttons are numbered in sequence, so the difference gives the kind; a result outside
  // 1 to 8 is left unhandled.
  const int k = event.CheckNumber - fq.FixedCrwFirst + 1;
  if (k < 1 || k > 8) return -1;
  fq.FixedKind = k;
  showvalue();
  // The field that the kind uses takes the focus.
  const int target = k == 8 ? fq.FixedEdwValue : fq.FixedEdwAtoms;
  reffocus(target);
  return 1;
}

}  // namespace

void reffixed() {
  // Reset once per dialog. defaults() does not touch the value, so it outlasts a return to the
  // defaults.
  fq.FixedDlgValue = 0.f;
  defaults();
  reflistdialog({"fixed", 15, make, defaults, refresh, own, reffixedreadcommand, reffixedwritecommand});
}

void reffixedcheck(std::string& text, int kind, std::string& message) {
  message = std::string(80, ' ');
  // Kinds 0 to 4 and kind 5 are tested as atoms with different flags, kinds 6 to 8 as parameters.
  if (kind <= 4)
    testatomstring(text, 1, 0, 0, 0, message);
  else if (kind == 5)
    testatomstring(text, 0, 0, 1, 0, message);
  else
    testparamstring(text, kind == 6 ? 0 : 1, message);
}

void reffixedreadcommand(const std::string& command, int& ich) {
  int k = 0;
  if (!listcommandhead(command, "fixed", k, ich, 61)) return;
  std::string word;
  if (!refnextword(command, k, word, 0, ich)) return;
  mala(word);
  int code = 0;
  for (int c = 1; c <= 9; ++c)
    if (word == usedpart(klicer.FixedCodes(c))) code = c;
  fq.FixedKind = code > 0 ? kindofcode(code) : 0;
  // The value stands between the code word and the parameters, so it has to be consumed before the
  // text is taken.
  if (fq.FixedKind == 8) {
    if (!refnextword(command, k, word, 0, ich)) return;
    int kw = 0;
    if (!refwordreal(word, kw, fq.FixedDlgValue)) {
      listreaderror("incorrect real " + refquoted(word, 64), ich);
      return;
    }
  }
  std::string text;
  // Kinds 5 and 6 take a single word; the others take the rest of the line, blanks included, and
  // an empty rest is an error.
  if (fq.FixedKind == 5 || fq.FixedKind == 6) {
    if (!refnextword(command, k, text, 0, ich)) return;
  } else {
    text = k < static_cast<int>(command.size()) ? command.substr(static_cast<std::size_t>(k)) : "";
    if (idel(text) == 0) {
      listreaderror("the command is too short", ich);
      return;
    }
  }
  std::string message;
  reffixedcheck(text, fq.FixedKind, message);
  // Stored after the check, which may normalise the text, and before its message is reported, so
  // refused text is kept too.
  fq.FixedAtoms = tofield(usedpart(text), 256);
  if (idel(message) > 0) listreaderror(std::string(usedpart(message)), ich);
}

void reffixedwritecommand(std::string& command, int& ich) {
  ich = 0;
  // No code stands for "no kind": nothing is composed until one is chosen.
  if (fq.FixedKind < 1 || fq.FixedKind > 8) {
    ich = 1;
    return;
  }
  std::string line = "fixed " + std::string(usedpart(klicer.FixedCodes(codeofkind(fq.FixedKind))));
  if (fq.FixedKind == 8) {
    // The value field is open for kind 8 alone, so it is not read for the other kinds.
    fequestrealfromedw(fq.FixedEdwValue, fq.FixedDlgValue);
    line += " " + refshortreal(fq.FixedDlgValue, 6);
  }
  std::string text = edwstringquest(fq.FixedEdwAtoms);
  if (idel(text) == 0) {
    ich = 1;
    return;
  }
  std::string message;
  // The check may rewrite text, so the command is composed from the checked text and not from the
  // field. A refusal leaves the caller's command unchanged.
  reffixedcheck(text, fq.FixedKind, message);
  if (idel(message) > 0) {
    listwriteerror(std::string(usedpart(message)), ich);
    return;
  }
  fq.FixedAtoms = tofield(usedpart(text), 256);
  command = line + " " + std::string(usedpart(text));
}

}  // namespace vorn
