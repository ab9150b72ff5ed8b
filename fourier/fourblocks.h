// Shared blocks of a Fourier run: the run state `klicef`, the axis labels `labelf`, the cosine
// table `trig`, the map region `limits`, the default boxes `mezefou` and the central point
// `points`.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

// Marks a limit or keyword that was not given; limits are tested as below -330.
constexpr float NotGiven = -333.f;

struct Klicef {
  float SharpFactor = 1.f;  // 1 for B's, 8 pi^2 for U's: turns the sharpening ADP into B
  bool PattersonRun = false;
  bool SatellitesPresent = false;
  float WindowY = -1.f;  // -1 centred, 20 when the refinement runs the Fourier
  std::string RefM80File = std::string(80, ' ');
  std::string ScratchFile = std::string(256, ' ');
  // The isotropic ADP of the sharpening: uiso/biso when the block gives it, else the model's.
  float SharpAdp = 0.f;
};
extern Klicef klicef;
void resetklicef();

struct Labelf {
  Arr1<std::string, 6> MapAxisLabel;  // "x1".."x6", blank beyond NDim
  Labelf() { MapAxisLabel.fill("  "); }
};
extern Labelf labelf;
void resetlabelf();

struct Trig {
  Arr1<float, 1001> CosTab;  // cos(2 pi (k - 1) / 1000)
};
extern Trig trig;
void resettrig();

struct Limits {
  // Crystal axes 1..6, fractions.
  Arr1<float, 6> LimFirst, LimLast, LimStep;
  // Map axes 1..6.
  Arr1<float, 6> MapFirst, MapLast, MapStep;
  int MapOrient = 123;
  Arr1<int, 6> MapAxis, MapPoints;
  int HFirstMin = 999999, HFirstMax = -999999, HSecondMin = 999999, HSecondMax = -999999;
  int SectionPoints = 0, SectionCount = 0;
  float MapMax = 0.f;
  Limits() {
    LimFirst.fill(NotGiven);
    LimLast.fill(0.f);
    LimStep.fill(1.f);
    for (int i = 1; i <= 6; ++i) MapAxis(i) = i;
    MapPoints.fill(1);
  }
};
extern Limits limits;
void resetlimits();

constexpr int MaxMapParts = 3;
struct Mezefou {
  Arr2<float, 6, MaxMapParts> IndFirst, IndLast;
  Arr1<int, MaxMapParts> IndOrient;
};
extern Mezefou mezefou;
void resetmezefou();

struct Points {
  std::string CenterLabel = "[nic]" + std::string(75, ' ');  // "[nic]" none, "[neco]" numbers
  Arr1<float, 3> CenterXYZ;
  Arr1<float, 3> CenterScope;  // A
  Points() { CenterScope.fill(0.5f); }
};
extern Points points;
void resetpoints();

}  // namespace vorn
