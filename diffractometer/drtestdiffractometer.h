// Test bench of a diffractometer's axis conventions: its orientation matrix turned into the
// program's axes, and (hkl) converted to the angles of the bisecting setting and back.
#pragma once

namespace vorn {

// The last conversion input of the run: (hkl) with a fourth value 0, or the four angles.
struct Drtestkeep {
  float LastInput[4] = {};
};
extern Drtestkeep drtestkeep;
void resetdrtestkeep();

// The settings of the first dialog (mode 1 file, 0 explicit; L 3 x 3 by columns, L(d, a) the
// sign of axis a along direction d; dialog-local numbers of the file field, the first row
// field, the first sense box and the wave-length field) into atomy, ormat and zakladd.
// ErrFlag 1 after a reported failure.
void drintupdate(int mode, const float* L, int filefield, int rowfield, int sensebox, int lambdafield);
// The same from values: given by rows, senses[i] true for an opposite sense of Phi, Chi, Omega,
// Theta.
void drintset(const float* given, const float* L, const bool* senses, float lambda);
// Nine free-format numbers, row by row, from a file; false (ErrFlag 1) after the report.
bool drintreadmatrix(const char* name, float* given);

// Bisecting angles Phi, Chi, Omega, Theta (degrees) of the indices h.
void drhkltoangles(const float* h, float* angles);
// The diffraction vector (1/A, program axes) of the angles (degrees).
void drhkltocoor(const float* angles, float* v);
void dranglestohkl(const float* angles, float* h);

void drtestdiffractometer();

}  // namespace vorn
