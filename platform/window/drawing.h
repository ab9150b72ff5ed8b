// Drawing primitives in canvas units, and deferred output.
// While output is not deferred each primitive draws on the window and keeps CanvasBitmap a copy
// of it; while deferred it draws into CanvasBitmap only and fereleaseoutput shows the result.
// Nothing is drawn while the graphics are off. Arrays are passed as their first element
// (item 1 of the 1-based arrays).
#pragma once
#include <string_view>

namespace vorn {

void fedeferoutput();
void fereleaseoutput();
void feupdatedisplay();

void fepolyline(int n, const float* x, const float* y, int colour);
void fedrawsegments(int n, const float* x1, const float* y1, const float* x2, const float* y2,
                    const int* colour);
void fefillpolygon(const float* x, const float* y, int n, int style, int density, int angle, int colour);
void fefillrectangle(float x1, float x2, float y1, float y2, int style, int density, int angle,
                     int colour);
void fecircle(float x, float y, float r, int colour);
// id > 0: relative to open dialog id; id < 0: to labelled image -id; just "C", "R" or other.
void feoutst(int id, float x, float y, std::string_view text, std::string_view just, int colour);
float fetxlength(std::string_view text);
int felengthtx(float width);
void fegettextrectangle(float x, float y, std::string_view text, std::string_view just, float& xmin,
                        float& xmax, float& ymin, float& ymax, float& xa, float& ya, float& xb,
                        float& yb);
void felinetype(int type);
void feplotmode(std::string_view mode);
float fexpixround(float x);
float feypixround(float y);

// Places where a display would be synchronised; nothing to do here.
void feflush();
void feupddisp();

// The toolkit tells where dialogs (id > 0) and labelled images (id < 0) lie.
struct DrawingHooks {
  void (*origin)(int id, float& x0, float& y0) = nullptr;
};
extern DrawingHooks drawinghooks;

}  // namespace vorn
