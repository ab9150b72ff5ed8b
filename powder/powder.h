// Shared blocks of the profile viewer: its geometry `profkr`, its options `profop`, and the
// Bragg list and per-point work arrays that belong to the viewer while it runs.
#pragma once
#include <string>

#include "files/reflfiles/pwdp.h"
#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxBragg = 30000;

struct Profkr {
  float XFrMin = 0.f, XFrMax = 0.f, YFrMin = 0.f, YFrMax = 0.f;  // frame of the plot
  float XPlMin = 0.f, XPlMax = 0.f, YPlMin = 0.f, YPlMax = 0.f;  // curve area
  float YBraggRow = 0.f;  // middle of the first row of ticks; 0 without ticks
  float YDiffZero = 0.f, YIntZero = 0.f;
  float ThPlMin = 0.f, PixPerDeg = 1.f;  // 2theta at XPlMin, pixels per degree
  float IntPlMin = 0.f, PixPerInt = 1.f;  // intensity at YPlMin, pixels per count
  int NBragg = 0;
  int PrfKind = 0;      // 0 observed only, 1 observed and calculated, 2 calculated shown as such
  int NExtraLines = 0;  // radiation lines per reflection minus 1
  float YBraggBot = 0.f, YBraggTop = 0.f, BraggRowH = 6.f, BraggRowStep = 7.f;
  int CurBragg = 0;
};
extern Profkr profkr;
void resetprofkr();

struct Profop {
  bool ShowTitle = false, PlotLabels = true, PlotMaxCount = true, PlotBragg = false, PlotDiff = false,
       PlotObs = true, PlotCalc = false, PointsForced = true, ZeroLines = false, TitleCentered = false,
       Details = false, UsePrf = false, KeepLayout = false;
  int ObsColour = 0, CalcColour = 0, ExclColour = 0;
  float InitStep = 1.f, ShrinkX = 1.1f, ExpandX = 1.1f, ShrinkY = 1.1f, ExpandY = 1.1f, LabelSpace = 6.f;
  int SumMode = 3;
  std::string PlotTitle = std::string(80, ' ');
};
extern Profop profop;
void resetprofop();

// The Bragg list (one element per radiation line, ascending written position) and the
// per-point arrays of the drawing.
struct PrfList {
  Arr1<float, MaxBragg> BraggArr, BraggShift, BraggInt, BraggAux;
  Arr2<int, 6, MaxBragg> BraggInd;
  Arr1<int, MaxBragg> BraggCode;
  Arr1<float, MaxPwdPoints> PrfBackY, PrfSumY, PrfCompY, PrfDiffY, PrfXPix;
};
extern PrfList& prflist;
void resetprflist();

}  // namespace vorn
