/*
 * Implements an intrusive smart pointer: the count lives in the object, and T supplies AddRef and
 * Release. Each non-null CefRefPtr owns one count; copying adds one, moving hands it over, and
 * destruction or reassignment gives it back.
 */
#pragma once
// A counted reference to a runtime object: holding one keeps the object alive.

#include <cstddef>
#include <utility>

template <class T>
class CefRefPtr {
 public:
  typedef T element_type;

  CefRefPtr() : m_ptr(nullptr) {}
  CefRefPtr(std::nullptr_t) : m_ptr(nullptr) {}
  // Adds a count of its own and does not adopt one the caller holds. Being implicit, it lets
  // functions return a raw pointer or "new T" as a CefRefPtr.
  CefRefPtr(T* p) : m_ptr(p) {
    if (m_ptr) m_ptr->AddRef();
  }
  CefRefPtr(const CefRefPtr& r) : CefRefPtr(r.m_ptr) {}
  // Compiles only where U* converts implicitly to T*, as from derived to base.
  template <class U>
  CefRefPtr(const CefRefPtr<U>& r) : CefRefPtr(r.get()) {}
  CefRefPtr(CefRefPtr&& r) noexcept : m_ptr(r.m_ptr) { r.m_ptr = nullptr; }
  ~CefRefPtr() {
    if (m_ptr) m_ptr->Release();
  }

  CefRefPtr& operator=(T* p) {
    if (p) p->AddRef();  // first, in case p == m_ptr
    T* old = m_ptr;
    m_ptr = p;
    if (old) old->Release();
    return *this;
  }
  CefRefPtr& operator=(const CefRefPtr& r) { return *this = r.m_ptr; }
  template <class U>
  CefRefPtr& operator=(const CefRefPtr<U>& r) {
    return *this = r.get();
  }
  CefRefPtr& operator=(CefRefPtr&& r) noexcept {
    // Without this test a self-move would null the pointer and release the object it should keep.
    if (this != &r) {
      T* old = m_ptr;
      m_ptr = r.m_ptr;
      r.m_ptr = nullptr;
      // Released last, because this may run the old object's destructor, which could look at this
      // pointer again.
      if (old) old->Release();
    }
    return *this;
  }
  // The cast picks the T* overload; a bare nullptr would choose this one again and recurse without
  // end.
  CefRefPtr& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

  T* get() const { return m_ptr; }
  T& operator*() const { return *m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }
  void swap(CefRefPtr& r) { std::swap(m_ptr, r.m_ptr); }

 private:
  T* m_ptr;
};

template <class T, class U>
bool operator==(const CefRefPtr<T>& a, const CefRefPtr<U>& b) { return a.get() == b.get(); }
template <class T, class U>
bool operator!=(const CefRefPtr<T>& a, const CefRefPtr<U>& b) { return a.get() != b.get(); }
template <class T>
bool operator==(const CefRefPtr<T>& a, std::nullptr_t) { return a.get() == nullptr; }
template <class T>
bool operator!=(const CefRefPtr<T>& a, std::nullptr_t) { return a.get() != nullptr; }
