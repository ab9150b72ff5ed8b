// Averaging of symmetry-equivalent reflections of the work file .l90 (unit 90) into .l91
// (unit 91): culling, the three forms of sig(I) of a mean, the table of equivalents in the
// listing and the Rint statistics of em9ave.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// Kept for the whole run of the program.
struct Em9avepar {
  float AvePrintLevel = 5.f;  // < 0 every class listed, 0 none
  float AveCullLevel = -1.f;  // <= 0 no culling
  int AveSigmaMode = 1;       // 1 Poisson, 2 equivalents, 3 maximum
  int AveSlowIndex = 3, AveFastIndex = 1;
  int AveMultiMode = 1;       // repeated measurements: 1 all, 2 first, 3 last
  int AveCentro = 2;          // 1: Friedel mates merged; recomputed by mode 0
  float PrintRemembered = 5.f, CullRemembered = 20.f;  // values the closed edit windows show
};
extern Em9avepar em9avepar;
void resetem9avepar();

constexpr int AveMaxMeasurements = 550000;

// mode 0: parameters and the listing header, ierr the dialog's result; mode 1: averages the
// records of (idomain, iset), ierr 1 on cancel or error, else unchanged.
void em9average(int idomain, int iset, int mode, int& ierr);
// Satellite class: 2 main reflection, 3 first-order satellite, ..., 11 not integral in any part.
int em9sortindex(const int* ih);
// Prints the buffered 42-character cells of the equivalents table, then blanks them.
void em9outsta(std::vector<std::string>& cells, int ncells);

// The dialog "Averaging parameters" over em9avepar; ich 0 Ok. Without graphics the current
// values are taken. centrobox: the box "Add center of symmetry" is offered; ticked on return
// when ticked.
void em9averagedialog(bool centrobox, bool& centroticked, int& ich);

}  // namespace vorn
