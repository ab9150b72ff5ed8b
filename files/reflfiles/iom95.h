// The reduced-reflection file .m95: its optional import header, the conversion of the
// earlier layout, and its records with their scan profiles.
#pragma once

namespace vorn {

// Unit 95 open on .m95: leaves it at the first reflection record, ich 0; ich 1 after a
// failure (reported) or a cancelled conversion.
void prvnim95(int& ich);
// Unit 95 open on .m95: its import header, markers included, copied unchanged to unit out,
// then unit 95 left at the first record as by prvnim95; ich 1 after a failure (reported).
void copym95head(int out, int& ich);
// The next record and its profile into m95refl and prfr. iend 1 at the end of the file,
// ierr 1 on a read error.
void drgetreflectionfromm95(int unit, int& iend, int& ierr);
// The highest running number of a reflection in the file (six digits).
constexpr int MaxM95Reflections = 999999;
// Writes the record of m95refl and prfr; ErrFlag 1 when a line cannot be written or a value
// is too wide for its field (nothing is written then).
void drputreflectiontom95(int unit);

}  // namespace vorn
