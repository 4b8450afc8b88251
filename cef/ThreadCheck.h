#pragma once
// Thread rules, checked in every build: a call on the wrong thread is reported (one
// debugger line and a line in the runtime's trace) and then handed to the handler,
// which the tests set so that the call fails them.

class ThreadCheck {
 public:
  typedef void (*Handler)(const char* where);

  // Null: report only, as the program does.
  static void SetHandler(Handler handler);
  // The rule named by where was broken by the calling thread.
  static void Broken(const char* where);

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

// where: a string literal naming the function and its thread.
#define VARNHOLT_CHECK_THREAD(onRightThread, where) \
  ((onRightThread) ? static_cast<void>(0) : ThreadCheck::Broken(where))
