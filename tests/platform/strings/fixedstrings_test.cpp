/*
 * Pins down helpers that work on blank-padded text fields, where the length of the string is the
 * field length and trailing blanks are padding. The word readers kus and kusap are driven through
 * a running offset k that one call leaves for the next. The editing helpers change the string in
 * place and keep its length, and the lookup and sorting helpers give positions counted from 1,
 * with 0 for not found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/strings/fixedstrings.h"

using namespace vorn;

namespace {
// Makes a blank-padded field of len characters, so an expected value can be written without
// counting blanks. A longer text is cut to len.
std::string field(std::string_view t, std::size_t len) {
  std::string s(t);
  s.resize(len, ' ');
  return s;
}
}  // namespace

TEST(UsedLength, BlanksOnlyAreTrailing) {
  EXPECT_EQ(idel(std::string(10, ' ')), 0);
  EXPECT_EQ(idel(""), 0);
  EXPECT_EQ(idel("ab\t  "), 3);  // a TAB is not a blank
  EXPECT_EQ(idel("  x "), 3);
}

TEST(Kus, WordsFromRunningPosition) {
  const std::string s = "  abc  def";  // 10 characters
  int k = 0;
  std::string word;
  kus(s, k, word);
  EXPECT_EQ(word, "abc");
  // k is a 0-based offset and ends on the next word, not just behind the last one: "abc" fills 2
  // to 4, the blanks 5 and 6 are skipped, and "def" starts at 7.
  EXPECT_EQ(k, 7);
  kus(s, k, word);
  EXPECT_EQ(word, "def");
  EXPECT_EQ(k, 10);
  kus(s, k, word);
  EXPECT_EQ(word, "");
  // At the end of the text the word comes back empty and k stays put, so a loop on k < length
  // ends.
  EXPECT_EQ(k, 10);

  // Trailing blanks after the last word bring k to the field length.
  k = 0;
  kus("ab   ", k, word);
  EXPECT_EQ(k, 5);
  // All blank from k on.
  k = 2;
  kus("ab   ", k, word);
  EXPECT_EQ(word, "");
  EXPECT_EQ(k, 5);
}

TEST(Kus, LongWordIsCutButConsumedWhole) {
  const std::string s = "abcdefghij xy";
  int k = 0;
  std::string word;
  kus(s, k, word, 4);
  EXPECT_EQ(word, "abcd");
  // The limit of 4 cuts what is returned, not what is read: ten letters and one blank are passed,
  // so the next call starts at "xy" and not at "efghij".
  EXPECT_EQ(k, 11);
  kus(s, k, word, 4);
  EXPECT_EQ(word, "xy  ");  // a field of 4
  EXPECT_EQ(k, 13);
}

TEST(Kus, TabSplitsInKusOnly) {
  const std::string s = "ab\tcd";
  int k = 0;
  std::string word;
  kus(s, k, word);
  EXPECT_EQ(word, "ab");
  // The tab is passed as a separator, just as a blank would be, so k is 3 and not 2.
  EXPECT_EQ(k, 3);
  kus(s, k, word);
  EXPECT_EQ(word, "cd");
  k = 0;
  kusap(s, k, word);
  EXPECT_EQ(word, "ab\tcd");
  EXPECT_EQ(k, 5);
}

TEST(Kusap, QuotedWords) {
  const std::string s = "a \"b c\" d";
  int k = 0;
  std::string word;
  std::vector<std::string> words;
  // This is the usual reading loop. It ends because a call moves k forward, past trailing blanks
  // as well, until it reaches the length.
  while (k < static_cast<int>(s.size())) {
    kusap(s, k, word);
    words.push_back(word);
  }
  EXPECT_EQ(words, (std::vector<std::string>{"a", "b c", "d"}));

  struct Case {
    std::string s;
    std::string word;
    int k;
  };
  const Case cases[] = {
      {"'x y  ", "x y  ", 6},  // unclosed quote runs to the end
      {"ab '", "", 4},         // opening quote as the last character
      {"'it''s'", "it", 4},    // the next word begins right after the closing quote
      {"'' z", "", 3},
  };
  for (const Case& c : cases) {
    // This case starts behind "ab", so the blank at 2 is skipped and the quote at 3 is the first
    // character of the word. The other cases start at 0.
    k = c.s == "ab '" ? 2 : 0;
    kusap(c.s, k, word);
    EXPECT_EQ(word, c.word) << c.s;
    EXPECT_EQ(k, c.k) << c.s;
  }
}

TEST(Case, ConversionTouchesOnlyAsciiLetters) {
  struct Case {
    std::string in, upper, lower, changed, proper;
  };
  // The byte 0xe9 must come through unchanged, whatever letter a locale might make of it. In the
  // last column the first character alone is raised and the rest is lowered, so "ATOMS" gives
  // "Atoms".
  const Case cases[] = {
      {"Refine 1.5 x", "REFINE 1.5 X", "refine 1.5 x", "rEFINE 1.5 X", "Refine 1.5 x"},
      {"ATOMS", "ATOMS", "atoms", "atoms", "Atoms"},
      {" aB\xe9", " AB\xe9", " ab\xe9", " Ab\xe9", " ab\xe9"},  // leading blank stays in uprat
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    velka(s);
    EXPECT_EQ(s, c.upper);
    s = c.in;
    mala(s);
    EXPECT_EQ(s, c.lower);
    s = c.in;
    changecase(s);
    EXPECT_EQ(s, c.changed);
    s = c.in;
    uprat(s);
    EXPECT_EQ(s, c.proper);
  }
  EXPECT_EQ(charmal('Q'), 'q');
  EXPECT_EQ(charmal('['), '[');
}

TEST(Compare, IgnoringCaseAndHotKeyMark) {
  // Trailing blanks don't count in the comparison, but leading ones do, as the " refine" case
  // shows.
  EXPECT_FALSE(eqigcase("Refine", field("RODIVA", 10)));
  EXPECT_TRUE(eqigcase("Refine", field("REFINE", 10)));
  EXPECT_FALSE(eqigcase(" refine", "refine"));
  EXPECT_TRUE(eqigcase("", "   "));
  EXPECT_FALSE(eqigcase("ab", "abc"));

  EXPECT_TRUE(eqigprocenta("%Refine", "refine"));
  EXPECT_TRUE(eqigprocenta("Re%fine", "%refine"));
  EXPECT_FALSE(eqigprocenta("%Re%fine", "Refine"));  // only the first mark goes
  EXPECT_FALSE(eqigprocenta("%Refine", "fine"));
}

TEST(Blanks, RemovalAndInsertion) {
  struct Case {
    void (*op)(std::string&);
    std::string in, out;
  };
  // Results are as long as their inputs, with blanks filling the end. For vykric a '!' starts a
  // comment except in the first column: "!a!b" keeps its first mark and is blanked from the second
  // one on.
  const Case cases[] = {
      {zhusti, " a b  c  ", "abc      "},
      {skrtni09, "a\tb\t ", "a b  "},
      {vykric, "!only", "!only"},
      {vykric, "x ! c", "x    "},
      {vykric, "!a!b", "!a  "},
      {skrtniprvnimezery, "   ab c", "ab c   "},
      {skrtniprvnimezery, "    ", "    "},
      {fedeltwospaces, "   a   b  c  ", " a b c       "},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    c.op(s);
    EXPECT_EQ(s, c.out) << '"' << c.in << '"';
  }
}

TEST(Blanks, DelcharWorksOnAnEightyCharacterCopy) {
  std::string s = "a-b-c";
  delchar(s, '-');
  // One call removes the first match only, moves the rest left and fills the end with a blank.
  EXPECT_EQ(s, "ab-c ");
  delchar(s, 'x');
  EXPECT_EQ(s, "ab-c ");
  s = "xyz";
  delchar(s, 'x');
  EXPECT_EQ(s, "yz ");
  // Characters beyond position 80 become blanks.
  s = std::string(79, 'a') + "-" + "tail";
  // The field has 84 characters. The '-' at position 80 goes, and "tail" at 81 to 84 is not moved
  // up but blanked, which leaves five blanks.
  delchar(s, '-');
  EXPECT_EQ(s, std::string(79, 'a') + std::string(5, ' '));
}

TEST(Blanks, Deletestring) {
  std::string s = field("abcdef", 8);
  int pos = -1;
  deletestring(s, "cd", pos);
  // Positions count from 1, so 0 is free to mean not found. A blank search text also gives 0 and
  // leaves the field alone.
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(s, field("abef", 8));
  deletestring(s, "zz", pos);
  EXPECT_EQ(pos, 0);
  deletestring(s, "   ", pos);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(s, field("abef", 8));
  // The whole field of sub is looked for, only its used part is removed.
  s = field("ab cd", 8);
  deletestring(s, "ab ", pos);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(s, field(" cd", 8));
}

TEST(Blanks, RozdelmezerouSeparatesSignedNumbers) {
  std::string s = field("1.5-2.3 -4-5", 20);
  rozdelmezerou(s, '-');
  // A blank goes in before a sign that follows another character. The "-4" already has one and
  // gets no second.
  EXPECT_EQ(s, field("1.5 -2.3 -4 -5", 20));
  s = "-1-2";  // the first character and a full field
  rozdelmezerou(s, '-');
  // The inserted blank pushes the 2 out of the four-character field, and the sign in first
  // position gets no blank.
  EXPECT_EQ(s, "-1 -");
}

TEST(Blanks, PosunRightJustifies) {
  struct Case {
    std::string in;
    int mode;
    std::string out;
  };
  // Mode 1 also adds a decimal point when the text has none and a column is free: "12   " becomes
  // "  12.", while "12345" is full and stays. Mode 0 only shifts, and inner blanks are kept.
  const Case cases[] = {
      {"12   ", 1, "  12."}, {"1.5  ", 1, "  1.5"}, {"12   ", 0, "   12"},
      {"     ", 1, "    ."}, {"12345", 1, "12345"}, {"12 4 ", 0, " 12 4"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    posun(s, c.mode);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(TextArrays, LookUp) {
  const std::string list[] = {"refine  ", "Dist    ", "fourier ", "dist"};
  EXPECT_EQ(islovo("DIST", list, 4), 2);
  EXPECT_EQ(islovo("contour", list, 4), 0);
  // The count limits the search: "fourier" is third in the list, but only two entries are looked
  // at.
  EXPECT_EQ(islovo("fourier", list, 2), 0);
  // The last argument switches case folding on. Without it "Dist" at 2 is passed over and "dist"
  // at 4 is found; with it the first match, 2, wins.
  EXPECT_EQ(locateinstringarray(list, 4, "dist", false), 4);
  EXPECT_EQ(locateinstringarray(list, 4, "dist  ", true), 2);
  EXPECT_EQ(locateinstringarray(list, 4, "Fourier", false), 0);

  // Strings that have a length keep it, so the value is padded to 4 or cut to 2. The empty one
  // takes the length of the value.
  std::string a[3] = {std::string(4, 'x'), std::string(2, 'x'), ""};
  setstringarrayto(a, 3, "abc");
  EXPECT_EQ(a[0], "abc ");
  EXPECT_EQ(a[1], "ab");
  EXPECT_EQ(a[2], "abc");
}

TEST(TextArrays, SorttextGivesAscendingPermutation) {
  {
    const std::string t[] = {"b", "a", "c"};
    int ipor[3];
    sorttext(3, t, ipor);
    EXPECT_EQ(std::vector<int>(ipor, ipor + 3), (std::vector<int>{2, 1, 3}));
  }
  {
    // A shorter text sorts as if padded with blanks: "ab" before "ab!" (blank < '!').
    const std::string t[] = {"ab!", "B", "ab", "a", "zz", "Ab"};
    int ipor[6];
    sorttext(6, t, ipor);
    // The result lists input positions in sorted order, and t itself is not moved: "Ab" (6), "B"
    // (2), "a" (4), "ab" (3), "ab!" (1), "zz" (5). Capitals come first, as in ASCII.
    EXPECT_EQ(std::vector<int>(ipor, ipor + 6), (std::vector<int>{6, 2, 4, 3, 1, 5}));
  }
  {
    // Equal keys: the heap order of the index-sort scheme (traced by hand), not the input order.
    const std::string t[] = {"x", "x", "x"};
    int ipor[3];
    sorttext(3, t, ipor);
    EXPECT_EQ(std::vector<int>(ipor, ipor + 3), (std::vector<int>{2, 3, 1}));
  }
  int one = 0;
  const std::string single[] = {"q"};
  sorttext(1, single, &one);
  EXPECT_EQ(one, 1);
}

TEST(Nty, OrdinalSuffix) {
  const std::pair<int, const char*> cases[] = {{1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"},
                                               {11, "th"}, {12, "th"}, {22, "th"}, {101, "th"}};
  for (const auto& [n, suffix] : cases) EXPECT_EQ(nty(n), suffix) << n;
}
