// The frame of the dialogs that edit the list commands of the "dist" block: the command-list
// editor over the keyword file, the dialog's own fields below it, and the checks that every
// read routine makes first.
#pragma once
#include <string>
#include <string_view>

#include "files/commands/repeatcommands.h"

namespace vorn {

struct DstListDialog {
  const char* keyword;  // torsion, plane or bondval
  float width;
  int nlines;
  void (*make)(int id, int line);  // the own items from LINE on
  void (*reset)();                 // the record to its initial contents
  void (*open)();                  // the fields from the record
  // A check point of the dialog's own items; false when it is not one of them.
  bool (*own)(int id);
  RepeatReadCommand read;
  RepeatWriteCommand write;
};

void dstlistdialog(const DstListDialog& d);

// The checks before a read routine parses: ich 0 and false for a blank or comment line (nothing
// to parse); ich 1 and false, after the Error, when the first word is not keyword or !keyword;
// true with k behind the keyword otherwise.
bool dstcommandhead(const std::string& command, std::string_view keyword, int& k, int& ich);
// The Error of a read routine, ich 1.
void dstreaderror(const std::string& text, int& ich);
// The Error of a write routine or a look-up, ich 1.
void dstwriteerror(const std::string& text, int& ich);
// The atom-string check of the atom fields (symmetry parts allowed, no wildcards, blank text
// passes): text normalised in place, the complaint returned, blank when none.
std::string dstcheckatoms(std::string& text);
// English ordinal of n: 1st, 2nd, 3rd, 4th.
std::string dstordinal(int n);

}  // namespace vorn
