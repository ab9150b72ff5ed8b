// Files by unit number: the unit table and the record operations on a unit.
// Units 5 and 6 are the console (input and output); units 1 to 99 may be bound to files.
// Formatted sequential files are text records: a record is written without trailing blanks
// and ended by LF; on reading, LF, CR LF and a CR alone each end a record, wherever they stand
// in the file. Unformatted sequential records carry their length in bytes (4-byte little-endian)
// before and after the data, so a unit can step back over them. Direct-access files have
// fixed records of the record length given at open, in bytes, without markers.
// A sequential write ends the file after the record written, as on tape. A file that is written
// anew from its first record is written to a copy beside it, renamed into place at the close
// when every write and the close held; after a failure the file is as it was. A file the open
// made that could not be written whole is removed at the close.
// No routine here reports to the user; each returns a UnitCode.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/strings/records.h"

namespace vorn {

enum UnitCode : int {
  UnitOk = 0,
  UnitEnd = -1,      // end of file on reading
  UnitError = 1,     // the system refused the operation, or a damaged record
  UnitNotOpen = 2    // the unit is not bound to a file, or the operation does not fit it
};

enum class UnitForm : unsigned char { Formatted, Unformatted };
enum class UnitAccess : unsigned char { Sequential, Direct };

// Lowest and highest unit number that can be bound to a file.
constexpr int UnitFirst = 1;
constexpr int UnitLast = 99;

// Binds the unit to the file. status: "old" (must exist), "new" (must not exist), "unknown"
// (created when missing), "replace" (created or emptied). reclen is the record length in bytes
// of a direct-access file. A unit already bound is closed first. The file is read-only on
// the unit when the system refuses writing. Sequential units start at the first record.
int unitopen(int unit, std::string_view name, UnitForm form, std::string_view status,
             UnitAccess access = UnitAccess::Sequential, int reclen = 0);
// Closes the unit; with deletefile the file is removed. A unit not open is left alone.
int unitclose(int unit, bool deletefile = false);
// Closes every unit bound to a file (used at exit and by tests).
void unitcloseall();

// True for a unit bound to a file, and for the console units 5 and 6.
bool unitopened(int unit);
// Name (as given at open), form ("formatted" or "unformatted") and access ("sequential" or
// "direct") of an open unit; false, with blank texts, when the unit is not open.
bool unitinquire(int unit, std::string& name, std::string& form, std::string* access = nullptr);
// The unit on which the file of this name is open, the same file reached by any path;
// 0 when it is open on none; -1 when the system cannot be asked.
int unitofname(std::string_view name);
// Writes out what is kept in memory for every unit, so that the files can be read by name: a
// file being written anew from its start (written to a copy beside it, which replaces it at the
// close only when every write held) takes its place with what is written so far.
void unitflushall();
// The size of the file on the unit as its records stand, -1 when the unit is not open.
long long unitsize(int unit);

// Formatted sequential records.
int unitreadrecord(int unit, std::string& record);
int unitwriterecord(int unit, std::string_view record);
// Unformatted sequential records, as whole byte strings.
int unitreadbinary(int unit, std::string& bytes);
int unitwritebinary(int unit, const void* data, std::size_t n);
// Direct-access records, numbered from 1. A read takes the first n bytes of the record
// (n not above the record length; they must lie inside the file); a write fills the rest of the record with zero bytes.
int unitreaddirect(int unit, int recno, void* data, std::size_t n);
int unitwritedirect(int unit, int recno, const void* data, std::size_t n);

// Steps back one record of a sequential unit (after an end of file: back before the end,
// so that reading meets the end again). At the first record nothing happens.
int unitbackspace(int unit);
int unitrewind(int unit);
// Position of the next record of a sequential unit in bytes, -1 when the unit is not open;
// unitseek puts the unit back at a position that unittell gave.
long long unittell(int unit);
int unitseek(int unit, long long pos);

// The records of a formatted unit as a source for the record engine.
class UnitSource final : public RecordSource {
 public:
  explicit UnitSource(int unit) : unit_(unit) {}
  bool nextrecord(std::string& record) override;
  // UnitOk, or the code of the read that ended the records.
  int code() const { return code_; }

 private:
  int unit_;
  int code_ = UnitOk;
};

// Reads items under a format from the records of a formatted unit: the result of recread
// (RecEnd when the file ended, or when a record could not be read at all); RecBadField also
// when a real read is not finite or beyond 1e18.
int unitread(int unit, std::string_view format, std::initializer_list<RecIn> items);
// The same from the records of any source.
int recreadchecked(std::string_view format, RecordSource& src, std::initializer_list<RecIn> items);
// Writes items under a format to a formatted unit: the result of recwrite, or UnitWriteFailed
// when a record could not be written.
constexpr int UnitWriteFailed = 10;
int unitwrite(int unit, std::string_view format, std::initializer_list<RecOut> items);

}  // namespace vorn
