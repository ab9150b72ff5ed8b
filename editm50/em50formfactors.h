// The page "Atom form factors" of the basic-data editor: the atom types of the current phase,
// one at a time, with their scattering data.
#pragma once

namespace vorn {

// Item numbers of the page (dialog-local) and the type it shows.
struct Em50ffc {
  int EudAtType = 0, EdwFPrime = 0, EdwFDoublePrime = 0, EdwRadius = 0, EdwWeight = 0;
  int EdwTypeName = 0, EdwColor = 0, EdwBCoh = 0, EdwBIncoh = 0;
  int EdwPopFirst = 0;  // the first of the 20 population fields (core 1s..4f, valence 1s..4f)
  int EdwNSlater = 0, EdwDzSlater = 0, EdwHN = 0, EdwHDzeta = 0;
  int EdwWaveFile = 0, CrwUseCvf = 0;
  int HFormKind = 3;  // shown hydrogen: 1 SDS, 2 Slater, 3 core and valence from wave functions
  int CurAtType = 1;
};
extern Em50ffc em50ffc;

// Builds the page in dialog slot id (the current dialog).
void em50formfactorsmake(int id);
// Shows type k.
void em50formfactorsrefresh(int k);
// Acts on the check point of the event record.
void em50formfactorscheck();
// Stores the shown type when the page is in front; for X-rays builds the tables of all types.
void em50formfactorsupdate();
// Stores the fields of the shown type.
void em50formfactorsreadedw();
// The dialog "Define additional orbital populations" of the shown type.
void em50poporbmore();

// For the readers of the atom data: WaveFile from the page's field (when the page is built),
// and the shown type drawn again.
void em50formfactorstakewavefile();
void em50formfactorsshowtype();
// The page forgets its items (a new card).
void resetem50formfactors();

}  // namespace vorn
