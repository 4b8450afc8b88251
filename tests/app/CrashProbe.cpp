// A test-only start of the program's diagnostics that then fails as it is told, so
// that no switch of the shipped client can crash it:
//   crash_probe.exe <support folder> <none|main|thread|std-thread|guarded|window|uncaught|abort>
// Before failing it writes the failing thread's id into <support folder>\probe-thread.txt.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/ProcessAge.h"
#include "app/ProgramDiagnostics.h"
#include "diagnostics/GuardedCall.h"

namespace {

std::wstring g_folder;
// Read through a volatile pointer, so the compiler cannot see the null coming and
// the write is a real access violation, not a trap instruction.
int* volatile g_pNowhere = nullptr;

void Fail(const std::wstring& how) {
  std::ofstream((g_folder + L"\\probe-thread.txt").c_str()) << GetCurrentThreadId();
  if (how == L"uncaught") throw std::runtime_error("not caught anywhere");
  if (how == L"abort") std::abort();
  *g_pNowhere = 1;
}

DWORD WINAPI ThreadMain(LPVOID how) {
  Fail(*static_cast<std::wstring*>(how));
  return 0;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // As the program's windows do: their reactions run inside a catch-all guard.
  if (msg == WM_APP) RunGuarded(L"probe window", [] { Fail(L"window"); });
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void FailInAWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.lpszClassName = L"CrashProbe";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowW(L"CrashProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  PostMessageW(hwnd, WM_APP, 0, 0);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  g_folder = argv[1];
  std::wstring how = argv[2];
  ProgramDiagnostics diagnostics(g_folder);
  diagnostics.Start(L"probe", std::wstring(), ProcessAgeSeconds());
  if (how == L"main" || how == L"abort") {
    Fail(how);
  } else if (how == L"thread") {  // as the runtime's reader and UI threads are made
    HANDLE thread = CreateThread(nullptr, 0, ThreadMain, &how, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
  } else if (how == L"std-thread") {  // as the frame decoders are made
    std::thread([&how] { Fail(how); }).join();
  } else if (how == L"uncaught") {
    std::thread([&how] { Fail(how); }).join();
  } else if (how == L"guarded") {
    RunGuarded(L"probe", [&how] { Fail(how); });
  } else if (how == L"window") {
    FailInAWindow();
  }
  diagnostics.Stop(0);
  return 0;
}
