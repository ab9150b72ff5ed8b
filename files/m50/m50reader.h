// State of one reading of .m50, shared by the record passes and the atom-type records.
#pragma once
#include <string>

namespace vorn {

struct M50Reader {
  enum Line { Got, EndLine, Eof, Bad };
  enum Step { Go, EndPass, Fail };

  int unit = 50;
  int listing = 0;
  int pass = 0;
  int phase = 0;        // running phase count of the pass
  std::string line;     // the current line, 80 characters
  std::string rec;      // the record being read (its buffer kept from line to line)
  int k = 0;            // last character consumed
  bool first[34] = {};  // per main slot: no record of its kind yet in this phase
  int count[34] = {};   // per main slot: records of its kind in this phase

  int ph() const { return phase < 1 ? 1 : phase; }
  // The next record line: comment, separator and blank lines skipped, lines of atom records
  // only in the atom pass, "!" comments blanked, TABs made blanks.
  Line nextline();
  // The next line as it stands (value lines of matrices and tables), 80 characters.
  Line valueline();
  // The next word of the line; false at its end (the position is kept).
  bool word(std::string& w);
  // Reports and returns Fail.
  Step readerror();
  Step unexpectedend();
  Step limit(const std::string& what);
  void duplicate(const std::string& keyword, const std::string& second);
};

// One value word read as a 15-column field, "(i15)" or "(f15.0)"; false when it is no number.
bool m50int(const std::string& word, int& value);
bool m50real(const std::string& word, float& value);

// Pass 21: the "atom" record whose keyword was just taken.
M50Reader::Step m50readatomtype(M50Reader& r);
// The per-type steps after all passes, for the current phase.
void m50finishatomtypes();
// The atom-type records of the current phase.
void m50writeatomtypes(int unit);

// The command blocks: from the rest of .m50 (open on unit, after "end") into the side file
// sidebase + ".l51", and from the side file to the end of .m50.
void m50tol51(int unit, const std::string& sidebase);
void l51tom50(int unit, const std::string& sidebase);

}  // namespace vorn
