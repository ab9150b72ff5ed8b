#include "platform/setconstants.h"

#include "platform/defsize.h"
#include "platform/drawing.h"
#include "platform/edwa.h"
#include "platform/edwa.h"
#include "platform/worksp.h"

namespace vorn {

void setconstants() {
  // Default item sizes fall on whole pixels, so items drawn next to each other do not overlap.
  defsize.CrwXd = fexpixround(defsize.CrwXd);
  defsize.CrwYd = feypixround(defsize.CrwYd);
  defsize.CheckXd = fexpixround(defsize.CheckXd);
  defsize.CheckYd = feypixround(defsize.CheckYd);
  defsize.EdwYd = feypixround(defsize.EdwYd);
  defsize.ButYd = feypixround(defsize.ButYd);
  defsize.UpDownXd = fexpixround(defsize.UpDownXd);
  defsize.UpDownYd = feypixround(defsize.UpDownYd);
  defsize.SelwYd = feypixround(defsize.SelwYd);
  defsize.MenuLineYd = feypixround(defsize.MenuLineYd);
  defsize.FrameWidth = 3 * worksp.PixelWidth;
  edwa.CaretUnit = 2 * worksp.PixelWidth;
  edwa.CaretUnit = 2 * worksp.PixelWidth;
}

}  // namespace vorn
