/*
 * Draws small pictures while a hard copy is open and examines the resulting PostScript, HP-GL, PCX
 * and metafile output. A test calls start for the window, then feopenhc with type and file name,
 * then the drawing functions, and feclosehc completes the file, which is then read back.
 * Ghostscript measures the PostScript ink, small readers here take plots and metafiles apart, and
 * the PCX is compared with stored references. In the 400-pixel window one pixel is 279.4 / 400 =
 * 0.6985 canvas units.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/kit/kit.h"

#include "platform/window/drawing.h"
#include "platform/window/hardcopy.h"
#include "platform/refdata.h"
#include "platform/window_scratch.h"

using namespace vorn;
using windowtest::readtext;
using windowtest::writetext;

namespace {

class HardCopy : public windowtest::WindowTest {};

// The found flag tells a missing box from a real one at the origin, so it has to be tested before
// the corners are used.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool found = false;
};

// The two percent signs directly before TAG keep BoundingBox from matching a HiResBoundingBox
// line. The first match counts, and four numbers must follow, so a line with (atend) is passed
// over.
Box findbox(const std::string& text, const std::string& tag) {
  Box b;
  std::smatch m;
  std::regex re("%%" + tag + ": ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)");
  if (std::regex_search(text, m, re)) {
    b = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), true};
  }
  return b;
}

// The ink as ghostscript's bounding-box device measures it.
Box inkbox(const std::string& file) {
  // The bbox device writes its result to standard error, hence 2>&1. If the command cannot be
  // started, the output stays empty and the box comes back as not found.
  std::string cmd = "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox '" + file + "' 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return findbox(out, "HiResBoundingBox");
}

}  // namespace

TEST_F(HardCopy, EncapsulatedPostScriptInkLiesInsideItsBoundingBox) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "ghostscript is needed";
  start(400, 300);
  std::string eps = dir_ + "/work/picture.eps";
  feopenhc(5, eps);
  EXPECT_EQ(units.ErrFlag, 0);
  // A filled square from 20 to 60 canvas units: pixels 29 to 86 of a 300-pixel-high page,
  // one point per pixel.
  fefillrectangle(20.f, 60.f, 20.f, 60.f, 4, 0, 0, colors.ColorBlack);
  fereleaseoutput();  // drawn directly on the window from here: still one copy in the file
  float x[3] = {30.f, 50.f, 40.f}, y[3] = {30.f, 30.f, 50.f};
  fepolyline(3, x, y, colors.ColorRed);
  feclosehc();
  std::string text = readtext(eps);
  ASSERT_EQ(text.substr(0, 10), "%!PS-Adobe");
  EXPECT_NE(text.find("EPSF"), std::string::npos);
  Box declared = findbox(text, "BoundingBox");
  Box ink = inkbox(eps);
  ASSERT_TRUE(declared.found);
  ASSERT_TRUE(ink.found);
  EXPECT_GE(ink.x0, declared.x0);
  EXPECT_GE(ink.y0, declared.y0);
  EXPECT_LE(ink.x1, declared.x1);
  EXPECT_LE(ink.y1, declared.y1);
  // 20 / 0.6985 = 28.6 pixels, 60 / 0.6985 = 85.9 pixels from the left and from the bottom.
  EXPECT_NEAR(ink.x0, 28.6, 1.5);
  EXPECT_NEAR(ink.x1, 86.4, 1.5);
  EXPECT_NEAR(ink.y0, 28.6, 1.5);
  EXPECT_NEAR(ink.y1, 86.4, 1.5);
}

TEST_F(HardCopy, PostScriptFileAndOtherTypes) {
  start(400, 300);
  std::string ps = dir_ + "/work/picture.ps";
  feopenhc(2, ps);
  fecircle(100.f, 100.f, 10.f, colors.ColorBlack);
  feclosehc();
  std::string text = readtext(ps);
  ASSERT_EQ(text.substr(0, 10), "%!PS-Adobe");
  EXPECT_EQ(text.find("EPSF"), std::string::npos);
  // Drawing after the end goes to no file.
  size_t size = text.size();
  fecircle(50.f, 50.f, 10.f, colors.ColorBlack);
  EXPECT_EQ(readtext(ps).size(), size);
  // Types 1 to 5 write files. For these others feopenhc leaves no copy active, and the drawing
  // call and feclosehc have to cope with that.
  for (int type : {0, 6, 7, 11}) {
    std::string name = dir_ + "/work/none" + std::to_string(type);
    feopenhc(type, name);
    EXPECT_FALSE(kithardcopyactive()) << type;
    fecircle(50.f, 50.f, 10.f, colors.ColorBlack);
    feclosehc();
    EXPECT_FALSE(std::filesystem::exists(name)) << type;
  }
}

TEST_F(HardCopy, FileThatCannotBeWrittenSetsTheErrorFlag) {
  start(400, 300);
  for (int type : {1, 2, 3, 4, 5}) {
    std::string name = dir_ + "/missing/picture" + std::to_string(type);
    // Cleared in each pass, or the 1 left by one type would hide a missing error in the next.
    units.ErrFlag = 0;
    feopenhc(type, name);
    EXPECT_EQ(units.ErrFlag, 1) << type;
    EXPECT_FALSE(kithardcopyactive()) << type;
    EXPECT_FALSE(std::filesystem::exists(name)) << type;
  }
  // An existing file keeps its content until the copy is complete.
  std::string name = dir_ + "/work/old.hgl";
  writetext(name, "old");
  feopenhc(1, name);
  // The loop above left the flag at 1 and nothing here resets it, so a successful feopenhc has to
  // clear it.
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(readtext(name), "old");
  feclosehc();
  EXPECT_EQ(readtext(name).substr(0, 3), "IN;");
}

namespace {

// Plotter units (1016 to the inch) to pixels (72 to the inch), and canvas units to pixels:
// the 400-pixel window is 279.4 units wide.
double plotpixels(long v) { return v * 72.0 / 1016.0; }
// Canvas position 20 is 28.6 pixels, which a plot holds as about 404 plotter units, 28.6 * 1016 /
// 72.
double canvaspixels(float v) { return v / 0.6985; }

struct Instruction {
  std::string name;
  std::vector<long> args;
  std::string label;
};

// Splits a plot into its instructions, each with a name of two letters: "PC1,255,0,0;" becomes PC
// with the arguments 1, 255, 0 and 0. White space between instructions is skipped.
std::vector<Instruction> hpgl(const std::string& text) {
  std::vector<Instruction> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    Instruction ins;
    ins.name = text.substr(i, 2);
    i += 2;
    if (ins.name == "LB") {
      // A label may itself contain a semicolon, so its end is found by the control character 3.
      std::size_t end = text.find('\x03', i);
      ins.label = text.substr(i, end - i);
      i = end + 2;  // the terminator and the semicolon
    } else {
      std::size_t end = text.find(';', i);
      std::string args = text.substr(i, end - i);
      for (std::size_t a = 0; a < args.size();) {
        std::size_t b = args.find(',', a);
        if (b == std::string::npos) b = args.size();
        // Empty arguments and those with a decimal point are dropped, which moves later ones
        // forward, so the indexed checks below rely on whole numbers. When no point follows, find
        // gives npos, which is never below B.
        if (b > a && args.find('.', a) >= b) ins.args.push_back(std::stol(args.substr(a, b - a)));
        a = b + 1;
      }
      i = end + 1;
    }
    out.push_back(ins);
  }
  return out;
}

}  // namespace

TEST_F(HardCopy, HpglPlotHasPenMovesInPoints) {
  start(400, 300);
  std::string name = dir_ + "/work/picture.hgl";
  feopenhc(1, name);
  ASSERT_EQ(units.ErrFlag, 0);
  float x[2] = {20.f, 60.f}, y[2] = {30.f, 50.f};
  fepolyline(2, x, y, colors.ColorRed);
  fecircle(100.f, 100.f, 10.f, colors.ColorBlack);
  fefillrectangle(120.f, 140.f, 20.f, 40.f, 4, 0, 0, colors.ColorBlue);
  feoutst(0, 150.f, 150.f, "Qx", "L", colors.ColorBlack);
  feclosehc();
  std::string text = readtext(name);
  ASSERT_EQ(text.substr(0, 3), "IN;");
  std::vector<Instruction> ins = hpgl(text);
  // Pens by colour: red, black and blue.
  std::vector<std::vector<long>> colours;
  // Argument 0 is the pen number, followed by red, green and blue. The circle and the label are
  // both black, so four drawings define three pens.
  for (const Instruction& i : ins)
    if (i.name == "PC") colours.push_back({i.args[1], i.args[2], i.args[3]});
  EXPECT_EQ(colours.size(), 3u);
  EXPECT_NE(std::find(colours.begin(), colours.end(), std::vector<long>{255, 0, 0}), colours.end());
  EXPECT_NE(std::find(colours.begin(), colours.end(), std::vector<long>{0, 0, 255}), colours.end());
  // The line: a pen-up move to one end and a pen-down move to the other, y from the bottom.
  auto pu = std::find_if(ins.begin(), ins.end(), [](const Instruction& i) { return i.name == "PU"; });
  ASSERT_NE(pu, ins.end());
  ASSERT_EQ(pu->args.size(), 2u);
  ASSERT_EQ((pu + 1)->name, "PD");
  ASSERT_EQ((pu + 1)->args.size(), 2u);
  EXPECT_NEAR(plotpixels(pu->args[0]), canvaspixels(20.f), 1.5);
  EXPECT_NEAR(plotpixels(pu->args[1]), canvaspixels(30.f), 1.5);
  EXPECT_NEAR(plotpixels((pu + 1)->args[0]), canvaspixels(60.f), 1.5);
  EXPECT_NEAR(plotpixels((pu + 1)->args[1]), canvaspixels(50.f), 1.5);
  // The circle: radius 10 units.
  auto ci = std::find_if(ins.begin(), ins.end(), [](const Instruction& i) { return i.name == "CI"; });
  ASSERT_NE(ci, ins.end());
  EXPECT_NEAR(plotpixels(ci->args[0]), canvaspixels(10.f), 1.0);
  // CI carries only the radius; the centre is in the move just before it.
  EXPECT_NEAR(plotpixels((ci - 1)->args[0]), canvaspixels(100.f), 1.5);
  // The filled rectangle: a polygon filled, its corners on the rectangle.
  auto pm = std::find_if(ins.begin(), ins.end(), [](const Instruction& i) { return i.name == "PM"; });
  ASSERT_NE(pm, ins.end());
  // The corners stand as x, y pairs in the PD between two PM instructions, which open and close
  // the polygon, and FP then fills it.
  ASSERT_EQ((pm + 1)->name, "PD");
  EXPECT_EQ((pm + 2)->name, "PM");
  EXPECT_EQ((pm + 3)->name, "FP");
  for (std::size_t k = 0; k + 1 < (pm + 1)->args.size(); k += 2) {
    double px = plotpixels((pm + 1)->args[k]), py = plotpixels((pm + 1)->args[k + 1]);
    EXPECT_TRUE(std::fabs(px - canvaspixels(120.f)) < 1.5 || std::fabs(px - canvaspixels(140.f)) < 1.5) << px;
    EXPECT_TRUE(std::fabs(py - canvaspixels(20.f)) < 1.5 || std::fabs(py - canvaspixels(40.f)) < 1.5) << py;
  }
  auto lb = std::find_if(ins.begin(), ins.end(), [](const Instruction& i) { return i.name == "LB"; });
  ASSERT_NE(lb, ins.end());
  EXPECT_EQ(lb->label, "Qx");
  EXPECT_EQ(ins.back().name, "SP");
}

namespace {

// Reads 16 bits, low byte first: the bytes D7 CD give 0xCDD7. The casts keep bytes from 0x80 up
// from being sign-extended where char is signed.
unsigned word(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

// The picture the PCX and metafile tests draw on a white canvas of 120 x 90 pixels.
void drawpicture() {
  // Painting the page white makes the background part of the picture. The metafile test counts
  // these shapes and their six colours, and the PCX references hold the pixels, so a change here
  // means updating both.
  fefillrectangle(0.f, worksp.XMaxBasWin, 0.f, worksp.YMaxBasWin, 4, 0, 0, colors.ColorWhite);
  fefillrectangle(20.f, 60.f, 10.f, 40.f, 4, 0, 0, colors.ColorRed);
  fefillrectangle(70.f, 100.f, 50.f, 80.f, 4, 0, 0, colors.ColorBlue);
  float x[3] = {10.f, 110.f, 60.f}, y[3] = {80.f, 60.f, 15.f};
  fepolyline(3, x, y, colors.ColorBlack);
  fecircle(200.f, 100.f, 25.f, colors.ColorGreen);
  // Takes only the first two points, so yellow covers the first black segment and the result
  // depends on the drawing order.
  fepolyline(2, x, y, colors.ColorYellow);
}

// Copies a written picture to $VORN_REF_OUT, where tools/ref/hardcopy_pil.py takes it from.
void keepforreference(const std::string& file, const std::string& name) {
  // Does nothing unless the variable is set. The directory must exist, because copy_file throws on
  // failure. The tests call this before they compare, so a new reference can be taken even when
  // the comparison fails.
  if (const char* out = std::getenv("VORN_REF_OUT"))
    std::filesystem::copy_file(file, std::string(out) + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

TEST_F(HardCopy, PcxHasTheCanvasSizeAndPixels) {
  start(120, 90);
  std::string name = dir_ + "/work/picture.pcx";
  feopenhc(3, name);
  ASSERT_EQ(units.ErrFlag, 0);
  drawpicture();
  feclosehc();
  keepforreference(name, "hardcopy_picture.pcx");
  std::string bytes = readtext(name);
  // The file is the one the imaging library read for the reference below.
  EXPECT_TRUE(bytes == readtext(std::string(VORN_TEST_DATA) + "/ref/hardcopy_picture.pcx"));
  ASSERT_GE(bytes.size(), 128u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x0A);
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 1);  // run-length coded
  // The limit is 8228 bytes: the header of 128 plus three quarters of a byte for each of the 10800
  // pixels, which the flat areas of the picture must compress to.
  EXPECT_LT(bytes.size(), 128u + 120u * 90u * 3u / 4u);
  // The imaging library's reading: its size, then the rows as runs "count:RRGGBB".
  std::vector<std::string> ref = vorntest::reflines("hardcopy_picture_pil.txt");
  // The list also holds the metafile test's line, which starts with "wmf ". Without it the size is
  // at index 0 and row r at r + 1.
  ref.erase(std::remove_if(ref.begin(), ref.end(), [](const std::string& l) { return l.rfind("wmf ", 0) == 0; }),
            ref.end());
  ASSERT_GE(ref.size(), 2u);
  EXPECT_EQ(ref[0], "size 120 90");
  int w = 0, h = 0;
  fereleaseoutput();
  std::vector<std::uint32_t> canvas = kitsnapshot(0, w, h);
  ASSERT_EQ(w, 120);
  ASSERT_EQ(h, 90);
  std::vector<std::string> rows;
  for (int r = 0; r < h; ++r) {
    std::string row;
    for (int c = 0; c < w;) {
      std::uint32_t p = canvas[static_cast<std::size_t>(r * w + c)];
      // A run ends with its row at the latest, so a row of 120 white pixels becomes "120:FFFFFF".
      // Several runs in a row are separated by one blank.
      int n = 1;
      while (c + n < w && canvas[static_cast<std::size_t>(r * w + c + n)] == p) ++n;
      char run[24];
      std::snprintf(run, sizeof run, "%s%d:%06X", row.empty() ? "" : " ", n, p);
      row += run;
      c += n;
    }
    rows.push_back(row);
  }
  ASSERT_EQ(ref.size(), rows.size() + 1);
  for (int r = 0; r < h; ++r) EXPECT_EQ(ref[static_cast<std::size_t>(r) + 1], rows[static_cast<std::size_t>(r)]) << r;
}

TEST_F(HardCopy, MetafileRecordsChainToTheEnd) {
  start(120, 90);
  std::string name = dir_ + "/work/picture.wmf";
  feopenhc(4, name);
  ASSERT_EQ(units.ErrFlag, 0);
  drawpicture();
  feoutst(0, 20.f, 20.f, "abc", "L", colors.ColorBlack);
  feclosehc();
  keepforreference(name, "hardcopy_picture.wmf");
  std::string b = readtext(name);
  ASSERT_GE(b.size(), 22u + 18u + 6u);
  // Placeable header: key, box 0 0 120 90, 72 units to the inch, checksum of the ten words.
  EXPECT_EQ(word(b, 0), 0xCDD7u);
  EXPECT_EQ(word(b, 2), 0x9AC6u);
  EXPECT_EQ(word(b, 10), 120u);
  EXPECT_EQ(word(b, 12), 90u);
  EXPECT_EQ(word(b, 14), 72u);
  unsigned sum = 0;
  // The checksum is the exclusive or of the words at 0 to 18; the stored sum at 20 is not part of
  // it.
  for (std::size_t k = 0; k < 20; k += 2) sum ^= word(b, k);
  EXPECT_EQ(word(b, 20), sum);
  // The size the imaging library reads from the header it read.
  EXPECT_EQ(b.substr(0, 22), readtext(std::string(VORN_TEST_DATA) + "/ref/hardcopy_picture.wmf").substr(0, 22));
  std::vector<std::string> ref = vorntest::reflines("hardcopy_picture_pil.txt");
  auto wmfsize = std::find_if(ref.begin(), ref.end(), [](const std::string& l) { return l.rfind("wmf ", 0) == 0; });
  ASSERT_NE(wmfsize, ref.end());
  EXPECT_EQ(*wmfsize, "wmf size 120 90");
  // Metafile header: memory file, 9 words, version 3, size in words, largest record.
  const std::size_t h = 22;
  EXPECT_EQ(word(b, h), 1u);
  EXPECT_EQ(word(b, h + 2), 9u);
  EXPECT_EQ(word(b, h + 4), 0x300u);
  // Sizes in the metafile count 16-bit words, and the 22 bytes of the placeable header are not
  // included in the total.
  EXPECT_EQ((word(b, h + 6) | (word(b, h + 8) << 16)) * 2u, b.size() - 22u);
  const unsigned objects = word(b, h + 10), largest = word(b, h + 12) | (word(b, h + 14) << 16);
  std::size_t at = h + 18;
  unsigned biggest = 0, polygons = 0, ellipses = 0, lines = 0, texts = 0, maxobject = 0;
  int created = 0;
  bool ended = false;
  std::string text;
  // Walks the records by their own sizes. A record has at least 3 words, two for the size and one
  // for the function; checking this also guarantees that the position advances.
  while (at + 6 <= b.size() && !ended) {
    unsigned size = word(b, at) | (word(b, at + 2) << 16), fn = word(b, at + 4);
    ASSERT_GE(size, 3u);
    ASSERT_LE(at + size * 2u, b.size());
    biggest = std::max(biggest, size);
    if (fn == 0x0000) ended = true;
    if (fn == 0x0324) ++polygons;
    if (fn == 0x0418) ++ellipses;
    if (fn == 0x0213) ++lines;
    if (fn == 0x0521) {
      ++texts;
      // The length word comes before the characters, so a padding byte after an odd count, such as
      // the 3 of "abc", is not taken in.
      text = b.substr(at + 8, word(b, at + 6));
    }
    if (fn == 0x02FA || fn == 0x02FB || fn == 0x02FC) ++created;
    // These two records carry an object index. Indices start at 0, so the largest one must stay
    // below the object count in the header.
    if (fn == 0x012D || fn == 0x01F0) maxobject = std::max(maxobject, word(b, at + 6));
    at += size * 2u;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(biggest, largest);
  EXPECT_LT(maxobject, objects);
  EXPECT_GE(created, 1 + 2 * 6);  // the hollow brush, a pen and a brush per colour, a font
  EXPECT_EQ(polygons, 3u);  // the white page and the two rectangles
  EXPECT_EQ(ellipses, 1u);
  // Segments are counted, not calls: the line of three points gives 2 and the one of two points
  // gives 1.
  EXPECT_EQ(lines, 3u);
  EXPECT_EQ(texts, 1u);
  EXPECT_EQ(text, "abc");
}
