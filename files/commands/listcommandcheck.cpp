/*
 * Shared checks of the list-command dialogs: the head test accepts or refuses a line before any
 * parsing, and the error helpers set ich to 1, so that a caller can tell a skipped line (false,
 * ich 0) from a refused one (false, ich 1).
 */
#include "files/commands/listcommandcheck.h"

#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"

namespace vorn {

bool listcommandhead(const std::string& command, std::string_view keyword, int& k, int& ich, std::size_t cut) {
  ich = 0;
  k = 0;
  if (idel(command) == 0 || command[0] == '#' || command[0] == '*') return false;
  std::string word;
  kus(command, k, word);
  std::string shown(usedpart(word));
  std::string lower = shown;
  mala(lower);
  if (lower != keyword && lower != "!" + std::string(keyword)) {
    // The comparison has already used the whole word; the cut shortens only the quotation.
    if (shown.size() > cut) shown.resize(cut);
    listreaderror("incorrect command \"" + shown + "\"", ich);
    return false;
  }
  return true;
}

void listreaderror(const std::string& text, int& ich) {
  fechybne(-1.f, -1.f, text, "Edit or delete the relevant command", 0, 2);
  ich = 1;
}

void listwriteerror(const std::string& text, int& ich) {
  fechybne(-1.f, -1.f, text, " ", 0, 2);
  ich = 1;
}

}  // namespace vorn
