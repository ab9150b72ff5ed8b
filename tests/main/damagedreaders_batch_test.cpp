// Each reader of structure and outside files, fed one value of a good file damaged in the
// ways files get damaged, through the batch command that reads it: an Error naming the file,
// exit status 1, no "Regular end", and no file of the structure changed or made. The good
// file, and the same file with line ends of CR alone, read as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "damagedrun.h"

namespace fs = std::filesystem;
using damagedrun::contents;
using damagedrun::structurefile;

namespace {

std::string fuzzfile(const std::string& name) { return testrun::slurp(fs::path(VORN_TEST_DATA) / "fuzz" / name); }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct Family {
  const char* what;
  std::map<std::string, std::string> files;  // the good structure and outside files
  std::string target;                        // the file damaged
  int line, token;                           // the value damaged: its line and word, from 0
  std::string commands;
  // A CIF loop cut in its last row reads the missing items as unknown, as a short last row.
  bool cutseen = true;
};

// The structure of the refinement reproducers, whole.
std::map<std::string, std::string> refinable() {
  return {{"s.m40", fuzzfile("crash-calc145-m91-short-record/s.m40")},
          {"s.m50", fuzzfile("lost-m40-nul-refine/s.m50")},
          {"s.m91", fuzzfile("lost-m40-nul-refine/s.m91")}};
}

// The files of the import reproducers with their damage taken out.
std::map<std::string, std::string> shelx() {
  return {{"s.ins", fuzzfile("shelx-hkl-nul-old-m95-kept/s.ins")},
          {"s.hkl", replaced(fuzzfile("shelx-hkl-nul-old-m95-kept/s.hkl"), std::string(1, '\0'), "0")}};
}

std::map<std::string, std::string> reflections() {
  std::map<std::string, std::string> f;
  for (const char* n : {"s.m40", "s.m50", "s.m91"}) f[n] = fuzzfile(std::string("hang-em9filterpass-inf/") + n);
  f["s.hkl"] = replaced(fuzzfile("hang-em9filterpass-inf/s.hkl"), "    inf", "  50.00");
  return f;
}

std::map<std::string, std::string> xd() {
  const fs::path d = fs::path(VORN_TEST_DATA) / "xd";
  return {{"xd.mas", testrun::slurp(d / "xd.mas")},
          {"xd.inp", testrun::slurp(d / "xd_v2.inp")},
          {"xd.hkl", testrun::slurp(d / "xd.hkl")}};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string joined(const std::vector<std::string>& ls) {
  std::string out;
  for (const auto& l : ls) out += l + "\n";
  return out;
}

// The text with the word (begin, end) of line l given as v, right-aligned where the word was,
// into the blanks before it when v is longer, so that fixed columns keep their places.
std::string withvalue(std::vector<std::string> ls, int l, std::size_t begin, std::size_t end, const std::string& v) {
  std::string& line = ls[static_cast<std::size_t>(l)];
  std::size_t from = begin;
  while (end - from < v.size() && from > 1 && line[from - 1] == ' ' && line[from - 2] == ' ') --from;
  line.replace(from, end - from, std::string(end - from > v.size() ? end - from - v.size() : 0, ' ') + v);
  return joined(ls);
}

struct Damage {
  std::string what, text;
};

std::vector<Damage> damages(const std::string& good, int l, int token, bool cutseen) {
  const std::vector<std::string> ls = lines(good);
  const std::string& line = ls.at(static_cast<std::size_t>(l));
  std::size_t begin = 0, end = 0;
  for (int t = 0; t <= token; ++t) {
    begin = line.find_first_not_of(' ', end);
    end = std::min(line.find(' ', begin), line.size());
  }
  const std::string word = line.substr(begin, end - begin);
  std::vector<Damage> out;
  for (const char* v : {"nan", "inf", "1e308", "-1e30"}) out.push_back({v, withvalue(ls, l, begin, end, v)});
  out.push_back({"letter", withvalue(ls, l, begin, end, word.substr(0, word.size() - 1) + "x")});
  std::string nul = good;
  const std::vector<std::string> head(ls.begin(), ls.begin() + l);
  nul[joined(head).size() + begin] = '\0';
  out.push_back({"NUL", nul});
  // Cut inside the value: the rest of the file is lost.
  if (cutseen) out.push_back({"cut", joined(head) + line.substr(0, begin + (end - begin + 1) / 2)});
  return out;
}

constexpr int NFamilies = 10;

std::vector<Family> families() {
  const std::string refine = "Run->Refine\n";
  const std::string shelximport = "File->Import structure from->SHELX\n";
  const std::string reflimport = "File->Reflection file->Import file(s) from various sources\n";
  return {
      {"M40 atom record", refinable(), "s.m40", 5, 4, refine},
      {"M50 cell", refinable(), "s.m50", 2, 1, refine},
      {"M91 intensity", refinable(), "s.m91", 1, 3, refine},
      {"ShelxInstructions atom", shelx(), "s.ins", 10, 2, shelximport},
      {"ShelxReflections intensity", shelx(), "s.hkl", 1, 3, shelximport},
      {"Kovrex form factor", {{"s.ctl", replaced(fuzzfile("damaged-m50-kovrex-1e308/s.ctl"), "1e308  ", "2.28680")}},
       "s.ctl", 7, 3, "File->Import structure from->KOVREX\n"},
      {"ReflectionFiles SHELX on F", reflections(), "s.hkl", 1, 3,
       reflimport + "SHELX on F = on\nReflection file = s.hkl\nOk\n"},
      {"ReflectionFiles SHELX on I", reflections(), "s.hkl", 1, 3,
       reflimport + "SHELX on I = on\nReflection file = s.hkl\nOk\n"},
      {"Cif coordinate", {{"s.cif", testrun::slurp(fs::path(VORN_TEST_DATA) / "cif/structures/10.cif")}}, "s.cif", 32,
       2, "File->Import structure from->CIF\n", false},
      {"Xd cell", xd(), "xd.mas", 4, 1, "File->Import structure from->XD\n"},
  };
}

// One reader family per test, so that the runs can share the machine's cores.
class DamagedReadersBatch : public ::testing::TestWithParam<int> {};

TEST_P(DamagedReadersBatch, EndsWithAnErrorNamingItsFileAndChangesNoFile) {
  const std::vector<Family> all = families();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(NFamilies));
  const Family& f = all.at(static_cast<std::size_t>(GetParam()));
  {
    SCOPED_TRACE(f.what);
    std::vector<Damage> cases = {{"good", f.files.at(f.target)}, {"CR line ends", f.files.at(f.target)}};
    for (char& c : cases[1].text)
      if (c == '\n') c = '\r';
    for (const Damage& d : damages(f.files.at(f.target), f.line, f.token, f.cutseen)) cases.push_back(d);
    for (const Damage& d : cases) {
      SCOPED_TRACE(d.what);
      const testrun::Scratch scratch("vorn_damagedreaders_",
                                     {"atoms.dat", "spgroup.dat", "cif.dat", "cif_alias.dat", "wavef.dat"});
      for (const auto& [name, bytes] : f.files) std::ofstream(scratch.work / name, std::ios::binary) << bytes;
      std::ofstream(scratch.work / f.target, std::ios::binary | std::ios::trunc) << d.text;
      std::ofstream(scratch.work / "cmds") << f.commands;
      const auto before = contents(scratch.work);
      const fs::path log = scratch.top / "out.txt";
      const int status = damagedrun::runlimited(scratch.work, scratch.inst, log, 60);
      const std::string output = testrun::slurp(log);
      ASSERT_NE(status, -1) << "no end within the limit\n" << output;
      const bool good = d.what == "good" || d.what == "CR line ends";
      if (good) {
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("Error"), std::string::npos) << output;
        continue;
      }
      EXPECT_EQ(status, 1) << output;
      EXPECT_EQ(output.find("Regular end"), std::string::npos) << output;
      EXPECT_TRUE(output.find("ERROR") != std::string::npos || output.find("Error") != std::string::npos) << output;
      EXPECT_NE(output.find(f.target), std::string::npos) << output;
      const auto after = contents(scratch.work);
      for (const auto& [name, bytes] : before)
        if (structurefile(name)) {
          ASSERT_TRUE(after.count(name)) << name << " removed\n" << output;
          EXPECT_TRUE(after.at(name) == bytes) << name << " changed\n" << output;
        }
      for (const auto& [name, bytes] : after)
        if (structurefile(name)) {
          EXPECT_TRUE(before.count(name)) << name << " made\n" << output;
        }
    }
  }
}

std::string familyname(const ::testing::TestParamInfo<int>& i) {
  static const char* const names[NFamilies] = {"M40",         "M50",    "M91",    "ShelxInstructions",
                                               "ShelxReflections", "Kovrex", "ShelxF", "ShelxI", "Cif", "Xd"};
  return names[i.param];
}

INSTANTIATE_TEST_SUITE_P(Readers, DamagedReadersBatch, ::testing::Range(0, NFamilies), familyname);

}  // namespace
