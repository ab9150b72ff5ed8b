// The KUMA tools: reflection lists for the KM4 diffractometer with settings chosen by azimuth,
// and the way to the indexing and the refinement of a peak table.
#pragma once
#include <string>
#include <vector>

#include "diffractometer/kumachain.h"

namespace vorn {

void kuma();

// Limit of the accepted reflections of one list.
constexpr int KumaMaxRefl = 275000;

// What the azimuth search chose for one reflection.
struct KumaChoice {
  float psi = 0.f;     // rad, without the offset of the reference setting
  float dtheta = 0.f;  // deg, theta of the neighbour less theta of the reflection
  float a = 0.f;       // deg
  KumaPosition ist{};  // motor position of the chosen setting
};

// item 2 ("Generuj-psi optimal") or 3 ("Generuj-pro N2"): the search for the reflection of
// integer indices ih and real indices h (UB of ormat, vectors of the current phase). False
// when no tried azimuth gives a reachable, collision-free scan.
bool kumachoose(int item, const int* ih, const float* h, KumaChoice& c);

// The key of the angle a (deg) between the phi axis and the cooler's gas stream: nint(a 10^4).
int kumakey(float a);
// The order of the cooler list: first the reflections whose key is at least 700000 in
// absolute value (70 degrees), then the others, each in the order of generation.
std::vector<int> kumapassorder(const std::vector<int>& keys);

// The name last typed in the file question.
extern std::string kumafilename;
void resetkuma();

}  // namespace vorn
