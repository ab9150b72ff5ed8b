// The conventions of the read and write routines of the dialogs that edit list commands.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// Before a read routine parses: false with ich 0 for a blank or comment line; false with ich 1,
// after the error, when the first word is not keyword or "!" keyword (the word quoted, cut to
// cut characters); true with k behind the keyword otherwise.
bool listcommandhead(const std::string& command, std::string_view keyword, int& k, int& ich,
                     std::size_t cut = std::string::npos);
// The error box of a read routine ("Edit or delete the relevant command" below), ich 1.
void listreaderror(const std::string& text, int& ich);
// The error box of a write routine or a look-up (blank second line), ich 1.
void listwriteerror(const std::string& text, int& ich);

}  // namespace vorn
