/*
 * Fetches the system's printers, sends ready files to them and builds the dialog line in which a
 * printer is picked. fegetpsprinters fills a fixed array of MaxPrinters names; the feprinterfield
 * functions turn that array into a label, an edit window and an arrow with a menu, and the options
 * dialog here runs them in that order. One dialog must pass the same names and n to all of them,
 * since widths and menu items are worked out from them anew. worksp.PSPrinter is the shared
 * default: the list puts it first, and a successful print on another printer replaces it.
 */
#include "toolkit/output/feprinters.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/dll/dllprinters.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/kit/kit.h"
#include "platform/kit/kitprintoptions.h"
#include "platform/blocks/updownc.h"
#include "platform/session/vornini.h"
#include "platform/blocks/worksp.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"

namespace vorn {

namespace {

constexpr const char* PrinterLabel = "Printer:";

float labelroom() { return fetxlength(PrinterLabel) + 5.f; }

// Names are measured without their padding; the floor of 20 keeps a usable field when the list is
// empty.
float namewidth(const std::string* names, int n) {
  float w = 20.f;
  for (int i = 0; i < n; ++i) w = std::max(w, fetxlength(usedpart(names[i])) + 4.f);
  return w;
}

// The kit's options dialog: the printer of the hard copy.
bool optionsdialog(std::string& printer) {
  std::string names[MaxPrinters];
  int n = 0;
  fegetpsprinters(names, n);
  int id = nextquestid();
  // With no free dialog slot it counts as cancelled and printer stays as it was.
  if (id == 0) return false;
  const float width = std::max(150.f, 10.f + feprinterfieldwidth(names, n));
  fequestcreate(id, -1.f, -1.f, width, 0, 1, "Printer options", 0, colors.ColorLightGray, 0, 0);
  const PrinterField field = feprinterfieldmake(id, 5.f, 1, names, n);
  // The field was made holding the first listed name; a printer handed in takes its place, whether
  // or not the system lists it.
  if (!usedpart(printer).empty()) fequeststringedwopen(field.edw, usedpart(printer));
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventUpDown && event.CheckNumber == field.arrow) {
      feprinterfieldmenu(field, names, n);
    } else {
      nebylosetren();
    }
  }
  // The field has to be read before fequestremove takes the dialog away.
  if (ich == 0) printer = std::string(usedpart(edwstringquest(field.edw)));
  fequestremove(id);
  return ich == 0;
}

}  // namespace

void fegetpsprinters(std::string* names, int& n) {
  for (int i = 0; i < MaxPrinters; ++i) names[i] = std::string(80, ' ');
  // The count is held within 0 to 20 because the loops below index names with it.
  n = std::max(0, std::min(MaxPrinters, DllListOfPrinters(names, MaxPrinters)));
  for (int i = 0; i < n; ++i) {
    std::string& s = names[i];
    // Zero bytes left in a name would make it differ from the blank-padded PSPrinter below, so
    // they go before the name is padded to 80 again.
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    s = tofield(s, 80);
  }
  for (int i = n; i < MaxPrinters; ++i) names[i] = std::string(80, ' ');
  int found = 0;
  // The search starts at 1: a default already in front needs no move, and found 0 means just that
  // or no match.
  for (int i = 1; i < n; ++i)
    if (names[i] == tofield(worksp.PSPrinter, 80)) found = i;
  // This is a swap, not a shift: A, B, C with C stored becomes C, B, A.
  if (found > 0) std::swap(names[0], names[found]);
}

void feprintfile(std::string_view printer, std::string_view file, int& ich) {
  ich = 0;
  if (usedpart(printer).empty()) {
    femsgout(-1.f, -1.f, "Sorry - not yet implemented");
    return;
  }
  ich = DllPrintFile(usedpart(file), usedpart(printer));
  // Both sides are padded to 80, so trailing blanks do not count as another printer; a failed
  // print leaves the default alone.
  if (ich == 0 && tofield(printer, 80) != tofield(worksp.PSPrinter, 80)) {
    ferewritevornini("PSPrinter", usedpart(printer));
    worksp.PSPrinter = tofield(printer, 80);
  }
}

void feprinter(int& ich) {
  ich = 0;
  if (!worksp.PrinterChosen) igrhardcopyselect(1, 10);
  const std::string options = std::string(usedpart(worksp.InstallDir)) + "vprint.ini";
  igrhardcopyselfile(options);
  whardcopyoptions(3);
  if (winfodialog(4) == 1) {
    igrhardcopyoptsave(options);
    infoerror(3);
    worksp.PrinterChosen = true;
  } else {
    ich = 1;
  }
}

void installfeprinter() { kitsetprinterdialog(optionsdialog); }

float feprinterfieldwidth(const std::string* names, int n) {
  // The sum must mirror the positions in feprinterfieldmake: label, name field, a gap of 2, arrow.
  // A name field of 60 gives labelroom() + 62 + UpDownXd.
  return labelroom() + namewidth(names, n) + 2.f + defsize.UpDownXd;
}

PrinterField feprinterfieldmake(int id, float x, int line, const std::string* names, int n) {
  PrinterField f;
  const float xe = x + labelroom(), w = namewidth(names, n);
  fequestedwmake(id, x, line, xe, line, PrinterLabel, "L", w, defsize.EdwYd, 0);
  // EdwLastMade names the window just made, so it is taken before anything else is made.
  f.edw = edw.EdwLastMade;
  fequestupdownmake(id, xe + w + 2.f, line, defsize.UpDownXd, defsize.UpDownYd, "down");
  f.arrow = updownc.UpDownLastMade;
  fequeststringedwopen(f.edw, n > 0 ? std::string(usedpart(names[0])) : std::string());
  fequestupdownopen(f.arrow, 1);
  return f;
}

void feprinterfieldmenu(const PrinterField& field, const std::string* names, int n) {
  std::vector<std::string> items;
  int len = 1;
  for (int i = 0; i < n; ++i) {
    items.emplace_back(usedpart(names[i]));
    len = std::max(len, static_cast<int>(items.back().size()));
  }
  // An empty list opens no menu and gives 0; otherwise the choice counts from 1, hence k - 1
  // below.
  const int k = n > 0 ? femenu(edwxminquest(field.edw), edwyminquest(field.edw), items, 1, n, 0, 0, len) : 0;
  fequestupdownoff(field.arrow);
  if (k >= 1) fequeststringedwopen(field.edw, items[static_cast<std::size_t>(k - 1)]);
  // The loop goes on at the field.
  event.EventType = kEventEditWindow;
  event.EventNumber = field.edw;
}

}  // namespace vorn
