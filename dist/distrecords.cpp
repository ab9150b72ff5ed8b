/*
 * Converts a DistRecord to and from a fixed byte layout and passes it through the unit layer.
 * Encoding and decoding must take the fields in the same order and widths, since nothing in the
 * bytes names them; the total length alone tells whether one or two integers are present.
 * distrecordout adds the error report to a plain write.
 */
#include "dist/distrecords.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

constexpr std::size_t TextBytes = 2 + 8 + 7 * 4 + 80 + 7 + 4;  // all but the integers

// Little-endian words and blank-padded texts written at p, which moves past them.
void putword(char*& p, std::uint32_t v) {
  // Lowest byte first whatever the machine's own order, so 0x01020304 is written as 04 03 02 01.
  for (int k = 0; k < 4; ++k) *p++ = static_cast<char>((v >> (8 * k)) & 0xff);
}

std::uint32_t getword(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  // Without the unsigned char step a byte from 0x80 up could be sign-extended and spoil the higher
  // bytes.
  for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + k])) << (8 * k);
  return v;
}

void putint(char*& p, int v) { putword(p, static_cast<std::uint32_t>(v)); }

void putreal(char*& p, float v) {
  std::uint32_t w;
  std::memcpy(&w, &v, 4);
  putword(p, w);
}

void puttext(char*& p, const std::string& t, std::size_t len) {
  // Longer text is cut without notice; shorter text is filled with blanks, which stay in the
  // string when it is read back.
  const std::size_t n = t.size() < len ? t.size() : len;
  std::memcpy(p, t.data(), n);
  std::memset(p + n, ' ', len - n);
  p += len;
}

float getreal(const std::string& in, std::size_t at) {
  const std::uint32_t w = getword(in, at);
  float v;
  std::memcpy(&v, &w, 4);
  return v;
}

}  // namespace

std::string distrecordbytes(const DistRecord& r) {
  std::string out(TextBytes + (r.NInt == 2 ? 8 : 4), ' ');
  char* p = out.data();
  puttext(p, r.Tag, 2);
  puttext(p, r.Name, 8);
  putint(p, r.I1);
  if (r.NInt == 2) putint(p, r.I2);
  for (float v : r.R) putreal(p, v);
  puttext(p, r.Text, 80);
  puttext(p, r.Code, 7);
  putint(p, r.Flag);
  return out;
}

bool distrecordfrombytes(const std::string& bytes, DistRecord& r) {
  int nint = 0;
  // TextBytes is 129, so 133 bytes hold one integer and 137 hold two.
  if (bytes.size() == TextBytes + 4) nint = 1;
  else if (bytes.size() == TextBytes + 8) nint = 2;
  else return false;
  std::size_t at = 0;
  r.Tag.assign(bytes, at, 2);
  at += 2;
  r.Name.assign(bytes, at, 8);
  at += 8;
  r.NInt = nint;
  r.I1 = static_cast<int>(getword(bytes, at));
  at += 4;
  // Cleared so that a reused r does not keep the second integer of an earlier record.
  r.I2 = 0;
  if (nint == 2) {
    r.I2 = static_cast<int>(getword(bytes, at));
    at += 4;
  }
  for (float& v : r.R) {
    v = getreal(bytes, at);
    at += 4;
  }
  r.Text.assign(bytes, at, 80);
  at += 80;
  r.Code.assign(bytes, at, 7);
  at += 7;
  r.Flag = static_cast<int>(getword(bytes, at));
  return true;
}

bool writedistrecord(int unit, const DistRecord& r) {
  const std::string b = distrecordbytes(r);
  return unitwritebinary(unit, b.data(), b.size()) == UnitOk;
}

bool distrecordout(int unit, const DistRecord& r) {
  if (writedistrecord(unit, r)) return true;
  fechybne(-1.f, -1.f, "the record file could not be written", "", 0, 2);
  units.ErrFlag = 1;
  return false;
}

bool readdistrecord(int unit, DistRecord& r) {
  std::string bytes;
  if (unitreadbinary(unit, bytes) != UnitOk) return false;
  return distrecordfrombytes(bytes, r);
}

}  // namespace vorn
