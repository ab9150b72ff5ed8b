// Shared block `pwdr`: the peak of the powder reflection component being computed, and the
// ring of reflection slots in which the profile pass keeps the peaks that overlap a point.
// Angles and widths are radians of 2theta.
#pragma once

#include "platform/blocks/konst.h"
#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxPwdSlot = 2000;    // reflection slots of the ring
// Slots kept beyond the ring: a reflection the ring has let go stays filed until this many
// more have been read, so that points not yet computed can still use it.
constexpr int PwdSlotSpare = 512;
constexpr int MaxPwdSlotStore = MaxPwdSlot + PwdSlotSpare;
constexpr int NPwdPar = 539;        // powder parameter numbers: 39 of all phases, 100 per phase
constexpr int NPwdAsymFactor = 12;
// One hundredth of a degree in radians: the unit of the profile parameters.
constexpr float PwdUnit = 0.01f * kPiF / 180.f;

// The peak being computed: a thread of the profile pass has its own.
struct PwdrPeak {
  float Th2 = 0.f;             // 2theta of the component
  float RangeLow = 0.f, RangeHigh = 0.f;
  float GammaL = 0.f;          // Lorentzian full width
  float PeakValue = 0.f;       // intensity factor times profile value at the current point
  float CosBroad = 0.f;        // |cos| between the diffraction vector and the broadening direction
  float Shift = 0.f;           // the peak lies at 2theta - Shift
  float Delta = 0.f;           // Simpson asymmetry offset
  float AsymNorm = 1.f;        // 1/(6n) for Simpson, the factor A of Berar-Baldinozzi, else 1
  int NSimpson = 1;            // 2n + 1
  float Simpson2n2 = 1.f;      // (2n)^2
  float SigmaG = 0.f;          // Gaussian standard deviation
  float Gamma = 0.f;           // full width at half maximum
  float Sigma2 = 0.f;          // Gamma^2/(8 ln 2), 0 for a pure Lorentzian
  float Eta = 0.f;             // Lorentzian fraction
  float DGammaDGG = 0.f, DGammaDGL = 0.f;
  float DEtaDGG = 0.f, DEtaDGL = 0.f;
  float DPDSigma2 = 0.f;       // derivatives of the profile value
  float DPDGammaL = 0.f;
  float DPDxTerm = 0.f;        // of one Simpson term
  float DPDx = 0.f;
  float DPDDelta = 0.f;
  float CotTh = 0.f;           // 1/tan theta
  float Cot2Th = 0.f;
  float Cos2Th = 0.f;
  float Cos2ThQ = 0.f;         // cos^2 2theta
  Arr1<float, NPwdAsymFactor> AsymFactor;  // dP/d(asymmetry parameter i)
};

struct Pwdr : PwdrPeak {
  int Slot = 0;                // 1..MaxPwdSlotStore in the pass, 0 outside
  int Component = 0;           // wavelength component 1 or 2; 0 files nothing in the slots

  // Per component and slot.
  Arr2<float, 2, MaxPwdSlotStore> YSlot, Th2Slot, DeltaSlot, ShiftSlot, Asym1Slot, Asym2Slot;
  Arr3<float, 2, 2, MaxPwdSlotStore> RangeSlot;  // lower and upper end
  Arr2<int, 2, MaxPwdSlotStore> NSimpsonSlot;
  Arr2<float, 2, MaxPwdSlotStore> SigmaGSlot, GammaSlot, Sigma2Slot, EtaSlot;
  Arr2<float, 2, MaxPwdSlotStore> DEtaDGGSlot, DEtaDGLSlot, DGammaDGGSlot, DGammaDGLSlot;
  // By powder parameter number, component and slot: derivatives of the profile argument, of
  // sigmaG^2 and of GammaL (and the relative preferred-orientation derivatives); and the
  // GammaL derivatives of the strain terms.
  Arr3<float, NPwdPar, 2, MaxPwdSlotStore> DerPos, DerLorentz;
};
extern Pwdr pwdr;
void resetpwdr();

}  // namespace vorn
