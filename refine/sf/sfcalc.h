// The structure factor of one reflection: the reflection being processed (`refl`), the index
// tables of its preparation (`ind`), the work values of one atom and operator (`calcc`) and
// the derivative vectors DA, DB, DT over the global parameter numbers; the extinction
// correction; and the per-thread copies of this state.
#pragma once
#include <string>
#include <vector>

#include "crystal/params.h"
#include "platform/memory/zeroedalloc.h"
#include "refine/refine.h"

namespace vorn {

constexpr int MaxAnhCoef = 84;  // coefficient vector: 2..4 phase, 5..10 ADP, 11..84 ranks 3..6

// The reflection (or powder point) of the pass.
struct Refl {
  Arr1<int, 6> ih;         // indices of the reflection
  float sinthl = 0.f;      // sin(th)/lambda
  float sinthlq = 0.f;     // its square
  int iq = 1;              // scale number
  int kdatb = 1;           // data block
  int itw = 1;             // current twin domain
  bool absent = false;
  int notused = 0;
  float fo = 0.f;          // sqrt(I), 0 for I <= 0
  float fc = 0.f, ac = 0.f, bc = 0.f;
  float dy = 0.f;          // residual of the normal equations (Fo - Fc, or I - Fc^2)
  float dyr = 0.f;         // Fo - Fc
  float wfo2 = 0.f, wdy2 = 0.f;  // w Fo^2 (w I^2 on F^2) and w dy^2
  float wt = 0.f;          // weight
  int less = 0;            // 1 for an unobserved reflection
  Arr1<float, MaxPhase> f000;    // F(000) per phase
  Arr1<float, 6> dircos;   // the two direction-cosine vectors of the record
  Arr2<float, MaxTwin, 2> fcq, acq, bcq;  // per domain and column of the pass
  Arr1<float, MaxTwin> fcq2, a0q, b0q;
  float sumvfc2 = 0.f;     // sum over domains of v Fc^2
  Arr1<float, 6> mpsum;    // dynamic IAM A, B; static multipole A, B; static IAM A, B
};
extern Refl refl;
void resetrefl();

// Index tables of the reflection, flat over operator j and composite part isw
// (element (j, isw) at (isw - 1) NSymm + j - 1).
struct Ind {
  int nsymm = 0, ncomp = 0;
  std::vector<float> hr[3];    // 2 pi (h' + sum m' q), by component
  std::vector<float> hi[3];    // 2 pi h'
  std::vector<float> tphase;   // 2 pi h . t of operator j (part 1)
  std::vector<int> msat[3];    // transformed satellite indices
  std::vector<float> cphase;   // commensurate phases
  std::vector<float> coef;     // MaxAnhCoef per (j, isw); elements 5..84 filled
  Arr1<float, MaxComp> phasoncoef;
  Arr1<int, MaxComp> partflag;
  Arr1<int, MaxComp> satorder;
  int reflclass = -999;
  Arr2<int, 6, MaxComp> ihpart;  // the reflection's indices per part; column 1 set by the pass

  int slot(int j, int isw) const { return (isw - 1) * nsymm + j - 1; }
  float* coefat(int j, int isw) { return coef.data() + static_cast<size_t>(slot(j, isw)) * MaxAnhCoef - 1; }
  void size(int nsymm, int ncomp);
};
extern Ind ind;

// Work values of the current atom and operator, shared with the modulation methods.
struct Calcc {
  double AOp = 0., BOp = 0.;      // A, B of the operator before the atom factor
  float AHarm = 0.f, BHarm = 0.f; // before the Gram-Charlier factor
  float AtFactor = 0.f;
  float THarm = 1.f;
  float AtA = 0.f, AtB = 0.f;
  bool Parity[3] = {false, false, false};
  float AnhRe = 1.f, AnhIm = 0.f;
  float Phase = 0.f;
  float ScatVec[3] = {0.f, 0.f, 0.f};
  int MSat[3] = {0, 0, 0};
  bool Independent = true;
  bool NotModulated = true;
  float Coef[MaxAnhCoef + 1] = {};  // 1-based
  int AdpOrder = 1;
  int Crenel = 0, PosSpecial = 0, AdpSpecial = 0;
  int NWaves[3] = {0, 0, 0}, NWavesHarm[3] = {0, 0, 0};
  int NBasic = 10;   // leading places whose derivatives already hold the scattering factor
  int NParCopy = 0;  // places copied into DA, DB
  // Per parameter place of the atom: its value and the derivative parts of A and B.
  std::vector<float> Par, dA, dB;
};
extern Calcc calcc;

// Derivative vectors over the global parameter numbers (index 0 unused): long, and written
// only at the places of the refined parameters.
using DerivVector = std::vector<float, ZeroedAlloc<float>>;
struct Derivs {
  DerivVector DA, DB, DT;
  Derivs();
};
extern Derivs derivs;

// Per atom slot the anomalous ratio f''/f of the last reflection.
extern Arr1<float, MaxAtAll> AnomRatio;

// The state one structure-factor computation reads and writes besides the model. The serial
// face (serialwork) is the global blocks; a thread works on its own copies (SfThread), so that
// its results equal the serial ones.
struct SfWork {
  Refl* refl;
  Ind* ind;
  Calcc* calcc;
  Derivs* derivs;
  Extin* extin;
  Arr1<float, MaxAtType>* f0;      // f0 of each type at the reflection
  Arr1<float, MaxAtType>* f0imag;  // imaginary neutron length of each type
  Arr1<float, MaxAtAll>* anom;     // AnomRatio
  int* errflag;
  std::string* failure;  // null: failures are shown by fechybne; otherwise kept here
};
SfWork serialwork();
// A numerical failure of the structure factor: "numerical problem in CALC" with text, error
// flag 1 (in a thread the text is kept for the caller).
void calcfailure(SfWork& w, const std::string& text);
extern const char* const CalcFailureTitle;

struct SfThread {
  Refl refl;
  Ind ind;
  Calcc calcc;
  Derivs derivs;
  Extin extin;
  Arr1<float, MaxAtType> f0, f0imag;
  Arr1<float, MaxAtAll> anom;
  int errflag = 0;
  std::string failure;
  // Copies of the serial state as it stands.
  SfThread();
  // The same into the buffers already there (the derivative vectors are kept).
  void refresh();
  SfWork work();
};

// 4-point Lagrange interpolation in a table of n values at steps of 0.05 A^-1 from s = 0:
// value f and derivative df/ds.
void getdformf(const float* table, int n, float s, float& f, float& df);
// f0 (and the imaginary neutron length) of every atom type of the current phase at refl.sinthl.
void setformf();
void setformf(SfWork& w);
// Index tables of ind for the indices per part, with the unit vectors of the anisotropic
// extinction ("iext" 2) in extin; ErrFlag 1 or 2 for missing or unrealistic direction cosines.
void setind(const Arr2<int, 6, MaxComp>& ihpart);
void setind(SfWork& w, const Arr2<int, 6, MaxComp>& ihpart);
// Structure factor of refl for the current domain and phase; ipass the column of the pass.
void calc(int& ipass);
void calc(SfWork& w, int& ipass);
// Extinction factor y of the reflection and yd = d(y F^2)/d(F^2), from refl.fc before the
// correction; the derivatives of sqrt(y) Fc by the extinction parameters go into DA.
void extcorrection(float& y, float& yd);
void extcorrection(SfWork& w, float& y, float& yd);

}  // namespace vorn
