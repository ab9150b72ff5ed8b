// A scratch directory of its own under /tmp, removed with all it holds; needs no test framework
// (the benchmarks take it through runprogram.h).
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace scratchtest {

// The directory /tmp/ + stem + six random characters, removed with everything in it by remove()
// or when the object goes. Made by the constructor with a stem, or by make(); path() is empty
// while there is none (or it could not be made).
class ScratchFolder {
 public:
  ScratchFolder() = default;
  explicit ScratchFolder(const std::string& stem) { make(stem); }
  ~ScratchFolder() {
    remove();
    for (const std::filesystem::path& p : earlier_) removeall(p);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // A new directory; the one held before stays until the object goes, as it may still be the
  // working directory.
  const std::filesystem::path& make(const std::string& stem = "vornscratch") {
    if (!path_.empty()) earlier_.push_back(path_);
    path_.clear();
    std::string tmpl = "/tmp/" + stem + "XXXXXX";
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    return path_;
  }
  // The directory held, with all it holds.
  void remove() {
    if (!path_.empty()) removeall(path_);
    path_.clear();
  }
  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

 private:
  static void removeall(const std::filesystem::path& p) {
    std::error_code ignored;
    std::filesystem::remove_all(p, ignored);
  }
  std::filesystem::path path_;
  std::vector<std::filesystem::path> earlier_;
};

}  // namespace scratchtest
