// Draws the 27 toolbar pictures of the installation (nine icons in the states "off", "on" and
// "disable") into the folder named on the command line:
//   cmake --build build --target makeicons && build/makeicons bmp
// The files keep the names the toolbar asks for (hot-key letter, state word, ".bmp"); their
// contents are PNG, the format the kit loads.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Side of the square picture in pixels. The tile follows it, but the drawing functions use literal
// coordinates laid out for 50, such as the centre at 25, so another size means redrawing them too.
constexpr int Size = 50;
constexpr double Pi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

// The colours of one state: the tile's face from top to bottom, its bevel, and the inks.
struct Palette {
  // The rim colour is read only when highlight is true, so the black one in Off is never drawn.
  Rgb faceTop, faceBottom, light, dark, ink, accent, accent2, rim;
  bool highlight;
};

// Serves both the "off" and the "disable" pictures; the latter are turned grey afterwards, pixel
// by pixel.
const Palette Off{{0.30, 0.48, 0.70}, {0.13, 0.25, 0.44}, {0.62, 0.76, 0.92}, {0.05, 0.10, 0.20},
                  {1.00, 1.00, 1.00}, {1.00, 0.82, 0.20}, {0.95, 0.33, 0.25}, {0, 0, 0}, false};
const Palette On{{0.55, 0.78, 1.00}, {0.25, 0.50, 0.82}, {0.90, 0.96, 1.00}, {0.10, 0.22, 0.42},
                 {1.00, 1.00, 1.00}, {1.00, 0.90, 0.30}, {1.00, 0.40, 0.30}, {1.00, 0.85, 0.10}, true};

void set(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// A raised square tile; the "on" tile carries a yellow rim.
void tile(cairo_t* cr, const Palette& p) {
  // The gradient runs down the whole tile and the paint covers every pixel, so the drawing
  // functions start from a filled background.
  cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, Size);
  cairo_pattern_add_color_stop_rgb(face, 0, p.faceTop.r, p.faceTop.g, p.faceTop.b);
  cairo_pattern_add_color_stop_rgb(face, 1, p.faceBottom.r, p.faceBottom.g, p.faceBottom.b);
  cairo_set_source(cr, face);
  cairo_paint(cr);
  cairo_pattern_destroy(face);
  cairo_set_line_width(cr, 2);
  set(cr, p.light);
  // A line of width 2 centred on coordinate 1 covers 0 to 2, so the bevel lies flush with the
  // tile's edge. The dark sides come second and win where the two strokes overlap at the shared
  // corners.
  cairo_move_to(cr, 1, Size - 1);
  cairo_line_to(cr, 1, 1);
  cairo_line_to(cr, Size - 1, 1);
  cairo_stroke(cr);
  set(cr, p.dark);
  cairo_move_to(cr, Size - 1, 1);
  cairo_line_to(cr, Size - 1, Size - 1);
  cairo_line_to(cr, 1, Size - 1);
  cairo_stroke(cr);
  if (p.highlight) {
    set(cr, p.rim);
    cairo_set_line_width(cr, 2);
    // The stroke covers 2 to 4, just inside the bevel.
    cairo_rectangle(cr, 3, 3, Size - 6, Size - 6);
    cairo_stroke(cr);
  }
}

// Call it with no path pending: the arc would be joined to an open path and filled with it.
void ball(cairo_t* cr, double x, double y, double r, const Rgb& c) {
  // The white inner circle is shifted up and left by a third of the radius, which makes the ball
  // look lit from there. It stays within the outer circle, so the shading reaches the whole disc.
  cairo_pattern_t* g = cairo_pattern_create_radial(x - r / 3, y - r / 3, r / 6, x, y, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
  cairo_set_source(cr, g);
  cairo_arc(cr, x, y, r, 0, 2 * Pi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// An open path through the points, not yet stroked.
void polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  bool first = true;
  for (const auto& [x, y] : points) {
    if (first) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
    first = false;
  }
}

// The tip is at (x, y) and angle, in radians, is the direction it points in. It fills the current
// path, so earlier lines must be stroked first.
void arrowhead(cairo_t* cr, double x, double y, double angle) {
  cairo_move_to(cr, x, y);
  // The barbs lie 5 back from the tip, 0.45 radians to either side. For the tip (37, 15) and angle
  // 0 they fall near (32.5, 17.2) and (32.5, 12.8).
  cairo_line_to(cr, x - 5 * std::cos(angle - 0.45), y - 5 * std::sin(angle - 0.45));
  cairo_line_to(cr, x - 5 * std::cos(angle + 0.45), y - 5 * std::sin(angle + 0.45));
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Data reduction: a detector frame with diffraction spots round the beam stop.
void datred(cairo_t* cr, const Palette& p) {
  set(cr, p.ink);
  cairo_set_line_width(cr, 1.5);
  cairo_rectangle(cr, 8, 8, 34, 34);
  cairo_stroke(cr);
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j) {
      if (i == 0 && j == 0) continue;
      // Spots shrink away from the centre: the radius is about 2.55 next to it and 1.13 at the
      // corners. With a spacing of 6.5 they never touch.
      double r = 1.0 + 2.2 * std::exp(-0.35 * (i * i + j * j));
      set(cr, (i + j) % 2 == 0 ? p.accent : p.ink);
      cairo_arc(cr, 25 + 6.5 * i, 25 + 6.5 * j, r, 0, 2 * Pi);
      cairo_fill(cr);
    }
  set(cr, p.accent2);
  cairo_arc(cr, 25, 25, 2.5, 0, 2 * Pi);
  cairo_fill(cr);
}

// Basic data: a unit cell with its three axes.
void basicdata(cairo_t* cr, const Palette& p) {
  // The origin and the three cell edges in pixels; y grows downwards, so negative steps go up.
  const double o[2] = {12, 38}, a[2] = {22, 0}, b[2] = {10, -8}, c[2] = {3, -22};
  // Turns a corner given as 0 or 1 along each edge into pixels: (1, 1, 1) gives x = 12 + 22 + 10 +
  // 3 = 47 and y = 38 - 8 - 22 = 8.
  auto pt = [&](int i, int j, int k, double& x, double& y) {
    x = o[0] + i * a[0] + j * b[0] + k * c[0];
    y = o[1] + i * a[1] + j * b[1] + k * c[1];
  };
  set(cr, p.ink);
  cairo_set_line_width(cr, 1.5);
  // Each row holds the two corners of an edge. The three edges from the origin must stay first,
  // because the loops below split the table at row 3.
  const int edges[12][6] = {{0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 1, 0},
                            {1, 0, 0, 1, 0, 1}, {0, 1, 0, 1, 1, 0}, {0, 1, 0, 0, 1, 1}, {0, 0, 1, 1, 0, 1},
                            {0, 0, 1, 0, 1, 1}, {1, 1, 0, 1, 1, 1}, {1, 0, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1}};
  for (int e = 3; e < 12; ++e) {
    double x1, y1, x2, y2;
    pt(edges[e][0], edges[e][1], edges[e][2], x1, y1);
    pt(edges[e][3], edges[e][4], edges[e][5], x2, y2);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  }
  cairo_stroke(cr);
  const Rgb axis[3] = {p.accent2, p.accent, {0.40, 0.95, 0.45}};
  cairo_set_line_width(cr, 2.5);
  // Each axis is stroked by itself since its colour differs; the ball drawn last hides where they
  // meet.
  for (int e = 0; e < 3; ++e) {
    double x1, y1, x2, y2;
    pt(edges[e][0], edges[e][1], edges[e][2], x1, y1);
    pt(edges[e][3], edges[e][4], edges[e][5], x2, y2);
    set(cr, axis[e]);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
  }
  ball(cr, o[0], o[1], 3, p.accent2);
}

// Structure parameters: atoms joined by bonds.
void structure(cairo_t* cr, const Palette& p) {
  // The first atom is the centre to which the others are bonded. The balls are drawn after the
  // bonds to cover the line ends.
  const double at[4][2] = {{25, 24}, {11, 14}, {39, 13}, {26, 40}};
  set(cr, p.ink);
  cairo_set_line_width(cr, 3);
  for (int i = 1; i < 4; ++i) {
    cairo_move_to(cr, at[0][0], at[0][1]);
    cairo_line_to(cr, at[i][0], at[i][1]);
  }
  cairo_stroke(cr);
  ball(cr, at[0][0], at[0][1], 7, p.accent2);
  for (int i = 1; i < 4; ++i) ball(cr, at[i][0], at[i][1], 5, p.accent);
}

// Refinement: the R factor falling cycle by cycle to its floor.
void refine(cairo_t* cr, const Palette& p) {
  set(cr, p.ink);
  cairo_set_line_width(cr, 1.5);
  polyline(cr, {{9, 7}, {9, 41}, {43, 41}});
  cairo_stroke(cr);
  set(cr, p.accent);
  cairo_set_line_width(cr, 2);
  polyline(cr, {{9, 34}, {43, 34}});
  cairo_stroke(cr);
  set(cr, p.accent2);
  for (int k = 0; k < 6; ++k) {
    // The height decays towards the line at y = 34: the first dot is at y = 10, the last at about
    // 33.4.
    double x = 12 + 6 * k, y = 34 - 24 * std::exp(-0.75 * k);
    cairo_arc(cr, x, y, 2.3, 0, 2 * Pi);
    cairo_fill(cr);
  }
}

// Fourier synthesis: three waves and their sum.
void fourier(cairo_t* cr, const Palette& p) {
  const Rgb wave[3] = {p.accent, p.accent2, {0.45, 0.95, 0.50}};
  cairo_set_line_width(cr, 1.2);
  for (int h = 1; h <= 3; ++h) {
    set(cr, wave[h - 1]);
    for (int x = 6; x <= 44; ++x) {
      // Wave h makes h full periods over the 38 pixels, with amplitude 9, 4.5 or 3.
      double y = 25 + (9.0 / h) * std::cos(2 * Pi * h * (x - 6) / 38.0);
      if (x == 6) cairo_move_to(cr, x, y);
      else cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
  }
  set(cr, p.ink);
  cairo_set_line_width(cr, 2.2);
  for (int x = 6; x <= 44; ++x) {
    double s = 0;
    for (int h = 1; h <= 3; ++h) s += (9.0 / h) * std::cos(2 * Pi * h * (x - 6) / 38.0);
    // The factor keeps the sum inside the tile: at x = 6 the sum is 16.5, which gives y = 25 -
    // 13.2 = 11.8.
    double y = 25 - 0.8 * s;
    if (x == 6) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  cairo_stroke(cr);
}

// Contour map: nested contours of a density peak.
void contour(cairo_t* cr, const Palette& p) {
  const Rgb level[4] = {p.ink, {0.45, 0.95, 0.50}, p.accent, p.accent2};
  cairo_set_line_width(cr, 1.8);
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    // Each inner contour is also moved right and slightly up, which makes the peak lopsided. The
    // circle is flattened first, then tilted, then moved, as the last transformation set applies
    // first.
    cairo_translate(cr, 25 + k, 25 - 0.5 * k);
    cairo_rotate(cr, -0.5);
    cairo_scale(cr, 1.0, 0.7);
    cairo_arc(cr, 0, 0, 20 - 4.6 * k, 0, 2 * Pi);
    // The finished path survives the restore. Stroking only now keeps the pen round, so the line
    // is equally thick all along the ellipse.
    cairo_restore(cr);
    set(cr, level[k]);
    cairo_stroke(cr);
  }
}

// Distances: two atoms and the distance between them.
void distances(cairo_t* cr, const Palette& p) {
  ball(cr, 12, 33, 7, p.accent2);
  ball(cr, 38, 33, 7, p.accent);
  set(cr, p.ink);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, 12, 24);
  cairo_line_to(cr, 12, 10);
  cairo_move_to(cr, 38, 24);
  cairo_line_to(cr, 38, 10);
  cairo_move_to(cr, 15, 15);
  cairo_line_to(cr, 35, 15);
  // Must come before the arrowheads, which would otherwise fill these lines as part of their own
  // path.
  cairo_stroke(cr);
  arrowhead(cr, 13, 15, Pi);
  arrowhead(cr, 37, 15, 0);
}

// Modulation graphs: a modulation function drawn against t.
void modulation(cairo_t* cr, const Palette& p) {
  set(cr, p.ink);
  cairo_set_line_width(cr, 1.5);
  polyline(cr, {{8, 6}, {8, 44}});
  polyline(cr, {{6, 25}, {44, 25}});
  cairo_stroke(cr);
  set(cr, p.accent);
  cairo_set_line_width(cr, 2.2);
  for (int x = 8; x <= 43; ++x) {
    double t = (x - 8) / 35.0;
    // The dots below repeat this formula, so change both together or they leave the curve.
    double y = 25 - 13 * std::sin(2 * Pi * t) - 4 * std::sin(4 * Pi * t + 1);
    if (x == 8) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  cairo_stroke(cr);
  set(cr, p.accent2);
  for (int k = 0; k <= 4; ++k) {
    double t = k / 4.0, x = 8 + 35 * t;
    cairo_arc(cr, x, 25 - 13 * std::sin(2 * Pi * t) - 4 * std::sin(4 * Pi * t + 1), 2, 0, 2 * Pi);
    cairo_fill(cr);
  }
}

// Command editors: a page of commands with a pencil.
void commands(cairo_t* cr, const Palette& p) {
  set(cr, p.ink);
  cairo_rectangle(cr, 10, 6, 26, 36);
  cairo_fill(cr);
  set(cr, p.faceBottom);
  cairo_set_line_width(cr, 2);
  for (int k = 0; k < 6; ++k) {
    cairo_move_to(cr, 14, 12 + 5.5 * k);
    cairo_line_to(cr, k % 2 ? 26 : 32, 12 + 5.5 * k);
  }
  cairo_stroke(cr);
  cairo_save(cr);
  // The pencil is drawn in its own coordinates, with its point at (0, 12). The turn of 0.7 brings
  // that point to about (26, 39), at the lower left.
  cairo_translate(cr, 34, 30);
  cairo_rotate(cr, 0.7);
  set(cr, p.accent);
  cairo_rectangle(cr, -3, -14, 6, 20);
  cairo_fill(cr);
  set(cr, p.accent2);
  cairo_move_to(cr, -3, 6);
  cairo_line_to(cr, 3, 6);
  cairo_line_to(cr, 0, 12);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Greyed: the "off" picture in flat, light greys of low contrast.
void grey(cairo_surface_t* s) {
  // Cairo must finish pending drawing before the pixels are touched directly, and be told
  // afterwards that they changed.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  // Rows are stepped by the stride, which cairo chooses, not by the width times 4.
  const int stride = cairo_image_surface_get_stride(s);
  for (int r = 0; r < Size; ++r)
    for (int c = 0; c < Size; ++c) {
      unsigned char* px = data + r * stride + 4 * c;  // B, G, R, X
      double l = 0.11 * px[0] + 0.59 * px[1] + 0.30 * px[2];
      // The weights add up to 1, so brightness 0 to 255 maps to 120 to 235 and always fits a byte.
      auto v = static_cast<unsigned char>(std::lround(120 + 0.45 * l));
      px[0] = px[1] = px[2] = v;
    }
  cairo_surface_mark_dirty(s);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makeicons FOLDER\n");
    return 2;
  }
  struct Icon {
    char letter;
    // A drawing function may leave colour and line width changed, since each picture gets a fresh
    // context.
    void (*draw)(cairo_t*, const Palette&);
  };
  const Icon icons[9] = {{'a', datred},  {'t', basicdata}, {'e', structure}, {'r', refine},   {'f', fourier},
                         {'c', contour}, {'d', distances}, {'g', modulation}, {'s', commands}};
  const std::string folder = std::string(argv[1]) + "/";
  for (const Icon& icon : icons)
    for (int state = 0; state < 3; ++state) {
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Size, Size);
      cairo_t* cr = cairo_create(s);
      const Palette& p = state == 1 ? On : Off;
      tile(cr, p);
      icon.draw(cr, p);
      cairo_destroy(cr);
      if (state == 2) grey(s);
      static const char* const words[3] = {"off", "on", "disable"};
      std::string word = words[state];
      // The plain word would give "con.bmp", and CON is a reserved device name on Windows,
      // whatever the extension.
      if (state == 1 && icon.letter == 'c') word = "onn";
      const std::string name = folder + icon.letter + word + ".bmp";
      // The folder must already exist. The first failure ends the run with 1, leaving the pictures
      // written so far in place.
      if (cairo_surface_write_to_png(s, name.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "makeicons: cannot write %s\n", name.c_str());
        cairo_surface_destroy(s);
        return 1;
      }
      cairo_surface_destroy(s);
    }
  return 0;
}
