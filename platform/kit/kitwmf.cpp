// Windows metafile of the hard copy, with the placeable header: logical units are pixels of
// the window, 72 to the inch, so the picture has the window's size in points.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kit/kitstate.h"

namespace vorn::kit {

namespace {

// Record functions.
constexpr int SetBkMode = 0x0102, SetMapMode = 0x0103, SetTextAlign = 0x012E, SelectObject = 0x012D,
              DeleteObject = 0x01F0, SetTextColor = 0x0209, SetWindowOrg = 0x020B, SetWindowExt = 0x020C,
              LineTo = 0x0213, MoveTo = 0x0214, CreatePenIndirect = 0x02FA, CreateFontIndirect = 0x02FB,
              CreateBrushIndirect = 0x02FC, Polygon = 0x0324, Polyline = 0x0325, Ellipse = 0x0418,
              SetPixel = 0x041F, TextOut = 0x0521, Eof = 0x0000;

// Collects the records in memory, because the file header written ahead of them needs their total
// size, the largest record and the size of the object table.
struct Metafile {
  std::vector<std::uint16_t> words;  // the records
  std::uint32_t maxRecord = 0;
  std::vector<bool> slots;  // object table

  void record(int function, const std::vector<std::uint16_t>& params) {
    // The size counts 16-bit words and includes the record's own three: two for the size, low word
    // first, and one for the function. SetBkMode with its one parameter is 4, 0, 0x0102, 1.
    std::uint32_t size = 3 + static_cast<std::uint32_t>(params.size());
    words.push_back(static_cast<std::uint16_t>(size & 0xFFFF));
    words.push_back(static_cast<std::uint16_t>(size >> 16));
    words.push_back(static_cast<std::uint16_t>(function));
    words.insert(words.end(), params.begin(), params.end());
    maxRecord = std::max(maxRecord, size);
  }
  // Objects take the lowest free slot of the table.
  int create(int function, const std::vector<std::uint16_t>& params) {
    // The file holds no slot number for a new object; a player gives it the lowest free slot. The
    // table here has to follow the same rule, or later selects and deletes would name other
    // objects.
    record(function, params);
    auto it = std::find(slots.begin(), slots.end(), false);
    int k = static_cast<int>(it - slots.begin());
    if (it == slots.end()) slots.push_back(true);
    else *it = true;
    return k;
  }
  void remove(int k) {
    // A negative slot stands for no object yet, as with the pen, brush and font before their first
    // use.
    if (k < 0) return;
    record(DeleteObject, {static_cast<std::uint16_t>(k)});
    // The slot is freed but the table never shrinks, so its size at the end is the most slots in
    // use at once.
    slots[static_cast<std::size_t>(k)] = false;
  }
  void select(int k) { record(SelectObject, {static_cast<std::uint16_t>(k)}); }
};

// Coordinates beyond 16 bits stick at the limit instead of wrapping round: 40000 becomes 32767,
// and -1 is stored as 0xFFFF.
std::uint16_t s16(long v) { return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L))); }
std::uint16_t lo(std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
std::uint16_t hi(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }
// 0x00BBGGRR
std::uint32_t colorref(std::uint32_t rgb) {
  // Red and blue change places and green stays: 0x112233 becomes 0x332211.
  return ((rgb >> 16) & 255) | (rgb & 0xFF00) | ((rgb & 255) << 16);
}
// Pixel of a position given at pixel centres.
long pix(double v) { return std::lround(v - 0.5); }

void points(std::vector<std::uint16_t>& p, const HcPrimitive& q, bool close) {
  // Closing adds one point, and the modulo below takes it from the start: three corners give a
  // count of 4, and index 3 wraps to corner 0. Q must have at least one corner.
  std::size_t n = q.x.size() + (close ? 1 : 0);
  p.push_back(s16(static_cast<long>(n)));
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t k = i % q.x.size();
    p.push_back(s16(pix(q.x[k])));
    p.push_back(s16(pix(q.y[k])));
  }
}

// Low byte first whatever the machine's own byte order, as metafiles need.
void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 255);
  out += static_cast<char>(v >> 8);
}

}  // namespace

bool writewmf(const std::string& file, int width, int height, const std::vector<HcPrimitive>& prims) {
  Metafile m;
  m.record(SetMapMode, {8});  // anisotropic
  m.record(SetWindowOrg, {0, 0});
  // Parameters are stored last to first, so height comes before width here, and y before x in the
  // move, line, pixel and text records.
  m.record(SetWindowExt, {s16(height), s16(width)});
  m.record(SetBkMode, {1});      // transparent
  m.record(SetTextAlign, {24});  // left end of the baseline
  const int hollow = m.create(CreateBrushIndirect, {1, 0, 0, 0});
  int pen = -1, brush = -1, font = -1;
  // The flag haveColour is needed because black is 0, the same as the starting value of colour.
  // While brushSelected is true, the brush in the current colour is the selected one.
  bool haveColour = false, brushSelected = false;
  std::uint32_t colour = 0;
  long fontHeight = 0;
  for (const HcPrimitive& q : prims) {
    if (q.x.empty()) continue;
    if (!haveColour || q.rgb != colour) {
      // The new pen and brush are selected before the old ones go.
      const std::uint32_t c = colorref(q.rgb);
      int newPen = m.create(CreatePenIndirect, {0, 1, 0, lo(c), hi(c)});
      m.select(newPen);
      m.remove(pen);
      pen = newPen;
      int newBrush = m.create(CreateBrushIndirect, {0, lo(c), hi(c), 0});
      // Only a selected brush has to be replaced at once, since the old one is deleted next;
      // otherwise the next filled polygon selects the new one.
      if (brushSelected) m.select(newBrush);
      m.remove(brush);
      brush = newBrush;
      m.record(SetTextColor, {lo(c), hi(c)});
      colour = q.rgb;
      haveColour = true;
    }
    std::vector<std::uint16_t> p;
    switch (q.kind) {
      case HcPrimitive::Line:
        m.record(MoveTo, {s16(pix(q.y[0])), s16(pix(q.x[0]))});
        m.record(LineTo, {s16(pix(q.y[1])), s16(pix(q.x[1]))});
        break;
      case HcPrimitive::Point: {
        const std::uint32_t c = colorref(q.rgb);
        m.record(SetPixel, {lo(c), hi(c), s16(pix(q.y[0])), s16(pix(q.x[0]))});
        break;
      }
      case HcPrimitive::Circle: {
        if (brushSelected) m.select(hollow);
        brushSelected = false;
        long cx = pix(q.x[0]), cy = pix(q.y[0]), r = std::lround(q.radius);
        // The order is bottom, right, top, left. The right and bottom edges lie outside the
        // figure, hence the 1: centre 10 and radius 3 give 7 to 14, which covers pixels 7 to 13.
        m.record(Ellipse, {s16(cy + r + 1), s16(cx + r + 1), s16(cy - r), s16(cx - r)});
        break;
      }
      case HcPrimitive::Polygon:
        if (q.filled) {
          if (!brushSelected) m.select(brush);
          brushSelected = true;
          // A Polygon record closes itself; a Polyline does not, so the outline below repeats its
          // first corner.
          points(p, q, false);
          m.record(Polygon, p);
        } else {
          points(p, q, true);
          m.record(Polyline, p);
        }
        break;
      case HcPrimitive::Text: {
        if (q.text.empty()) continue;
        // At least 1, because a font height of 0 asks for a default size.
        long h = std::max(1L, std::lround(q.em));
        // The font stays selected across colours and primitives; only another rounded height makes
        // a new one.
        if (font < 0 || h != fontHeight) {
          // Height negative: the em square, not the cell.
          std::string face = "DejaVu Sans Mono";
          face.resize(32, '\0');
          std::vector<std::uint16_t> f = {s16(-h), 0, 0, 0, 400, 0, 0, 0x0031};
          // italic 0, underline 0 | strike 0, charset 0 | out precision 0, clip 0 | quality 0,
          // pitch fixed (1) with the modern family (0x30).
          for (std::size_t i = 0; i < face.size(); i += 2)
            f.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(face[i]) |
                                                   (static_cast<unsigned char>(face[i + 1]) << 8)));
          int newFont = m.create(CreateFontIndirect, f);
          m.select(newFont);
          m.remove(font);
          font = newFont;
          fontHeight = h;
        }
        // The cut keeps the length within the signed 16-bit count.
        std::string t = q.text.substr(0, 32000);
        p.push_back(s16(static_cast<long>(t.size())));
        // Padded to whole words after the count is stored, so the extra byte is not drawn: "abc"
        // has count 3 and takes two words.
        if (t.size() % 2) t += '\0';
        for (std::size_t i = 0; i < t.size(); i += 2)
          p.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(t[i]) |
                                                 (static_cast<unsigned char>(t[i + 1]) << 8)));
        // The 0.5 cancels the one pix takes off, as the baseline's start is no pixel centre: 20.7
        // gives 21, not 20.
        p.push_back(s16(pix(q.y[0] + 0.5)));
        p.push_back(s16(pix(q.x[0] + 0.5)));
        m.record(TextOut, p);
        break;
      }
    }
  }
  m.record(Eof, {});

  std::string out;
  // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
  std::vector<std::uint16_t> place = {0xCDD7, 0x9AC6, 0, 0, 0, s16(width), s16(height), 72, 0, 0};
  // The checksum is the exclusive-or of the ten words before it, so it is added last.
  std::uint16_t sum = 0;
  for (std::uint16_t w : place) sum ^= w;
  place.push_back(sum);
  for (std::uint16_t w : place) put16(out, w);
  // Counts the nine words of the standard header and the records, but not the placeable header in
  // front of them.
  const std::uint32_t total = 9 + static_cast<std::uint32_t>(m.words.size());
  for (std::uint16_t w : {std::uint16_t{1}, std::uint16_t{9}, std::uint16_t{0x0300}, lo(total), hi(total),
                          static_cast<std::uint16_t>(m.slots.size()), lo(m.maxRecord), hi(m.maxRecord),
                          std::uint16_t{0}})
    put16(out, w);
  for (std::uint16_t w : m.words) put16(out, w);
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f << out;
  f.close();
  return static_cast<bool>(f);
}

}  // namespace vorn::kit
