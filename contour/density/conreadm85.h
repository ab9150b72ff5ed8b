// Monte-Carlo error maps: the covariances of the refined parameters of the atoms used by a
// map read from .m85 and factorised, correlated hits on those parameters, and the way back to
// the refined model.
#pragma once

namespace vorn {

// Reads the constraint equations of .m85 into the equation store and, for the parameters of
// the atoms flagged in pdf.AtomUsed (at most 200), their refined values into MCParValue and
// the Cholesky factor of their covariances into CholFactor. On failure (file, read, too many
// parameters, a covariance matrix that is not positive definite) it is reported, MCCycles and
// MCOn become 0, ErrFlag is cleared and false is returned.
bool conreadm85();
// One correlated draw of those parameters (mean + L z), then the constraint equations. A draw
// that leaves an anisotropic tensor not positive definite is repeated, at most 1000 times;
// false when every one failed (the model then holds the refined values); failed then names
// the atom of the last failed draw.
bool conhitmc(int* failed = nullptr);
// The refined values back into the model, then the constraint equations.
void obnova();

}  // namespace vorn
