#pragma once
// Decoded skin images, by full path, for the whole process: each file is decoded once with
// WIC into a 32-bit premultiplied bitmap (what AlphaBlend draws). Failures are remembered
// too, so a missing image costs one attempt. Used on the window thread.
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

  // The image, or null with sError saying why it cannot be read.
  static const TImage* Load(LPCTSTR pstrPath, CDuiString* pError = nullptr);
  // Frees every image; pointers from Load become invalid.
  static void Clear();
};

}  // namespace DuiLib
