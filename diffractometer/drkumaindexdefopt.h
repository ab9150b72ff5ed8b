// The settings dialogs of the indexing tool.
#pragma once

namespace vorn {

// "Define parameters for indexation": the mode's radio buttons and its field; the field of the
// other mode stays as it came. ich 0 Ok (values read back), else Esc (nothing changed).
void drkumaindexdefopt(int& mode, float& volmin, float& volmax, float& angvolmin, int& ich);
// "Define maximal difference": the indexing tolerance in degrees; Esc changes nothing.
void drkumaindexdelta(float& delta, int& ich);

}  // namespace vorn
