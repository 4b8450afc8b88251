/*
 * Paints fills, images, text and frames onto a caller's device context from 0xAARRGGBB colours.
 * Plain GDI fills take no alpha, so translucent colours and images go through AlphaBlend from a
 * 32-bit bitmap selected into a temporary memory context. Borders are made of colour fills and so
 * follow the same alpha rules.
 */
#include "duilib/CRenderEngine.h"

namespace DuiLib {

namespace {

BYTE Alpha(DWORD dwColor) { return static_cast<BYTE>(dwColor >> 24); }

}  // namespace

HBITMAP CRenderEngine::CreateBitmap32(HDC hDC, int cx, int cy, void** ppBits) {
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = cx;
  // A negative height stores the rows top to bottom; a positive one would make the bitmap
  // bottom-up.
  bmi.bmiHeader.biHeight = -cy;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, ppBits, nullptr, 0);
}

COLORREF CRenderEngine::ToColorRef(DWORD dwColor) {
  // COLORREF keeps red in the low byte, so 0xFF112233 becomes 0x00332211 and the alpha is dropped.
  return RGB((dwColor >> 16) & 0xFF, (dwColor >> 8) & 0xFF, dwColor & 0xFF);
}

void CRenderEngine::FillColor(HDC hDC, const RECT& rc, DWORD dwColor) {
  if (Alpha(dwColor) == 0 || ::IsRectEmpty(&rc)) return;
  if (Alpha(dwColor) == 0xFF) {
    COLORREF old = ::SetDCBrushColor(hDC, ToColorRef(dwColor));
    ::FillRect(hDC, &rc, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
    ::SetDCBrushColor(hDC, old);
    return;
  }
  // One premultiplied pixel stretched over rc.
  void* pBits = nullptr;
  HBITMAP hbm = CreateBitmap32(hDC, 1, 1, &pBits);
  if (!hbm) return;
  // AC_SRC_ALPHA expects channels already multiplied by alpha: 0x80FF0000 gives a = 128 and r =
  // 255 * 128 / 255 = 128, so the pixel is 0x80800000.
  DWORD a = Alpha(dwColor);
  DWORD r = ((dwColor >> 16) & 0xFF) * a / 255;
  DWORD g = ((dwColor >> 8) & 0xFF) * a / 255;
  DWORD b = (dwColor & 0xFF) * a / 255;
  *static_cast<DWORD*>(pBits) = (a << 24) | (r << 16) | (g << 8) | b;
  HDC hMem = ::CreateCompatibleDC(hDC);
  HGDIOBJ old = ::SelectObject(hMem, hbm);
  BLENDFUNCTION bf = {AC_SRC_OVER, 0, 0xFF, AC_SRC_ALPHA};
  ::AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMem, 0, 0, 1, 1, bf);
  ::SelectObject(hMem, old);
  ::DeleteDC(hMem);
  ::DeleteObject(hbm);
}

void CRenderEngine::DrawImage(HDC hDC, const RECT& rc, const CImageCache::TImage& image) {
  if (!image.hBitmap || ::IsRectEmpty(&rc)) return;
  HDC hMem = ::CreateCompatibleDC(hDC);
  HGDIOBJ old = ::SelectObject(hMem, image.hBitmap);
  BLENDFUNCTION bf = {AC_SRC_OVER, 0, 0xFF, AC_SRC_ALPHA};
  ::AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMem, 0, 0,
               image.nWidth, image.nHeight, bf);
  ::SelectObject(hMem, old);
  ::DeleteDC(hMem);
}

void CRenderEngine::DrawTextLine(HDC hDC, const RECT& rc, LPCTSTR pstrText, DWORD dwColor,
                             HFONT hFont, UINT uAlign) {
  if (!pstrText || !*pstrText || Alpha(dwColor) == 0 || ::IsRectEmpty(&rc)) return;
  // Without a font the context's current one is used, and there is none to put back.
  HGDIOBJ oldFont = hFont ? ::SelectObject(hDC, hFont) : nullptr;
  int oldMode = ::SetBkMode(hDC, TRANSPARENT);
  COLORREF oldColor = ::SetTextColor(hDC, ToColorRef(dwColor));
  // DrawTextW takes a writable rectangle, hence the copy. Only the centre and right bits of uAlign
  // pass the mask; DT_LEFT is 0, so it is what remains without them.
  RECT rcText = rc;
  ::DrawTextW(hDC, pstrText, -1, &rcText,
              (uAlign & (DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS |
                  DT_NOPREFIX);
  ::SetTextColor(hDC, oldColor);
  ::SetBkMode(hDC, oldMode);
  if (oldFont) ::SelectObject(hDC, oldFont);
}

void CRenderEngine::DrawBorder(HDC hDC, const RECT& rc, int nSize, DWORD dwColor) {
  if (nSize <= 0) return;
  // The sides stop short of the top and bottom strips so that a translucent colour is not blended
  // twice in the corners. For rc 0,0,100,50 and nSize 2 they run from y = 2 to y = 48.
  RECT edges[4] = {
      {rc.left, rc.top, rc.right, rc.top + nSize},
      {rc.left, rc.bottom - nSize, rc.right, rc.bottom},
      {rc.left, rc.top + nSize, rc.left + nSize, rc.bottom - nSize},
      {rc.right - nSize, rc.top + nSize, rc.right, rc.bottom - nSize},
  };
  for (const RECT& edge : edges) FillColor(hDC, edge, dwColor);
}

}  // namespace DuiLib
