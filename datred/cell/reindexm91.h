// Re-indexing of the refinement reflection file after a change of cell or of modulation vectors.
#pragma once

namespace vorn {

// Each record of .m91 gets h' = h P (P NDim x NDim by columns); records whose new indices are
// integral are written to .l91, which replaces .m91 after the whole pass. cellchange: the cell
// tool's pass (units 91 and 92, tolerance 0.01, the twin-domain search, the progress window
// with Cancel, meze.NoOfRef counted and lowered per dropped record); otherwise the pass of
// the change of modulation vectors (free units, tolerance 0.1, dropped records listed in
// infow under "Some reflections couldn't be transformed"). A damaged record is reported in both. Returns
// false when the pass was abandoned (open failure, break, read error): .m91 stays as it was.
bool reindexm91(const float* p, bool cellchange);

}  // namespace vorn
