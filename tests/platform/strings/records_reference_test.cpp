// The record writer and reader against tables made by gfortran (tools/ref/make_format_refs.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/strings/records.h"

namespace {

using namespace vorn;

// Letters for int, float, double, string and bool, picked by slot code as (s - 1) % 5: code 3
// gives D, and so does code 8.
const char kKinds[] = "IRDSL";

std::vector<std::string> readlines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// gfortran's output per case: the lines after "@@@ id" up to the next case.
std::vector<std::vector<std::string>> expected(const std::string& path) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : readlines(path)) {
    if (line.rfind("@@@ ", 0) == 0) {
      // Case numbers must run 1, 2, 3 and so on, because the tests fetch the output of a case as
      // want[id - 1]. ASSERT can't be used here, since it returns without a value.
      EXPECT_EQ(std::stoi(line.substr(4)), static_cast<int>(out.size()) + 1);
      // Starts the case even if no lines follow, so a case without output keeps its place in the
      // list.
      out.emplace_back();
    } else if (!out.empty()) {
      out.back().push_back(line);
    }
  }
  return out;
}

// Slots in use: (kind letter, count) in order.
std::vector<std::pair<char, int>> slotline(const std::string& line) {
  // The line holds the number of slots, then a code and a count for each of them.
  std::istringstream in(line);
  int nused;
  in >> nused;
  std::vector<std::pair<char, int>> slots;
  for (int k = 0; k < nused; ++k) {
    int s, c;
    in >> s >> c;
    slots.push_back({kKinds[(s - 1) % 5], c});
  }
  return slots;
}

// Strips the first and last character. The marks around a stored string keep its leading and
// trailing blanks visible in the file; the line must hold both.
std::string bracketed(const std::string& line) { return line.substr(1, line.size() - 2); }

TEST(RecordsReference, WriterMatchesGfortran) {
  auto lines = readlines(std::string(VORN_TEST_DATA) + "/ref/format_write_cases.txt");
  auto want = expected(std::string(VORN_TEST_DATA) + "/ref/format_write.txt");
  // Stops early if the reference file is missing, since readlines then gives an empty list without
  // an error.
  ASSERT_GE(want.size(), 2000u);
  std::size_t k = 0;
  int ncase = 0, nfail = 0;
  // A case is a header "@ id length", the format, the slot line and then the data: one line per
  // string, but one line per slot for the other kinds. k has to move by exactly that much, or the
  // check for "@ " fails on the next case.
  while (k < lines.size()) {
    ASSERT_EQ(lines[k].rfind("@ ", 0), 0u) << "line " << k + 1;
    int id, slen;
    std::istringstream(lines[k].substr(2)) >> id >> slen;
    std::string fmt = lines[k + 1];
    auto slots = slotline(lines[k + 2]);
    k += 3;
    // A deque keeps earlier elements in place when it grows, so the string_views taken from them
    // below stay valid. A growing vector would move its strings.
    std::deque<std::string> strings;
    std::vector<RecOut> items;
    for (auto [kind, count] : slots) {
      if (kind == 'S') {
        for (int j = 0; j < count; ++j) {
          strings.push_back(bracketed(lines[k++]));
          items.emplace_back(std::string_view(strings.back()));
        }
        continue;
      }
      std::istringstream in(lines[k++]);
      for (int j = 0; j < count; ++j) {
        if (kind == 'I') {
          int v;
          in >> v;
          items.emplace_back(v);
        } else if (kind == 'R') {
          // Reals are stored as the decimal value of their bits, which brings in -0, infinities
          // and NaN exactly.
          std::int32_t bits;
          in >> bits;
          float v;
          std::memcpy(&v, &bits, 4);
          items.emplace_back(v);
        } else if (kind == 'D') {
          std::int64_t bits;
          in >> bits;
          double v;
          std::memcpy(&v, &bits, 8);
          items.emplace_back(v);
        } else {
          std::string t;
          in >> t;
          items.emplace_back(t == "T");
        }
      }
    }
    ++ncase;
    ASSERT_LE(static_cast<std::size_t>(id), want.size());
    const auto& exp = want[id - 1];
    // A last line ending in "!ERR|" marks a case that gfortran refused. Then a code other than
    // RecOk is enough, and the records written so far are not compared.
    bool error = !exp.empty() && exp.back().size() >= 5 && exp.back().compare(exp.back().size() - 5, 5, "!ERR|") == 0;
    std::vector<std::string> got;
    int rc = recwrite(fmt, items.data(), static_cast<int>(items.size()), got);
    bool ok;
    if (error) {
      ok = rc != RecOk;
    } else {
      std::vector<std::string> recs;
      // The last character is an end mark and not part of the record. Without it the comparison is
      // exact, trailing blanks included.
      for (const auto& e : exp) recs.push_back(e.substr(0, e.size() - 1));
      ok = rc == RecOk && got == recs;
    }
    if (!ok && ++nfail <= 25) {
      std::string text;
      for (const auto& g : got) text += "\n  [" + g + "]";
      std::string etext;
      for (const auto& e : exp) etext += "\n  [" + e + "]";
      ADD_FAILURE() << "case " << id << " format " << fmt << " rc " << rc << "\n got:" << text << "\n want:" << etext;
    }
  }
  EXPECT_GE(ncase, 2000);
  EXPECT_EQ(nfail, 0);
}

// Hands prepared records to recread one at a time and returns false once they run out, leaving the
// record argument as it was.
class LinesSource final : public RecordSource {
 public:
  explicit LinesSource(const std::vector<std::string>& recs) : recs_(recs) {}
  bool nextrecord(std::string& record) override {
    if (next_ >= recs_.size()) return false;
    record = recs_[next_++];
    return true;
  }

 private:
  // A reference, not a copy: the vector must outlive the source and must not change while it is
  // read.
  const std::vector<std::string>& recs_;
  std::size_t next_ = 0;
};

// Compares two values in the text form of the reference file. Reals are bit patterns there, so 0
// and -0 differ, and a NaN is the one case where different bits still match.
bool samevalue(const std::string& got, const std::string& want, char kind) {
  if (got == want) return true;
  // Any NaN matches any NaN: the payload is not part of the value.
  if (kind == 'R') {
    std::int32_t a = std::stoi(got), b = std::stoi(want);
    float x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return std::isnan(x) && std::isnan(y);
  }
  if (kind == 'D') {
    std::int64_t a = std::stoll(got), b = std::stoll(want);
    double x, y;
    std::memcpy(&x, &a, 8);
    std::memcpy(&y, &b, 8);
    return std::isnan(x) && std::isnan(y);
  }
  return false;
}

TEST(RecordsReference, ReaderMatchesGfortran) {
  auto lines = readlines(std::string(VORN_TEST_DATA) + "/ref/format_read_cases.txt");
  auto want = expected(std::string(VORN_TEST_DATA) + "/ref/format_read.txt");
  ASSERT_GE(want.size(), 1000u);
  std::size_t k = 0;
  int ncase = 0, nfail = 0, nfield = 0;
  while (k < lines.size()) {
    ASSERT_EQ(lines[k].rfind("@ ", 0), 0u) << "line " << k + 1;
    // The header also gives the number of input records. They stand between the format and the
    // slot line, so a case takes 3 + nrec lines.
    int id, slen, nrec;
    std::istringstream(lines[k].substr(2)) >> id >> slen >> nrec;
    std::string fmt = lines[k + 1];
    std::vector<std::string> recs;
    for (int r = 0; r < nrec; ++r) recs.push_back(bracketed(lines[k + 2 + r]));
    auto slots = slotline(lines[k + 2 + nrec]);
    k += 3 + nrec;
    int total = 0;
    for (auto [kind, count] : slots) total += count;
    nfield += total;
    // One array per kind, with total elements each, so item number at uses the same index in
    // whichever array fits its kind. They get their full size before items are built, because
    // growing later would move the elements recread has to fill. The odd starting values make an
    // item that was not read stand out.
    std::vector<int> iv(total, -7777);
    std::vector<float> rv(total, -7777.0f);
    std::vector<double> dv(total, -7777.0);
    std::vector<std::string> sv(total, std::string(slen, 'Q'));
    // A plain array, because vector<bool> packs its elements into bits and can't give a bool& to
    // read into.
    std::unique_ptr<bool[]> lv(new bool[total]());
    std::vector<RecIn> items;
    std::vector<char> kinds;
    int at = 0;
    for (auto [kind, count] : slots) {
      for (int j = 0; j < count; ++j, ++at) {
        kinds.push_back(kind);
        switch (kind) {
          case 'I': items.emplace_back(iv[at]); break;
          case 'R': items.emplace_back(rv[at]); break;
          case 'D': items.emplace_back(dv[at]); break;
          case 'S': items.push_back(recstr(sv[at], slen)); break;
          default: items.emplace_back(lv[at]); break;
        }
      }
    }
    LinesSource src(recs);
    int rc = recread(fmt, src, items.data(), total);
    ++ncase;
    const auto& exp = want[id - 1];
    bool ok;
    std::vector<std::string> got;
    // A lone "!END" means the records ran out and calls for RecEnd exactly, while a lone "!ERR"
    // accepts any positive code. In both cases the values are not looked at.
    if (exp.size() == 1 && exp[0] == "!END") {
      ok = rc == RecEnd;
    } else if (exp.size() == 1 && exp[0] == "!ERR") {
      ok = rc > 0;
    } else {
      for (int j = 0; j < total; ++j) {
        // Values are put into the notation of the reference file: reals as the decimal value of
        // their bits, strings in brackets so that padding counts, logicals as T or F.
        switch (kinds[j]) {
          case 'I': got.push_back(std::to_string(iv[j])); break;
          case 'R': {
            std::int32_t bits;
            std::memcpy(&bits, &rv[j], 4);
            got.push_back(std::to_string(bits));
            break;
          }
          case 'D': {
            std::int64_t bits;
            std::memcpy(&bits, &dv[j], 8);
            got.push_back(std::to_string(bits));
            break;
          }
          case 'S': got.push_back("[" + sv[j] + "]"); break;
          default: got.push_back(lv[j] ? "T" : "F"); break;
        }
      }
      ok = rc == RecOk && got.size() == exp.size();
      // The sizes were compared first, so exp[j] stays in range, and the loop stops at the first
      // difference.
      for (std::size_t j = 0; ok && j < got.size(); ++j) ok = samevalue(got[j], exp[j], kinds[j]);
    }
    if (!ok && ++nfail <= 25) {
      std::string text, etext, rtext;
      for (const auto& g : got) text += " " + g;
      for (const auto& e : exp) etext += " " + e;
      for (const auto& r : recs) rtext += "\n  [" + r + "]";
      ADD_FAILURE() << "case " << id << " format " << fmt << " rc " << rc << " records:" << rtext << "\n got:" << text
                    << "\n want:" << etext;
    }
  }
  EXPECT_GE(ncase, 1000);
  EXPECT_GE(nfield, 1000);
  EXPECT_EQ(nfail, 0);
}

}  // namespace
