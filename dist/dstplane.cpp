/*
 * Edits a command that holds a list of atoms and, behind a bar, an optional second list. The
 * record planequest keeps both texts and the numbers of their fields: make sets the numbers, open
 * shows the texts, and reading or writing a command replaces them. Both directions pass the lists
 * through dstcheckatoms, which normalises them in place.
 */
#include "dist/dstplanetorsion.h"

#include "dist/dstlistdialog.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

Planequest planequest;

void resetplanequest() { planequest = Planequest{}; }

namespace {

void make(int id, int line) {
  fequestlabelmake(id, 130.f, line, "Atoms defining the best %plane", "C");
  fequestedwmake(id, 5.f, line + 1, 5.f, line + 1, "", "L", 250.f, defsize.EdwYd, 0);
  planequest.DefineEdw = edw.EdwLastMade;
  fequestlabelmake(id, 130.f, line + 2, "Additional atoms to calculate distanes %from the plane", "C");
  fequestedwmake(id, 5.f, line + 3, 5.f, line + 3, "", "L", 250.f, defsize.EdwYd, 0);
  planequest.AddEdw = edw.EdwLastMade;
}

// Only the texts are blanked. The field numbers must survive, because the dialog calls this again
// after make.
void reset() {
  planequest.Define = std::string(256, ' ');
  planequest.Add = std::string(256, ' ');
}

void open() {
  fequeststringedwopen(planequest.DefineEdw, usedpart(planequest.Define));
  fequeststringedwopen(planequest.AddEdw, usedpart(planequest.Add));
}

// The dialog has only its two text fields, with no buttons or arrows to serve.
bool own(int) { return false; }

}  // namespace

void dstplanereadcommand(const std::string& command, int& ich) {
  int k = 0;
  if (!dstcommandhead(command, "plane", k, ich)) return;
  const std::string rest = k < static_cast<int>(command.size()) ? command.substr(static_cast<std::size_t>(k)) : "";
  if (idel(rest) == 0) {
    dstreaderror("the command is too short", ich);
    return;
  }
  const std::size_t bar = rest.find('|');
  // Without a bar, substr takes the whole rest and the second list stays blank. "plane A B | C"
  // gives the lists A B and C.
  std::string define = tofield(rest.substr(0, bar), 256);
  std::string add = tofield(bar == std::string::npos ? "" : rest.substr(bar + 1), 256);
  // Both lists are checked before either reaches the record, so a faulty command changes nothing.
  for (std::string* text : {&define, &add}) {
    const std::string message = dstcheckatoms(*text);
    if (idel(message) > 0) {
      dstreaderror(message, ich);
      return;
    }
  }
  planequest.Define = define;
  planequest.Add = add;
}

void dstplanewritecommand(std::string& command, int& ich) {
  ich = 0;
  std::string define = tofield(edwstringquest(planequest.DefineEdw), 256);
  std::string message = dstcheckatoms(define);
  if (idel(message) > 0) {
    dstwriteerror(message, ich);
    return;
  }
  // This test is needed beside the check, which lets blank text pass.
  if (idel(define) == 0) {
    dstwriteerror("no atoms defined", ich);
    return;
  }
  planequest.Define = define;
  std::string line = "plane " + std::string(usedpart(define));
  std::string add = tofield(edwstringquest(planequest.AddEdw), 256);
  if (idel(add) > 0) {
    // The command keeps the additional atoms as typed; the check normalises only the field.
    line += " | " + std::string(usedpart(add));
    message = dstcheckatoms(add);
    planequest.Add = add;
    if (idel(message) > 0) {
      dstwriteerror(message, ich);
      return;
    }
  }
  command = tofield(line, 256);
}

void dstplane() {
  dstlistdialog({"plane", 260.f, 13, make, reset, open, own, dstplanereadcommand, dstplanewritecommand});
}

}  // namespace vorn
