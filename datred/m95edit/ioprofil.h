// The scan profile of one .m95 record for the profile browser: loading it into prfr and
// keeping its edited counts in the edited-profile store.
#pragma once

namespace vorn {

// Record irec (from 1, after the import header) of .m95 open on unit 95. Mode 0 loads it
// into m95refl and prfr (the stored edit over PrfCountsEd, sin(th)/lambda, theta, rows 1 and
// 2); any other mode keeps row 2 as its edited counts. An end of file or a read error before
// record irec leaves the block as the last read record left it.
void ioprofil(int irec, int mode);
// Forgets the record positions of .m95, so that the next ioprofil reads the file anew.
void ioprofilforget();

}  // namespace vorn
