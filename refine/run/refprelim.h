// The preparation of a refinement run: listing, commands, keys, constraints, copies of the
// structure files, restraints, limits and the reflections.
#pragma once

namespace vorn {

// mode 0 a full run, 1 the preparation only (no reflections). ErrFlag 1 after a failure.
void refprelim(int mode);

// The size check of a run with "cycles" > 0; false (reported) when the run must stop. No
// refined parameter sets "cycles" to 0.
bool refsizecheck(int npar, long long nmatel);

}  // namespace vorn
