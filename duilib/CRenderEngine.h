#pragma once
// The drawing primitives that controls paint with: colour fills with alpha, images,
// one-line text and borders, all in GDI.
#include <windows.h>

#include "duilib/CImageCache.h"

namespace DuiLib {

class CRenderEngine {
 public:
  // 0xAARRGGBB; alpha 0 draws nothing, partial alpha blends over what is there.
  static void FillColor(HDC hDC, const RECT& rc, DWORD dwColor);
  // Stretches the image over rc, blending by its alpha.
  static void DrawImage(HDC hDC, const RECT& rc, const CImageCache::TImage& image);
  // One line, centred vertically, cut with an ellipsis; uAlign is DT_LEFT, DT_CENTER or DT_RIGHT.
  static void DrawTextLine(HDC hDC, const RECT& rc, LPCTSTR pstrText, DWORD dwColor, HFONT hFont,
                           UINT uAlign);
  // A frame of nSize pixels inside rc.
  static void DrawBorder(HDC hDC, const RECT& rc, int nSize, DWORD dwColor);
  static COLORREF ToColorRef(DWORD dwColor);
  // A 32-bit DIB section of cx x cy, rows top to bottom, its pixels at *ppBits; null when
  // it cannot be made.
  static HBITMAP CreateBitmap32(HDC hDC, int cx, int cy, void** ppBits);
};

}  // namespace DuiLib
