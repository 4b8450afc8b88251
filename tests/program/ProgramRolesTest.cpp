// Starts the built varnholt.exe (from the build folder, the test's working folder)
// and watches it from outside: windows, exit codes, the runtime's trace.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ProcessWindows.h"
#include "TextFile.h"

namespace {

constexpr DWORD kExitWaitMs = 30000;
constexpr DWORD kWindowWaitMs = 60000;
#ifdef VARNHOLT_ENGINE_NO_SANDBOX
constexpr const wchar_t* kEngineSwitches = L"--no-sandbox";  // the engine refuses root otherwise
#else
constexpr const wchar_t* kEngineSwitches = L"";
#endif

std::wstring ExePath() {
  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);
  return std::wstring(cwd) + L"\\" + VARNHOLT_EXE_NAME;
}

std::wstring TracePath(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring p = std::wstring(temp) + name;
  DeleteFileW(p.c_str());
  return p;
}

struct Process {
  PROCESS_INFORMATION pi{};
  bool Start(const std::wstring& args, const std::wstring& trace) {
    SetEnvironmentVariableW(L"VARNHOLT_RUNTIME_TRACE", trace.c_str());
    std::wstring line = L"\"" + ExePath() + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                             &pi);
    SetEnvironmentVariableW(L"VARNHOLT_RUNTIME_TRACE", nullptr);
    return ok != FALSE;
  }
  // The exit code, or STILL_ACTIVE when it did not end in time.
  DWORD WaitExit(DWORD ms) {
    if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    return code;
  }
  ~Process() {
    if (pi.hProcess) {
      if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
  }
};

HWND WaitForLoginWindow(DWORD pid) {
  for (DWORD waited = 0; waited < kWindowWaitMs; waited += 100) {
    HWND login = ProcessWindows::First(pid, {L"XMLWnd", L"Varnholt", false});
    if (login && IsWindowVisible(login)) return login;
    Sleep(100);
  }
  return nullptr;
}

}  // namespace

TEST(ProgramRoles, ARuntimeSubProcessOpensNoWindowAndExitsWithTheRuntimesCode) {
  const std::wstring trace = TracePath(L"varnholt-sub-trace.txt");
  Process p;
  ASSERT_TRUE(p.Start(L"--type=renderer", trace));
  EXPECT_EQ(p.WaitExit(kExitWaitMs), 0u);
  EXPECT_FALSE(ProcessWindows::Any(p.pi.dwProcessId));
  std::vector<std::string> lines = TextFile::Lines(trace);
  EXPECT_EQ(lines, std::vector<std::string>{"subprocess"});
}

TEST(ProgramRoles, TheMainProcessShowsTheLoginWindowAndExitsCleanlyWhenItCloses) {
  const std::wstring trace = TracePath(L"varnholt-main-trace.txt");
  Process p;
  ASSERT_TRUE(p.Start(kEngineSwitches, trace));
  HWND login = WaitForLoginWindow(p.pi.dwProcessId);
  ASSERT_NE(login, nullptr) << "no visible XMLWnd window titled Varnholt";

  // The large icon is resource 106 of the executable, given right after the window is
  // made (so it may lag the window's first showing). Wine answers WM_GETICON from
  // another process with nothing, so there only the resource itself can be checked.
  HMODULE exe = LoadLibraryExW(ExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(exe, nullptr);
  EXPECT_NE(LoadIconW(exe, MAKEINTRESOURCEW(106)), nullptr) << "no icon resource 106";
  FreeLibrary(exe);
  if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
    HICON big = nullptr;
    for (DWORD waited = 0; !big && waited < kWindowWaitMs; waited += 100) {
      big = reinterpret_cast<HICON>(SendMessageW(login, WM_GETICON, ICON_BIG, 0));
      if (!big) Sleep(100);
    }
    EXPECT_NE(big, nullptr) << "the login window has no large icon";
  }

  PostMessageW(login, WM_CLOSE, 0, 0);  // as Alt+F4 does
  EXPECT_EQ(p.WaitExit(kExitWaitMs), 0u);
  std::vector<std::string> lines = TextFile::Lines(trace);
  int inits = 0, shutdowns = 0;
  for (const std::string& l : lines) {
    inits += l == "initialize";
    shutdowns += l == "shutdown";
  }
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(shutdowns, 1);
}
