// Generation of the symmetry-independent reflections of every phase up to a sin(theta)/lambda
// limit, with their multiplicities, as a reflection list on unit 91.
#pragma once
#include <string_view>

namespace vorn {

// The caller opens unit 91 (formatted) first. maxsat(3, phase) by columns: the largest
// |satellite index| per modulation vector, three values for each of the NPhase phases;
// wavesat(phase) limits the satellites to the model's waves; friedel(phase) makes Friedel
// mates equivalent. mode 0 sorts by sin(theta)/lambda, 1 by the packed code with monoclinic
// groups packed unique axis first, 2 by sin(theta)/lambda with the short d-spacing records,
// any other value by the packed code. NRefGen is the count of the last phase; ErrFlag 1 after
// a cancel or a failure, and then nothing is written to unit 91. The basic phase is current
// at the end.
void generrefpwd(std::string_view title, float sthlmax, const int* maxsat, const bool* wavesat,
                 const bool* friedel, int mode);
// The same with one Friedel switch for all phases and the satellites never limited to waves.
void generref(std::string_view title, float sthlmax, const int* maxsat, bool friedel, int mode);

// Largest number of reflections kept for one phase.
constexpr int MaxRefGen = 550000;

// The basic-data reader of the structure-file layer, which brings the basic data back after
// the supercell change of a commensurate run; installed by that layer.
struct GenerRefHooks {
  void (*iom50)(int k, int listing) = nullptr;
};
extern GenerRefHooks generrefhooks;

}  // namespace vorn
