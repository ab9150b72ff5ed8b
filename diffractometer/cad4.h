// Reflection lists for a CAD4 kappa diffractometer: the bisecting setting of every reflection
// inside a theta limit, and an azimuth psi that avoids a collision where chi is small.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// The theta limit and the smallest acceptable chi (degrees), kept from one run to the next.
struct Cad4keep {
  float ThetaMax = 30.f;
  float ChiMin = 30.f;
};
extern Cad4keep cad4keep;
void resetcad4keep();

// The bisecting setting of the indices h from the UB of ormat and the mean wave length (radians).
void bisect(const float* h, float& phi, float& chi, float& theta);

// One run of the generation after its dialogs: index numbers 1 h, 2 k, 3 l.
struct Cad4Generation {
  int slowest = 3, fastest = 1;
  int hmin[3] = {}, hmax[3] = {};
  float s = 0.f;       // 2 sin(theta max) / lambda
  float chimin = 0.f;  // radians
  float tana = 0.f;    // tan of the kappa axis inclination
};
struct Cad4Counts {
  int generated = 0, psizero = 0, psinonzero = 0, failed = 0;
  int smallest[3] = {}, largest[3] = {};
};

// The psi search of a reflection with bisecting setting (phi, chi, theta): false when no azimuth
// of +-5, +-10, ... +-180 degrees passes; else psi (degrees), the Euler setting at psi
// (phi', chi', omega') and the kappa setting (phi kappa, kappa, omega kappa), radians.
struct Cad4Psi {
  float psi = 0.f;
  float euler[3] = {}, kappa[3] = {};
};
bool cad4psi(float phi, float chi, float theta, float chimin, float tana, Cad4Psi& r);

// The first line of the file open on unit 71 that decides: 1 when its column 4 is blank (the
// records are shifted one column left), 0 otherwise and when no line decides.
int cad4columnshift();

// The reflections of g in loop order written to units 72 (.rfc), 73 (.rfa) and 74 (.rfl);
// false after a confirmed cancel of the progress window.
bool cad4generate(const Cad4Generation& g, Cad4Counts& c);
// The seven lines of the summary.
std::vector<std::string> cad4summary(const Cad4Counts& c);

// The tool of the developer menu.
void cad4();

}  // namespace vorn
