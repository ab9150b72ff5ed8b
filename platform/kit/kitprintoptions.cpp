#include "platform/kit/kitprintoptions.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/kit/kitstate.h"

namespace vorn {

using kit::state;

namespace {

KitPrinterDialog printerdialog = nullptr;
int exitbutton = 0;

std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

void kitsetprinterdialog(KitPrinterDialog dialog) { printerdialog = dialog; }

void igrhardcopyselfile(std::string_view file) {
  state.hcOptionsFile = std::string(file);
  std::ifstream in(state.hcOptionsFile);
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || trimmed(line.substr(0, colon)) != "printer") continue;
    state.hcPrinter = trimmed(line.substr(colon + 1));
    break;
  }
}

void whardcopyoptions(int /*flags*/) {
  exitbutton = 2;
  std::string printer = state.hcPrinter;
  if (printerdialog == nullptr || !printerdialog(printer)) return;
  state.hcPrinter = trimmed(printer);
  exitbutton = 1;
}

int winfodialog(int item) { return item == 4 ? exitbutton : 0; }

void igrhardcopyoptsave(std::string_view file) {
  const std::string name(file);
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
