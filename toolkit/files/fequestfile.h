// The field of a dialog that holds a file name: the file manager opened from it, and the Ok
// press that asks for an existing file.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace vorn {

// The file manager (title, filter) opened on the name in edit window field (dialog-local); a
// name chosen with Ok that is not empty goes into the window: true then.
bool fequestfilebrowse(int field, std::string_view title, std::string_view filter);
// At the press number of Ok of dialog id: accepted when edit window field names a file that
// exists; else refusal(name) says why, Ok is released and the dialog goes on. True when
// accepted.
bool fequestokfile(int id, int number, int field, const std::function<void(const std::string& name)>& refusal);

}  // namespace vorn
