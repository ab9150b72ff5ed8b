/*
 * Edits equation commands, optionally applied to a list of atoms, in a dialog run by
 * reflistdialog. The state lives in equationquest: the reader fills it from a line, refresh copies
 * it to the items, and the writer takes the items back and composes a new line. Reader and writer
 * both pass the equation through refequationcheck, which borrows the global equation store for a
 * trial parse and then puts its contents back.
 */
#include <memory>

#include "files/commands/listcommandcheck.h"
#include "files/records/testatomstring.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/ortho.h"
#include "refine/commands/equation.h"
#include "refine/editor/refequationrestric.h"
#include "refine/editor/reflistdialog.h"
#include "refine/commands/vazba.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

namespace vorn {

Equationquest equationquest;
Restricquest restricquest;

namespace {

Equationquest& eq = equationquest;

void defaults() {
  eq.EquationForAtoms = false;
  eq.EquationOrtho = true;
  eq.EquationAtoms = std::string(256, ' ');
  eq.EquationText = std::string(256, ' ');
}

void refresh() {
  // Closing the atom field leaves EquationAtoms intact, so the list comes back when the box is
  // ticked again.
  if (eq.EquationForAtoms)
    fequeststringedwopen(eq.EquationEdwAtoms, usedpart(eq.EquationAtoms));
  else
    fequestedwclose(eq.EquationEdwAtoms);
  fequeststringedwopen(eq.EquationEdwText, usedpart(eq.EquationText));
  fequestcrwopen(eq.EquationCrwForAtoms, eq.EquationForAtoms);
  if (eq.EquationCrwOrtho > 0) fequestcrwopen(eq.EquationCrwOrtho, eq.EquationOrtho);
}

void make(int id, int line) {
  const float xd = defsize.CheckXd, yd = defsize.CheckYd;
  const float xlabel = 5.f + xd + 3.f;
  fequestcrwmake(id, xlabel, line + 1, 5.f, line + 1, "%Atom equation", "L", xd, yd, 1, 0);
  eq.EquationCrwForAtoms = cross.CrwLastMade;
  const float xfor = xlabel + fetxlengthunder("%Atom equation") + 2.f;
  const float xe = xfor + fetxlengthunder("%for ->") + 2.f;
  fequestedwmake(id, xfor, line + 1, xe, line + 1, "%for ->", "L", 255.f - xe, defsize.EdwYd, 0);
  eq.EquationEdwAtoms = edw.EdwLastMade;
  const float xt = 5.f + fetxlengthunder("%Equation") + 3.f;
  fequestedwmake(id, 5.f, line + 2, xt, line + 2, "%Equation", "L", 255.f - xt, defsize.EdwYd, 0);
  eq.EquationEdwText = edw.EdwLastMade;
  // 0 marks the box as not made. refresh, own and the writer test for it, and EquationOrtho then
  // keeps the value of the defaults or of the line last read.
  eq.EquationCrwOrtho = 0;
  if (ortho.NOrtho > 0) {
    fequestcrwmake(id, xlabel, line + 3, 5.f, line + 3, "A%pply equation to orthogonalized waves, as they are on M40",
                   "L", xd, yd, 0, 0);
    eq.EquationCrwOrtho = cross.CrwLastMade;
  }
}

int own() {
  if (event.CheckNumber != eq.EquationCrwForAtoms) return -1;
  // The fields are saved first because refresh refills them from the stored state; without this,
  // text typed since the last refresh would be lost.
  eq.EquationText = tofield(edwstringquest(eq.EquationEdwText), 256);
  // The atom field is read only in state 1; otherwise the stored list stays.
  if (edwstatequest(eq.EquationEdwAtoms) == 1) eq.EquationAtoms = tofield(edwstringquest(eq.EquationEdwAtoms), 256);
  if (eq.EquationCrwOrtho > 0) eq.EquationOrtho = crwlogicquest(eq.EquationCrwOrtho);
  eq.EquationForAtoms = crwlogicquest(eq.EquationCrwForAtoms);
  refresh();
  return 0;
}

}  // namespace

void refequation() {
  defaults();
  reflistdialog({"equation", 11, make, defaults, refresh, own, refequationreadcommand, refequationwritecommand});
}

void refequationreadcommand(const std::string& command, int& ich) {
  int k = 0;
  if (!listcommandhead(command, "equation", k, ich, 61)) return;
  std::string word;
  if (!refnextword(command, k, word, 0, ich)) return;
  std::string lower = word;
  mala(lower);
  eq.EquationForAtoms = lower == "for";
  if (eq.EquationForAtoms) {
    // The atom list ends at the first ":", else at the first "%", else at the first "&".
    std::size_t stop = std::string::npos;
    for (char c : {':', '%', '&'}) {
      stop = command.find(c, static_cast<std::size_t>(k));
      if (stop != std::string::npos) break;
    }
    // Without a separator the atom list has no end, so the line is refused.
    if (stop == std::string::npos) {
      listreaderror("incorrect command " + refquoted(word, 61), ich);
      return;
    }
    std::string atoms = command.substr(static_cast<std::size_t>(k), stop - static_cast<std::size_t>(k));
    const std::string message = refcheckatomlist(atoms);
    // The list is stored before the message is looked at, so a refused list is still in the state.
    eq.EquationAtoms = tofield(usedpart(atoms), 256);
    if (!message.empty()) {
      listreaderror("incorrect command " + refquoted(message, 61), ich);
      return;
    }
    // Reading resumes on the separator itself, which becomes the next word. In "equation for C1 :
    // x[C1]=0.5" the list is the text between "for" and ":".
    k = static_cast<int>(stop);
    if (!refnextword(command, k, word, 0, ich)) return;
  } else {
    eq.EquationAtoms = std::string(256, ' ');
  }
  if (word != ":" && word != "%" && word != "&") {
    listreaderror("incorrect command " + refquoted(word, 61), ich);
    return;
  }
  // Both "%" and "&" clear the flag, and the writer knows just ":" and "%", so a line read with
  // "&" is written back with "%".
  eq.EquationOrtho = word == ":";
  std::string text = k < static_cast<int>(command.size()) ? command.substr(static_cast<std::size_t>(k)) : "";
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (idel(text) == 0) {
    listreaderror("the command is too short", ich);
    return;
  }
  eq.EquationText = tofield(usedpart(text), 256);
  std::string message;
  refequationcheck(text, message);
  if (idel(message) > 0) listreaderror(std::string(usedpart(message)), ich);
}

void refequationwritecommand(std::string& command, int& ich) {
  ich = 0;
  std::string line = "equation";
  if (eq.EquationForAtoms) {
    std::string atoms;
    if (!refatomlistfield(eq.EquationEdwAtoms, atoms, ich)) return;
    eq.EquationAtoms = tofield(usedpart(atoms), 256);
    line += " for " + std::string(usedpart(atoms));
  }
  if (eq.EquationCrwOrtho > 0) eq.EquationOrtho = crwlogicquest(eq.EquationCrwOrtho);
  line += eq.EquationOrtho ? " :" : " %";
  std::string text = edwstringquest(eq.EquationEdwText);
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  // An empty equation is refused through ich alone, without a message from here.
  if (idel(text) == 0) {
    ich = 1;
    return;
  }
  std::string message;
  refequationcheck(text, message);
  if (idel(message) > 0) {
    listwriteerror(std::string(usedpart(message)), ich);
    return;
  }
  eq.EquationText = tofield(usedpart(text), 256);
  command = line + " " + std::string(usedpart(text));
}

void refequationcheck(const std::string& text, std::string& message) {
  message = std::string(80, ' ');
  // The parse goes into a store of its own: the run's equations stay as they are.
  auto saved = std::make_unique<Equation>(std::move(equation));
  // The store was just moved from and must be reset before the parse, since NEq > 0 afterwards is
  // taken as the sign that this text gave an equation.
  resetequation();
  std::string copy(usedpart(text));
  vazba(copy);
  // Both answers describe the trial store, so they are taken before the run's equations return to
  // it.
  const bool parsed = equation.NEq > 0;
  // The last equation decides what the bracketed names are: with a value above -100 they are
  // tested as atoms, otherwise they are looked up among the phases.
  const bool atomic = parsed && equation.EqDep(equation.NEq) > -100;
  equation = std::move(*saved);
  if (!parsed || idel(copy) == 0) {
    message = tofield("Syntax error in the equation", 80);
    return;
  }
  // Walks the bracketed names of the copy after the parse: "x[C1]=x[C2]" yields C1, then C2.
  // Without a "]" the name runs to the end of the text, and an empty name is an error. An equation
  // without brackets needs no more than the successful parse.
  for (std::size_t open = copy.find('['); open != std::string::npos; open = copy.find('[', open + 1)) {
    const std::size_t close = copy.find(']', open);
    std::string name = close == std::string::npos ? copy.substr(open + 1) : copy.substr(open + 1, close - open - 1);
    if (name.empty()) {
      message = tofield("Atom name missing", 80);
      return;
    }
    if (atomic) {
      std::string m(80, ' ');
      testatomstring(name, 0, 1, 1, 0, m);
      if (idel(m) > 0) {
        message = tofield(usedpart(m), 80);
        return;
      }
    } else {
      bool found = false;
      for (int p = 1; p <= metrics.NPhase && !found; ++p) found = eqigcase(usedpart(metrics.PhaseName(p)), name);
      if (!found) {
        message = tofield("Phase \"" + name + "\" doesn't exist", 80);
        return;
      }
    }
  }
}

}  // namespace vorn
