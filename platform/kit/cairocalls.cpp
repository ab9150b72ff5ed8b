// The drawing library is loaded when the first drawing needs it, not with the program: a batch
// run that draws nothing starts without it and the libraries it brings. The calls below are
// the library's own names; each goes on to the library's function.
#include <cairo-ps.h>
#include <cairo.h>

#include <cstdlib>

#include "platform/kit/libraryload.h"

namespace vorn {

namespace {

// The name carries the ABI number 2, so the loader finds the runtime library itself and not the
// development link without a number.
constexpr const char* Library = "libcairo.so.2";

// One list drives both the members of the table and the lookups that fill it, so the two cannot
// drift apart. A new call needs its name here, without the cairo_ prefix, and a forwarding
// function below; a forwarding function without an entry here does not compile, as the table lacks
// its member.
#define VORN_CAIRO_CALLS(X)        \
  X(arc)                           \
  X(close_path)                    \
  X(create)                        \
  X(destroy)                       \
  X(fill)                          \
  X(fill_extents)                  \
  X(fill_preserve)                 \
  X(font_extents)                  \
  X(font_options_create)           \
  X(font_options_destroy)          \
  X(font_options_set_antialias)    \
  X(get_current_point)             \
  X(get_source)                    \
  X(image_surface_create)          \
  X(image_surface_create_from_png) \
  X(image_surface_get_data)        \
  X(image_surface_get_height)      \
  X(image_surface_get_stride)      \
  X(image_surface_get_width)       \
  X(line_to)                       \
  X(matrix_init_scale)             \
  X(move_to)                       \
  X(new_sub_path)                  \
  X(paint)                         \
  X(pattern_set_filter)            \
  X(ps_surface_create)             \
  X(ps_surface_set_eps)            \
  X(rectangle)                     \
  X(restore)                       \
  X(save)                          \
  X(select_font_face)              \
  X(set_antialias)                 \
  X(set_font_matrix)               \
  X(set_font_options)              \
  X(set_line_cap)                  \
  X(set_line_join)                 \
  X(set_line_width)                \
  X(set_operator)                  \
  X(set_source_rgb)                \
  X(set_source_surface)            \
  X(show_page)                     \
  X(show_text)                     \
  X(stroke)                        \
  X(stroke_extents)                \
  X(surface_destroy)               \
  X(surface_finish)                \
  X(surface_flush)                 \
  X(surface_mark_dirty)            \
  X(surface_status)                \
  X(surface_write_to_png)          \
  X(text_extents)

// One function pointer for each listed name. The table owns nothing, so copying it copies
// addresses only.
struct Calls {
// The pointer type is taken from the declaration in the cairo header, so a wrong argument in a
// forwarding function is caught by the compiler. decltype does not evaluate its operand; the
// forwarding function of the same name is not called or stored here. For arc the member is a
// pointer with the type of cairo_arc.
#define VORN_CAIRO_MEMBER(name) decltype(&::cairo_##name) name;
  VORN_CAIRO_CALLS(VORN_CAIRO_MEMBER)
#undef VORN_CAIRO_MEMBER
};

// The whole table, or the run ends: nothing can be drawn without the library.
Calls loadcalls() {
  // The braces set each pointer to null before the lookups start.
  Calls table{};
  LibraryLoad lib(Library);
// The member and the looked-up name come from the same token: arc fills table.arc from
// "cairo_arc". The outcome is asked once, in finish, after all names have been taken.
#define VORN_CAIRO_TAKE(name) lib.take(table.name, "cairo_" #name);
  VORN_CAIRO_CALLS(VORN_CAIRO_TAKE)
#undef VORN_CAIRO_TAKE
  if (!lib.finish("drawing")) std::exit(1);
  // The pointers outlive lib, which ends with this function, so they depend on the library staying
  // loaded for the rest of the run.
  return table;
}

// Each forwarding function comes through here, so whichever drawing call happens first does the
// loading.
const Calls& calls() {
  // A function's static is set up once, at the first call, even when several threads arrive
  // together; later calls only read it. As loadcalls ends the process on failure, no caller sees a
  // half-filled table.
  static const Calls loaded = loadcalls();
  return loaded;
}

}  // namespace

}  // namespace vorn

using vorn::calls;

extern "C" {

// These definitions have the C names and signatures that the cairo headers declare, so callers
// include cairo.h as usual and link to these. Each must go through the table: calling cairo_arc by
// its name in here would call itself without end.
void cairo_arc(cairo_t* cr, double xc, double yc, double radius, double angle1, double angle2) {
  calls().arc(cr, xc, yc, radius, angle1, angle2);
}
void cairo_close_path(cairo_t* cr) { calls().close_path(cr); }
// The result passes through unchanged, and so does ownership: the caller gives the context back
// with cairo_destroy. The context holds its own reference to the target surface.
cairo_t* cairo_create(cairo_surface_t* target) { return calls().create(target); }
void cairo_destroy(cairo_t* cr) { calls().destroy(cr); }
void cairo_fill(cairo_t* cr) { calls().fill(cr); }
void cairo_fill_extents(cairo_t* cr, double* x1, double* y1, double* x2, double* y2) {
  calls().fill_extents(cr, x1, y1, x2, y2);
}
void cairo_fill_preserve(cairo_t* cr) { calls().fill_preserve(cr); }
void cairo_font_extents(cairo_t* cr, cairo_font_extents_t* extents) { calls().font_extents(cr, extents); }
cairo_font_options_t* cairo_font_options_create() { return calls().font_options_create(); }
void cairo_font_options_destroy(cairo_font_options_t* options) { calls().font_options_destroy(options); }
void cairo_font_options_set_antialias(cairo_font_options_t* options, cairo_antialias_t antialias) {
  calls().font_options_set_antialias(options, antialias);
}
void cairo_get_current_point(cairo_t* cr, double* x, double* y) { calls().get_current_point(cr, x, y); }
// The pattern still belongs to the context, so the caller must not destroy it. copypixels in the
// kit uses it to set the filter of the source it has just chosen.
cairo_pattern_t* cairo_get_source(cairo_t* cr) { return calls().get_source(cr); }
// The kit's newsurface comes here for each canvas and bitmap, so opening a window loads the
// library even when it is off the screen.
cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height) {
  return calls().image_surface_create(format, width, height);
}
// A file that cannot be read gives a surface in an error state rather than null, so callers test
// cairo_surface_status.
cairo_surface_t* cairo_image_surface_create_from_png(const char* filename) {
  return calls().image_surface_create_from_png(filename);
}
// The bytes belong to the surface and go with it. Drawing has to be flushed before they are read,
// and direct changes reported with cairo_surface_mark_dirty.
unsigned char* cairo_image_surface_get_data(cairo_surface_t* surface) {
  return calls().image_surface_get_data(surface);
}
int cairo_image_surface_get_height(cairo_surface_t* surface) {
  return calls().image_surface_get_height(surface);
}
// The step between rows in bytes, which may be more than the width times the pixel size;
// kitsnapshot uses it to find each row.
int cairo_image_surface_get_stride(cairo_surface_t* surface) {
  return calls().image_surface_get_stride(surface);
}
int cairo_image_surface_get_width(cairo_surface_t* surface) {
  return calls().image_surface_get_width(surface);
}
void cairo_line_to(cairo_t* cr, double x, double y) { calls().line_to(cr, x, y); }
void cairo_matrix_init_scale(cairo_matrix_t* matrix, double sx, double sy) {
  calls().matrix_init_scale(matrix, sx, sy);
}
void cairo_move_to(cairo_t* cr, double x, double y) { calls().move_to(cr, x, y); }
void cairo_new_sub_path(cairo_t* cr) { calls().new_sub_path(cr); }
void cairo_paint(cairo_t* cr) { calls().paint(cr); }
void cairo_pattern_set_filter(cairo_pattern_t* pattern, cairo_filter_t filter) {
  calls().pattern_set_filter(pattern, filter);
}
// The size is in points, 72 to the inch, so 595 by 842 is about an A4 page. The file is complete
// only once the surface is finished or its last reference is gone.
cairo_surface_t* cairo_ps_surface_create(const char* filename, double width_in_points,
                                         double height_in_points) {
  return calls().ps_surface_create(filename, width_in_points, height_in_points);
}
void cairo_ps_surface_set_eps(cairo_surface_t* surface, cairo_bool_t eps) {
  calls().ps_surface_set_eps(surface, eps);
}
void cairo_rectangle(cairo_t* cr, double x, double y, double width, double height) {
  calls().rectangle(cr, x, y, width, height);
}
// Each restore needs a save before it on the same context; an unmatched one puts the context into
// an error state.
void cairo_restore(cairo_t* cr) { calls().restore(cr); }
void cairo_save(cairo_t* cr) { calls().save(cr); }
void cairo_select_font_face(cairo_t* cr, const char* family, cairo_font_slant_t slant,
                            cairo_font_weight_t weight) {
  calls().select_font_face(cr, family, slant, weight);
}
void cairo_set_antialias(cairo_t* cr, cairo_antialias_t antialias) { calls().set_antialias(cr, antialias); }
void cairo_set_font_matrix(cairo_t* cr, const cairo_matrix_t* matrix) { calls().set_font_matrix(cr, matrix); }
void cairo_set_font_options(cairo_t* cr, const cairo_font_options_t* options) {
  calls().set_font_options(cr, options);
}
void cairo_set_line_cap(cairo_t* cr, cairo_line_cap_t line_cap) { calls().set_line_cap(cr, line_cap); }
void cairo_set_line_join(cairo_t* cr, cairo_line_join_t line_join) { calls().set_line_join(cr, line_join); }
void cairo_set_line_width(cairo_t* cr, double width) { calls().set_line_width(cr, width); }
void cairo_set_operator(cairo_t* cr, cairo_operator_t op) { calls().set_operator(cr, op); }
void cairo_set_source_rgb(cairo_t* cr, double red, double green, double blue) {
  calls().set_source_rgb(cr, red, green, blue);
}
void cairo_set_source_surface(cairo_t* cr, cairo_surface_t* surface, double x, double y) {
  calls().set_source_surface(cr, surface, x, y);
}
void cairo_show_page(cairo_t* cr) { calls().show_page(cr); }
void cairo_show_text(cairo_t* cr, const char* utf8) { calls().show_text(cr, utf8); }
void cairo_stroke(cairo_t* cr) { calls().stroke(cr); }
void cairo_stroke_extents(cairo_t* cr, double* x1, double* y1, double* x2, double* y2) {
  calls().stroke_extents(cr, x1, y1, x2, y2);
}
// Drops one reference; the surface lives on while a context still holds another.
void cairo_surface_destroy(cairo_surface_t* surface) { calls().surface_destroy(surface); }
void cairo_surface_finish(cairo_surface_t* surface) { calls().surface_finish(surface); }
void cairo_surface_flush(cairo_surface_t* surface) { calls().surface_flush(surface); }
void cairo_surface_mark_dirty(cairo_surface_t* surface) { calls().surface_mark_dirty(surface); }
cairo_status_t cairo_surface_status(cairo_surface_t* surface) { return calls().surface_status(surface); }
cairo_status_t cairo_surface_write_to_png(cairo_surface_t* surface, const char* filename) {
  return calls().surface_write_to_png(surface, filename);
}
void cairo_text_extents(cairo_t* cr, const char* utf8, cairo_text_extents_t* extents) {
  calls().text_extents(cr, utf8, extents);
}

}  // extern "C"
