/*
 * Makes the DC, then the bitmap, and stops at the first failure with the pixel pointer still null;
 * the destructor undoes just the steps that were reached.
 */
#include "tests/support/MemoryBitmap.h"

MemoryBitmap::MemoryBitmap(int width, int height) {
  if (width <= 0 || height <= 0) return;
  m_hDc = CreateCompatibleDC(nullptr);
  if (!m_hDc) return;
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = width;
  // A negative height puts the top row first in memory.
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_hBitmap = CreateDIBSection(m_hDc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!m_hBitmap) return;
  m_hOld = SelectObject(m_hDc, m_hBitmap);
  m_pBits = static_cast<uint8_t*>(bits);
}

MemoryBitmap::~MemoryBitmap() {
  // A bitmap can't be deleted while selected, so the old one goes back first.
  if (m_hOld) SelectObject(m_hDc, m_hOld);
  if (m_hBitmap) DeleteObject(m_hBitmap);
  if (m_hDc) DeleteDC(m_hDc);
}
