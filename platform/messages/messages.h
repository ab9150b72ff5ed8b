// Error, warning and information messages of the platform layer.
// Without graphics (or before the toolkit installs its boxes) they go to the console with one
// leading blank, followed by the wait for Enter; end of input counts as Enter.
#pragma once
#include <string_view>

namespace vorn {

// kind 1 fatal (does not return), 2 error, 3 warning, 4 warning with the handling choice.
// tolisting 1 copies the message to the open listing. x, y < 0 centre the box.
void fechybne(float x, float y, std::string_view text1, std::string_view text2, int tolisting,
              int kind);

// Each switch keeps one saved value (not a stack).
void setignoreeto(bool value);
void resetignoree();
void setignorewto(bool value);
void resetignorew();

// Console prompt " Press enter to continue " and one line read and discarded.
void cekejnaenter();

// Report of a failed read on unit, then the unit is closed; ErrFlag is the caller's business.
void fereaderror(int unit);
// Warning that keyword slot k of the command-block reader will be skipped.
void chybanacteni(int k);
// Information box for an internal inconsistency.
void feunforeseenerror();
// Information box with header and lines 1..NInfo of TextInfo; returns when closed.
void feinfoout(float x, float y, std::string_view header);

// Hook point for the toolkit above the platform: the boxed form of fechybne and the copy of a
// message into the listing. Null hooks: no box (the console form is used), no listing copy.
// The lines come composed as fechybne shows them, without trailing blanks; line2 is empty
// when there is no second line.
struct MessageHooks {
  void (*box)(float x, float y, std::string_view line1, std::string_view line2, int kind) = nullptr;
  // Counts the lines with newln and writes each as one record to ListingUnit.
  void (*listingcopy)(std::string_view line1, std::string_view line2) = nullptr;
  // The yes/no box (default 1 preselects Yes); null: the default answer.
  bool (*yesno)(std::string_view question, int defaultanswer) = nullptr;
  // The boxed form of feinfoout; null: the console form.
  void (*infobox)(float x, float y, std::string_view header) = nullptr;
};
extern MessageHooks messagehooks;
void resetmessagehooks();

}  // namespace vorn
