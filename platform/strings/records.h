// Formatted records: the one reader and writer of fixed-column text records.
// A format such as "(3i4,2f9.1,3i2,8f8.4,e15.6)" is parsed once and kept in a small cache,
// so the same string may be passed again in a loop at little cost.
//
// Edit descriptors: Iw, Iw.m, Fw.d, Ew.d, Ew.dEe, Gw.d, Gw.dEe, A, Aw, Lw, Zw, Zw.m, nX, Tn,
// TLn, TRn, "/" (with a repeat count), quoted literals ('..' and ".."; output only), repeat
// counts and nested groups. Blanks inside a format are ignored ("f 9.1"), letters may be of
// either case, and a comma may be left out where the next item is unambiguous.
//
// I and Z take integers, F and E reals, A strings, L logicals, G any of them.
//
// Writing: numbers are rounded from their exact binary value to nearest, ties to even, and a
// negative value keeps its "-" even when it rounds to zero; a field too narrow is all
// asterisks; a record is returned as formatted (trailing blanks are kept; the file layer
// strips them). Output stops at the first data descriptor that has no item left; when the
// format ends with items left, a new record begins at the last top-level group (format
// reversion).
//
// Reading (formatted): each read begins with the next record of its source. Blanks in a
// numeric field are ignored and a blank field reads 0; a real without "." has d implied
// decimals; the exponent may be written with E, D or just a sign; a short record reads as if
// padded with blanks. List-directed reading takes values separated by blanks, TABs or commas,
// r*value and r* repeats, a "/" ends the read; it continues over records.
//
// No routine throws: each returns 0 (RecOk) or one of the codes below.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Result codes of the record routines.
enum RecCode : int {
  RecOk = 0,
  RecEnd = -1,         // the records ran out before every item was read
  RecBadField = 1,     // a field is not a value of its kind (e.g. "1.2" under I, "x" under F)
  RecBadFormat = 2,    // the format string cannot be parsed
  RecBadItem = 3,      // an item does not fit its descriptor (a real under I, a string under F)
  RecNoDescriptor = 4  // items are left but the format has no data descriptor for them
};

// A short English text of a result code, for messages.
const char* recerrortext(int code);

enum class RecKind : unsigned char { Int, Float, Double, Str, Bool };

// One item to write: a value, or an array of values written in order.
// Built implicitly from int, float, double, bool and strings; arrays through recarr().
struct RecOut {
  RecKind kind;
  int count = 1;          // number of values; more than 1 only for arrays
  const void* p = nullptr;  // the array, or nullptr for a single value held below
  union {
    int i;
    float f;
    double d;
    bool b;
  };
  std::string_view s;

  RecOut(int v) : kind(RecKind::Int), i(v) {}
  RecOut(float v) : kind(RecKind::Float), f(v) {}
  RecOut(double v) : kind(RecKind::Double), d(v) {}
  RecOut(bool v) : kind(RecKind::Bool), b(v) {}
  RecOut(std::string_view v) : kind(RecKind::Str), i(0), s(v) {}
  RecOut(const char* v) : kind(RecKind::Str), i(0), s(v) {}
  RecOut(const std::string& v) : kind(RecKind::Str), i(0), s(v) {}
  RecOut(RecKind k, const void* arr, int n) : kind(k), count(n), p(arr), i(0) {}
};
inline RecOut recarr(const int* v, int n) { return RecOut(RecKind::Int, v, n); }
inline RecOut recarr(const float* v, int n) { return RecOut(RecKind::Float, v, n); }
inline RecOut recarr(const double* v, int n) { return RecOut(RecKind::Double, v, n); }
inline RecOut recarr(const bool* v, int n) { return RecOut(RecKind::Bool, v, n); }
inline RecOut recarr(const std::string* v, int n) { return RecOut(RecKind::Str, v, n); }

// One item to read: a reference to a variable, or to an array filled in order.
// A string item has a length: with length 0 (the default) it takes the whole field
// (an "a" field without width takes the rest of the record); with a length len it behaves as
// a character variable of that length (wider fields keep their rightmost len characters,
// narrower ones are padded with blanks).
struct RecIn {
  RecKind kind;
  int count = 1;
  int len = 0;  // string length; 0 is free
  void* p;

  RecIn(int& v) : kind(RecKind::Int), p(&v) {}
  RecIn(float& v) : kind(RecKind::Float), p(&v) {}
  RecIn(double& v) : kind(RecKind::Double), p(&v) {}
  RecIn(bool& v) : kind(RecKind::Bool), p(&v) {}
  RecIn(std::string& v) : kind(RecKind::Str), p(&v) {}
  RecIn(RecKind k, void* arr, int n, int length = 0) : kind(k), count(n), len(length), p(arr) {}
};
inline RecIn recarrin(int* v, int n) { return RecIn(RecKind::Int, v, n); }
inline RecIn recarrin(float* v, int n) { return RecIn(RecKind::Float, v, n); }
inline RecIn recarrin(double* v, int n) { return RecIn(RecKind::Double, v, n); }
inline RecIn recarrin(bool* v, int n) { return RecIn(RecKind::Bool, v, n); }
inline RecIn recarrin(std::string* v, int n, int len = 0) { return RecIn(RecKind::Str, v, n, len); }
// A string read as a character variable of length len.
inline RecIn recstr(std::string& v, int len) { return RecIn(RecKind::Str, &v, 1, len); }

// Gives the records of a read one after another (a file unit, a list of lines).
class RecordSource {
 public:
  // Puts the next record into record; false when there is none left.
  virtual bool nextrecord(std::string& record) = 0;

 protected:
  ~RecordSource() = default;
};

// Records taken from one text, separated by LF; a text without LF is one record.
class RecordText final : public RecordSource {
 public:
  explicit RecordText(std::string_view text) : text_(text) {}
  bool nextrecord(std::string& record) override;

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool done_ = false;
};

// Writes items under a format, appending one or more records to out.
// On an error the records made so far stay in out and the code is returned.
int recwrite(std::string_view format, std::initializer_list<RecOut> items, std::vector<std::string>& out);
int recwrite(std::string_view format, const RecOut* items, int nitems, std::vector<std::string>& out);
// The same into one string; several records are joined with LF.
int recwrite(std::string_view format, std::initializer_list<RecOut> items, std::string& out);
int recwrite(std::string_view format, const RecOut* items, int nitems, std::string& out);
// The field of x under the edit descriptor Fw.d, as recwrite writes it.
std::string recfieldf(double x, int w, int d);

// Reads items under a format from the records of src. Variables keep what was read before
// an error. A format "(*)" or "*" reads list-directed.
int recread(std::string_view format, RecordSource& src, std::initializer_list<RecIn> items);
int recread(std::string_view format, RecordSource& src, const RecIn* items, int nitems);
// The same from a text holding one record (or several separated by LF).
int recread(std::string_view format, std::string_view text, std::initializer_list<RecIn> items);
int recread(std::string_view format, std::string_view text, const RecIn* items, int nitems);

// List-directed reading.
int recreadlist(RecordSource& src, std::initializer_list<RecIn> items);
int recreadlist(RecordSource& src, const RecIn* items, int nitems);
int recreadlist(std::string_view text, std::initializer_list<RecIn> items);
int recreadlist(std::string_view text, const RecIn* items, int nitems);

// Checks a format string (e.g. one typed by the user); RecOk or RecBadFormat.
int recformatcheck(std::string_view format);

}  // namespace vorn
