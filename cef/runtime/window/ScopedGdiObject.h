#pragma once
// Owns a GDI object (font, brush, bitmap) and deletes it.

#include <windows.h>

template <typename T>
class ScopedGdiObject {
 public:
  explicit ScopedGdiObject(T object = nullptr) : m_object(object) {}
  ~ScopedGdiObject() { Reset(); }
  ScopedGdiObject(const ScopedGdiObject&) = delete;
  ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;

  void Reset(T object = nullptr) {
    if (m_object) DeleteObject(m_object);
    m_object = object;
  }
  T Get() const { return m_object; }

 private:
  T m_object;
};
