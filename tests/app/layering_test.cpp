// The layering the folders' READMEs state, checked over the source tree: the include lines of the
// program's sources, the READMEs' statements against the order of building, a README in every
// folder and the names the READMEs give. The checker itself is tried on a small tree of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/layering.h"

namespace {

namespace fs = std::filesystem;
using layering::fs::path;

// Gives an empty string when there are no complaints, so comparing it with "" prints the whole
// list when a test fails.
std::string lines(const std::vector<std::string>& complaints) {
  std::string s;
  for (const auto& c : complaints) s += "  " + c + "\n";
  return s;
}

// Whole vectors are compared, so the order of the items counts as well as their names.
TEST(Layering, MayIncludeItemsAreReadAsTheReadmesWriteThem) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  // The cases cover a short name taking the folder of the item before it (sf becomes refine/sf), a
  // trailing slash marking a top folder, " and " as a separator, and the full stop at the end. In
  // the last one the comma inside the parentheses must not split off /proc as an item.
  const Case cases[] = {
      {" platform/memory, blocks, strings, messages.", {"platform/memory", "platform/blocks", "platform/strings", "platform/messages"}},
      {" refine/commands, sf, refine/refine.h; platform/, toolkit/.",
       {"refine/commands", "refine/sf", "refine/refine.h", "platform", "toolkit"}},
      {" platform, toolkit, crystal; datred/reflfile, datred/cell.", {"platform", "toolkit", "crystal", "datred/reflfile", "datred/cell"}},
      {" `platform/`, `toolkit/quest.h`, `toolkit/draw/`.", {"platform", "toolkit/quest.h", "toolkit/draw"}},
      {" crystal/params.h, basic.h and crystal/model", {"crystal/params.h", "crystal/basic.h", "crystal/model"}},
      // Remarks in parentheses and items of several words allow nothing.
      {" platform/kit (printers, `w95`) and the clock of platform/window.", {"platform/kit"}},
      {" the C++ standard library and the system (mmap, /proc) only.", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(layering::mayincludeitems(c.text), c.items) << c.text;
}

// The first text has prose behind the semicolon and a name with backticks and a slash; the second
// has no semicolon and ends in a full stop.
TEST(Layering, OrderItemsEndAtTheFirstSemicolon) {
  EXPECT_EQ(layering::orderitems(" commands < sf < `pass/` < run; a subfolder includes earlier ones."),
            (std::vector<std::string>{"commands", "sf", "pass", "run"}));
  EXPECT_EQ(layering::orderitems(" memory < blocks."), (std::vector<std::string>{"memory", "blocks"}));
}

// A small tree of two component folders, "low" with the ordered subfolders a < b, and "high"
// above it, written into a scratch directory with changes, and the complaints of every check on it.
std::vector<std::string> treecomplaints(const std::map<std::string, std::string>& changes) {
  std::map<std::string, std::string> files = {
      {"CMakeLists.txt", "set(VORN_FOLDERS low\n    high)\n"},
      {"README.md", "# t\n\n## Layout\n\n- `low/` below\n- `high/` above\n- `app/` the entry point\n\n## More\n- `low/` again\n"},
      {"low/README.md", "# low\n\nOrder inside the folder: a < b; a subfolder includes earlier ones.\n\n"
                        "May include: the C++ standard library only.\n"},
      {"low/a/README.md", "# low/a\n\n- `x`: the x family.\n\nMay include: low/low.h.\n"},
      {"low/a/x.h", "#pragma once\n#include <string>\n"},
      {"low/a/x.cpp", "#include \"low/a/x.h\"\n#include \"low/low.h\"\n"},
      {"low/b/README.md", "# low/b\n\n- `y.h`, `yy`: the y family.\n\nMay include: low/a.\n"},
      {"low/b/y.h", "#include \"low/a/x.h\"\n"},
      {"low/b/yy.cpp", "#include \"y.h\"\n"},
      {"low/low.h", "#pragma once\n"},
      {"high/README.md", "# high\n\nSee `low/a/x.h`.\n\nMay include: low/.\n"},
      {"high/z.cpp", "#include \"low/b/y.h\"\n#include <vector>\n#include \"gtest/gtest.h\"\n"},
      {"high/z.h", ""},
      {"app/README.md", "# app\n\nMay include: low/, high/ (every component).\n"},
      {"app/main.cpp", "#include \"high/z.h\"\n"},
      {"app/.hidden/x", ""},
      {"tests/README.md", "# tests\n"},
      {"tests/low/a/x_test.cpp", "#include \"high/z.h\"\n"},
  };
  // A change replaces the whole text of a file or adds a new file; nothing is merged.
  for (const auto& [name, text] : changes) files[name] = text;
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/vornlayeringXXXXXX";
  // Returned as a complaint, so the calling test fails and shows the reason.
  if (mkdtemp(tmpl) == nullptr) return {"no scratch directory"};
  const path top = tmpl;
  for (const auto& [name, text] : files) {
    // Done for "(none)" as well: the folder then exists without the file, which is what the case
    // of a folder without a README needs.
    fs::create_directories((top / name).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // checks read it.
    if (text != "(none)") std::ofstream(top / name) << text;
  }
  std::vector<std::string> all;
  // The four checks have the same signature and can be run from one list; their complaints are
  // joined in this order.
  for (auto check : {layering::includecomplaints, layering::statementcomplaints, layering::readmecomplaints,
                     layering::mirrorcomplaints})
    for (const auto& c : check(top)) all.push_back(c);
  // The complaints are strings with paths relative to top, so they stay valid after the tree is
  // gone and do not contain the random folder name.
  fs::remove_all(top);
  return all;
}

TEST(Layering, AFaultIsNamedWithItsPlaceAndRule) {
  // An assertion rather than an expectation: if the unchanged tree already had complaints, the
  // cases below would show nothing about their changes.
  ASSERT_EQ(lines(treecomplaints({})), "") << "the tree itself keeps its rules";
  struct Case {
    const char* what;
    std::map<std::string, std::string> changes;
    // The full text is expected, with file, line and rule, so a change in the wording of a
    // complaint has to be made here too.
    std::string complaint;
  };
  const Case cases[] = {
      {"an include against the order",
       {{"low/a/x.cpp", "#include \"low/a/x.h\"\n\n#include \"low/b/y.h\"\n"}},
       "low/a/x.cpp:3: includes low/b/y.h, which low/a/README.md:5 (May include: low/low.h) does not allow"},
      {"an include up between top folders",
       {{"low/a/x.h", "#pragma once\n # include \"high/z.h\"\n"}},
       "low/a/x.h:2: includes high/z.h, which low/a/README.md:5 (May include: low/low.h) does not allow"},
      {"a May include item after the folder",
       {{"low/a/README.md", "- `x`: x.\n\nMay include: low/b, low/low.h.\n"}},
       "low/a/README.md:3: May include names low/b: the order of low/README.md puts low/b after low/a"},
      {"a May include item of a higher top folder",
       {{"low/b/README.md", "May include: low/a; high/\n"}},
       "low/b/README.md:1: May include names high: VORN_FOLDERS (CMakeLists.txt) puts high after low"},
      {"a May include item that does not exist",
       {{"high/README.md", "May include: low/, low/c.\n"}},
       "high/README.md:1: May include names low/c, which does not exist"},
      {"an order without a subfolder",
       {{"low/README.md", "Order inside the folder: a.\n\nMay include: nothing else.\n"}},
       "low/README.md:1: the order leaves out the subfolder b"},
      {"an order naming a folder that is not there",
       {{"low/README.md", "Order inside the folder: a < b < c.\n\nMay include: nothing else.\n"}},
       "low/README.md:1: the order names c, which is not a subfolder of low"},
      {"a folder without its May include line", {{"high/README.md", "# high\n"}}, "high/README.md: no \"May include:\" line"},
      {"an exception whose include went away",
       {{"low/a/README.md", "May include: low/low.h.\n\nException: `low/a/x.cpp` includes `low/b/y.h`: a reason.\n"}},
       "low/a/README.md:3: low/a/x.cpp no longer includes low/b/y.h"},
      {"an exception the May include line already allows",
       {{"low/b/README.md", "May include: low/a.\nException: `low/b/y.h` includes `low/a/x.h`: a reason.\n"}},
       "low/b/README.md:2: the exception for low/b/y.h is allowed by the May include line"},
      {"an exception without its reason",
       {{"low/b/README.md", "May include: low/a.\n\nException: `low/b/y.h` includes `low/a/x.h`.\n"}},
       "low/b/README.md:3: an exception names `file` includes `header`: and its reason"},
      {"a folder without a README", {{"low/a/README.md", "(none)"}}, "low/a: no README.md"},
      {"a data folder without a README", {{"high/data/table.dat", "1\n"}}, "high/data: no README.md"},
      {"a backticked path that is gone", {{"high/README.md", "See `low/a/w.h`.\n\nMay include: low/.\n"}},
       "high/README.md:1: names `low/a/w.h`, which does not exist"},
      {"a list item for a file that is gone",
       {{"low/b/README.md", "- `y.h`, `zz`: the y family.\n\nMay include: low/a.\n"}},
       "low/b/README.md:1: describes `zz`, which is not in low/b"},
      {"a Layout out of order",
       {{"README.md", "## Layout\n\n- `high/` above\n- `low/` below\n- `app/`\n"}},
       "README.md: the Layout lists high, low, app; VORN_FOLDERS (CMakeLists.txt) and app are low, high, app"},
      {"a test folder that mirrors nothing", {{"tests/low/c/c_test.cpp", ""}}, "tests/low/c: mirrors no folder of the program"},
  };
  // Every case builds a fresh tree from the unchanged files, so no case sees the changes of
  // another.
  for (const auto& c : cases) {
    const auto found = treecomplaints(c.changes);
    // The complaint is searched for among all that were found, because one change can cause
    // several. Leaving b out of the order of low also makes low/b itself unknown to that order
    // when its item low/a is checked.
    EXPECT_NE(std::find(found.begin(), found.end(), c.complaint), found.end())
        << c.what << ": expected\n  " << c.complaint << "\ngot\n" << lines(found);
  }
  // An exception with its reason lets the include through.
  EXPECT_EQ(lines(treecomplaints({{"low/a/x.cpp", "#include \"low/b/y.h\"\n"},
                                  {"low/a/README.md", "- `x`: x.\n\nMay include: low/low.h.\n\n"
                                                      "Exception: `low/a/x.cpp` includes `low/b/y.h`:\nthe reason.\n"}})),
            "");
}

// The real source tree; the build has to define the macro. The files are read when the test runs,
// so edits to a README or an include line count without a new build.
const path Top = VORN_SOURCE_DIR;

// Covers the component folders only, since includecomplaints starts from the list in
// CMakeLists.txt and app.
TEST(Layering, EveryIncludeKeepsTheRulesOfItsFolder) {
  const auto c = layering::includecomplaints(Top);
  EXPECT_TRUE(c.empty()) << c.size() << " includes against the READMEs:\n" << lines(c);
}

// Also fails when the Layout of the top README and the component list differ in content or order.
TEST(Layering, TheReadmesKeepTheOrderOfBuilding) {
  const auto c = layering::statementcomplaints(Top);
  EXPECT_TRUE(c.empty()) << lines(c);
}

// Walks the tree from the top, not just the components, so a new folder outside them needs a
// README too.
TEST(Layering, EveryFolderHasAReadmeAndItsNamesExist) {
  const auto c = layering::readmecomplaints(Top);
  EXPECT_TRUE(c.empty()) << lines(c);
}

// Works in one direction: a folder below tests needs its counterpart in the program, but a program
// folder without tests is no complaint.
TEST(Layering, TestsMirrorTheProgramsFolders) {
  const auto c = layering::mirrorcomplaints(Top);
  EXPECT_TRUE(c.empty()) << lines(c);
}

}  // namespace
