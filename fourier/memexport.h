// The export of input files for the outside maximum-entropy and charge-flipping programs
// (TolMEM, Orvanta) and the density analysis (Kelv): the settings block, the writer and
// reader of the file, the presets, the reflection block and the dialog.
#pragma once
#include <string>
#include <vector>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MemTextLen = 256;
constexpr int MemMaxAtoms = 1000;

// Shared block `memexportcmn`: every setting of the export, kept for the whole run.
// Texts are 256-character fields; flags are 0/1.
struct Memexportcmn {
  std::string MemTitle = std::string(MemTextLen, ' ');
  std::string MemInputFile = std::string(MemTextLen, ' ');
  Arr1<int, 6> MemVoxel;
  float CfDelta = 0.f, CfWeakRatio = 0.f;
  std::string MemOutputFile = std::string(MemTextLen, ' ');
  std::string KelvDensityFile = std::string(MemTextLen, ' ');
  int MemUseMem = 0, MemUseCf = 0, MemUseRefl = 0, MemUseKelv = 0, MemUsePrior = 0;
  int MemPerform = 2;        // 1 charge flipping, 2 MEM, 3 both
  int CfSeedAuto = 1, CfSeed = 0;
  int CfSearchSymmetry = 1;  // 1 no, 2 shift origin, 3 average
  int MemAlgorithm = 1;      // 1 Sakata-Sato, 2 MEMSys
  int MemConOrder = 2, MemConWeight = 0;
  float MemAim = 1.f, MemLambda = 0.f, MemRate = 1.f;
  int MemInitDensity = 1;    // 1 flat, 2 non-uniform prior
  int MemTwoChannel = 0;
  std::string MemPriorFile = std::string(MemTextLen, ' ');
  std::string MemPriorFormat = std::string(MemTextLen, ' ');
  int MemPriorSf = 0;
  float MemPdcSMin = 0.f, MemPdcSMax = 0.f;
  int MemPdcMaxSat = 0;
  float MemPdcSigma = 0.f;
  float MemReflSource = 1.f;  // 1 phased (.m80), 2 unphased (.m91/.m90)
  float MemReflKind = 1.f;    // 1 Obs, 2 Calc
  std::string MemReadFile = std::string(MemTextLen, ' ');
  std::string PriorOutputFile = std::string(MemTextLen, ' ');
  Arr1<bool, MemMaxAtoms> PriorAtom;
  int CfDeltaFraction = 0;
  Arr1<bool, MemMaxAtoms> KelvAtom;
  int KelvMaxima = 1;  // 1 all, 2 at atoms
  int KelvWriteM40 = 0;
  float KelvTolerance = 0.f;
  int KelvPosition = 1;  // 1 absolute, 2 relative
  int KelvCenterOfCharge = 0;
  float KelvChLimList = 0.f, KelvChLimit = 0.f, KelvPLimit = 0.f;
  int KelvScale = 2;  // 1 Angstrom, 2 fractional
  int KelvProjection = 0;
  float KelvAddBorder = 0.f;
  int KelvFullCell = 0;
  Arr1<float, 3> KelvTStart, KelvTStep, KelvTEnd;
  std::string KelvOutputBase = std::string(MemTextLen, ' ');
  std::string KelvM40File = std::string(MemTextLen, ' ');
  int CfDeltaAuto = 1;
  int MemPageGeneral = 0, MemPageMem = 0, MemPageCf = 0, MemPagePrior = 0, MemPageKelv = 0;
  float CfBiso = 0.f;
  int KelvChLimAbsolute = 1;
  int KelvNumberOfAtoms = 0;
};
extern Memexportcmn memexportcmn;
void resetmemexportcmn();

// Writes the file MemInputFile from the settings and the current phase (through a copy
// renamed into place). A file that cannot be made is reported and ErrFlag set.
void writememfile();
// Merges the keywords of the file MemInputFile into the settings.
void nactimem();

// Defaults for mode 0 (MEM from phased data), 1 (charge flipping and Kelv) or 2 (MEM with a
// prior from the atoms); with mode > 0 an open dialog shows them.
void mempresets(int mode);
// 1 when the NDim divisions n suit the symmetry of the current phase, else 0.
int memcheckdivision(const int* n);

// The reflection block, appended to the lines of the MEM input file being written.
void exportrefl2mem(std::vector<std::string>& lines);

// The dialog. name in: blank or a MEM input file to read; out: blank or the file the user
// chose to read next.
void memexport(std::string& name);
// Puts the dialog into the main program's slot.
void installmemexport();

}  // namespace vorn
