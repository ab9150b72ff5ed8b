// The history file of recent structures: pairs of records, the directory (ending with the
// separator) and the base name; the current structure first, at most 15 entries.
#pragma once

namespace vorn {

constexpr int MaxHistory = 15;

// Puts the current structure at the top, unless there is none, it lies in the temporary
// directory or its name is enclosed in "#".
void rewritehistory();

}  // namespace vorn
