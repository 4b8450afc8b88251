#pragma once
// A 32-bit top-down bitmap selected into a memory DC of its own, for as long as it lives:
// GDI draws into it or copies onto it, and its pixels (BGRX bytes, rows top first) are
// read in place once GdiFlush has run.

#include <windows.h>

#include <cstdint>

class MemoryBitmap {
 public:
  MemoryBitmap(int width, int height);
  ~MemoryBitmap();
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;

  // False when the system would not make it (or the size is empty): nothing else is valid.
  bool Ok() const { return m_pBits != nullptr; }
  HDC Dc() const { return m_hDc; }
  uint8_t* Bits() const { return m_pBits; }

 private:
  HDC m_hDc = nullptr;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hOld = nullptr;
  uint8_t* m_pBits = nullptr;
};
