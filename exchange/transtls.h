// The TLS tensors of the molecular positions in an orthonormal or the normal base, L and S in
// radians or degrees, with their standard uncertainties: one box per position and the
// listing base name + ".tls".
#pragma once

namespace vorn::exchange {

// Reads the structure (names that are not unique offered for correction), asks for the base
// and the unit, shows and writes the tensors. Esc or a failed read or open writes nothing.
void transtls();

}  // namespace vorn::exchange
