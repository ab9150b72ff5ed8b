/*
 * Keeps the printer's name in the shared kit state: a "printer" line of the options file sets it,
 * an accepted dialog replaces it, and saving writes it back. The dialog itself is a callback that
 * must be registered first.
 */
#include "platform/kit/kitprintoptions.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/kit/kitstate.h"
#include "platform/strings/fieldtext.h"

namespace vorn {

using kit::state;

namespace {

KitPrinterDialog printerdialog = nullptr;
int exitbutton = 0;

}  // namespace

void kitsetprinterdialog(KitPrinterDialog dialog) { printerdialog = dialog; }

void igrhardcopyselfile(std::string_view file) {
  state.hcOptionsFile = std::string(file);
  std::ifstream in(state.hcOptionsFile);
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    // Only the first colon splits the line, so a name may hold colons itself; without a matching
    // line the printer stays as it was.
    if (colon == std::string::npos || trimmed(line.substr(0, colon), " \t\r") != "printer") continue;
    state.hcPrinter = trimmed(line.substr(colon + 1), " \t\r");
    break;
  }
}

void whardcopyoptions(int /*flags*/) {
  exitbutton = 2;
  // The dialog edits a copy, so cancelling leaves the printer unchanged.
  std::string printer = state.hcPrinter;
  if (printerdialog == nullptr || !printerdialog(printer)) return;
  state.hcPrinter = trimmed(printer, " \t\r");
  exitbutton = 1;
}

int winfodialog(int item) { return item == 4 ? exitbutton : 0; }

void igrhardcopyoptsave(std::string_view file) {
  const std::string name(file);
  // Beside the target, so the rename stays within one file system.
  const std::string copy = name + ".tmp";
  bool ok = false;
  {
    std::ofstream out(copy, std::ios::trunc);
    out << "printer: " << state.hcPrinter << "\n";
    out.close();
    ok = static_cast<bool>(out);
  }
  if (!ok || std::rename(copy.c_str(), name.c_str()) != 0) {
    unlink(copy.c_str());
    state.lastError = 1;
  }
}

std::string kitprinter() { return state.hcPrinter; }

}  // namespace vorn
