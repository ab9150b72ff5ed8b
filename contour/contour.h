// Shared blocks of the contour component: the displayed map, its geometry, the levels, the
// planes, curves and drawatom commands of the "contour" block, the viewer's buttons, the
// movie, the error maps, the model-map atoms and the work arrays.
#pragma once
#include <string>
#include <vector>

#include "files/commands/keywordtables.h"
#include "platform/memory/array1.h"
#include "platform/memory/texttable.h"

namespace vorn {

// A real of the contour records that is not defined.
constexpr float ConUndefined = -1111.0f;

// Limits of the records and the work arrays.
constexpr int ConMaxSectionPoints = 500000;  // points of one section
constexpr int ConMaxHeldWords = 1000000;     // source sections held for a general section
constexpr int ConMaxPlanes = 10;
constexpr int ConMaxCurvePoints = 10;
constexpr int ConMaxDrawAtoms = 2000;
constexpr int ConMaxLevels = 505;
constexpr int ConMaxPdfItems = 500;
constexpr int ConMaxCovPar = 200;
constexpr int ConBufferPoints = 600;

struct Zaklc {
  int MapKind = 0;
  int MapKindMin = 0;
  int MapKindMax = 5;
  int ModelMap = 0;
  int GenSect = 0;
  int DensityKind = 0;
  int CurveButtons = 0;
  float ValueOffset = 0.f;
  int MapModulated = 0;
  float OccCutoff = 0.5f;
  int SaveState = 0;
};

struct Mapy {
  Arr1<int, 6> Nx, NxCalc;
  Arr1<float, 6> XMin, XMinCalc, XMax, XMaxCalc, Dx, DxCalc;
  Arr1<int, 6> AxisOrder;
  Arr1<float, 6> SecBoxMin, SecBoxMax;  // the map box in section coordinates
  Arr1<int, 4> SecIndex;
  int NSecBuffered = 0;
  Arr1<float, 6> PeriodStep;
  int FlipVertical = 0;
  float LocateDistance = 2.5f;
  Arr1<int, 4> SecIndexDrawn;
  Arr1<int, 4> SumFrom, SumTo;
  int NPointsSection = 0;
  int MapType = 0;
  int MapSubsystem = 1;
  float MapMin = 0.f, MapMax = 0.f;
  float OtherMin = 0.f, OtherMax = 0.f;
  int CurSection = -1;
  int NSections = 0;
  int SignMode = 1;
  int MapUnit = 81;
  int DrawnSection = -1;
  Arr1<float, 3> AxisLength;
  int Axes12Real = 1;
  int Axes123Real = 1;
  int SumAxes = 0;
  int TMapOn = 0;
  int SumOn = 0;
  Arr1<float, 4> XSec;
  int GenSectDefined = 0;
  int PlaneInUse = -1;
  int KeysWritten = 0;
  int MapShown = 0;
  int HeaderRead = 0;
  int TwoSigned = 0;
  int AtomsShown = 0;
  Arr1<std::string, 6> AxisLabel;  // 2 characters
  std::string PictureFile = std::string(80, ' ');
};

struct Obrez {
  Arr2<float, 6, 6> TrPor, TrPorI;
  Arr2<float, 3, 3> TrPor3, TrPorI3;
  int NSign = 2;
  Arr2<float, 3, 3> SecAxis, SecToCrystInv, SecToCryst;
  Arr1<float, 3> SecOrigin, SecShiftVec;
  // Inverse of the workspace's plotting matrix: picture to map coordinates.
  Arr2<float, 3, 3> PlotMatrixInv;
};

struct Conpar {
  int ExplicitLevels = 0;
  int ExplicitLevelsOther = 0;
  float StepNeg = 0.f, StepPos = 0.f;
  float CutPos = 0.f, CutNeg = 0.f;
  int NLevels = 0;
  Arr1<float, ConMaxLevels> Level;
};

struct Conplane {
  Arr2<float, 3, 3> PlanePoint;
  Arr2<float, 3, 2> PlaneDiff;
  Arr1<int, 3> PlanePointKind;
  Arr1<float, 3> PlaneScope, PlaneShift;
  float PlaneStep = ConUndefined;
  Arr1<std::string, 3> PlaneAtom;  // 80 characters
  int NPlanes = 0;
  Arr1<std::string, ConMaxPlanes> PlaneName;  // 20 characters
};

struct Concurv {
  Arr2<float, 3, ConMaxCurvePoints> CurveXPic, CurveX;
  int CurveKind = 1;
  int NCurvePoints = 0;
  Arr1<std::string, ConMaxCurvePoints> CurveText;  // 80 characters
};

struct Drawatc {
  int NDrawAtom = 0;
  TextTable<80, ConMaxDrawAtoms> DrawAtomText;  // 80 characters
  Arr1<int, ConMaxDrawAtoms> DrawAtomColour;
  Arr1<float, ConMaxDrawAtoms> DrawAtomBond;
  Arr1<int, ConMaxDrawAtoms> DrawAtomOff;
  int DrawModel = 1;
  int NoSameTypeBonds = 0;
};

struct Scr {
  Arr1<float, 3> ScrPoint;
  Arr1<float, ConBufferPoints> ScrX, ScrY;
};

struct Conquest {
  int Dialog = 0;
  Arr1<float, 5> Separator;
  float CurveSeparator = 0.f;
  int FirstHidden = 0;
  int LastButton = 0;
  Arr1<int, 7> MainButton;  // Quit, Print, Save, New map, M-, M+, Go to
  Arr1<int, 3> CurveButton;
  int AtomsButton = 0;
  Arr1<int, 19> Present;
  int InterruptButton = 0;
  int MouseMode = 1;
  Arr1<int, 4> ModeButton;
};

struct Movie {
  int Running = 0;
  float Delay = 0.1f;
  int Repetitions = 0;
  Arr1<int, 4> First, Last;
  std::string FrameFile = std::string(80, ' ');
};

struct Covar {
  Arr1<float, ConMaxCovPar*(ConMaxCovPar + 1) / 2> CholFactor;
  float MCErrLimit = 5.f;
  int MCCycles = 0;
  int MCOn = 0;
  int ErrShown = 0;
  Arr1<float, ConMaxCovPar> MCDeviate, MCParValue;
};

struct Pdf {
  int NItems = 0;
  Arr2<float, 3, ConMaxPdfItems> ItemX;
  Arr2<float, 64, ConMaxPdfItems> PopNeigh;  // multipole populations in the Cartesian frame
  Arr1<int, ConMaxPdfItems> ItemAtom, ItemSymm, ItemOrder;
  Arr1<float, ConMaxPdfItems> ItemDist, ItemWeight;
  std::vector<int> AtomSelected;  // per model atom
  float Temperature = 0.f;
  float Boltzmann = 0.08617029f;
  Arr2<float, 3, ConMaxPdfItems> ItemSecX;
  Arr2<int, 5, ConMaxPdfItems> ItemTerms;
  std::vector<int> AtomUsed;  // per model atom
  TextTable<80, ConMaxPdfItems> ItemLabel;  // 80 characters
  float TMin = 0.f, TMax = 0.f;
  int NT = 1;
  int OldNormalisation = 0;
  float AtomCutoff = 4.f;
};

struct Mape {
  int NSecHeld = 0;
  int FirstSecHeld = 1;
  int LastSecHeld = 1;
};

struct Labelc {
  std::string SectionFormat = "(.(a2,'=',f6.3,','))";
};

// Work arrays of the component (the Parts' scratch area, by name).
struct Conwork {
  std::vector<float> Section;     // the displayed or computed section, row by row
  std::vector<float> Held;        // source sections held for a general section
  std::vector<int> Marks;         // crossing marks of the level being traced
  std::vector<float> GradY, GradZ;  // y and z components of gradient maps (x in Held)
  std::vector<int> Filled;        // filled flags of the section being computed
  std::vector<float> Variance;    // running variance of the Monte-Carlo map
  std::vector<int> SectionStatus;  // per section: 0 normal, 1 not computable, 2 no values
  // Sizes the arrays for sections of n points and ns sections.
  void reserve(int n, int ns);
};

extern Zaklc zaklc;
extern Mapy mapy;
extern Obrez obrez;
extern Conpar conpar;
extern Conplane conplane;
extern Concurv concurv;
extern Conquest conquest;
extern Drawatc drawatc;
extern Scr scr;
extern Movie movie;
extern Covar covar;
extern Pdf pdf;
extern Mape mape;
extern Labelc labelc;
extern Conwork conwork;

// Puts every record of the component back to its start-up state.
void resetcontour();
// The defaults of the drawatom, curve and plane records.
void defaultconrecords();

}  // namespace vorn
