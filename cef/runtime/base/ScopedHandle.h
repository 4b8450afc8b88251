/*
 * Keeps one owner for each handle: moves empty their source, and null stands for "nothing to
 * close".
 */
#pragma once
// Owns a kernel handle; closes it on every path.

#include <windows.h>

class ScopedHandle {
 public:
  ScopedHandle() : m_h(nullptr) {}
  // Windows calls report failure as either null or INVALID_HANDLE_VALUE; folding both into null
  // leaves one test.
  explicit ScopedHandle(HANDLE h) : m_h(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~ScopedHandle() { Reset(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ScopedHandle(ScopedHandle&& o) noexcept : m_h(o.m_h) { o.m_h = nullptr; }
  ScopedHandle& operator=(ScopedHandle&& o) noexcept {
    // Without this check, a self-move would close the handle and lose it.
    if (this != &o) {
      Reset();
      m_h = o.m_h;
      o.m_h = nullptr;
    }
    return *this;
  }
  void Reset(HANDLE h = nullptr) {
    if (m_h) CloseHandle(m_h);
    m_h = (h == INVALID_HANDLE_VALUE) ? nullptr : h;
  }
  HANDLE Get() const { return m_h; }
  // Gives the handle up without closing it.
  HANDLE Release() {
    HANDLE h = m_h;
    m_h = nullptr;
    return h;
  }
  explicit operator bool() const { return m_h != nullptr; }

 private:
  HANDLE m_h;
};
