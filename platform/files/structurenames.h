// Small operations on file and structure names. Out-texts are whole (no trailing blanks);
// the caller stores them into its field.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// dir = path up to and including its last separator; empty when it has none.
void extractdirectory(std::string_view path, std::string& dir);
// name = the part of path after its last separator; the whole path when it has none.
void extractfilename(std::string_view path, std::string& name);
// short = name when its used length is at most maxlen; otherwise mode 1 gives "..." and the
// last maxlen - 3 characters, mode 2 the first maxlen - 3 characters and "...".
void fecutname(std::string_view name, std::string& shortname, int maxlen, int mode);

// The folder that holds the file, as an absolute path (as given when none can be had).
std::string folderoffile(std::string_view file);
// The file's name and folder for messages: "s.m80 in the folder /data/x".
std::string fileplace(std::string_view file);
// The message that a file is not there: "the file "s.mac" doesn't exist in the folder
// /data/x" (the name cut to its last 40 characters); "no file name was given" for a blank one.
std::string missingfile(std::string_view name);

}  // namespace vorn
