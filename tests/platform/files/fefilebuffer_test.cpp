/*
 * Reads files one character at a time through the buffered reader and compares the result with the
 * bytes written. The open call must come first, as the read call takes no file name or handle.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files_scratch.h"
#include "platform/files/fefilebuffer.h"

using namespace vorn;
using filestest::writebytes;

namespace {

class FileBuffer : public filestest::ScratchTest {};

std::string pattern(std::size_t n) {
  std::string s(n, ' ');
  // The term i / 251 makes blocks of 16384 bytes differ: i * 7 alone gives 0 at both 0 and 16384,
  // while the sum gives 0 and 65. A block read twice or skipped therefore shows.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return s;
}

// Every byte up to the end of the file, and the number of end reports asked for after it.
std::string readall(const std::string& name, int& ends) {
  std::string got;
  ends = 0;
  if (!fefilebufferopen(name, 1)) return got;
  // The guard ends the loop even if the end is never reported; it is well above the largest size,
  // 40000.
  for (int guard = 0; guard < 100000; ++guard) {
    char ch = 0;
    int eof = 0;
    fefilebuffergetonecharacter(ch, eof);
    if (eof != 0) {
      if (++ends == 2) break;
      continue;
    }
    EXPECT_EQ(ends, 0) << "a byte after the end";
    got += ch;
  }
  return got;
}

TEST_F(FileBuffer, ReadsEveryByteOnceAcrossBufferBoundaries) {
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{16383}, std::size_t{16384},
                        std::size_t{16385}, std::size_t{40000}}) {
    const std::string bytes = pattern(n);
    writebytes("f.bin", bytes);
    int ends = 0;
    EXPECT_EQ(readall("f.bin", ends), bytes) << n;
    EXPECT_EQ(ends, 2) << n;  // the end is reported again when asked again
  }
}

TEST_F(FileBuffer, MissingFileReportsTheEnd) {
  EXPECT_FALSE(fefilebufferopen("nothing.bin", 1));
  // The start value shows that the character is left alone at the end.
  char ch = 'q';
  int eof = 0;
  fefilebuffergetonecharacter(ch, eof);
  EXPECT_EQ(eof, 1);
  EXPECT_EQ(ch, 'q');
}

}  // namespace
