// Records of the refinement reflection files (.m91 and the work files .l90, .l91), and of
// the multi-phase lists that the reflection generator writes.
#pragma once

namespace vorn {

struct ReflRecord {
  int ih[6] = {};
  float ri = 0.f, rs = 0.f;  // I and sig(I)
  int iset = 1;              // data set (scale)
  int flag = 0;
  int itw = 1;               // twin domain; negative inside an overlap group
  float path = 0.f;          // passed on to the extinction correction
  float lambda = 0.f;        // 0: the structure's wavelength
  float dircos[6] = {};
  // Multi-phase lists: the phase and sin(theta)/lambda.
  int phase = 0;
  float sinthl = 0.f;
};

// Fields written: all fourteen (a record of the filtering pass), or seven (averaged).
constexpr int ReflFieldsAll = 14;
constexpr int ReflFieldsAveraged = 7;

// Results of the readers.
constexpr int ReflRead = 0;
constexpr int ReflEnd = 1;      // end of the file, or a first index above 900
constexpr int ReflDamaged = 2;  // the record is not a reflection record

// A record in the refinement-file format of formc (its index count); missing trailing
// fields read 0.
int readreflrecord(int unit, ReflRecord& r);
// The first nfields fields; false when the record cannot be written.
bool writereflrecord(int unit, const ReflRecord& r, int nfields);
// The end record " 999".
bool writereflend(int unit);

// The multi-phase form: six indices, I, sig(I), set, flag, phase and sin(theta)/lambda.
int readreflrecord6(int unit, ReflRecord& r);
bool writereflrecord6(int unit, const ReflRecord& r);

}  // namespace vorn
