// PCX picture of the hard copy: 24-bit colour in three planes of 8 bits, each scan line
// run-length coded.
#include <cairo.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kit/kitstate.h"

namespace vorn::kit {

namespace {

void put16(std::vector<unsigned char>& out, int v) {
  out.push_back(static_cast<unsigned char>(v & 255));
  out.push_back(static_cast<unsigned char>((v >> 8) & 255));
}

// A run is at most 63 bytes; a single byte with both top bits set needs a count of its own,
// else it would read as one.
void encode(const std::vector<unsigned char>& line, std::vector<unsigned char>& out) {
  std::size_t i = 0;
  while (i < line.size()) {
    unsigned char b = line[i];
    std::size_t n = 1;
    while (i + n < line.size() && line[i + n] == b && n < 63) ++n;
    if (n > 1 || b >= 0xC0) out.push_back(static_cast<unsigned char>(0xC0 | n));
    out.push_back(b);
    i += n;
  }
}

}  // namespace

bool writepcx(const std::string& file, cairo_surface_t* image) {
  if (!image) return false;
  cairo_surface_flush(image);
  const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  if (w > 65535 || h > 65535) return false;
  const int bytesPerLine = w + (w & 1);  // even, as the format asks
  std::vector<unsigned char> out;
  out.reserve(128 + static_cast<std::size_t>(h) * 3 * bytesPerLine / 4);
  out.push_back(0x0A);  // maker
  out.push_back(5);     // version 3.0
  out.push_back(1);     // run-length coding
  out.push_back(8);     // bits per pixel and plane
  put16(out, 0);
  put16(out, 0);
  put16(out, w - 1);
  put16(out, h - 1);
  put16(out, 72);
  put16(out, 72);
  out.resize(out.size() + 48, 0);  // 16-colour palette, unused
  out.push_back(0);
  out.push_back(3);  // planes
  put16(out, bytesPerLine);
  put16(out, 1);  // colour
  put16(out, w);
  put16(out, h);
  out.resize(128, 0);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  std::vector<unsigned char> plane(static_cast<std::size_t>(bytesPerLine), 0);
  for (int r = 0; r < h; ++r) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(r) * stride);
    for (int shift : {16, 8, 0}) {
      for (int c = 0; c < w; ++c) plane[static_cast<std::size_t>(c)] = static_cast<unsigned char>((row[c] >> shift) & 255);
      encode(plane, out);
    }
  }
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  f.close();
  return static_cast<bool>(f);
}

}  // namespace vorn::kit
