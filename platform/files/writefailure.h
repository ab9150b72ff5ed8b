// Writes that are checked byte for byte, the system's reason of the last one that failed, and a
// whole file written beside its target and renamed into place only when it is complete.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// Writes n bytes at the offset (at < 0: at the descriptor's position); false with errno set.
// Every write of the file layer goes through here.
bool writebytes(int fd, const char* p, std::size_t n, off_t at = -1);

// Notes that writing the file failed with the system's error number (0: errno now).
void notewritefailure(std::string_view file, int error = 0);
// The reason of the last noted failure on this file, in the system's words with the file's
// folder ("no space left on device, in the folder /data/x"); blank when none is noted.
std::string writefailurereason(std::string_view file);
// The Error of a failed write: text and the file on its first line, the noted reason with the
// folder on its second (the file's name alone when no reason is noted). about: the file whose
// failure is noted, when another (the copy that was to replace it). ErrFlag is the caller's; in
// batch mode the run ends with exit status 1.
void reportwritefailure(std::string_view text, std::string_view file, std::string_view about = {});
// How many failures were noted in the session.
long writefailurecount();
// Forgets the noted failure.
void clearwritefailure();

// The target replaced by bytes: written to a copy beside it, checked, flushed to the disk and
// renamed into place; a target that already holds these bytes is left alone. On a failure the
// copy is removed, the target is as it was, the failure noted, and false.
bool writewholefile(const std::string& target, std::string_view bytes, unsigned mode = 0644);

// Tests: every write fails with this error number once so many more bytes are written (error 0:
// writes work again). VORN_FAIL_WRITES=folder in the environment: no space left in that folder
// (its absolute path).
void injectwritefailure(int error, long long after = 0);

}  // namespace vorn
