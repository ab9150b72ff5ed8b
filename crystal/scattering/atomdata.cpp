#include "crystal/scattering/atomdata.h"

#include <string>
#include <vector>

#include "crystal/atoms/atomnames.h"
#include "crystal/model/atomy.h"
#include "crystal/model/em50services.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"

namespace vorn {

std::string atomfilename() {
  std::string dir(usedpart(worksp.InstallDir));
  if (baskeys.OsCode >= 1) return dir + "source/data/atoms.dat";
  return dir + "formfac" + baskeys.DirSeparator + "atoms.dat";
}

namespace {

// A numeric word is right-justified in 15 columns before it is read.
std::string rightjustified(std::string_view word) {
  std::string w(word.substr(0, 15));
  return std::string(15 - w.size(), ' ') + w;
}

}  // namespace

bool realfromword(std::string_view word, float& value) {
  std::string w(word.substr(0, 15));
  if (w.empty()) return false;
  if (w.find('.') == std::string::npos) {
    // The point goes before an exponent, so that 1e5 still reads as 1.e5.
    std::size_t e = w.find_first_of("eEdD");
    if (e == std::string::npos) e = w.size();
    if (w.size() < 15) w = w.substr(0, e) + "." + w.substr(e);
  }
  float v = 0.f;
  if (recread("(f15.0)", rightjustified(w), {v}) != RecOk) return false;
  value = v;
  return true;
}

bool intfromword(std::string_view word, int& value) {
  if (word.empty()) return false;
  int v = 0;
  if (recread("(i15)", rightjustified(word), {v}) != RecOk) return false;
  value = v;
  return true;
}

namespace {

enum class Want { Word, Reals, Ints };

// Lines are taken up to 80 columns, TABs counting as blanks.
bool readline(int unit, std::string& line, int& rc) {
  rc = unitreadrecord(unit, line);
  if (rc != UnitOk) return false;
  if (line.size() > 80) line.resize(80);
  for (char& c : line)
    if (c == '\t') c = ' ';
  return true;
}

// The words of a line in order.
int words(const std::string& line, std::string* out, int max) {
  int n = 0;
  std::size_t p = 0;
  while (n < max) {
    p = line.find_first_not_of(' ', p);
    if (p == std::string::npos) break;
    std::size_t q = line.find(' ', p);
    if (q == std::string::npos) q = line.size();
    out[n++] = line.substr(p, q - p);
    p = q;
  }
  return n;
}

bool isendline(const std::string& line) { return eqigcase(line, "end"); }

// Where the lines of the search come from: the open file, or its lines kept in memory. A line
// given stays valid until the next one is asked for.
class Lines {
 public:
  virtual ~Lines() = default;
  virtual const std::string* next(int& rc) = 0;
  virtual void rewind() = 0;
};

class UnitLines : public Lines {
 public:
  explicit UnitLines(int unit) : unit_(unit) {}
  const std::string* next(int& rc) override { return readline(unit_, line_, rc) ? &line_ : nullptr; }
  void rewind() override { unitrewind(unit_); }

 private:
  int unit_;
  std::string line_;
};

// The file's lines kept with its bytes: a lookup searches the kept lines instead of reading
// record by record while the file is unchanged since it was read (its stamp settled and the
// same), else reads it in one piece and keeps the lines anew when the bytes differ.
struct Kept {
  bool valid = false;
  std::string path, bytes;
  FileStamp stamp;
  std::vector<std::string> lines;
};
Kept kept;

const std::vector<std::string>* keptlines(const std::string& path) {
  if (kept.valid && kept.path == path && fileunchanged(path, kept.stamp)) return &kept.lines;
  // Kept from lookup to lookup: a fresh buffer would cost the kernel its pages every time.
  static std::string bytes;
  FileStamp stamp;
  if (!readwholefile(path, bytes, &stamp)) return nullptr;
  if (kept.valid && kept.path == path && kept.bytes == bytes) {
    kept.stamp = stamp;
    return &kept.lines;
  }
  kept.valid = false;
  kept.lines.clear();
  const int unit = nextlogicnumber();
  if (unitopen(unit, path, UnitForm::Formatted, "old") != UnitOk) return nullptr;
  std::string line;
  int rc = UnitOk;
  while (readline(unit, line, rc)) kept.lines.push_back(line);
  unitclose(unit);
  if (rc != UnitEnd) return nullptr;
  kept.path = path;
  kept.bytes.swap(bytes);
  kept.stamp = stamp;
  kept.valid = true;
  return &kept.lines;
}

class KeptLines : public Lines {
 public:
  explicit KeptLines(const std::vector<std::string>& lines) : lines_(lines) {}
  const std::string* next(int& rc) override {
    if (at_ >= lines_.size()) {
      rc = UnitEnd;
      return nullptr;
    }
    rc = UnitOk;
    return &lines_[at_++];
  }
  void rewind() override { at_ = 0; }

 private:
  const std::vector<std::string>& lines_;
  std::size_t at_ = 0;
};

// The search of one type and keyword: 0 found, 1 type or keyword not there, 2 the file ends
// in the values, 3 a line that cannot be read or a value that is not a number. Word: N <= 0
// the word after the keyword, else the N-th word after the keyword line, into text.
// Reals/Ints: the first N words of the lines after it.
int atomfilesearch(Lines& src, std::string_view AtType, std::string_view Keyword, Want want, int N,
                   std::string* text, float* reals, int* ints) {
  const std::string* line = nullptr;
  int rc = 0;
  // A failed read at a search step: the end of the file means "not there".
  auto searchfail = [&]() { return rc == UnitEnd ? 1 : 3; };
  if ((line = src.next(rc)) == nullptr) return searchfail();
  if (line->empty() || (*line)[0] != '#') src.rewind();

  // The type's block.
  for (;;) {
    if ((line = src.next(rc)) == nullptr) return searchfail();
    if (eqigcase(line->substr(0, 7), AtType)) break;
    do {
      if ((line = src.next(rc)) == nullptr) return searchfail();
    } while (!isendline(*line));
  }
  // The keyword inside the block.
  std::string first[2];
  for (;;) {
    if ((line = src.next(rc)) == nullptr) return searchfail();
    if (isendline(*line)) return 1;
    int n = words(*line, first, 2);
    if (n >= 1 && eqigcase(first[0], Keyword)) break;
  }

  auto valuefail = [&]() { return rc == UnitEnd ? 2 : 3; };
  if (want == Want::Word) {
    std::string word;
    if (N <= 0) {
      if (words(*line, first, 2) < 2) return 3;
      word = first[1];
    } else {
      int counted = 0;
      std::string found[80];
      for (;;) {
        if ((line = src.next(rc)) == nullptr) return valuefail();
        int n = words(*line, found, 80);
        if (counted + n >= N) {
          word = found[N - counted - 1];
          break;
        }
        counted += n;
      }
    }
    if (reals != nullptr) {
      if (!realfromword(word, *reals)) return 3;
    } else {
      *text = tofield(word, static_cast<int>(text->size()));
    }
  } else {
    int stored = 0;
    std::string found[80];
    while (stored < N) {
      if ((line = src.next(rc)) == nullptr) return valuefail();
      int n = words(*line, found, 80);
      for (int i = 0; i < n && stored < N; ++i, ++stored) {
        bool ok = want == Want::Reals ? realfromword(found[i], reals[stored]) : intfromword(found[i], ints[stored]);
        if (!ok) return 3;
      }
    }
  }
  return 0;
}

// The common reader. A search that meets an unreadable line or value goes again through the
// open file, so that the error names it.
void atomfileread(std::string_view AtType, std::string_view Keyword, Want want, int N,
                  std::string* text, float* reals, int* ints, int& ierr) {
  const std::string path = atomfilename();
  if (const std::vector<std::string>* lines = keptlines(path)) {
    KeptLines src(*lines);
    ierr = atomfilesearch(src, AtType, Keyword, want, N, text, reals, ints);
    if (ierr != 3) return;
  }
  const int unit = nextlogicnumber();
  openfile(unit, path, "formatted", "old");
  if (units.ErrFlag != 0) {
    ierr = 4;
    return;
  }
  UnitLines src(unit);
  ierr = atomfilesearch(src, AtType, Keyword, want, N, text, reals, ints);
  if (ierr == 3) fereaderror(unit);
  closeifopened(unit);
}

}  // namespace

void realfromatomfile(std::string_view AtType, std::string_view Keyword, float& Value, int N,
                      int& ierr) {
  atomfileread(AtType, Keyword, Want::Word, N, nullptr, &Value, nullptr, ierr);
}

void stringfromatomfile(std::string_view AtType, std::string_view Keyword, std::string& Text,
                        int N, int& ierr) {
  atomfileread(AtType, Keyword, Want::Word, N, &Text, nullptr, nullptr, ierr);
}

void realafromatomfile(std::string_view AtType, std::string_view Keyword, float* Values, int N,
                       int& ierr) {
  atomfileread(AtType, Keyword, Want::Reals, N, nullptr, Values, nullptr, ierr);
}

void intafromatomfile(std::string_view AtType, std::string_view Keyword, int* IValues, int N,
                      int& ierr) {
  atomfileread(AtType, Keyword, Want::Ints, N, nullptr, nullptr, IValues, ierr);
}

void crlreadabscoeff(std::string_view AtType, float& Mu, int& ierr) {
  ierr = 0;
  if (atomy.Radiation == 1) {
    if (atomy.LamType >= 1) {
      realfromatomfile(AtType, "Xray_cross_section", Mu, atomy.LamType, ierr);
    } else if (em50services.readabsor != nullptr) {
      // A wavelength that is no tube line: the absorption table of the installation.
      // The table is by element: an ion takes its element's value.
      std::string pure;
      getpureattype(std::string(usedpart(AtType)), pure);
      Mu = em50services.readabsor(usedpart(pure));
    } else {
      // Without the editor's table service the value counts as not found.
      ierr = 1;
    }
  } else if (atomy.Radiation == 2) {
    float values[2] = {0.f, 0.f};
    realafromatomfile(AtType, "Neutron_cross_section", values, 2, ierr);
    // Absorption cross-sections are tabulated at 1.798 A and grow linearly with lambda.
    if (ierr == 0) Mu = atomy.LamAve * values[1] / 1.798f;
  }
}

}  // namespace vorn
