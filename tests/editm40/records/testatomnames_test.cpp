// The atom-name length check before an export: no dialog for short names, renaming by types,
// editing in the outside editor (a test script), the warning for names still too long, Esc.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "editm40/records/testatomnames.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/worksp.h"
#include "scratchfolder.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

class AtomNames : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vornnames").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    resetatomy();
    resetmetrics();
    resetbatchrecords();
    atomy.NAtFormula = 3;
    const char* sym[3] = {"C", "O", "Cl"};
    for (int t = 1; t <= 3; ++t) atomy.AtTypeName(t, 1) = sym[t - 1];
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    baskeys.GraphicsOn = false;
    worksp.EditorCommand = std::string(80, ' ');
    consolesetinput("");
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    consoleclearinput();
    resetbatchrecords();
    baskeys.GraphicsOn = true;
    worksp.EditorCommand = std::string(80, ' ');
    fs::current_path(old_);
    scratch_.remove();
  }
  // testatomnames on these names and types with the batch records given; the result.
  int run(const std::vector<std::string>& names, const std::vector<int>& types,
          const std::vector<const char*>& records) {
    batchcommandstart("File->Export structure to->SHELX");
    for (const char* r : records) batchaddrecord(r);
    in_.clear();
    for (const std::string& n : names) in_.push_back(tofield(n, 8));
    out_.assign(names.size(), "?");
    int result = 99;
    testatomnames(in_.data(), out_.data(), types.data(), static_cast<int>(names.size()), result);
    std::string left;
    EXPECT_FALSE(batchnextrecord(left)) << left;
    return result;
  }
  std::vector<std::string> out() const {
    std::vector<std::string> v;
    for (const std::string& s : out_) v.emplace_back(usedpart(s));
    return v;
  }
  // The outside editor: a script that replaces the file by this text.
  void editor(const std::string& text) {
    std::ofstream(dir_ + "/edit.sh") << "cp \"$1\" " << dir_ << "/seen.txt\nprintf '" << text << "' > \"$1\"\n";
    worksp.EditorCommand = tofield("/bin/sh " + dir_ + "/edit.sh", 80);
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
  std::vector<std::string> in_, out_;
};

TEST_F(AtomNames, ShortNamesNeedNoDialog) {
  EXPECT_EQ(run({"C1", "O12", "Cl1a"}, {1, 2, 3}, {}), 0);
  EXPECT_EQ(out(), (std::vector<std::string>{"C1", "O12", "Cl1a"}));
  EXPECT_EQ(consolecapturestop().find("Atom names are longer"), std::string::npos);
  consolecapturestart();
}

TEST_F(AtomNames, ChoicesOfTheDialog) {
  struct Case {
    const char* what;
    std::vector<const char*> records;
    int result;
    std::vector<std::string> names;
  };
  const std::vector<std::string> names = {"Carbon1", "C22", "Carbon3", "Ox1", "Oxygen2", "Cl1"};
  const std::vector<int> types = {1, 1, 1, 2, 2, 3};
  const Case cases[] = {
      {"rename is the default", {}, 3, {"C1", "C2", "C3", "O1", "O2", "Cl1"}},
      {"truncate", {"Truncate = on"}, 2, names},
      {"Esc", {"Esc"}, -1, names},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(names, types, c.records), c.result);
    EXPECT_EQ(out(), c.names);
  }
}

TEST_F(AtomNames, TwelveNamesEditedComeBackInOrder) {
  std::vector<std::string> names, want;
  for (int k = 1; k <= 12; ++k) {
    names.push_back("Carbon" + std::to_string(k));
    want.push_back("K" + std::to_string(k));
  }
  editor("K1 K2 K3 K4 K5\\nK6 K7 K8\\n\\n   K9   K10 K11\\nK12\\n");
  EXPECT_EQ(run(names, std::vector<int>(12, 1), {"Use edit = on"}), 1);
  EXPECT_EQ(out(), want);
  // The file the editor got: eight names of 8 positions and a blank to a line.
  std::ifstream seen(dir_ + "/seen.txt");
  std::string l1, l2, l3;
  std::getline(seen, l1);
  std::getline(seen, l2);
  EXPECT_FALSE(std::getline(seen, l3));
  EXPECT_EQ(l1.size(), 72u);
  EXPECT_EQ(l1.substr(0, 18), "Carbon1  Carbon2  ");
  EXPECT_EQ(l2.substr(0, 9), "Carbon9  ");
  EXPECT_EQ(l2.size(), 36u);
  EXPECT_FALSE(fs::exists("s_names.tmp"));
}

TEST_F(AtomNames, StillTooLongWarnsAndAsksAgain) {
  editor("C1 Carbon2\\n");
  // The edit leaves a long name: the warning, the dialog again, then Esc.
  EXPECT_EQ(run({"Carbon1", "Carbon2"}, {1, 1}, {"Use edit = on", "Ok", "Esc"}), -1);
  EXPECT_EQ(out(), (std::vector<std::string>{"Carbon1", "Carbon2"}));
  const std::string text = consolecapturestop();
  consolecapturestart();
  EXPECT_NE(text.find("\"Carbon2\" has still"), std::string::npos) << text;
  EXPECT_NE(text.find("more than 4 characters"), std::string::npos) << text;
  // A file that lost a name keeps that name's long form, which is refused too; then rename.
  editor("C1\\n");
  EXPECT_EQ(run({"Carbon1", "Carbon2"}, {1, 2}, {"Use edit = on", "Ok", "Rename = on", "Ok"}), 3);
  EXPECT_EQ(out(), (std::vector<std::string>{"C1", "O1"}));
  EXPECT_FALSE(fs::exists("s_names.tmp"));
}

}  // namespace
