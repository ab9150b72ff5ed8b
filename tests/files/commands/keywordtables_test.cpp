// The initialised tables: the keyword tables of the command blocks and the reflection layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "crystal/const.h"
#include "files/commands/keywordtables.h"
#include "files/m40/label.h"
#include "files/reflfiles/pwdc.h"
#include "files/m50_scratch.h"
#include "platform/strings/fieldtext.h"

using namespace vorn;

namespace {

// A slot's kind follows from its position alone: up to IntLast it has an integer default, up to
// RealLast a real one, and above that only a name is printed. The loop runs to TableSize and not
// to NKeys, so the free slots are in the dump too.
std::string dumptable(const char* block, const CmdTable& t) {
  char head[160];
  std::snprintf(head, sizeof head, "%s in use %d of %d, integers %d-%d, reals %d-%d\n", block, t.NKeys,
                t.TableSize, t.IntFirst, t.IntLast, t.RealFirst, t.RealLast);
  std::string out = head;
  for (int i = 1; i <= t.TableSize; ++i) {
    char line[80];
    if (i <= t.IntLast)
      std::snprintf(line, sizeof line, "%3d %s %d\n", i, t.KeyName(i).c_str(), t.IntDefault(i));
    else if (i <= t.RealLast)
      std::snprintf(line, sizeof line, "%3d %s %g\n", i, t.KeyName(i).c_str(), t.RealDefault(i));
    else
      std::snprintf(line, sizeof line, "%3d %s\n", i, t.KeyName(i).c_str());
    out += line;
  }
  return out;
}

// The eight reflection layouts at their places in the block.
std::vector<std::pair<int, std::string>> formcplaces() {
  // Places count from 1 and must ascend, because the layout test compares each text's end with the
  // place of the next one.
  return {{1, formc.FormatM80},        {31, formc.FormatRefl},  {61, formc.FormatM92},
          {91, formc.FormatM95},       {135, formc.FormatM95Import}, {178, formc.FormatShelx},
          {198, formc.Format6Index},   {228, formc.FormatLabel}};
}

TEST(KeywordTables, DumpMatchesTheGoldenText) {
  // The tables are globals, so each is reset before the dump reads it.
  resetcmdref();
  resetcmdfour();
  resetcmddist();
  resetconcmd();
  resetformc();
  resetlabel();
  resetpwdc();
  std::string dump = dumptable("refine", cmdref) + dumptable("fourier", cmdfour) +
                     dumptable("dist", cmddist) + dumptable("contour", concmd);
  for (const auto& [place, text] : formcplaces()) dump += std::to_string(place) + " " + text + "\n";
  for (int i = 1; i <= NParLabels; ++i) dump += "label " + std::string(usedpart(label.ParLabel(i))) + "\n";
  dump += "pwdc " + pwdc.FormatPwd + "\n";
  EXPECT_EQ(dump, m50test::fixture("keywordtables.txt"));
}

TEST(KeywordTables, FreeSlotsAreNeverInput) {
  for (const CmdTable* t : {&cmdref, &cmdfour, &cmddist, &concmd})
    for (int i = 1; i <= t->TableSize; ++i) {
      const std::string& name = t->KeyName(i);
      EXPECT_EQ(name.size(), 8u);
      // Slots after NKeys hold no keyword; the leading # marks them.
      if (i > t->NKeys) {
        EXPECT_EQ(name[0], '#') << i;
      }
    }
}

TEST(KeywordTables, LayoutsFitTheirPlacesWithTheIndexDigit) {
  resetformc();
  std::string block(300, ' ');
  const auto places = formcplaces();
  for (std::size_t i = 0; i < places.size(); ++i) {
    const auto& [place, text] = places[i];
    // The sum is the first position after the text, so equality still fits: a 30 character text at
    // 1 ends at 30 and the next may start at 31.
    if (i + 1 < places.size()) {
      EXPECT_LE(place + static_cast<int>(text.size()), places[i + 1].first) << text;
    }
    block.replace(static_cast<std::size_t>(place - 1), text.size(), text);
  }
  // Positions 2, 32 and 179 are the second characters of the layouts at 1, 31 and 178; 95 and 139
  // are the fifth characters of those at 91 and 135.
  for (int at : {2, 32, 95, 139, 179}) EXPECT_EQ(block[static_cast<std::size_t>(at - 1)], '3') << at;
}

}  // namespace
