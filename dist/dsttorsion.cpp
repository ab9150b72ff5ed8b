// The torsion-angle command dialog.
#include "dist/dstlistdialog.h"
#include "dist/dstplanetorsion.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

Torsionquest torsionquest;

void resettorsionquest() { torsionquest = Torsionquest{}; }

namespace {

void make(int id, int line) {
  for (int i = 1; i <= 4; ++i) {
    // The fields start 50 apart and are 40 wide, so x + 20 centres the label: the third field
    // starts at 105 with its label at 125.
    const float x = 5.f + 50.f * static_cast<float>(i - 1);
    fequestlabelmake(id, x + 20.f, line, "%" + dstordinal(i) + " atom", "C");
    fequestedwmake(id, x, line + 1, x, line + 1, "", "L", 40.f, defsize.EdwYd, 0);
    // The other three fields are reached by counting on from this number, so no other edit field
    // may be made between them.
    if (i == 1) torsionquest.FirstEdw = edw.EdwLastMade;
  }
}

void reset() { torsionquest.Atom.fill(std::string(80, ' ')); }

void open() {
  for (int i = 1; i <= 4; ++i) fequeststringedwopen(torsionquest.FirstEdw + i - 1, usedpart(torsionquest.Atom(i)));
}

bool own(int) { return false; }

}  // namespace

void dsttorsionreadcommand(const std::string& command, int& ich) {
  int k = 0;
  if (!dstcommandhead(command, "torsion", k, ich)) return;
  const int len = idel(command);
  // The atoms are collected here first, so an error in the fourth leaves all four of the record as
  // they were.
  Arr1<std::string, 4> atoms;
  for (int i = 1; i <= 4; ++i) {
    if (k >= len) {
      dstreaderror("the command is too short", ich);
      return;
    }
    std::string word;
    kus(command, k, word);
    atoms(i) = tofield(usedpart(word), 80);
    const std::string message = dstcheckatoms(atoms(i));
    if (idel(message) > 0) {
      dstreaderror(message, ich);
      return;
    }
  }
  torsionquest.Atom = atoms;
}

void dsttorsionwritecommand(std::string& command, int& ich) {
  ich = 0;
  std::string line = "torsion";
  for (int i = 1; i <= 4; ++i) {
    std::string text = tofield(edwstringquest(torsionquest.FirstEdw + i - 1), 80);
    // An empty field refuses the command with ich 1 and no message of its own; a faulty atom gets
    // the message of the check.
    if (idel(text) == 0) {
      ich = 1;
      return;
    }
    const std::string message = dstcheckatoms(text);
    if (idel(message) > 0) {
      dstwriteerror(message, ich);
      return;
    }
    // The check has normalised the text in place, so the record and the command both get that
    // form. Fields before a faulty one are already stored when the routine returns.
    torsionquest.Atom(i) = text;
    line += " " + std::string(usedpart(text));
  }
  command = tofield(line, 256);
}

void dsttorsion() {
  dstlistdialog({"torsion", 200.f, 10, make, reset, open, own, dsttorsionreadcommand, dsttorsionwritecommand});
}

}  // namespace vorn
