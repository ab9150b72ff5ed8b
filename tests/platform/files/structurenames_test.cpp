// File names in messages: the folder of a file, a file with its folder, and the message of a
// missing one (a blank name said to be none).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files_scratch.h"
#include "platform/files/structurenames.h"
#include "platform/strings/fieldtext.h"

using namespace vorn;

namespace {

class FilePlaces : public filestest::ScratchTest {};

TEST_F(FilePlaces, FolderOfAFileIsAbsolute) {
  const std::string here = std::filesystem::canonical(".").string();
  std::filesystem::create_directory("sub");
  struct Case {
    const char* file;
    std::string folder;
  } cases[] = {
      {"s.m40", here},
      {"./s.m40", here},
      {"sub/../sub/s.m40", here + "/sub"},
      {"gone/s.m40", here + "/gone"},  // a folder that is not there, made absolute
      {"/s.m40", "/"},
      {"s.m40   ", here},  // a field's trailing blanks
  };
  for (const Case& c : cases) EXPECT_EQ(folderoffile(usedpart(c.file)), c.folder) << c.file;
  EXPECT_EQ(fileplace("sub/s.m80"), "s.m80 in the folder " + here + "/sub");
}

TEST_F(FilePlaces, MissingFileNamesItsFolderAndABlankNameIsNone) {
  const std::string here = std::filesystem::canonical(".").string();
  EXPECT_EQ(missingfile("s.mac"), "the file \"s.mac\" doesn't exist in the folder " + here);
  EXPECT_EQ(missingfile(""), "no file name was given");
  EXPECT_EQ(missingfile("      "), "no file name was given");
  const std::string longname = "a_folder_with_a_rather_long_name/and_a_file.mac";  // 47 characters
  EXPECT_EQ(missingfile(longname), "the file \"..." + longname.substr(10) + "\" doesn't exist in the folder " + here +
                                       "/a_folder_with_a_rather_long_name");
}

}  // namespace
