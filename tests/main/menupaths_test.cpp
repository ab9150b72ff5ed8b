// The menu paths that the README lists for command files are those of the program's menus, and
// an unknown path's Warning names the nearest ones. VORN_WRITE_README=1 writes the README's
// list from the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/codal.h"
#include "main/menupaths.h"
#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

const char* const Head = "## Menu paths\n";

// The indented block of the README's section "Menu paths": where it starts and ends, its lines.
struct Listed {
  std::size_t from = std::string::npos, to = std::string::npos;
  std::vector<std::string> paths;
};

Listed listed(const std::string& readme) {
  Listed l;
  const std::size_t head = readme.find(Head);
  if (head == std::string::npos) return l;
  const std::size_t block = readme.find("\n\n    ", head);
  if (block == std::string::npos) return l;
  l.from = block + 2;
  std::size_t at = l.from;
  while (at < readme.size() && readme.compare(at, 4, "    ") == 0) {
    const std::size_t end = readme.find('\n', at);
    l.paths.push_back(readme.substr(at + 4, end - at - 4));
    at = end + 1;
  }
  l.to = at;
  return l;
}

TEST(MenuPaths, TheReadmeListsEveryPathOfTheMenus) {
  const fs::path readmefile = fs::path(VORN_SOURCE_DIR) / "README.md";
  std::string readme = testrun::slurp(readmefile);
  const Listed l = listed(readme);
  ASSERT_NE(l.from, std::string::npos) << "README.md has no indented list under \"" << Head << "\"";
  const std::vector<std::string> paths = vorn::menupaths();
  std::string block;
  for (const std::string& p : paths) block += "    " + p + "\n";
  if (std::getenv("VORN_WRITE_README") != nullptr && l.paths != paths) {
    readme.replace(l.from, l.to - l.from, block);
    std::ofstream(readmefile, std::ios::binary) << readme;
    GTEST_SKIP() << "README.md written";
  }
  EXPECT_EQ(l.paths, paths) << "the menus give:\n" << block;
  // A few that the examples name.
  for (const char* p : {"Run->Refine", "Run->DatRed", "Run->Contour", "Parameters->Powder",
                        "File->Reflection file->Import file(s) from various sources", "Tools->Powder->Make LeBail"})
    EXPECT_NE(std::find(paths.begin(), paths.end(), p), paths.end()) << p;
  // In the single-crystal state of an unlocked structure, the command files' reader takes them.
  int kind = 0, menu = 0, item = 0;
  for (const char* p : {"File->Structure->Lock", "Run->SetCommands", "Edit/View->Editing of m91 file"})
    EXPECT_TRUE(vorn::batchcommand(p, kind, menu, item)) << p;
}

TEST(MenuPaths, NearestToAMistypedPath) {
  struct Case {
    const char* record;
    const char* nearest;
  } cases[] = {{"Run->Refin", "Run->Refine"},
               {"run->contur", "Run->Contour"},
               {"Tools->Powder->Make Le Bail", "Tools->Powder->Make LeBail"},
               {"File->Reflection file->Import files", "File->Reflection file->Import file(s) from various sources"},
               {"Paramters->Atoms", "Parameters->Atoms"}};
  for (const Case& c : cases) {
    const std::vector<std::string> n = vorn::nearestmenupaths(c.record);
    ASSERT_EQ(n.size(), 3u) << c.record;
    EXPECT_EQ(n[0], c.nearest) << c.record;
  }
}

}  // namespace
