// The kit's drawing: colours and plot modes, lines, dots, circles, polygons, text, pixels and
// image files.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/blocks/konst.h"
#include "platform/kit/kit.h"
#include "platform/kit/kitstate.h"

namespace vorn {
namespace kit {

namespace {

// Each 8-bit channel is scaled to Cairo's range of 0 to 1: 0xFF8000 becomes 1.0, about 0.502 and
// 0.
void setsource(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

// A new Cairo context starts with Cairo's own defaults, so this runs on each context before it
// draws or measures: target, mask, hard copy and the text probe in igrcharout. With one font and
// width everywhere, measured and drawn text agree. Without antialiasing a pixel is either fully
// inked or untouched.
void setup(cairo_t* cr) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
}

// Exclusive-or: the shape is drawn into a mask, then the colour is xor-ed into every pixel the
// mask covers, so drawing the same shape twice gives back the pixels exactly.
void xorop(cairo_surface_t* s, const std::function<void(cairo_t*, int, int)>& op, std::uint32_t rgb) {
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // The mask is kept in the state between calls and made anew only when the target's size differs,
  // as when drawing moves from the window to a smaller bitmap.
  if (!state.mask || cairo_image_surface_get_width(state.mask) != w ||
      cairo_image_surface_get_height(state.mask) != h) {
    if (state.mask) cairo_surface_destroy(state.mask);
    state.mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  }
  cairo_t* m = cairo_create(state.mask);
  // A reused mask still holds the last shape, so it is wiped first. The operator must then go back
  // to OVER, or the shape itself would clear instead of draw.
  cairo_set_operator(m, CAIRO_OPERATOR_CLEAR);
  cairo_paint(m);
  cairo_set_operator(m, CAIRO_OPERATOR_OVER);
  setup(m);
  // An A8 surface stores only alpha, so the black is irrelevant; what counts is that the source is
  // opaque.
  cairo_set_source_rgb(m, 0, 0, 0);
  op(m, w, h);
  cairo_destroy(m);
  // Cairo must finish pending drawing before the pixel memory is read or changed directly. The
  // mark_dirty call after the loop tells it that the target's pixels changed behind its back.
  cairo_surface_flush(state.mask);
  cairo_surface_flush(s);
  const unsigned char* md = cairo_image_surface_get_data(state.mask);
  int ms = cairo_image_surface_get_stride(state.mask);
  unsigned char* sd = cairo_image_surface_get_data(s);
  int ss = cairo_image_surface_get_stride(s);
  for (int r = 0; r < h; ++r) {
    const unsigned char* mrow = md + static_cast<size_t>(r) * ms;
    auto* srow = reinterpret_cast<std::uint32_t*>(sd + static_cast<size_t>(r) * ss);
    // White 0xFFFFFF with colour 0x0000FF becomes 0xFFFF00, and a second pass gives 0xFFFFFF
    // again. A colour of 0x000000 changes nothing.
    for (int c = 0; c < w; ++c)
      if (mrow[c] >= 128) srow[c] ^= rgb;
  }
  cairo_surface_mark_dirty(s);
}

// Device extents of what the drawing operation under way inked (empty when x1 < x0).
struct Ink {
  // The start values have x1 below x0, which is the mark for "nothing inked yet".
  double x0 = 0., y0 = 0., x1 = -1., y1 = -1.;
  void add(double a0, double b0, double a1, double b1) {
    if (a1 < a0 || b1 < b0) return;
    // The first box replaces the start values instead of being merged with them; otherwise a box
    // at 40..60 would be stretched back to 0.
    if (x1 < x0) {
      *this = {a0, b0, a1, b1};
      return;
    }
    x0 = std::min(x0, a0);
    y0 = std::min(y0, b0);
    x1 = std::max(x1, a1);
    y1 = std::max(y1, b1);
  }
};
// The drawing operations return nothing, so they report their extents here through inkstroke,
// inkfill and inktext. drawop empties it before an operation and reads it right after, so one
// drawing must end before the next begins.
Ink ink;

}  // namespace

// The extents are taken first because cairo_stroke clears the path.
void inkstroke(cairo_t* cr) {
  double x0, y0, x1, y1;
  cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
  ink.add(x0, y0, x1, y1);
  cairo_stroke(cr);
}

// With preserve set the path survives the fill, so that the caller can stroke the same outline
// afterwards.
void inkfill(cairo_t* cr, bool preserve) {
  double x0, y0, x1, y1;
  cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  ink.add(x0, y0, x1, y1);
  if (preserve) cairo_fill_preserve(cr);
  else cairo_fill(cr);
}

// The glyphs' inked box and the font's whole line height at the current point.
void inktext(cairo_t* cr, const char* utf8) {
  double x, y;
  cairo_get_current_point(cr, &x, &y);
  cairo_text_extents_t te;
  cairo_text_extents(cr, utf8, &te);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // Device y grows downward, so the ascent is negated. With the baseline at 100, an ascent of 10
  // and a descent of 3, the box covers at least 90..103, more if a glyph reaches further.
  ink.add(x + std::min(0., te.x_bearing), y + std::min(te.y_bearing, -fe.ascent),
          x + std::max({te.x_advance, te.x_bearing + te.width, 0.}),
          y + std::max(te.y_bearing + te.height, fe.descent));
  cairo_show_text(cr, utf8);
}

// Runs the operation on the target and, while a Cairo hard copy is open, a second time on that. An
// operation must therefore work out its positions from the width and height it is given and must
// not change the drawing state, or the two pictures would differ.
void drawop(const std::function<void(cairo_t*, int, int)>& op) {
  std::uint32_t rgb = kitpalette(state.colour);
  cairo_surface_t* s = targetsurface();
  if (s) {
    ink = Ink{};
    if (state.exclusiveOr) {
      xorop(s, op, rgb);
    } else {
      cairo_t* cr = cairo_create(s);
      setup(cr);
      setsource(cr, rgb);
      op(cr, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
      cairo_destroy(cr);
    }
    // A pixel more on each side than the extents: the rasteriser rounds to pixel centres.
    if (s == state.window && ink.x1 >= ink.x0)
      damage(static_cast<int>(std::floor(ink.x0)) - 1, static_cast<int>(std::floor(ink.y0)) - 1,
             static_cast<int>(std::ceil(ink.x1)) + 2, static_cast<int>(std::ceil(ink.y1)) + 2);
  }
  // Devices 11 and 12 have no Cairo context; they get their content through hcrecord instead. The
  // hard copy is painted normally even in exclusive-or mode.
  if (state.hcCairo && !state.hcMute) {
    // This context lives for the whole hard copy, so font matrix and source set by one operation
    // are undone before the next.
    cairo_save(state.hcCairo);
    setup(state.hcCairo);
    setsource(state.hcCairo, rgb);
    // The window's size is used even when the target is a bitmap, because the page was given the
    // window's size at its start.
    int w = 1, h = 1;
    if (state.window) {
      w = cairo_image_surface_get_width(state.window);
      h = cairo_image_surface_get_height(state.window);
    } else if (s) {
      w = cairo_image_surface_get_width(s);
      h = cairo_image_surface_get_height(s);
    }
    op(state.hcCairo, w, h);
    cairo_restore(state.hcCairo);
  }
}

// A primitive for a vector hard copy, in the current colour, with its positions in pixels of
// the window.
HcPrimitive hcprimitive(HcPrimitive::Kind kind, const float* x, const float* y, int n) {
  // Positions are scaled by the size stored when the hard copy began, so this is called only after
  // hcrecording has returned true.
  HcPrimitive p;
  p.kind = kind;
  p.rgb = kitpalette(state.colour);
  for (int i = 0; i < n; ++i) {
    double dx, dy;
    todevice(state.hcWidth, state.hcHeight, x[i], y[i], dx, dy);
    p.x.push_back(dx);
    p.y.push_back(dy);
  }
  return p;
}

}  // namespace kit

using kit::state;

// Out-of-range numbers are cut to the palette: 300 becomes 255 and -5 becomes 0.
void igrcolourn(int colour) { state.colour = std::clamp(colour, 0, 255); }

// Only the first letter counts; an empty or unknown mode means normal drawing.
void igrplotmode1(std::string_view mode) {
  state.exclusiveOr = !mode.empty() && (mode[0] == 'E' || mode[0] == 'e');
}

// The pen is kept in user units and converted when a line is drawn, so units changed in between
// apply to the start point too.
void igrmoveto(float x, float y) {
  state.penX = x;
  state.penY = y;
}

void igrlineto(float x, float y) {
  float x0 = state.penX, y0 = state.penY;
  if (kit::hcrecording()) {
    float xs[2] = {x0, x}, ys[2] = {y0, y};
    kit::hcrecord(kit::hcprimitive(kit::HcPrimitive::Line, xs, ys, 2));
  }
  kit::drawop([&](cairo_t* cr, int w, int h) {
    double ax, ay, bx, by;
    kit::todevice(w, h, x0, y0, ax, ay);
    kit::todevice(w, h, x, y, bx, by);
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    kit::inkstroke(cr);
  });
  // The end point becomes the next start, so repeated calls draw a connected line.
  state.penX = x;
  state.penY = y;
}

void igrpoint(float x, float y) {
  if (kit::hcrecording()) kit::hcrecord(kit::hcprimitive(kit::HcPrimitive::Point, &x, &y, 1));
  kit::drawop([&](cairo_t* cr, int w, int h) {
    double dx, dy;
    kit::todevice(w, h, x, y, dx, dy);
    // Rounding down to whole pixels makes the rectangle cover exactly one pixel: 10.7 fills column
    // 10.
    cairo_rectangle(cr, std::floor(dx), std::floor(dy), 1, 1);
    kit::inkfill(cr);
  });
}

void igrcircle(float x, float y, float r) {
  if (kit::hcrecording()) {
    kit::HcPrimitive p = kit::hcprimitive(kit::HcPrimitive::Circle, &x, &y, 1);
    double px, py;
    kit::pixelsperunit(state.hcWidth, state.hcHeight, px, py);
    // The x scale serves both directions, so the circle stays round in pixels where x and y units
    // differ. A negative radius counts as positive: -2 at 3 pixels per unit gives 6.
    p.radius = std::fabs(r) * px;
    kit::hcrecord(std::move(p));
  }
  kit::drawop([&](cairo_t* cr, int w, int h) {
    double dx, dy, px, py;
    kit::todevice(w, h, x, y, dx, dy);
    kit::pixelsperunit(w, h, px, py);
    cairo_new_sub_path(cr);
    cairo_arc(cr, dx, dy, std::fabs(r) * px, 0, kTwoPi);
    kit::inkstroke(cr);
  });
}

void igrfillpattern(int style, int density, int angle) {
  state.fillStyle = style;
  state.fillDensity = density;
  state.fillAngle = angle;
}

void igrpolygoncomplex(const float* x, const float* y, int n) {
  if (n < 1) return;
  bool outline = state.fillStyle == 0;
  if (kit::hcrecording()) {
    kit::HcPrimitive p = kit::hcprimitive(kit::HcPrimitive::Polygon, x, y, n);
    p.filled = !outline;
    kit::hcrecord(std::move(p));
  }
  kit::drawop([&](cairo_t* cr, int w, int h) {
    for (int i = 0; i < n; ++i) {
      double dx, dy;
      kit::todevice(w, h, x[i], y[i], dx, dy);
      if (i == 0) cairo_move_to(cr, dx, dy);
      else cairo_line_to(cr, dx, dy);
    }
    // Closing the path joins the last point to the first, so callers need not repeat the first
    // point.
    cairo_close_path(cr);
    // The outline is stroked with the fill, so a filled polygon covers its edge pixels too.
    if (!outline) kit::inkfill(cr, true);
    // In exclusive-or mode fill and stroke land in the same mask, so edge pixels covered by both
    // are flipped only once.
    kit::inkstroke(cr);
  });
}

void igrcharset(std::string_view) {}
void igrcharfont(int) {}

void igrcharsize(float xscale, float yscale) {
  state.charXScale = xscale;
  state.charYScale = yscale;
}

void igrcharjustify(std::string_view just) {
  char c = just.empty() ? 'L' : just[0];
  // Lower-case ASCII letters lie 32 above the capitals: 'c' (99) becomes 'C' (67). Anything but C
  // or R ends up as L.
  if (c == 'l' || c == 'c' || c == 'r') c = static_cast<char>(c - 32);
  state.justify = (c == 'C' || c == 'R') ? c : 'L';
}

namespace {

// Texts are single bytes in Latin-1; Cairo wants UTF-8.
std::string toutf8(std::string_view text) {
  std::string out;
  // The bytes are read as unsigned, so codes from 0x80 up do not turn negative. For example, 0xE9
  // becomes the pair 0xC3 0xA9.
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The character cell at scale 1 is 4.0 x 6.4 user units of the em square, so a wider unit range
// gives smaller characters.
constexpr double EmWidthUnits = 4.0;
constexpr double EmHeightUnits = 6.4;

}  // namespace

void igrcharout(float x, float y, std::string_view text) {
  std::string utf = toutf8(text);
  char just = state.justify;
  float xs = state.charXScale, ys = state.charYScale;
  // Sets the font on CR for a surface of w x h and finds where the text's baseline starts.
  auto place = [&](cairo_t* cr, int w, int h, double& left, double& baseline, double& em, double& advance) {
    double dx, dy, px, py;
    kit::todevice(w, h, x, y, dx, dy);
    kit::pixelsperunit(w, h, px, py);
    cairo_matrix_t m;
    em = EmHeightUnits * ys * py;
    // Width and height scale separately, so the glyphs stretch with the units. The matrix must be
    // set before the extents are asked for, since they are measured with it.
    cairo_matrix_init_scale(&m, EmWidthUnits * xs * px, em);
    cairo_set_font_matrix(cr, &m);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te;
    cairo_text_extents(cr, utf.c_str(), &te);
    advance = te.x_advance;
    // With dx 100.5 and an advance of 40, the text starts at 100 for L, 80 for C and 60 for R.
    // Whole pixels keep the glyph shapes the same wherever the text stands.
    left = dx - 0.5;
    if (just == 'C') left -= te.x_advance / 2;
    if (just == 'R') left -= te.x_advance;
    left = std::round(left);
    // Centres the cell on y: with dy 50.5, ascent 10 and descent 4 the baseline is 53, and the
    // cell spans 43..57 around 50.
    baseline = std::round(dy - 0.5 + (fe.ascent - fe.descent) / 2);
  };
  if (kit::hcrecording()) {
    // Measured on the window's scale, where the recorded positions are.
    kit::HcPrimitive label;
    label.kind = kit::HcPrimitive::Text;
    label.rgb = kitpalette(state.colour);
    label.text = std::string(text);
    // Nothing is drawn on this one-pixel surface; it only provides a context to measure the font
    // with.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(probe);
    kit::setup(cr);
    double left, baseline;
    place(cr, state.hcWidth, state.hcHeight, left, baseline, label.em, label.width);
    label.x = {left};
    label.y = {baseline};
    cairo_destroy(cr);
    cairo_surface_destroy(probe);
    kit::hcrecord(std::move(label));
  }
  kit::drawop([&](cairo_t* cr, int w, int h) {
    double left, baseline, em, advance;
    place(cr, w, h, left, baseline, em, advance);
    cairo_move_to(cr, left, baseline);
    kit::inktext(cr, utf.c_str());
  });
}

void igrgetpixelrgb(float x, float y, int& red, int& green, int& blue) {
  red = green = blue = 0;
  cairo_surface_t* s = kit::targetsurface();
  if (!s) return;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  double dx, dy;
  kit::todevice(w, h, x, y, dx, dy);
  // Rounding down matters left of and above the target: -0.3 becomes -1 and is rejected, where a
  // plain cast would give 0 and read an edge pixel.
  int c = static_cast<int>(std::floor(dx)), r = static_cast<int>(std::floor(dy));
  if (c < 0 || c >= w || r < 0 || r >= h) return;
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(r) * cairo_image_surface_get_stride(s))[c];
  red = (p >> 16) & 255;
  green = (p >> 8) & 255;
  blue = p & 255;
}

// Paints directly and not through drawop, so the plot mode has no effect and an open hard copy
// does not receive the clearing.
void igrareaclear() {
  cairo_surface_t* s = kit::targetsurface();
  if (!s) return;
  int c0, c1, r0, r1;
  kit::areapixels(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), c0, c1, r0, r1);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, c0, r0, c1 - c0, r1 - r0);
  cairo_fill(cr);
  cairo_destroy(cr);
  if (s == state.window) kit::damage(c0, r0, c1, r1);
}

void igrsaveimage(std::string_view file) {
  cairo_surface_t* s = kit::targetsurface();
  if (!s) {
    state.lastError = 1;
    return;
  }
  int c0, c1, r0, r1;
  kit::areapixels(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), c0, c1, r0, r1);
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c1 - c0, r1 - r0);
  cairo_t* cr = cairo_create(part);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The negative offset moves the area's top-left corner to (0, 0) of the new picture.
  cairo_set_source_surface(cr, s, -c0, -r0);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string name(file);
  if (cairo_surface_write_to_png(part, name.c_str()) != CAIRO_STATUS_SUCCESS) state.lastError = 1;
  cairo_surface_destroy(part);
}

void igrloadimage(std::string_view file) {
  std::string name(file);
  cairo_surface_t* image = cairo_image_surface_create_from_png(name.c_str());
  // On failure Cairo returns a surface in an error state, not null, so the status is what tells.
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    state.lastError = 1;
    return;
  }
  int iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
  auto put = [&](cairo_t* cr, int w, int h) {
    int c0, c1, r0, r1;
    kit::areapixels(w, h, c0, c1, r0, r1);
    cairo_set_source_surface(cr, image, c0, r0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // The image keeps its own size and is cut to the area: 500 x 400 in an area of 300 x 200 shows
    // its top-left 300 x 200. A smaller image leaves the rest untouched.
    cairo_rectangle(cr, c0, r0, std::min(iw, c1 - c0), std::min(ih, r1 - r0));
    kit::inkfill(cr);
  };
  // Exclusive-or drawing uses only the mask's coverage and the current colour, so the image would
  // come out as a plain block. The mode is switched off for this one drawing and then put back.
  bool xorMode = state.exclusiveOr;
  state.exclusiveOr = false;
  kit::drawop(put);
  state.exclusiveOr = xorMode;
  // The image is released only after drawop has returned, because put uses it for target and hard
  // copy alike.
  cairo_surface_destroy(image);
}

}  // namespace vorn
