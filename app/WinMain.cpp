// The process entry in both roles: a runtime sub-process hands itself to the runtime;
// the main process runs the login window until it is closed.
#include <windows.h>
#include <ole2.h>

#include "app/AccountSlotClaim.h"
#include "app/AccountSlots.h"
#include "app/ProcessAge.h"
#include "app/ProgramDiagnostics.h"
#include "app/RunningClientMark.h"
#include "app/RuntimeSettings.h"
#include "app/SimpleApp.h"
#include "app/SupportFolder.h"
#include "AppBuildInfo.h"
#include "browser/SimpleHandler.h"
#include "cef/CefRuntime.h"
#include "diagnostics/DebugOutput.h"
#include "duilib/UIlib.h"
#include "ui/AppResources.h"
#include "ui/DuiFormLogin.h"
#include "ui/SlotHandover.h"

namespace {
constexpr const wchar_t* kLoginWindowText = L"Varnholt";
constexpr const wchar_t* kSkinFolderName = L"skin";
constexpr DWORD kLoginWindowStyle = WS_VISIBLE | WS_OVERLAPPEDWINDOW;        // 0x10CF0000
constexpr DWORD kLoginWindowExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;    // 0x00040100
#define VARNHOLT_WIDEN_(text) L##text
#define VARNHOLT_WIDEN(text) VARNHOLT_WIDEN_(text)
constexpr const wchar_t* kVersionText = VARNHOLT_WIDEN(VARNHOLT_VERSION_TEXT);
// How long a start whose slot is held, and whose holder shows no window, waits for one or
// for the slot: a holder that is starting shows its window as soon as its runtime is
// initialised; one that is ending lets the slot go once its engine has ended (the runtime
// waits for that some 20 seconds at most).
constexpr DWORD kSlotWaitMs = 60000;
constexpr DWORD kLookAgainMs = 100;

// The slot's holder's login window; only a window of the holder's own process counts.
HWND HolderWindow(int slot) { return SlotHandover::FindLoginWindow(slot, AccountSlotClaim::Holder(slot)); }

void LogSlotChoice(const SlotRequest& request, const SlotChoice& choice) {
  if (request.kind == SlotRequest::Kind::Invalid) {
    DebugOutput::Write((L"Varnholt: --" + std::wstring(AccountSlots::kSwitchName) + L"=" + request.text +
                        L" names no account slot (" + std::to_wstring(AccountSlots::kFirst) + L" to " +
                        std::to_wstring(AccountSlots::kLast) + L"); the first free slot is taken\n")
                           .c_str());
  }
  if (choice.kind == SlotChoice::Kind::NoneFree) {
    DebugOutput::Write(L"Varnholt: every account slot is open in another client; the engine gets a "
                       L"temporary profile, removed when this client ends\n");
  }
}
}  // namespace

int APIENTRY wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int) {
  // For the support log: what the system's start of the process took, before ours began.
  const double enteredAfter = ProcessAgeSeconds();
  // Results not examined: the runtime and the windows go on without them.
  CoInitialize(nullptr);
  OleInitialize(nullptr);

  CefMainArgs mainArgs(hInstance);
  CefRefPtr<SimpleApp> app(new SimpleApp);

  // Whether this is a sub-process is the runtime's decision alone.
  int exitCode = CefExecuteProcess(mainArgs, app.get(), nullptr);
  if (exitCode >= 0) return exitCode;

  // While the mark is held the installer leaves the files alone. The slot, the engine's
  // profile of one account, is this process's until it ends. The support log and crash
  // reports cover the main process from here to its exit line.
  RunningClientMark runningMark;
  // The one place where the program reads its command line itself.
  const SlotRequest request = AccountSlots::FromProcess();
  AccountSlotClaim slotClaim;
  const ULONGLONG waitEnds = GetTickCount64() + kSlotWaitMs;
  AccountSlots::Probes probes;
  probes.tryClaim = [&](int n) { return slotClaim.Take(n); };
  probes.holderShows = [](int n) { return HolderWindow(n) != nullptr; };
  probes.waitAgain = [&] {
    if (GetTickCount64() >= waitEnds) return false;
    Sleep(kLookAgainMs);
    return true;
  };
  const SlotChoice slot = AccountSlots::Choose(request, probes);
  ProgramDiagnostics diagnostics(GetSupportFolder());
  diagnostics.Start(kVersionText, AccountSlots::Describe(slot), enteredAfter);
  LogSlotChoice(request, slot);
  // The slot's own client comes to the front instead; this start opens nothing.
  if (slot.kind == SlotChoice::Kind::HeldElsewhere) {
    if (!SlotHandover::BringToFront(HolderWindow(slot.slot)))
      DebugOutput::Write(L"Varnholt: the client of this slot showed no window to bring to the front\n");
    diagnostics.Stop(0);
    return 0;
  }
  {
    CefSettings settings;
    FillRuntimeSettings(settings, slotClaim.Slot());
    // Not examined: without a runtime the windows still open and close normally.
    CefInitialize(mainArgs, settings, app.get(), nullptr);

    DuiLib::CPaintManagerUI::SetInstance(hInstance);
    DuiLib::CPaintManagerUI::SetResourcePath(
        DuiLib::CPaintManagerUI::GetInstancePath() + kSkinFolderName);

    CDuiFormLogin* pLoginWnd = new CDuiFormLogin;
    pLoginWnd->SetAccountSlot(slotClaim.Slot());
    g_hLoginWnd = pLoginWnd->Create(nullptr, kLoginWindowText, kLoginWindowStyle,
                                    kLoginWindowExStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
    HICON hIcon = LoadIconW(hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
    SendMessageW(g_hLoginWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));

    pLoginWnd->ShowModal();

    delete pLoginWnd;
    CoUninitialize();
    CefShutdown();
    // The engine has ended and the runtime has let its profile go: nothing of the slot is
    // in use, and a start of it that waits may run on it now, not after this exit.
    slotClaim.Release();
  }  // the settings go after the runtime, the application object last
  diagnostics.Stop(0);
  return 0;
}
