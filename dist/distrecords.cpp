#include "dist/distrecords.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/fieldtext.h"
#include "platform/fileunits.h"
#include "platform/messages.h"
#include "platform/units.h"

namespace vorn {

namespace {

constexpr std::size_t TextBytes = 2 + 8 + 7 * 4 + 80 + 7 + 4;  // all but the integers

void putword(std::string& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xff));
}

std::uint32_t getword(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + k])) << (8 * k);
  return v;
}

void putint(std::string& out, int v) { putword(out, static_cast<std::uint32_t>(v)); }

void putreal(std::string& out, float v) {
  std::uint32_t w;
  std::memcpy(&w, &v, 4);
  putword(out, w);
}

float getreal(const std::string& in, std::size_t at) {
  const std::uint32_t w = getword(in, at);
  float v;
  std::memcpy(&v, &w, 4);
  return v;
}

}  // namespace

std::string distrecordbytes(const DistRecord& r) {
  std::string out;
  out.reserve(TextBytes + 8);
  out += tofield(r.Tag, 2);
  out += tofield(r.Name, 8);
  putint(out, r.I1);
  if (r.NInt == 2) putint(out, r.I2);
  for (float v : r.R) putreal(out, v);
  out += tofield(r.Text, 80);
  out += tofield(r.Code, 7);
  putint(out, r.Flag);
  return out;
}

bool distrecordfrombytes(const std::string& bytes, DistRecord& r) {
  int nint = 0;
  if (bytes.size() == TextBytes + 4) nint = 1;
  else if (bytes.size() == TextBytes + 8) nint = 2;
  else return false;
  std::size_t at = 0;
  r.Tag = bytes.substr(at, 2);
  at += 2;
  r.Name = bytes.substr(at, 8);
  at += 8;
  r.NInt = nint;
  r.I1 = static_cast<int>(getword(bytes, at));
  at += 4;
  r.I2 = 0;
  if (nint == 2) {
    r.I2 = static_cast<int>(getword(bytes, at));
    at += 4;
  }
  for (float& v : r.R) {
    v = getreal(bytes, at);
    at += 4;
  }
  r.Text = bytes.substr(at, 80);
  at += 80;
  r.Code = bytes.substr(at, 7);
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
