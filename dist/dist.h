// The distance component: its shared blocks `kliced` (selections, t grid, switches), `disuhl`
// (work data of the search), `angles` (the accepted image handed to the angle routine) and
// `vencd` (the page of listing cells), and its entry points.
#pragma once
#include <string>

#include "crystal/params.h"
#include "platform/memory/array1.h"
#include "crystal/model/metrics.h"

namespace vorn {

constexpr int MaxDistSel = 500;     // names of a selection list
constexpr int MaxDistTPoints = 100000;  // points of a t grid
constexpr int DistCells = 208;      // cells of a listing page, 52 lines of 4
constexpr int DistCellLen = 32;
constexpr int DistListUnit = 55;    // the torsion/plane list file
constexpr int DistFragmentUnit = 89;
constexpr int DistL61Unit = 78;
constexpr int DistL62Unit = 88;

struct Kliced {
  // t grid per internal dimension and composite part.
  Arr2<float, 3, MaxComp> TFirst, TLast, DT;
  Arr2<int, 3, MaxComp> NT;  // steps as read ("nooft"), points once the run has built the grid
  Arr1<int, MaxComp> NTAll;
  int NCentralSel = 0, NNeighbourSel = 0;
  Arr1<std::string, MaxDistSel> CentralSel, NeighbourSel;  // 8 characters
  int NOpDist = 0;  // operators with the implied inversion counted
  Arr1<int, MaxAtAll> CentralFlag, NeighbourFlag;
  int DistRun = 0;        // 1 while the Dist run drives the routines
  int SkipIdentical = 1;  // atoms coinciding with an earlier central atom are dropped
  std::string CentralAtomRef = std::string(80, ' ');  // a transformed central atom, or blank
  // The t grid of the current central atom's part, and the coupling range of two parts.
  Arr1<float, 3> TGridFirst, TGridStep;
  Arr1<int, 3> TGridN;
  float CompTFirst = 0.f, CompTLast = 0.f;
  // Atoms made by the commensurate expansion: slots NAtExpandFirst..NAtAll; 0 when none.
  int NAtExpandFirst = 0;
  int NAtBeforeExpand = 0;
  int ExpandOperators = 0;
};
extern Kliced kliced;

struct Disuhl {
  Arr1<float, 3> RecLen;
  Arr1<float, MaxAtType> DMinType, DMaxType;
  Arr1<float, 3> X0Central, X4Central, XCentral, X4Neighbour;
  float DMinCentral = 0.f, DMaxCentral = 0.f;
  Arr1<float, MaxAtAll> UMax;
  int ISWCentral = 1, ISWNeighbour = 1;
  int CompPairKey = 0;
  int ImageFirst = 0;  // candidate number of the accepted first atom of an angle
  Arr1<float, MaxAtAll> OccMult;  // occupancy times the order of the site group
  // Saved basic positions and harmonic displacement parameters of every atom.
  Arr2<float, 3, MaxAtAll> X0;
  Arr2<float, 6, MaxAtAll> Beta0;
};
extern Disuhl disuhl;

struct Angles {
  // The accepted first atom: u = its image - central atom (fractional), G u, |u|^2.
  Arr1<float, 3> DistVec, GDistVec;
  float DistSq = 0.f;
  Arr1<float, 6> DistDer;
  // Coordinate s.u.s of the central atom, the first atom and the second atom of an angle.
  Arr1<float, 9> DistSig;
  // The second atom of an angle: v, G v, |v|^2.
  Arr1<float, 3> AngleVec, GAngleVec;
  float AngleSq = 0.f;
  // Derivatives of a torsion angle and the coordinate s.u.s of its four atoms.
  Arr1<float, 12> TorsDer, TorsSig;
  // Position s.u. of every atom before rounding.
  Arr2<float, 3, MaxAtAll> SigSaved;
};
extern Angles angles;
void resetangles();

struct Vencd {
  Arr1<std::string, DistCells> ColumnCell;  // 32 characters
  int ColumnCapacity = DistCells;
  Vencd() { ColumnCell.fill(std::string(DistCellLen, ' ')); }
};
extern Vencd vencd;
void resetvencd();

// Run -> Dist.
void dist();
// The main loop's copy of .m40 deleted, so that it reads the structure again; the .m50 copy
// too when the commensurate supercell has sections.
void deletestructurecopies();
// Puts the Dist entries (the run, its command dialogs, the batch bond-valence tool) into the
// main program's component slots.
void installdist();

}  // namespace vorn
