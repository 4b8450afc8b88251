#pragma once
// Thread rules, checked in every build: a call on the wrong thread is reported (one
// debugger line and a line in the runtime's trace) and then handed to the handler,
// which the tests set so that the call fails them. One spelling everywhere:
//   VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "Class::Call (UI thread)");
//   VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "Class::Call (its thread)");

class ThreadCheck {
 public:
  typedef void (*Handler)(const char* where);

  // Null: report only, as the program does.
  static void SetHandler(Handler handler);
  // The rule named by where was broken by the calling thread.
  static void Broken(const char* where);

  // The runtime names its UI thread while it runs (0 when none): CefCurrentlyOn(TID_UI)
  // is true there.
  static void SetRuntimeUiThread(unsigned long threadId);

  // Unit tests play the runtime's UI thread on threads of their own: while one of these
  // lives, the thread that made it counts as that thread (CefCurrentlyOn(TID_UI)).
  class ScopedUiThread {
   public:
    ScopedUiThread();
    ~ScopedUiThread();
    ScopedUiThread(const ScopedUiThread&) = delete;
    ScopedUiThread& operator=(const ScopedUiThread&) = delete;

   private:
    bool m_previous;
  };
  static bool PlaysUiThread();
};

// The thread an object belongs to: the one that made it.
class ThreadAffinity {
 public:
  ThreadAffinity();
  bool IsCurrent() const;

 private:
  unsigned long m_threadId;
};

// where: a string literal naming the function and its thread.
#define VARNHOLT_CHECK_THREAD(onRightThread, where) \
  ((onRightThread) ? static_cast<void>(0) : ThreadCheck::Broken(where))
