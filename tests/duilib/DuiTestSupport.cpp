/*
 * Implements the helpers that let a test act on a real window and look at the result. Input
 * scripts go through RunInput, which runs them on a worker thread while the calling thread keeps
 * dispatching messages through PumpUntil, then pumps a little longer so that the effects have
 * arrived. Both PNG writers, the one for skin images and the one for screenshots, end in
 * EncodePng. The temporary folder and the trace recorder change library-wide settings for as long
 * as they live.
 */
#include "DuiTestSupport.h"

#include "duilib/CImageCache.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace duitest {

using Microsoft::WRL::ComPtr;

namespace {

constexpr DWORD kInputSettleMs = 100;
constexpr DWORD kInputStepMs = 30;

std::wstring MakeTempFolder() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  static int s_nCounter = 0;
  // The process id keeps parallel test processes apart and the counter keeps folders within one
  // process apart. The closing backslash lets callers append a file name directly.
  std::wstring path = std::wstring(temp) + L"duilib-test-" + std::to_wstring(::GetCurrentProcessId()) +
                      L"-" + std::to_wstring(++s_nCounter) + L"\\";
  ::CreateDirectoryW(path.c_str(), nullptr);
  return path;
}

// Writes w x h pixels, 0xAARRGGBB each, rows top first, as a PNG file through WIC.
bool EncodePng(const std::wstring& path, int w, int h, std::vector<DWORD> pixels) {
  // A thread that already has COM in this mode yields S_FALSE, which counts as success and still
  // needs its own CoUninitialize. A thread in the other mode yields a failure, which must not be
  // balanced.
  HRESULT hrInit = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool bOk = false;
  {
    // The inner scope releases these pointers before CoUninitialize runs.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // The chain stops at the first failing step, so no later call uses a pointer that was not
    // filled in. The frame has to be committed before the encoder.
    bOk = SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_PPV_ARGS(&factory))) &&
          SUCCEEDED(factory->CreateStream(&stream)) &&
          SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
          SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
          SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
          SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
          SUCCEEDED(frame->SetSize(static_cast<UINT>(w), static_cast<UINT>(h))) &&
          SUCCEEDED(frame->SetPixelFormat(&format)) &&
          SUCCEEDED(frame->WritePixels(static_cast<UINT>(h), static_cast<UINT>(w) * 4,
                                       static_cast<UINT>(pixels.size() * 4),
                                       reinterpret_cast<BYTE*>(pixels.data()))) &&
          SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  if (SUCCEEDED(hrInit)) ::CoUninitialize();
  return bOk;
}

}  // namespace

CTempSkinFolder::CTempSkinFolder() : m_path(MakeTempFolder()) {
  DuiLib::CPaintManagerUI::SetResourcePath(m_path.c_str());
}

CTempSkinFolder::~CTempSkinFolder() {
  // Images are cached by path; the next folder reuses no stale entry.
  DuiLib::CImageCache::Clear();
  // The folder is flat: its files, then itself. (The shell's own delete waits on the desktop.)
  WIN32_FIND_DATAW fd = {};
  HANDLE hFind = ::FindFirstFileW((m_path + L"*").c_str(), &fd);
  if (hFind != INVALID_HANDLE_VALUE) {
    do {
      // Skipping directories also passes over the "." and ".." entries.
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileW((m_path + fd.cFileName).c_str());
    } while (::FindNextFileW(hFind, &fd));
    ::FindClose(hFind);
  }
  ::RemoveDirectoryW(m_path.c_str());
}

void CTempSkinFolder::Write(const std::wstring& name, const std::string& bytes) const {
  HANDLE h = ::CreateFileW((m_path + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for
  // fatal failures.
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(h);
  ASSERT_EQ(written, bytes.size());
}

void CTempSkinFolder::WritePng(const std::wstring& name, int w, int h, DWORD argb) const {
  WritePng(name, w, h, [argb](int, int) { return argb; });
}

void CTempSkinFolder::WritePng(const std::wstring& name, int w, int h,
                               const std::function<DWORD(int, int)>& pixel) const {
  std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = pixel(x, y);
  }
  ASSERT_TRUE(EncodePng(m_path + name, w, h, std::move(pixels))) << "could not write " << ToUtf8(name);
}

// The object's address is handed over as the context and OnLine casts it back, so the recorder
// must stay where it is; copying is deleted in the header.
CTraceRecorder::CTraceRecorder() { DuiLib::CDuiTrace::SetSink(&CTraceRecorder::OnLine, this); }
CTraceRecorder::~CTraceRecorder() { DuiLib::CDuiTrace::SetSink(nullptr, nullptr); }

void CTraceRecorder::OnLine(LPCTSTR pstrLine, void* pContext) {
  static_cast<CTraceRecorder*>(pContext)->m_lines.emplace_back(pstrLine);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  // Unsigned subtraction from this start stays right even when the tick count wraps to zero.
  DWORD start = ::GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Not ours to eat: the test that posted it looks for it.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        // Returns at once, before the deadline, so the result can be false early. Reposting keeps
        // WM_QUIT for an outer loop.
        return done();
      }
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // Tested after the queue is drained, so done() sees the effect of the messages just handled.
    // The wait below ends after 10 ms at the latest, so conditions that no message announces are
    // polled too.
    if (done()) return true;
    if (::GetTickCount() - start >= timeoutMs) return done();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void Pump(DWORD ms) {
  // The condition never holds, so only the time limit or a WM_QUIT ends the loop.
  PumpUntil([] { return false; }, ms);
}

namespace input {

void MoveTo(POINT pt) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  // Absolute coordinates run from 0 to 65535 over the primary screen; the system rounds
  // them down to a pixel, so each one is rounded up here.
  int cx = ::GetSystemMetrics(SM_CXSCREEN);
  int cy = ::GetSystemMetrics(SM_CYSCREEN);
  // On a 1920-pixel screen x = 5 gives (327680 + 1919) / 1920 = 171, which maps back to 171 * 1920
  // / 65536 = 5. Rounded down it would be 170, which maps back to 4.
  in.mi.dx = static_cast<LONG>((pt.x * 65536LL + cx - 1) / cx);
  in.mi.dy = static_cast<LONG>((pt.y * 65536LL + cy - 1) / cy);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  // Under Wine a move reaches the X server, which reports the pointer's previous place back
  // a moment later: the same move a second time makes that report land where the pointer is.
  ::SendInput(1, &in, sizeof(INPUT));
  ::Sleep(kInputStepMs);
  ::SendInput(1, &in, sizeof(INPUT));
  ::Sleep(kInputStepMs);
}

// Carries no position: the press lands wherever the last MoveTo left the pointer.
void Button(bool bDown) {

  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  ::SendInput(1, &in, sizeof(INPUT));
  ::Sleep(kInputStepMs);
}

void Key(WORD vk, bool bDown) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = bDown ? 0 : KEYEVENTF_KEYUP;
  ::SendInput(1, &in, sizeof(INPUT));
  ::Sleep(kInputStepMs);
}

void Wait(DWORD ms) { ::Sleep(ms); }

}  // namespace input

bool RunInput(const std::function<void()>& steps, DWORD timeoutMs) {
  // Manual reset, so the event stays signalled however often the condition below polls it.
  HANDLE hDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    steps();
    ::SetEvent(hDone);
  });
  bool bDone = PumpUntil([&] { return ::WaitForSingleObject(hDone, 0) == WAIT_OBJECT_0; }, timeoutMs);
  // Joined even after a timeout, because the worker uses steps and hDone by reference. A false
  // result is therefore returned only once the steps have ended.
  worker.join();
  ::CloseHandle(hDone);
  // What the last step caused is delivered before the test looks.
  Pump(kInputSettleMs);
  return bDone;
}

bool ClickAt(POINT pt) {
  return RunInput([pt] {
    input::MoveTo(pt);
    input::Button(true);
    input::Button(false);
  });
}

bool KeyChord(const std::vector<WORD>& keys) {
  return RunInput([keys] {
    for (WORD vk : keys) input::Key(vk, true);
    // Reverse order keeps the modifier down around the other key: Alt down, Space down, Space up,
    // Alt up.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) input::Key(*it, false);
  });
}

bool Drag(POINT from, POINT to) {
  return RunInput([from, to] {
    input::MoveTo(from);
    input::Button(true);
    // In steps, as a hand moves, so that the system's move loop follows.
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
      // Multiplying before dividing makes the last step, i = kSteps, land exactly on the target.
      input::MoveTo({from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    }
    // Gives the move loop time to take in the last position before the button goes up.
    input::Wait(100);
    input::Button(false);
  });
}

POINT ScreenCentreOf(HWND hWnd, DuiLib::CControlUI* pControl) {
  // The position is taken as client coordinates, which ClientToScreen then shifts; a window moved
  // later needs a new call.
  RECT rc = pControl->GetPos();
  POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ::ClientToScreen(hWnd, &pt);
  return pt;
}

void BringToFront(HWND hWnd) {
  ::SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  ::SetForegroundWindow(hWnd);
  ::SetActiveWindow(hWnd);
  Pump(150);
}

bool SavePng(const WindowPixels& shot, const std::wstring& path) {
  std::vector<DWORD> pixels(shot.rgb.size());
  // Screen pixels carry no useful alpha, so it is set to opaque: 0x2B2D31 becomes 0xFF2B2D31.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000 | WindowPixels::Rgb(shot.rgb[i]);
  return EncodePng(path, shot.width, shot.height, std::move(pixels));
}

std::string ToUtf8(const std::wstring& s) {
  // WideCharToMultiByte treats a length of zero as an error, so empty text is answered here.
  if (s.empty()) return std::string();
  // The first call only measures. With an explicit length, n counts no terminator, so the string
  // gets exactly its bytes.
  int n = ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
  return out;
}

}  // namespace duitest
