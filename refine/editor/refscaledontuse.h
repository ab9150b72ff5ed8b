// The dialogs of the "scale" and "dontuse" commands of the refine block, and the checks of a
// group of reflections and of an index condition that both use.
#pragma once
#include <string>

namespace vorn {

struct Scalequest {
  int ScaleEdwNumber = 0, ScaleEdwGroup = 0, ScaleEdwCondition = 0;
  std::string ScaleDlgGroup, ScaleCondition;  // 40 each
  int ScaleNumber = 2;
};
extern Scalequest scalequest;

struct Dontusequest {
  int DontuseEdwGroup = 0, DontuseEdwCondition = 0, DontuseEdwExcept = 0;
  std::string DontuseDlgGroup, DontuseCondition, DontuseDlgExcept;  // 40 each
};
extern Dontusequest dontusequest;

void refscale();
void refdontuse();
void refscalereadcommand(const std::string& command, int& ich);
void refscalewritecommand(std::string& command, int& ich);
void refdontusereadcommand(const std::string& command, int& ich);
void refdontusewritecommand(std::string& command, int& ich);

// The three fields of either form, below line, at the same places.
void refthreefields(int id, int line, const char* const labels[3], int* const items[3]);
// The group, ":" and the condition of a read routine from k on; false after the read error.
bool refgroupcondition(const std::string& command, int& k, std::string& group, std::string& condition, int& ich);
// A group (group true) or condition word of a read routine checked; false after the read error.
bool refcheckedword(const std::string& word, bool group, int& ich);
// The text of a write routine's field, cut to 40 and checked: false with ich 1 when blank, or
// after the error box when it fails its check.
bool reffieldword(int edwnumber, bool group, std::string& text, int& ich);

// message blank when group is a word of NDim letters, each the letter of "hklmnp" at its place
// or "0".
void testgind(const std::string& group, std::string& message);
// message blank when the condition parser reads condition.
void testcind(const std::string& condition, std::string& message);

}  // namespace vorn
