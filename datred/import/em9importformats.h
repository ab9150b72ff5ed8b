// The record layouts of the reflection files that the import reads, one reader per kind,
// each giving the records one by one to the import's common pipeline.
#pragma once
#include <string>

#include "datred/import/em9importfile.h"

namespace vorn {

// One record as read: integral or real indices, the value and its sig, and what some kinds
// carry besides.
struct ImpRecord {
  int ih[6] = {};
  float h[6] = {};  // real-index files
  float ri = 0.f, rs = 0.f;
  int batch = 0;        // kind 10
  int set = 0;          // kind 9: the data-set number
  float ang[2] = {};    // kind 5: the first two angles
  float path = 0.f;     // kinds 5, 9
  float dircos[6] = {};  // kinds 5, 9
  float lambda = 0.f;   // kind 9
};

enum ImpReadCode : int { ImpReadOk = 0, ImpReadEnd = -1, ImpReadError = 1 };

// The reader of one file: set up with the file's settings and the unit it is open on.
class ImpFormatReader {
 public:
  // nInd, the record format (returned into ImpFormat), the fraction header and, for kind 9,
  // the header. ich non-zero refuses the file (reported).
  void prepare(ImpFile& f, int unit, int& ich);
  // The next record; ImpReadError after the read error was reported.
  int next(ImpRecord& r);

  int nInd = 3;
  bool RealIndices = false;
  bool FreeFormat = false;
  bool FractionFile = false;
  int Div[6] = {1, 1, 1, 1, 1, 1};
  float M94Matrix[36] = {};  // kind 5: the index matrix of the associated .m94
  int SuColumn = 0;          // fixed records: the last column before the s.u. (0 unknown)

 private:
  int nextfixed(ImpRecord& r);
  int nextfree(ImpRecord& r);
  int nextdatred(ImpRecord& r);
  int nextsxd(ImpRecord& r);
  bool sxdheader();
  bool endofdata(const ImpRecord& r) const;

  ImpFile* file_ = nullptr;
  int unit_ = 0;
  int line_ = 0;  // lines read, for the messages of kind 9
  float sxdM_[9] = {};  // kind 9: R B^-1 by columns
};

// Kind 5: the index matrix of an associated .m94 (order n), the unit matrix when it has none.
// false when the file cannot be opened (reported).
bool em9m94matrix(const std::string& name, int n, float* tr);
// The fraction header of a file: true with Div(1..ndim) when its first word is "fract".
bool em9fractionheader(const std::string& line, int ndim, int* div);

}  // namespace vorn
