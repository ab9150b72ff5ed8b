// The rewrite of .m95 with the profiles edited in the profile browser.
#pragma once

namespace vorn {

// Rewrites the structure's .m95 (closed) through .l95: the import header kept, every record
// in the edited-profile store with its stored counts, every record written (and so
// re-integrated) by the record writer. .m95 is replaced only after a clean pass; after a read
// or write error it stays as it was and .l95 is deleted.
void drupdatem95();

}  // namespace vorn
