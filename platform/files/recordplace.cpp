// The file and line of a record, mapped back from side files.
#include "platform/files/recordplace.h"

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "platform/files/fileunits.h"
#include "platform/files/structurenames.h"

namespace vorn {

namespace {

struct Origin {
  std::string original;
  long long first = 0, last = 0, shift = 0;
};

std::map<std::string, Origin>& maps() {
  static std::map<std::string, Origin> m;
  return m;
}

std::string key(std::string_view name) {
  std::error_code error;
  // Absolute first: a relative name of a file not made yet stays relative otherwise.
  const std::filesystem::path p =
      std::filesystem::weakly_canonical(std::filesystem::absolute(std::filesystem::path(name), error), error);
  return error ? std::string(name) : p.string();
}

}  // namespace

void recordplacemap(std::string_view copy, std::string_view original, long long first, long long last,
                    long long shift) {
  maps()[key(copy)] = Origin{std::string(original), first, last, shift};
}

std::string recordplace(int unit, bool atend) {
  std::string name, form;
  if (!unitinquire(unit, name, form) || form != "formatted") return "";
  long long line = unitrecordnumber(unit);
  if (line <= 0 && !atend) return "";
  const auto m = maps().find(key(name));
  if (m != maps().end()) {
    const Origin& o = m->second;
    if (line >= o.first && line <= o.last) {
      name = o.original;
      line += o.shift;
    } else if (line > o.last) {
      // Lines added behind the copy: the end of the original.
      name = o.original;
      line = o.last + o.shift;
      atend = true;
    }
  }
  std::string shown;
  extractfilename(name, shown);
  return shown + (atend ? ", after line " : ", line ") + std::to_string(line);
}

std::string withrecordplace(int unit, std::string_view text) {
  const std::string place = recordplace(unit);
  if (place.empty()) return std::string(text);
  return text.empty() ? place : place + ": " + std::string(text);
}

}  // namespace vorn
