#pragma once
// The reference-counting base of every runtime object: counts start at 0, the first
// CefRefPtr makes them 1, and the Release that brings a count to 0 deletes the object.

#include <atomic>

class CefBase {
 public:
  virtual void AddRef() const = 0;
  // True only for the call that brought the count to 0 and deleted the object.
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;

 protected:
  virtual ~CefBase() {}
};

// An atomic count for IMPLEMENT_REFCOUNTING; usable from any thread.
class CefRefCount {
 public:
  CefRefCount() : m_nCount(0) {}
  void AddRef() const { m_nCount.fetch_add(1, std::memory_order_relaxed); }
  // True when this call brought the count to 0.
  bool Release() const { return m_nCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool HasOneRef() const { return m_nCount.load(std::memory_order_acquire) == 1; }
  int Count() const { return m_nCount.load(std::memory_order_acquire); }

 private:
  mutable std::atomic<int> m_nCount;
};

// Gives a class its count and the three CefBase operations.
#define IMPLEMENT_REFCOUNTING(ClassName)                 \
 public:                                                 \
  void AddRef() const override { m_refCount.AddRef(); }  \
  bool Release() const override {                        \
    if (m_refCount.Release()) {                          \
      delete static_cast<const ClassName*>(this);        \
      return true;                                       \
    }                                                    \
    return false;                                        \
  }                                                      \
  bool HasOneRef() const override { return m_refCount.HasOneRef(); } \
                                                         \
 private:                                                \
  CefRefCount m_refCount
