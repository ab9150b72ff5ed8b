// The indexing tool: its settings kept for the run, the state of one call, and the entry.
#pragma once
#include <string>

namespace vorn {

// Settings of the triplet search and of the indexing test; kept for the whole run.
struct Drkumaindexopt {
  int IndexMode = 2;  // 1 prefer larger volume, 2 prefer angles closer 90 deg
  float VolMin = 10.f, VolMax = 5000.f, AngVolMin = 0.2f, DeltaDeg = 0.1f;
  int FilterIntMin = 0, FilterIntMax = 999999;
};
extern Drkumaindexopt drkumaindexopt;
void resetdrkumaindexopt();

constexpr int MaxSuperVec = 20, MaxStored = 10;

// The state of one call of the tool. Matrices 3 x 3 by columns.
struct Drkumaindexstate {
  int UBSource = 0;   // 0 marked triplets, 1 the table's matrix, 2 an imported one
  int AfterLast = 0;  // 1 once all triplets were tried or a new selection was asked for
  int NMarked = 0;
  float StepBack[9] = {};
  int CanStepBack = 0;
  float SUB[9] = {}, SGStar[9] = {}, SCell[6] = {};  // s.u. of UB, G* and the cell
  int NIndexed = 0, NSelected = 0, NIndexedSel = 0;
  int NSuper = 3;
  int SuperVec[MaxSuperVec][4] = {};  // p, q, r and the denominator m
  int NStored = 0;
  std::string StoredList[MaxStored];
  std::string WorkFile;  // the stored lattices
  int Page = 1;          // of the indexing window, 20 peaks a page
};
extern Drkumaindexstate drkumaindexstate;
void resetdrkumaindexstate();

// Source 1 a KUMA peak table, 2 a Bruker .p4p file, 0 the structure's reflections.
void drkumaindex(int source);

}  // namespace vorn
