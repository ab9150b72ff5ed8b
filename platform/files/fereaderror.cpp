// The report of a failed read, with the record that could not be read.
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/files/structurenames.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

namespace vorn {

namespace {

// The name relative to the working directory, or else to the installation directory, when the
// file lies below one of them.
std::string shownname(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file = fs::absolute(name, ec).lexically_normal();
  if (ec || name.empty()) return name;
  for (const fs::path& dir : {fs::current_path(ec), fs::path(std::string(usedpart(worksp.InstallDir)))}) {
    if (dir.empty() || !dir.is_absolute()) continue;
    const fs::path rel = file.lexically_relative(dir.lexically_normal());
    if (!rel.empty() && *rel.begin() != ".." && rel != ".") return rel.string();
  }
  return name;
}

}  // namespace

void fereaderror(int unit) {
  if (units.IgnoreErrors) {
    closeifopened(unit);
    return;
  }
  std::string name, form;
  unitinquire(unit, name, form);
  std::string line3;
  if (eqigcase(form, "formatted")) {
    std::string text;
    int rc = unitbackspace(unit);
    if (rc == UnitOk) rc = unitreadrecord(unit, text);
    if (rc == UnitEnd) text = "### EOF detected ###";
    else if (rc != UnitOk) text = "### not readable by A-conversion ###";
    text = tofield(text, 256);
    line3 = tofield("Record     : " + text.substr(0, 62), 75);
    if (idel(text) > 62) line3.replace(73, 2, "..");
  } else {
    line3 = tofield("Unformatted file", 75);
  }
  std::string shortname;
  fecutname(shownname(std::string(usedpart(name))), shortname, 62, 1);
  infow.TextInfo(1) = tofield("File name : " + shortname, 75);
  infow.TextInfo(2) = line3;
  infow.NInfo = 2;
  feinfoout(-1.f, -1.f, "READING ERROR");
  if (!baskeys.GraphicsOn) batcherror();
  closeifopened(unit);
}

}  // namespace vorn
