/*
 * Checks the printer list and the print command against StubPrinters, which takes the place of the
 * system's print commands. A test first sets what the stub answers, then calls DllListOfPrinters
 * or DllPrintFile, and may read back the arguments that lp received.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/dll/dllprinters.h"
#include "platform/printers_scratch.h"

using namespace vorn;
using printerstest::StubPrinters;

TEST(DllPrinters, ListPutsTheSystemDefaultFirst) {
  StubPrinters lp;
  struct Case {
    const char* list;
    const char* def;
    // The default is moved to the front before the cut: with room for 2 and default p2, the result
    // is p2 p1 and p3 drops out.
    int room;
    std::string want;
  } cases[] = {
      {"p1,p2,p3", "p3", 20, "p3 p1 p2"},
      {"p1,p2,p3", "", 20, "p1 p2 p3"},
      {"p1,p2,p3", "gone", 20, "p1 p2 p3"},
      {"p1,p2,p3", "p2", 2, "p2 p1"},
  };
  for (const Case& c : cases) {
    lp.printers(c.list, c.def);
    std::string names[20];
    const int n = DllListOfPrinters(names, c.room);
    std::string got;
    for (int i = 0; i < n; ++i) got += (i ? " " : "") + names[i];
    EXPECT_EQ(got, c.want) << c.list << " default " << c.def;
  }
}

TEST(DllPrinters, ListFallsBackToTheAcceptingDestinations) {
  StubPrinters lp;
  lp.put("lpstat-p", "");
  // The first word of a line is the name, and q2 is listed even though it refuses requests.
  lp.put("lpstat-a", "q1 accepting requests since Mon\nq2 not accepting requests since Mon -\n");
  std::string names[20];
  ASSERT_EQ(DllListOfPrinters(names, 20), 2);
  EXPECT_EQ(names[0], "q1");
  EXPECT_EQ(names[1], "q2");
}

TEST(DllPrinters, NoSpoolerGivesNoPrintersAndAnError) {
  StubPrinters lp;
  lp.nothinginstalled();
  std::string names[20];
  EXPECT_EQ(DllListOfPrinters(names, 20), 0);
  EXPECT_NE(DllPrintFile("a.ps", "p1"), 0);
}

TEST(DllPrinters, PrintPassesNamesAsSingleWordsAndReportsTheExit) {
  StubPrinters lp;
  const std::string file = "my list; rm -rf $HOME.ps";
  EXPECT_EQ(DllPrintFile(file, "office 2"), 0);
  EXPECT_EQ(lp.lpargs(), "-d\noffice 2\n--\n" + file + "\n");
  lp.lpexit(3);
  // The "--" ends the options, so a name that starts with a dash still counts as a file.
  EXPECT_EQ(DllPrintFile("-x.ps", "p1"), 3);
  EXPECT_EQ(lp.lpargs(), "-d\np1\n--\n-x.ps\n");
}
