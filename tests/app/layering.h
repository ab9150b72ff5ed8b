// The layering that every folder's README.md states, read from the source tree, and the checks of
// the program's include lines and of the READMEs against it. Each check gives its complaints, one
// per fault, as "place: what", the place a file (and line) from the top of the tree.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layering {

namespace fs = std::filesystem;

// The items of a "May include:" text as paths from the top. Items are separated by commas,
// semicolons and "and"; a name without a slash is a sibling of the item before it ("platform/memory,
// blocks" gives platform/blocks; the first one is a top folder); text in parentheses and items of
// several words are for the reader and give nothing.
std::vector<std::string> mayincludeitems(std::string_view text);

// The names of an "Order inside the folder:" text ("a < b < c; ..."), lowest first.
std::vector<std::string> orderitems(std::string_view text);

// An include against the order, named with its reason in the README of the including file's
// folder: "Exception: `file` includes `header`: why."
struct Exception {
  std::string file;
  std::string header;
  std::string reason;
  int line = 0;
};

// What the README of one folder states.
struct Statements {
  std::string readme;                   // "platform/dll/README.md"; empty when there is none
  std::vector<std::string> mayinclude;  // as mayincludeitems gives them
  int mayline = 0;                      // the line of "May include:", 0 when there is none
  std::vector<std::string> order;
  int orderline = 0;
  std::vector<Exception> exceptions;
};
Statements readstatements(const fs::path& top, const std::string& folder);

// The component folders lowest first: VORN_FOLDERS of CMakeLists.txt, then app/ above them all.
std::vector<std::string> components(const fs::path& top);

// Include lines of the component folders' sources and headers that their folder's README does
// not allow, and named exceptions that no longer hold.
std::vector<std::string> includecomplaints(const fs::path& top);

// READMEs against the order: a "May include:" item that does not exist or stands after its
// folder (in VORN_FOLDERS or the enclosing folder's "Order inside the folder:"), an order that
// does not name exactly the subfolders, a folder without its statements, and the Layout of the
// top README against VORN_FOLDERS.
std::vector<std::string> statementcomplaints(const fs::path& top);

// Folders without a README.md, and names in the READMEs that do not exist: a backticked path, or
// the file or subfolder that a list item of a README begins with.
std::vector<std::string> readmecomplaints(const fs::path& top);

// Folders of tests/ (besides data/) that mirror no folder of the program.
std::vector<std::string> mirrorcomplaints(const fs::path& top);

}  // namespace layering
