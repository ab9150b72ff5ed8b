/*
 * Counts the names longer than 4 characters and, if there are some, asks the user what to do until
 * an answer can be used. The dialog's outcome becomes one Choice; editing sends the names through
 * a temporary text file, and renaming builds new ones from the atom types. Truncating and
 * cancelling both hand the names back as they came, so the caller has to look at result to tell
 * them apart.
 */
#include "editm40/records/testatomnames.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "crystal/model/atomy.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/session/fesystem.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

namespace {

enum class Choice { Esc, Edit, Truncate, Rename };

Choice choose() {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 160.f, 0, 3, "Atom names are longer than 4 characters", 0, colors.ColorLightGray, 0,
                0);
  fequestlabelmake(id, 80.f, 1, "What to do to make the export :", "C");
  const char* labels[3] = {"Use %edit", "%Truncate", "%Rename"};
  int box[3];
  for (int k = 0; k < 3; ++k) {
    // The boxes stand 50 apart, at x 10, 60 and 110 in a dialog 160 wide.
    const float x = 10.f + 50.f * static_cast<float>(k);
    fequestcrwmake(id, x + defsize.CrwXd + 3.f, 2, x, 2, labels[k], "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
    box[k] = cross.CrwLastMade;
  }
  for (int k = 0; k < 3; ++k) fequestcrwopen(box[k], k == 2);
  int ich = fequestloop(id, [](int, int) { nebylosetren(); });
  Choice c = Choice::Esc;
  // The third box needs no test: it is what remains when the first two are off. A non-zero ich
  // keeps Esc.
  if (ich == 0) c = crwlogicquest(box[0]) ? Choice::Edit : crwlogicquest(box[1]) ? Choice::Truncate : Choice::Rename;
  fequestremove(id);
  return c;
}

// Numbers the atoms of each type separately in list order: types 1, 2, 1 with symbols Si and O
// give Si1, O1, Si2. The range test keeps an unknown type from indexing count.
void rename(const int* types, std::string* newnames, int n) {
  std::vector<int> count(static_cast<std::size_t>(atomy.NAtFormula) + 1, 0);
  for (int i = 0; i < n; ++i) {
    const int t = types[i];
    std::string sym;
    int c = 0;
    if (t >= 1 && t <= atomy.NAtFormula) {
      c = ++count[static_cast<std::size_t>(t)];
      sym = std::string(atomy.AtTypeName(t, metrics.KPhase));
    }
    char digits[12];
    std::snprintf(digits, sizeof digits, "%3d", c);
    std::string bare;
    for (char ch : sym + digits)
      if (ch != ' ') bare += ch;
    newnames[i] = tofield(bare, 8);
  }
}

// The names through the outside editor; false (the warning given) when one is still longer
// than 4 characters.
bool edit(const std::string* names, std::string* newnames, int n) {
  const std::string tmp = std::string(usedpart(file.StructureName)) + "_names.tmp";
  {
    // The inner block closes the stream, so the text is on disk before the editor opens it.
    std::ofstream out(tmp);
    for (int i = 0; i < n; ++i) {
      // Each name takes 9 columns, so 8 names fill 72 and stay within the 80 characters read back
      // per line.
      out << tofield(usedpart(names[i]), 8) << ' ';
      if ((i + 1) % 8 == 0 || i == n - 1) out << '\n';
    }
  }
  feedit(tmp, false);
  std::vector<std::string> words;
  {
    std::ifstream in(tmp);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line.substr(0, 80));
      for (std::string w; s >> w;) words.push_back(w);
    }
  }
  deletefile(tmp);
  // Words go to atoms by their order alone; line breaks do not matter and surplus words are
  // ignored.
  for (int i = 0; i < n; ++i)
    newnames[i] = i < static_cast<int>(words.size()) ? tofield(words[static_cast<std::size_t>(i)], 8) : names[i];
  // A name the file no longer holds keeps its old, too long, form and is refused as well.
  for (int i = 0; i < n; ++i)
    if (usedpart(newnames[i]).size() > 4) {
      fechybne(-1.f, -1.f, "\"" + std::string(usedpart(newnames[i])) + "\" has still ", "more than 4 characters", 0, 3);
      return false;
    }
  return true;
}

}  // namespace

void testatomnames(const std::string* names, std::string* newnames, const int* types, int n, int& result) {
  int longer = 0;
  for (int i = 0; i < n; ++i) {
    newnames[i] = names[i];
    if (usedpart(names[i]).size() > 4) ++longer;
  }
  result = 0;
  if (longer == 0) return;
  for (;;) {
    switch (choose()) {
      case Choice::Esc:
        // Copied again because a refused edit may have left its words in newnames.
        for (int i = 0; i < n; ++i) newnames[i] = names[i];
        result = -1;
        return;
      case Choice::Truncate:
        for (int i = 0; i < n; ++i) newnames[i] = names[i];
        result = 2;
        return;
      case Choice::Rename:
        rename(types, newnames, n);
        result = 3;
        return;
      case Choice::Edit:
        // After a refusal the question returns, and a new edit starts from names, not from the
        // refused text.
        if (edit(names, newnames, n)) {
          result = 1;
          return;
        }
        break;
    }
  }
}

}  // namespace vorn
