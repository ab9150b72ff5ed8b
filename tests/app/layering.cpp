/*
 * Reads the layering rules out of the README.md of each component folder and compares them with
 * the tree on disk. The component list comes from CMakeLists.txt; readstatements then turns the
 * lines of a README into Statements with the help of paragraph, mayincludeitems and orderitems.
 * The four checks at the end each scan the tree below top again and return their complaints as
 * strings, so they share no state and can run in any order. Folders, include names and README
 * items are all kept as slash-separated strings relative to top, which is what lets them be
 * compared as plain text.
 */
#include "app/layering.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace layering {

namespace {

// A line that begins with one of these ends the statement before it, even without a blank line
// between them. "Must not include:" is not parsed anywhere here, but it has to be listed or its
// text would be read as part of a May include list above it.
const char* const StatementKeys[] = {"May include:", "Must not include:", "Order inside the folder:",
                                     "Exception:"};

// Element i holds line i + 1 of the file. A file that cannot be opened gives an empty vector, not
// an error.
std::vector<std::string> readlines(const fs::path& p) {
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) {
    // trim does not remove a carriage return, so without this a blank line of a CRLF file would
    // not end a paragraph.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

std::string trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

// Empty parts are kept: "a,,b" split at "," gives "a", "" and "b". There is at least one part even
// for empty text, so callers may take element 0 unchecked.
std::vector<std::string> split(std::string_view s, std::string_view separators) {
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (separators.find(c) != std::string_view::npos) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

// The separator is a whole word here, not a set of characters. The rest after the last match is
// added even when it is empty.
std::vector<std::string> splitword(const std::string& s, const std::string& word) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = s.find(word, from)) != std::string::npos; from = at + word.size())
    parts.push_back(s.substr(from, at - from));
  parts.push_back(s.substr(from));
  return parts;
}

std::string parentof(const std::string& p) {
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "" : p.substr(0, slash);
}

// The slash test keeps "low" from enclosing "lower/x.h". A folder is not under itself, so callers
// that accept equality test for it separately.
bool isunder(const std::string& p, const std::string& folder) {
  return p.size() > folder.size() && p.compare(0, folder.size(), folder) == 0 && p[folder.size()] == '/';
}

std::string stripslashes(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// Works on the text of the paths alone, without resolving links. For top itself the result is ".",
// which readmecomplaints turns into an empty folder name.
std::string fromtop(const fs::path& top, const fs::path& p) { return p.lexically_relative(top).generic_string(); }

// Folders of no one's making: hidden ones and the caches of the reference scripts.
bool hidden(const std::string& name) { return name.starts_with(".") || name == "__pycache__"; }

bool iscode(const fs::path& p) { return p.extension() == ".cpp" || p.extension() == ".h"; }

// The text of the statement that begins on line i: the rest of that line and the lines after it
// up to a blank line, a list item, a heading or the next statement.
std::string paragraph(const std::vector<std::string>& lines, size_t i, std::string_view key) {
  // Only the length of key is cut off, so the caller must already know that the line starts with
  // it.
  std::string text = lines[i].substr(key.size());
  for (size_t j = i + 1; j < lines.size(); ++j) {
    const std::string l = trim(lines[j]);
    if (l.empty() || l[0] == '-' || l[0] == '#') break;
    bool next = false;
    for (const char* k : StatementKeys) next = next || l.starts_with(k);
    if (next) break;
    // The space keeps the words on both sides of a line break apart, so an " and " split over two
    // lines is still found.
    text += " " + l;
  }
  return text;
}

std::vector<std::string> backticked(std::string_view text) {
  std::vector<std::string> tokens;
  // Backticks are taken in pairs from the left, and the search goes on behind the closing one. A
  // last backtick without a partner ends the scan and gives no token.
  for (size_t a = text.find('`'); a != std::string_view::npos; a = text.find('`', a)) {
    size_t b = text.find('`', a + 1);
    if (b == std::string_view::npos) break;
    tokens.emplace_back(text.substr(a + 1, b - a - 1));
    a = b + 1;
  }
  return tokens;
}

std::string joinitems(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& i : items) s += (s.empty() ? "" : ", ") + i;
  return s;
}

// Every folder below the component folders (themselves included), sorted.
std::vector<std::string> componentfolders(const fs::path& top) {
  std::vector<std::string> folders;
  for (const auto& c : components(top)) {
    // A component that is listed but has no folder adds nothing, and the recursive iterator below
    // would throw on it.
    if (!fs::is_directory(top / c)) continue;
    folders.push_back(c);
    for (auto e = fs::recursive_directory_iterator(top / c); e != fs::recursive_directory_iterator(); ++e) {
      if (!e->is_directory()) continue;
      // Has to happen before the iterator advances; it keeps everything inside a hidden folder out
      // of the list as well.
      if (hidden(e->path().filename().string())) e.disable_recursion_pending();
      else folders.push_back(fromtop(top, e->path()));
    }
  }
  // Directory iteration has no defined order; sorting keeps the complaints in the same order on
  // every machine.
  std::sort(folders.begin(), folders.end());
  return folders;
}

std::vector<fs::path> sortedentries(const fs::path& dir) {
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The statements of every component folder, by folder.
std::map<std::string, Statements> allstatements(const fs::path& top) {
  std::map<std::string, Statements> all;
  // A folder without a README still gets an entry, with an empty readme field, which
  // statementcomplaints reports.
  for (const auto& f : componentfolders(top)) all[f] = readstatements(top, f);
  return all;
}

bool allows(const Statements& s, const std::string& folder, const std::string& file, const std::string& target,
            bool withexceptions) {
  // A folder may use itself and everything below it without saying so.
  if (isunder(target, folder)) return true;
  // An item may be a folder or a single file: "low" allows low/b/y.h, while "low/low.h" allows
  // just that header.
  for (const auto& item : s.mayinclude)
    if (target == item || isunder(target, item)) return true;
  // Exceptions match both names exactly. Passing false asks whether the May include line alone
  // would allow the include, which shows whether an exception is still needed.
  if (withexceptions)
    for (const auto& e : s.exceptions)
      if (e.file == file && e.header == target) return true;
  return false;
}

// Where the order puts a May include item of folder: empty when the item stands before it.
std::string orderfault(const fs::path& top, const std::map<std::string, Statements>& all,
                       const std::vector<std::string>& comps, const std::string& folder, const std::string& item) {
  if (item == folder || isunder(item, folder)) return "";
  // For folder low/a the item low would also admit the siblings that come after it, so it is
  // refused whatever the order says.
  if (isunder(folder, item)) return item + " encloses the folder itself";
  const auto a = split(folder, "/"), b = split(item, "/");
  // k counts the leading parts that both paths share. The two returns above rule out that one path
  // is a prefix of the other, so a[k] and b[k] both exist and differ. For low/a against low/b/y.h,
  // k is 1 and the order of low decides between a and b.
  size_t k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  std::string common;
  for (size_t i = 0; i < k; ++i) common += (i ? "/" : "") + a[i];
  // With nothing in common the two paths lie in different top folders, and the component list is
  // the order that counts.
  std::vector<std::string> order = comps;
  std::string source = "VORN_FOLDERS (CMakeLists.txt)";
  if (k > 0) {
    // The files at the top of the enclosing folder are not ordered against its subfolders.
    if (k + 1 == b.size() && fs::is_regular_file(top / item)) return "";
    // An enclosing folder without an order line gives an empty list, so the item is then reported
    // as not being in it.
    auto s = all.find(common);
    order = s == all.end() ? std::vector<std::string>{} : s->second.order;
    source = "the order of " + common + "/README.md";
  }
  const auto ia = std::find(order.begin(), order.end(), a[k]);
  const auto ib = std::find(order.begin(), order.end(), b[k]);
  const std::string sibling = common.empty() ? b[k] : common + "/" + b[k];
  if (ib == order.end()) return sibling + " is not in " + source;
  if (ia == order.end()) return (common.empty() ? a[k] : common + "/" + a[k]) + " is not in " + source;
  // A later position means a higher layer. Equal positions cannot occur, since a[k] and b[k]
  // differ.
  if (ib > ia) return source + " puts " + sibling + " after " + (common.empty() ? a[k] : common + "/" + a[k]);
  return "";
}

// Whether a name of a README in folder dir is a file or folder there, or in a folder above it,
// or a source named without its extension.
bool nameexists(const fs::path& top, const std::string& dir, const std::string& name) {
  // Tries the name in dir first and then in each folder above it, ending at top when d is empty.
  // From low/a the name low/b/y is tried as low/a/low/b/y, low/low/b/y and low/b/y, and the last
  // one matches through y.h.
  for (std::string d = dir;; d = parentof(d)) {
    const fs::path p = top / d / name;
    if (fs::exists(p) || fs::exists(p.string() + ".cpp") || fs::exists(p.string() + ".h")) return true;
    if (d.empty()) return false;
  }
}

// Folders that the build and the installation make and the READMEs name.
bool generated(const std::string& path) {
  // Only the first part counts, so any path below one of these folders passes without having to
  // exist.
  const std::string first = split(path, "/")[0];
  return first == "build" || first == "build-fuzz" || first == "tmp";
}

// Folders that need a README.md: all but hidden ones, the build folders at the top and the
// folders below tests/, which tests/README.md describes.
void readmefolders(const fs::path& top, const fs::path& dir, std::vector<std::string>& out) {
  out.push_back(fromtop(top, dir));
  // tests itself is already in the list at this point, so it needs a README while the folders
  // below it do not.
  if (dir != top && fromtop(top, dir) == "tests") return;
  for (const auto& e : sortedentries(dir)) {
    if (!fs::is_directory(e)) continue;
    const std::string name = e.filename().string();
    // The build prefix is exempt only directly below top; a folder of that name further down needs
    // its README.
    if (hidden(name) || (dir == top && name.starts_with("build"))) continue;
    readmefolders(top, e, out);
  }
}

}  // namespace

std::vector<std::string> mayincludeitems(std::string_view text) {
  std::string plain;
  // Characters inside parentheses are dropped, nested ones too, and backticks are dropped
  // everywhere. A closing parenthesis without an opening one leaves the depth at 0.
  int depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    else if (c == ')') depth = std::max(depth - 1, 0);
    else if (depth == 0 && c != '`') plain += c;
  }
  std::vector<std::string> items;
  // The folder of the last item that had a slash. It carries over commas and semicolons, so in
  // "refine/commands, sf" the name sf becomes refine/sf.
  std::string base;
  for (const auto& piece : split(plain, ",;")) {
    // The added spaces let " and " match at the edges of a piece: "a, and b" leaves the piece "
    // and b", which still gives b.
    for (const auto& part : splitword(" " + piece + " ", " and ")) {
      std::string name = part;
      while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
      name = trim(name);
      // Text of several words is skipped without touching base, so a remark between two items does
      // not change where the next short name belongs.
      if (name.empty() || name.find_first_of(" \t") != std::string::npos) continue;
      if (name.find('/') != std::string::npos) {
        // Stripping comes before parentof: "platform/" must give an empty base, or a short name
        // after it would be placed inside platform.
        name = stripslashes(name);
        base = parentof(name);
        items.push_back(name);
      } else {
        items.push_back(base.empty() ? name : base + "/" + name);
      }
    }
  }
  return items;
}

std::vector<std::string> orderitems(std::string_view text) {
  std::vector<std::string> names;
  // What follows the first semicolon is prose for the reader and may itself contain any words.
  const std::string list = split(text, ";")[0];
  for (const auto& part : split(list, "<")) {
    std::string name;
    for (char c : trim(part))
      if (c != '`') name += c;
    while (!name.empty() && name.back() == '.') name.pop_back();
    // The full stop goes before the slash, so "pass/." ends as "pass".
    name = stripslashes(trim(name));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

Statements readstatements(const fs::path& top, const std::string& folder) {
  Statements s;
  const fs::path readme = top / folder / "README.md";
  // The default Statements, with an empty readme and line numbers of 0, stand for a folder without
  // a README.
  if (!fs::is_regular_file(readme)) return s;
  s.readme = folder + "/README.md";
  const auto lines = readlines(readme);
  // A repeated May include or order line replaces the earlier one, while exceptions add up.
  // Statements count only when they begin in the first column.
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const int line = static_cast<int>(i) + 1;
    if (l.starts_with("May include:")) {
      s.mayinclude = mayincludeitems(paragraph(lines, i, "May include:"));
      s.mayline = line;
    } else if (l.starts_with("Order inside the folder:")) {
      s.order = orderitems(paragraph(lines, i, "Order inside the folder:"));
      s.orderline = line;
    } else if (l.starts_with("Exception:")) {
      const std::string text = paragraph(lines, i, "Exception:");
      const auto tokens = backticked(text);
      Exception e;
      e.line = line;
      // An exception with fewer than two backticked names is kept with empty fields, so that
      // includecomplaints can report it instead of losing it.
      if (tokens.size() >= 2) {
        e.file = tokens[0];
        e.header = tokens[1];
        // The position just behind the closing backtick of the header; the 2 stands for its two
        // backticks. In " `a` includes `b`: why" the header is found at 14, so end is 14 + 1 + 2 =
        // 17, the colon.
        const size_t end = text.find('`' + tokens[1] + '`') + tokens[1].size() + 2;
        e.reason = trim(text.substr(std::min(end, text.size())));
        // Drops the punctuation before the reason. When nothing else is left the search gives
        // npos, and the min then erases the whole text, so a lone full stop counts as no reason.
        e.reason.erase(0, std::min(e.reason.find_first_not_of(":,. "), e.reason.size()));
      }
      s.exceptions.push_back(e);
    }
  }
  return s;
}

std::vector<std::string> components(const fs::path& top) {
  std::vector<std::string> folders;
  const auto lines = readlines(top / "CMakeLists.txt");
  // The set command may run over several lines, so the file is searched as one string.
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  const size_t at = all.find("set(VORN_FOLDERS");
  if (at != std::string::npos) {
    const size_t end = all.find(')', at);
    // 16 is the length of "set(VORN_FOLDERS". Runs of blanks and line breaks give empty words,
    // which are dropped.
    for (const auto& w : split(all.substr(at + 16, end - at - 16), " \t\n"))
      if (!w.empty()) folders.push_back(w);
  }
  folders.push_back("app");
  return folders;
}

std::vector<std::string> includecomplaints(const fs::path& top) {
  // Matches quoted includes only, with blanks allowed around the #. Being anchored at the start of
  // the line, it passes over an include behind a comment sign.
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> complaints;
  for (const auto& folder : componentfolders(top)) {
    const Statements s = readstatements(top, folder);
    // The wording for the three states a folder can be in. In the first two mayinclude is empty,
    // so any include that leaves the folder is a complaint unless an exception covers it.
    const std::string rule = s.readme.empty() ? folder + " has no README.md"
                             : s.mayline == 0 ? s.readme + " has no \"May include:\" line"
                                              : s.readme + ":" + std::to_string(s.mayline) +
                                                    " (May include: " + joinitems(s.mayinclude) + ")";
    std::set<std::pair<std::string, std::string>> seen;
    // Only the files directly in the folder; its subfolders come up on their own in
    // componentfolders, each with its own README.
    for (const auto& p : sortedentries(top / folder)) {
      if (!fs::is_regular_file(p) || !iscode(p)) continue;
      const std::string file = fromtop(top, p);
      const auto lines = readlines(p);
      for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, include)) continue;
        const std::string name = m[1];
        // A quoted include is looked for beside the including file first.
        const std::string target = fs::exists(top / folder / name) ? folder + "/" + name : name;
        if (!fs::exists(top / target)) continue;  // a library's header
        // Recorded before the rule is applied, so allowed includes count too when the exceptions
        // are checked below.
        seen.insert({file, target});
        if (allows(s, folder, file, target, true)) continue;
        complaints.push_back(file + ":" + std::to_string(i + 1) + ": includes " + target + ", which " + rule +
                             " does not allow");
      }
    }
    // Each exception gets at most one complaint, for the first test it fails: incomplete, wrong
    // folder, include gone, or no longer needed.
    for (const auto& e : s.exceptions) {
      const std::string place = s.readme + ":" + std::to_string(e.line) + ": ";
      if (e.file.empty() || e.reason.empty())
        complaints.push_back(place + "an exception names `file` includes `header`: and its reason");
      else if (parentof(e.file) != folder)
        complaints.push_back(place + "the exception's file " + e.file + " is not in " + folder);
      else if (!seen.count({e.file, e.header}))
        complaints.push_back(place + e.file + " no longer includes " + e.header);
      else if (allows(s, folder, e.file, e.header, false))
        complaints.push_back(place + "the exception for " + e.file + " is allowed by the May include line");
    }
  }
  return complaints;
}

std::vector<std::string> statementcomplaints(const fs::path& top) {
  std::vector<std::string> complaints;
  const auto comps = components(top);
  // Read for all folders beforehand, because orderfault needs the order line of the enclosing
  // folder as well.
  const auto all = allstatements(top);
  for (const auto& [folder, s] : all) {
    if (s.readme.empty()) {
      complaints.push_back(folder + ": no README.md");
      continue;
    }
    if (s.mayline == 0) complaints.push_back(s.readme + ": no \"May include:\" line");
    const std::string place = s.readme + ":" + std::to_string(s.mayline) + ": ";
    for (const auto& item : s.mayinclude) {
      if (!fs::exists(top / item)) complaints.push_back(place + "May include names " + item + ", which does not exist");
      else if (std::string fault = orderfault(top, all, comps, folder, item); !fault.empty())
        complaints.push_back(place + "May include names " + item + ": " + fault);
    }
    // The order names the subfolders, each once.
    std::vector<std::string> subfolders;
    for (const auto& p : sortedentries(top / folder))
      if (fs::is_directory(p) && !hidden(p.filename().string())) subfolders.push_back(p.filename().string());
    // A folder without subfolders needs no order line, but one that is there is still checked.
    if (subfolders.empty() && s.orderline == 0) continue;
    const std::string oplace = s.readme + ":" + std::to_string(s.orderline) + ": ";
    if (s.orderline == 0) {
      complaints.push_back(s.readme + ": no \"Order inside the folder:\" line for its subfolders");
      continue;
    }
    std::set<std::string> named;
    for (const auto& n : s.order) {
      // The insert reports false for a name already in the set, which is how a repeat is noticed.
      if (!named.insert(n).second) complaints.push_back(oplace + "the order names " + n + " twice");
      if (std::find(subfolders.begin(), subfolders.end(), n) == subfolders.end())
        complaints.push_back(oplace + "the order names " + n + ", which is not a subfolder of " + folder);
    }
    for (const auto& sub : subfolders)
      if (!named.count(sub)) complaints.push_back(oplace + "the order leaves out the subfolder " + sub);
  }
  // The Layout of the top README lists the component folders in the order of building.
  std::vector<std::string> layout;
  bool inlayout = false;
  for (const auto& l : readlines(top / "README.md")) {
    // Each second-level heading switches the Layout on or off, so similar list items in later
    // sections are not read.
    if (l.starts_with("## ")) inlayout = l == "## Layout";
    if (!inlayout || !l.starts_with("- `") || backticked(l).empty()) continue;
    const std::string name = stripslashes(backticked(l)[0]);
    // List items that name no component are passed over, so the Layout may describe other folders
    // too.
    if (std::find(comps.begin(), comps.end(), name) != comps.end()) layout.push_back(name);
  }
  // The vectors are compared element by element, so a wrong order is a fault just like a name too
  // few.
  if (layout != comps)
    complaints.push_back("README.md: the Layout lists " + joinitems(layout) + "; VORN_FOLDERS (CMakeLists.txt) and app are " +
                         joinitems(comps));
  return complaints;
}

std::vector<std::string> readmecomplaints(const fs::path& top) {
  std::vector<std::string> complaints;
  std::vector<std::string> folders;
  readmefolders(top, top, folders);
  for (const auto& raw : folders) {
    const std::string folder = raw == "." ? "" : raw;
    const fs::path readme = top / folder / "README.md";
    const std::string name = folder.empty() ? "README.md" : folder + "/README.md";
    if (!fs::is_regular_file(readme)) {
      complaints.push_back((folder.empty() ? "." : folder) + ": no README.md");
      continue;
    }
    const auto lines = readlines(readme);
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string place = name + ":" + std::to_string(i + 1) + ": ";
      const std::string& l = lines[i];
      for (const auto& token : backticked(l)) {
        if (token.find('/') == std::string::npos || token.find_first_of(" \t<>*$@|") != std::string::npos) continue;
        const std::string path = stripslashes(token);
        if (path.empty() || generated(path) || nameexists(top, folder, path)) continue;
        complaints.push_back(place + "names `" + token + "`, which does not exist");
      }
      // A list item that begins with a name describes that file or subfolder of the folder.
      if (!l.starts_with("- `") || backticked(l).empty()) continue;
      std::vector<std::string> described = {backticked(l)[0]};
      // Adds each name that stands directly before a colon, so "- `y.h`, `yy`: the y family"
      // describes both y.h and yy.
      static const std::regex colon("`([^`/ .][^`/ ]*)`:");
      for (std::sregex_iterator m(l.begin(), l.end(), colon), end; m != end; ++m)
        if (std::find(described.begin(), described.end(), (*m)[1]) == described.end()) described.push_back((*m)[1]);
      for (const auto& d : described) {
        // A token with any other character, a slash for instance, is not a plain file name and is
        // left to the path test above.
        if (d.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.+-") != std::string::npos)
          continue;
        // Looked up in this folder alone, unlike nameexists, because a list item describes what
        // the folder itself holds.
        const fs::path p = top / folder / d;
        if (fs::exists(p) || fs::exists(p.string() + ".cpp") || fs::exists(p.string() + ".h")) continue;
        complaints.push_back(place + "describes `" + d + "`, which is not in " + (folder.empty() ? "." : folder));
      }
    }
  }
  return complaints;
}

std::vector<std::string> mirrorcomplaints(const fs::path& top) {
  std::vector<std::string> complaints;
  if (!fs::is_directory(top / "tests")) return complaints;
  const auto comps = components(top);
  for (const auto& e : fs::recursive_directory_iterator(top / "tests")) {
    if (!e.is_directory()) continue;
    const std::string rel = fromtop(top / "tests", e.path());
    // The path is relative to tests, so its first part should be a component; everything below
    // tests/data shares the first part data and is skipped with it.
    const std::string first = split(rel, "/")[0];
    if (first == "data" || hidden(first)) continue;
    if (std::find(comps.begin(), comps.end(), first) == comps.end() || !fs::is_directory(top / rel))
      complaints.push_back("tests/" + rel + ": mirrors no folder of the program");
  }
  // The recursive iteration above has no defined order either.
  std::sort(complaints.begin(), complaints.end());
  return complaints;
}

}  // namespace layering
