/*
 * Prints a list of rejected reflections twice: in full, in two columns, to the listing, and cut to
 * a few lines in an information box. Both forms take their lines from member(), which rebuilds the
 * figures from the scaled integers of the list, and both follow Order, strongest first. The box is
 * filled along the way through the shared infow block and is shown at the very end, also when
 * there are no members to list.
 */
#include "datred/reflfile/em9outputofrejected.h"

#include <algorithm>
#include <string>

#include "datred/reflfile/editm9.h"
#include "datred/reflfile/em9listing.h"
#include "datred/reflfile/em9nejdoupotvory.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/maths/heapsort.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr int PageLines = 55;
constexpr int BoxLines = 18;


// NInfo follows the line just written, so the lines have to be filled in ascending order.
void info(int i, std::string_view text) {
  infow.TextInfo(i) = tofield(text, 75);
  infow.NInfo = i;
}

// One member: its indices, then I, sig(I) and I/sig(I).
std::string member(const RejectedList& list, int pos, int ndim) {
  // Key is negative and in units of 0.0001, SigList in units of 0.01. Key -123456 and SigList 250
  // give ratio 12.3456 and sigma 2.5, and the intensity, which is not stored, comes back as about
  // 30.9.
  const float ratio = -0.0001f * static_cast<float>(list.Key(pos));
  const float sig = 0.01f * static_cast<float>(list.SigList(pos));
  return em9formatted(em9basic.IndFormat, {recarr(&list.IndList(1, pos), ndim)}) +
         em9formatted("(1x,3f9.1)", {ratio * sig, sig, ratio});
}

}  // namespace

void em9outputofrejected(int kind, RejectedList& list) {
  if (list.NAll <= 0) return;
  const int ndim = modul.NDim;
  titulekvramecku(kind == 1 ? "Summary of reflections absent due to systematic extinctions"
                            : "Summary of reflections which could not be transformed to integer indices");
  // The average is formed here and the sum kept, so that a second call reports the same.
  const float average = list.SumRatio / static_cast<float>(list.NAll);
  const std::string first = "Overall           n(all) :" + em9formatted("(i5)", {list.NAll}) + ", n(obs) :" +
                            em9formatted("(i5)", {list.NAbove});
  const std::string second = std::string(18, ' ') + "Average(I/Sig(I)) : " + em9formatted("(f5.2)", {average});
  em9listline(first);
  info(1, first);
  em9listline(second);
  info(2, second);
  em9listline("");
  const char* const noun = kind == 1 ? "absent" : "rejected";
  if (list.NList < 1) {
    const std::string text = std::string(kind == 1 ? "All absent" : "All rejected") +
                             " reflections classified as unobserved";
    em9listline(text);
    info(3, text);
  } else {
    const int n = list.NList;
    // A full list was already sorted when its last member was booked; a shorter one has no valid
    // Order before this call.
    if (n < RejectedMax) indexx(n, list.Key.data(), list.Order.data());
    if (units.ListingLines > 50) newpg(0);
    const std::string title = std::string("List of the strongest ") + noun + " reflections";
    const char* const original = "Indices are related to the original cell !!!";
    const std::string letters = "hklmnp";
    std::string header;
    for (int i = 0; i < ndim; i++) header += em9formatted("(3x,a1)", {letters.substr(i, 1)});
    header += "       I      sig(I)  I/sig(I) ";
    em9listline(title);
    if (kind == 2) em9listline(original);
    em9listline("");
    em9listline(header + std::string(10, ' ') + header);

    const int w = std::max({static_cast<int>(header.size()), static_cast<int>(first.size()),
                            static_cast<int>(second.size())});
    const int at = std::max(0, (w - static_cast<int>(title.size())) / 2);
    info(3, std::string(at, ' ') + title);
    if (kind == 2) info(infow.NInfo + 1, original);
    info(infow.NInfo + 1, header);
    // The box keeps what the heading lines leave of its 18 lines: up to 14 members for kind 1, up
    // to 13 for kind 2.
    const int shown = std::min(n, BoxLines - infow.NInfo);
    // Saved before the loop because info() moves NInfo with each line.
    const int used = infow.NInfo;
    for (int i = 1; i <= shown; i++) info(used + i, member(list, list.Order(i), ndim));

    // Two columns, block by block: the first block fills the page, the others a whole page.
    const std::size_t width = header.size();
    int done = 0;
    bool firstblock = true;
    while (done < n) {
      const int left = n - done;
      // c counts members, two to a line. With 15 lines used and 120 members the first block takes
      // 80 on 40 lines, and the second takes the other 40.
      int c = firstblock ? std::min(left, 2 * (PageLines - units.ListingLines)) : std::min(left, 104);
      // A page already filled to 55 lines or more gives no positive count and would stall the
      // loop.
      if (c <= 0) c = std::min(left, 104);
      firstblock = false;
      // An odd rest is rounded up: 7 members make 4 lines, the last without a right half, which
      // the test of right against n leaves out.
      c += c % 2;
      // Counts the whole block at once, so its lines are written directly; em9listline would count
      // them again.
      newln(c / 2);
      for (int r = 1; r <= c / 2; r++) {
        std::string text = tofield(member(list, list.Order(done + r), ndim), static_cast<int>(width));
        const int right = done + c / 2 + r;
        if (right <= n) text += std::string(10, ' ') + member(list, list.Order(right), ndim);
        unitwriterecord(units.ListingUnit, usedpart(text));
      }
      done += c;
    }
  }
  feinfoout(-1.f, -1.f, kind == 1 ? "Summary of systematic extinctions" : "Summary of rejected reflections");
}

}  // namespace vorn
