// Operations on files as a whole: delete, copy, move, compare, and line edits of text files.
// Files that are replaced are written to a copy (the target's name followed by ".tmp") and
// renamed into place, so a failure never leaves a half-written file.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// What the file system says of a file: device, inode, size, and the times of its last change
// of bytes and of its entry, to the nanosecond. Settled when both times lie two seconds or more
// before the stamp was taken: any later change gives the file newer times, so that the same
// stamp again means the same bytes (a change within the clock's tick may keep the times).
struct FileStamp {
  unsigned long long dev = 0, ino = 0;
  long long size = -1, mtime = 0, ctime = 0;
  bool settled = false;
  bool same(const FileStamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime == o.mtime && ctime == o.ctime;
  }
};

// The bytes of a regular file, read at once into bytes (whose storage is reused); false when
// it cannot be read or grows while it is read. stamp: the file's, taken before the reading.
bool readwholefile(const std::string& path, std::string& bytes, FileStamp* stamp = nullptr);
// The file's stamp now; false when it cannot be had.
bool filestamp(const std::string& path, FileStamp& stamp);
// True when the file still holds the bytes read with the stamp then: then settled, and the file
// the same stamp now. False also when it cannot be had.
bool fileunchanged(const std::string& path, const FileStamp& then);
// Puts the written copy in place of target, as rename does; false when it cannot. When target
// already is a plain file of one name, the same bytes and permissions, the copy is removed and
// target is left as it stands (a rename over a file makes the file system write the new blocks
// out first).
bool replacefile(const std::string& copy, const std::string& target);
// The name of this run's copy of target, written beside it before it replaces it: two runs
// that rewrite one shared file at once (the installation's history) keep apart.
std::string besidecopy(const std::string& target);
// Deletes the file silently; a file open on a unit is closed with deletion.
void deletefile(std::string_view name);
// to holds from's contents afterwards; a failing copy leaves to as it was and gives false.
bool copyfile(std::string_view from, std::string_view to);
// Moves from to to. ask non-zero asks before overwriting an existing to while the graphics
// are on (the yes/no hook of the messages, default No); No leaves both files alone.
void movefile(std::string_view from, std::string_view to, int ask);
// True when the two text files differ; trailing blank lines do not count. ErrFlag is 0 after.
bool filediff(std::string_view file1, std::string_view file2);
// Writes lines[0..n-1] after the leading non-blank lines of the file, replacing what followed.
void appendfile(std::string_view file, const std::string* lines, int n);
// Removes lines from..to (counted from 1).
void deletelinesfromfile(std::string_view file, int from, int to);
// Replaces lines from..to by lines[0..n-1].
void rewritelinesonfile(std::string_view file, int from, int to, const std::string* lines, int n);

}  // namespace vorn
