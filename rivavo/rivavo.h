// The modulation-graph viewer: its state block `grtcommon`, the curve arrays, and the routines
// of the viewer, its values against t, its drawing and locator, its item dialog and the
// two-dimensional displacement map.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int GrtMaxItems = 10;
constexpr int GrtMaxPoints = 10201;  // 101 x 101 points of one curve or map
constexpr int GrtListUnit = 85;      // the curve listing

struct Grtcommon {
  int NItem = 0;
  Arr1<int, GrtMaxItems> ItemColor;
  Arr1<int, GrtMaxItems> ItemType;  // 10 x kind + component
  Arr1<int, 3> NTGrid;
  Arr1<float, 3> DTGrid;
  int IGraph = 1;
  Arr1<int, 2> NSection;
  int NGraph = 1;
  int NPoint = 0;
  Arr1<float, 4> CurveBox;   // XMin, XMax, YMin, YMax
  Arr2<float, 3, 3> TLimits;  // (min, max, step) x (t, u, v)
  float ParMin = 0.1f, ParMax = 0.f;
  Arr1<int, 3> TAxisOrder;
  int GrtQuestId = 0;
  int AtomEdwFr = 0, SymEdwFr = 0, CompCrwFr = 0;
  float DMaxBV = 3.f;
  int ColorEdw = 0;
  int MapMode = 0;
  float RefLevel = 0.f;
  int RefLevelExplicit = 0;
  int DrawNonMod = 0;
  int MarkCommensurate = 0;
  int NPlotAxes = 1;
  int LnScratch = 0;
  float OccLimit = 0.f;
  Arr2<std::string, 4, GrtMaxItems> ItemAtom;  // 80 characters
  std::string RivavOitle = std::string(80, ' ');
  Arr1<std::string, 4> AdpLabel;                // 4 characters
  Arr1<std::string, GrtMaxItems> CurveLabel, CurveLabel2;  // 80 characters
  Grtcommon();
};
extern Grtcommon grtcommon;
void resetgrtcommon();

// The curve arrays: CurveXY(i, 0) the t value of point i, CurveXY(i, k) curve k; weights; the
// modulation of the current item at every point (3 or 6 values per point).
struct Grtcurves {
  // Fixed: zero and untouched in static storage until a curve is drawn.
  std::array<float, static_cast<std::size_t>(GrtMaxPoints) * (GrtMaxItems + 1)> XY{};
  std::array<float, static_cast<std::size_t>(GrtMaxPoints) * GrtMaxItems> Weight{};
  std::array<float, static_cast<std::size_t>(GrtMaxPoints) * 6> Work{};
  float& CurveXY(int i, int k) { return XY[static_cast<std::size_t>(k) * GrtMaxPoints + i - 1]; }
  float& CurveWeight(int i, int k) { return Weight[static_cast<std::size_t>(k - 1) * GrtMaxPoints + i - 1]; }
};
extern Grtcurves grtcurves;

// Kind names of the item dialog (20 characters), 1..8.
const char* grtkindname(int kind);

// --- state and item list
void grtsettr();
void grtsavedrawatom();
void grtrestoredrawatom();
void grtupdatedrawatom(int item);

// --- values against t
void grtdrawcurveormap(int dir, int isnew, int& drawn);
int recmodtorecmap(int k, const int* nt, const int* order, int n);
void grtsetdistkeys(int kind, const float* t);
float grtsetreflevel(int ia, int isw, int kind, int comp);
void grtsetparlimits(int edw, int kind);
void resetgrtsetparlimits();
void grtchangebondvalcoeff();

// --- drawing, listing and locator
void grtdrawcurves(int batch);
void grtdrawperpartes(const float* x, const float* y, const float* w, int n, int linetype, int mode, int colour);
void grtmakelabel(int igraph, float* t);
void grtdrawmap(int isnew);
void grtlocator();
// The descriptions of the curves of the listing base + ".l66" that pass within 3 pixels of
// the canvas point (x, y), in file order, at most 6; the hit pieces in pixels for highlighting.
std::vector<std::string> grtcurveshit(float x, float y, std::vector<std::vector<float>>* pieces = nullptr,
                                      std::vector<int>* colours = nullptr, std::vector<int>* linetypes = nullptr);

// --- item dialog
void grtdefparams(int& ich);
// Toolkit numbers of items of the open item dialog (dialog-local): the axis matrix (column i,
// row j), the first range field (row j, column c at Range + 3 (j - 1) + c - 1), the arrows
// and the item buttons.
struct GrtDialogItems {
  int Matrix[4][4] = {};
  int Range = 0, Next = 0, Prev = 0, NewItem = 0, DelItem = 0, KindArrow = 0;
};
GrtDialogItems grtdialogitems();

// --- viewer
void rivavo();
void grtrightbuttons();
void grtreadoptions(int& ich);
void grtgoto(int& ich);
// The toolkit number of button b (1 Quit .. 10 Options) of the viewer column.
int grtviewerbutton(int b);

// --- the two-dimensional displacement map
void graphmapa();
void resetgraphmapa();
// The file points of the picture: map coordinates, shape code of femarker and size, colour.
struct GraphMapaPoint {
  float x, y, size;
  int shape, colour;
};
std::vector<GraphMapaPoint> graphmapafilepoints();
// The section numbers k1..k2 of the commensurate t cuts in view, t0 and dt.
void graphmapasections(int& k1, int& k2, float& t0, float& dt);

// Fills the main program's slots of the viewer and the displacement map.
void installrivavo();

}  // namespace vorn
