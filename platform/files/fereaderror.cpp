// The report of a failed read, with the record that could not be read.
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "platform/files/structurenames.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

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
  fecutname(name, shortname, 62, 1);
  std::string number;
  recwrite("(i2)", {unit}, number);
  infow.TextInfo(1) = tofield("File name : " + shortname, 75);
  infow.TextInfo(2) = tofield("Log.number : " + number, 75);
  infow.TextInfo(3) = line3;
  infow.NInfo = 3;
  feinfoout(-1.f, -1.f, "READING ERROR");
  if (!baskeys.GraphicsOn) batcherror();
  closeifopened(unit);
}

}  // namespace vorn
