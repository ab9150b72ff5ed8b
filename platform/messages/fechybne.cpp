// The one way of telling the user that something went wrong.
#include <string>
#include <vector>

#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/console.h"
#include "platform/fatalstop.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/messages/shownerrors.h"
#include "platform/blocks/units.h"

namespace vorn {

MessageHooks messagehooks;

namespace {
ShownErrors shown;
}  // namespace

const ShownErrors& shownerrors() { return shown; }

void resetmessagehooks() { messagehooks = MessageHooks{}; }

namespace {
const char* heading(int kind) {
  switch (kind) {
    case 1: return "Fatal -";
    case 2: return "Error -";
    default: return "Warning -";
  }
}

// TEXT broken at blanks into lines of at most WIDTH characters, the first after FIRST, the
// others after as many blanks as FIRST is long; a word longer than a line is cut. A text that
// fits stays as it is, blanks and all.
std::vector<std::string> wrapped(const std::string& first, std::string_view text, std::size_t width) {
  if (first.size() + text.size() <= width) return {first + std::string(text)};
  std::vector<std::string> out;
  const std::string indent(first.size(), ' ');
  // Leading blanks of the text stay before its first word.
  std::size_t at = std::min(text.find_first_not_of(' '), text.size());
  std::string line = first + std::string(text.substr(0, at));
  bool empty = true;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string gap(text.substr(at, start - at));
    std::string word(text.substr(start, end - start));
    at = end;
    while (!word.empty()) {
      const std::size_t need = (empty ? 0 : gap.size()) + word.size();
      const std::size_t room = width > line.size() ? width - line.size() : 0;
      if (need <= room) {
        line += (empty ? "" : gap) + word;
        word.clear();
        empty = false;
      } else if (empty) {
        const std::size_t part = std::max<std::size_t>(room, 1);
        out.push_back(line + word.substr(0, part));
        word.erase(0, part);
        line = indent;
      } else {
        out.push_back(line);
        line = indent;
        empty = true;
      }
    }
  }
  if (!empty || line != indent) out.push_back(line);
  return out;
}
}  // namespace

void fechybne(float x, float y, std::string_view text1, std::string_view text2, int tolisting,
              int kind) {
  // Line 2 starts under the first character of text1: 8 blanks after "Fatal -"/"Error -",
  // 10 after "Warning -".
  std::string line2 = std::string(8, ' ') + std::string(usedpart(text2).substr(0, 72));
  if (kind != 1 && kind != 2) line2 = "  " + line2;
  line2 = std::string(usedpart(tofield(line2, 80)));
  std::string line1 = std::string(heading(kind)) + " " + std::string(usedpart(text1));
  line1 = std::string(usedpart(tofield(line1, 80)));
  const bool twolines = !line2.empty();

  const bool hidden = ((kind == 3 || kind == 4) && units.IgnoreWarnings) ||
                      (kind == 2 && units.IgnoreErrors);
  if (!hidden && kind == 2) {
    ++shown.count;
    shown.line1 = line1;
    shown.line2 = line2;
    // A batch run that showed an Error ends with a failure status.
    if (!baskeys.GraphicsOn) batcherror();
  }
  if (!hidden) {
    if (baskeys.GraphicsOn && messagehooks.box != nullptr) {
      // The box is given the whole texts and breaks them to its width.
      const std::string whole1 = std::string(heading(kind)) + " " + std::string(usedpart(text1));
      const std::string whole2 =
          twolines ? std::string(std::string_view(heading(kind)).size() + 1, ' ') + std::string(usedpart(text2)) : std::string();
      messagehooks.box(x, y, whole1, whole2, kind);
    } else {
      // The console's carriage-control column; the lines keep it for the listing copy. Long
      // texts go on in further lines under their first character.
      const std::string head = std::string(heading(kind)) + " ";
      for (const std::string& l : wrapped(" " + head, usedpart(text1), 81)) consolewrite(l);
      if (twolines)
        for (const std::string& l : wrapped(" " + std::string(head.size(), ' '), usedpart(text2), 81)) consolewrite(l);
      line1 = " " + line1;
      if (twolines) line2 = " " + line2;
      cekejnaenter();
    }
  }
  if (tolisting == 1 && units.ListingActive && messagehooks.listingcopy != nullptr)
    messagehooks.listingcopy(line1, twolines ? std::string_view(line2) : std::string_view());
  if (kind == 1) fatalstop();
}

}  // namespace vorn
