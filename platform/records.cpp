// Formatted records: the parts shared by the reader and the writer.
#include "platform/records.h"

namespace vorn {

// The texts are string literals, so the pointer stays valid and must not be freed; an unlisted
// code also gets a text, never null.
const char* recerrortext(int code) {
  switch (code) {
    case RecOk: return "no error";
    case RecEnd: return "end of records";
    case RecBadField: return "illegal value in a field";
    case RecBadFormat: return "illegal format";
    case RecBadItem: return "item does not fit its edit descriptor";
    case RecNoDescriptor: return "no data edit descriptor for the items";
    default: return "unknown record error";
  }
}

// Hands out the text one line at a time without the '\n'. "a\nb" gives "a" and "b"; "a\n" gives
// only "a", because a newline at the very end opens no further record.
bool RecordText::nextrecord(std::string& record) {
  // Cleared before the end test, so that a caller that gets false is not left with the previous
  // record.
  record.clear();
  if (done_) return false;
  std::size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) {
    record.assign(text_.substr(pos_));
    done_ = true;
  } else {
    record.assign(text_.substr(pos_, end - pos_));
    pos_ = end + 1;
    // Without this the next call would hand out an extra empty record after a final newline.
    if (pos_ >= text_.size()) done_ = true;
  }
  return true;
}

int recwrite(std::string_view, const RecOut*, int, std::vector<std::string>&) { return RecBadFormat; }
// The list's array lives until the call returns, so passing its address on is enough.
int recwrite(std::string_view format, std::initializer_list<RecOut> items, std::vector<std::string>& out) {
  return recwrite(format, items.begin(), static_cast<int>(items.size()), out);
}
// Joins the records with '\n' between them and none after the last: "A" and "B" become "A\nB". out
// is replaced whatever the return code is.
int recwrite(std::string_view format, const RecOut* items, int nitems, std::string& out) {
  std::vector<std::string> recs;
  int rc = recwrite(format, items, nitems, recs);
  out.clear();
  for (std::size_t k = 0; k < recs.size(); ++k) {
    if (k) out.push_back('\n');
    out += recs[k];
  }
  return rc;
}
int recwrite(std::string_view format, std::initializer_list<RecOut> items, std::string& out) {
  return recwrite(format, items.begin(), static_cast<int>(items.size()), out);
}

int recread(std::string_view, RecordSource&, const RecIn*, int) { return RecBadFormat; }
int recread(std::string_view format, RecordSource& src, std::initializer_list<RecIn> items) {
  return recread(format, src, items.begin(), static_cast<int>(items.size()));
}
int recread(std::string_view format, std::string_view text, const RecIn* items, int nitems) {
  // The position lives in this local source, so each call starts again at the first record of the
  // text; to read on across calls, pass a RecordSource.
  RecordText src(text);
  return recread(format, src, items, nitems);
}
int recread(std::string_view format, std::string_view text, std::initializer_list<RecIn> items) {
  return recread(format, text, items.begin(), static_cast<int>(items.size()));
}

int recreadlist(RecordSource&, const RecIn*, int) { return RecBadFormat; }
int recreadlist(RecordSource& src, std::initializer_list<RecIn> items) {
  return recreadlist(src, items.begin(), static_cast<int>(items.size()));
}
int recreadlist(std::string_view text, const RecIn* items, int nitems) {
  RecordText src(text);
  return recreadlist(src, items, nitems);
}
int recreadlist(std::string_view text, std::initializer_list<RecIn> items) {
  return recreadlist(text, items.begin(), static_cast<int>(items.size()));
}

int recformatcheck(std::string_view) { return RecBadFormat; }

}  // namespace vorn
