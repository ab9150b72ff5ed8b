// Readers of one CIF data block held in memory: items by name as text, real with s.u. or
// integer, the data of a loop, two columns of a loop at once, and the number parsers.
// Records are lines of at most 256 characters with tabs blanked; a record is significant when
// it is not blank and has no "#" in column 1. The block keeps an index of the item names and
// loop headers, so a look-up does not scan the records; the first occurrence of a name wins.
//
// status 0: found as a single value (or the loop was read); k > 0: the item is column k of a
// loop header (single-item readers only); -1: not in the block, missing = the name; -2: a
// value that does not read, missing = its record.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn {

constexpr int CifRecordLen = 256;

struct CifBlock {
  std::vector<std::string> lines;  // every line, 256 characters at most, tabs blanked
  std::vector<int> sig;            // indices of the significant lines
  std::vector<std::string> first;  // lower-cased first word of each significant line
  struct Item {
    int record;  // index into sig
    int column;  // 0 single value, k column k of a loop header
  };
  std::unordered_map<std::string, Item> items;
  struct Loop {
    std::vector<std::string> names;  // lower case, header order
    int data;                        // index into sig of the first data record, -1 none
  };
  std::vector<Loop> loops;
  int cursor = 0;  // next significant record that cifnewrecord returns

  // Replaces the contents by these lines and builds the index.
  void load(const std::vector<std::string>& text);
  std::string_view record(int s) const { return lines[static_cast<std::size_t>(sig[static_cast<std::size_t>(s)])]; }
  int size() const { return static_cast<int>(sig.size()); }
};

// 0 with the next significant record, 1 at the end of the block.
int cifnewrecord(CifBlock& b, std::string& record);

void cifgetst(CifBlock& b, std::string_view item, std::string& value, std::string& missing, int& status);
void cifgetreal(CifBlock& b, std::string_view item, float& value, float& su, std::string& missing, int& status);
void cifgetint(CifBlock& b, std::string_view item, int& value, std::string& missing, int& status);

// The first word of text as value(s.u.); the parentheses of text are blanked. The s.u. counts
// the digits behind the point up to an exponent, and the exponent scales it too.
void getrealesdfromst(std::string& text, float& value, float& su, int& status);
void getintfromst(std::string_view text, int& value, int& status);

// The first loop whose header names item: record gets its first data record, and the block
// stands behind it for cifnewrecord.
void cifbeginloop(CifBlock& b, std::string_view item, std::string& record, std::string& missing, int& status);

// Columns of one loop, indexed by row from 0.
struct CifColumns {
  std::vector<std::string> keys, svalues;  // 80 characters
  std::vector<int> ivalues;
  std::vector<float> values, sus;
};
// Columns keyitem and item of the first loop holding both (a blank name is not asked for);
// kind > 0 real with s.u., 0 text, < 0 integer. n the rows. A loop whose last row is short
// (cut or damaged), or a text field the block ends in, gives -2 with the record of its last value.
void cifgetloop(CifBlock& b, std::string_view keyitem, CifColumns& c, std::string_view item, int kind, int& n,
                std::string& missing, int& status);

// A wave given by modulus and phase (polar != 0; the phase in cycles) into its sine and
// cosine terms with their s.u.; polar 0 copies the terms given.
void cifsetmod(float& sinOut, float& cosOut, float& suSinOut, float& suCosOut, float sinIn, float cosIn,
               float suSinIn, float suCosIn, float modulus, float phase, float suModulus, float suPhase,
               int polar);

}  // namespace vorn
