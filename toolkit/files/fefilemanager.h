// The system's own file manager: subdirectories and files (or structures) side by side.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// name (in/out) the chosen file or structure; filter the wildcard filter of files mode ("*"
// none); mode 0 files, 1 structures; withpath non-zero: after Ok in another directory the name
// gets that directory in front and the program changes back to the directory it started in.
// ich 0 after Ok, 1 after Esc (name and directory then as they were).
void fefilemanager(std::string_view title, std::string& name, std::string_view filter, int mode, int withpath,
                   int& ich);

}  // namespace vorn
