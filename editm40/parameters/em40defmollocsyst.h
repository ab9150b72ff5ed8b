// The dialogs that define the local coordinate systems of a molecular position and the
// coordinate system of a molecule's point group by naming two axes.
#pragma once

namespace vorn {

// "Define local coordinate system" of position slot p; ich 0 after Ok.
void em40defmollocsyst(int p, int& ich);
// "Define PG coordinate system" of molecule m; ich 0 after Ok.
void em40defpgsyst(int m, int& ich);

}  // namespace vorn
