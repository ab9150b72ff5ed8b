// The neighbour record files of the distance core, base name + ".l61" (every caller) and
// ".l62" (the Dist run): unformatted records of the unit layer, each a 2-character tag, an
// 8-character name, one or two 4-byte integers, seven 4-byte reals, an 80-character symmetry
// text, a 7-character code and the pair flag. Numbers are little-endian.
//
// .l61 "#1", "#2" and t points carry two integers (type and part, or the point number twice);
// .l61 "#3" and every .l62 record carry one (type, or the point number).
#pragma once
#include <array>
#include <string>

namespace vorn {

struct DistRecord {
  std::string Tag = "  ";  // "#1" central, "#2" neighbour, "#3" angle, "#4"/"#5" over t, "  " t point
  std::string Name;        // 8 characters
  int NInt = 1;
  int I1 = 0, I2 = 0;
  std::array<float, 7> R{};
  std::string Text;  // 80 characters
  std::string Code;  // 7 characters
  int Flag = 0;
};

// Bytes of the record, without the unit layer's framing.
std::string distrecordbytes(const DistRecord& r);
// Decodes the bytes of one record; false when their length fits no layout.
bool distrecordfrombytes(const std::string& bytes, DistRecord& r);
// Writes the record on the unit; false on failure.
bool writedistrecord(int unit, const DistRecord& r);
// Writes the record; on failure the Error "the record file could not be written" and ErrFlag.
bool distrecordout(int unit, const DistRecord& r);
// Reads the next record; false at the end of the file or on a damaged record.
bool readdistrecord(int unit, DistRecord& r);

}  // namespace vorn
