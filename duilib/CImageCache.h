#pragma once
// Decoded skin images, by full path, for the whole process: each file is decoded once with
// WIC into a 32-bit premultiplied bitmap (what AlphaBlend draws). Failures are remembered
// too, so a missing image costs one attempt. Used on the window thread.
//
// An image may come in versions made for screen scales, beside it with the scale's
// percentage in the name: "close@150.png" is "close.png" drawn for 150 %.
#include <windows.h>

#include "duilib/CDuiString.h"

namespace DuiLib {

class CImageCache {
 public:
  struct TImage {
    HBITMAP hBitmap = nullptr;
    int nWidth = 0;
    int nHeight = 0;
  };

  // The scales that versions of an image are looked for at, in percent.
  static constexpr int kVersionPercents[] = {125, 150, 175, 200, 250, 300};
  // Resized copies kept at most; the oldest goes first.
  static constexpr size_t kMaxResized = 64;

  // The image, or null with sError saying why it cannot be read.
  static const TImage* Load(LPCTSTR pstrPath, CDuiString* pError = nullptr);
  // The image to draw at scale over a rectangle of size drawn: its version for the
  // nearest scale at or above this one (else the largest there is, else the image
  // itself), resampled to drawn when its size differs (CImageResampler). Null when the
  // image cannot be read. A resized copy's pointer holds while kMaxResized more are made.
  static const TImage* LoadFor(LPCTSTR pstrPath, double scale, SIZE drawn);
  // The file name of the version for percent: "close.png", 150 -> "close@150.png".
  static CDuiString VersionName(LPCTSTR pstrPath, int percent);
  // Frees every image; pointers from Load become invalid.
  static void Clear();
};

}  // namespace DuiLib
