// The structure-parameter file .m40: commands block, count records, overall records, atoms,
// molecules, standard uncertainties and the trailing section, and for a powder structure the
// profile file .m41 after it.
#pragma once

namespace vorn {

// klic 0 reads the model, any other value writes it (1 first copies the volume fractions into
// the scale vector). tisk 1 copies messages to the listing and summarises the counts read.
// ErrFlag: 0 done; 1 error in .m40; 2 error in .m41 or an invalid atom; -1 read, but two atoms
// share a name. The phase on return is KPhaseBasic.
void iom40(int klic, int tisk);
// The same, leaving .m41 alone.
void iom40only(int klic, int tisk);

}  // namespace vorn
