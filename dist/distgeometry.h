// Geometry kernels of the distance component: the angle between two bonds, the torsion angle
// of four atoms and the weighted best plane, all from fractional coordinates and with s.u.s
// propagated from the coordinate s.u.s alone (cell s.u.s do not enter).
#pragma once

namespace vorn {

// Angle at the common atom of the fractional bond vectors u and v: gu = G u, gv = G v,
// uu = u.G.u, vv = v.G.v (A^2); s the nine coordinate s.u.s (common atom, end of u, end of v).
// angle and sangle in degrees; 0/180 beyond |cos| 0.999999 and 90 below |cos| 0.0001, s.u. 0.
void distang(const float* u, const float* gu, const float* gv, float uu, float vv, const float* s,
             float& angle, float& sangle);

// Signed torsion angle (degrees) of the chain x(.,1)..x(.,4) (3 x 4 fractional) in part isw of
// the current phase; its s.u. from the 12 coordinate s.u.s in angles.TorsSig. The 12
// derivatives are left in angles.TorsDer.
void torsionangle(const float* x, int isw, float& tau, float& stau);

// Best plane through the first nfit of the nall atoms x (3 x nall, fractional, s.u.s sx), unit
// weights when weighted is 0. plane(1..3) the unit normal in reciprocal components (first
// component not negative), plane(4) the constant term; cov three variance terms of the normal,
// esd the s.u.s of the four plane parameters in 1e-4; chi2 the weighted sum of squared
// distances of the defining atoms; dist (A) and sdist (1e-3 A) of every atom.
void distgetonebestplane(const float* x, const float* sx, int nfit, int nall, int weighted, int isw,
                         float* plane, float* cov, int* esd, float& chi2, float* dist, int* sdist);

}  // namespace vorn
