#include "WindowTestSupport.h"

#include <objbase.h>
#include <wincodec.h>
#include <wincrypt.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace {
constexpr UINT UM_TASK = WM_APP + 7;
const wchar_t kTaskWindowClass[] = L"VarnholtTestUiTask";
}  // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (GetTickCount() - start >= timeoutMs) return done();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

TestUiThread::TestUiThread() {
  m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  m_thread = CreateThread(nullptr, 0, &TestUiThread::Main, this, 0, &m_threadId);
  WaitForSingleObject(m_ready, 10000);
}

TestUiThread::~TestUiThread() {
  PostMessageW(m_window, WM_CLOSE, 0, 0);
  // The thread's windows may send to ours while they go.
  PumpUntil([this] { return WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0; }, 10000);
  CloseHandle(m_thread);
  CloseHandle(m_ready);
}

DWORD WINAPI TestUiThread::Main(LPVOID param) {
  TestUiThread* self = static_cast<TestUiThread*>(param);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &TestUiThread::WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kTaskWindowClass;
  RegisterClassExW(&wc);
  self->m_window = CreateWindowExW(0, kTaskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, nullptr);
  SetEvent(self->m_ready);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

LRESULT CALLBACK TestUiThread::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_TASK) {
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lParam));
    (*task)();
    return 0;
  }
  if (message == WM_CLOSE) {
    DestroyWindow(hwnd);
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void TestUiThread::Post(std::function<void()> task) {
  PostMessageW(m_window, UM_TASK, 0,
               reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
}

void TestUiThread::Run(const std::function<void()>& task) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Post([&task, done] {
    task();
    SetEvent(done);
  });
  PumpUntil([done] { return WaitForSingleObject(done, 0) == WAIT_OBJECT_0; }, 30000);
  CloseHandle(done);
}

void RecordingPageChannel::SetAnswerer(Answerer answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answer = std::move(answer);
}

void RecordingPageChannel::Record(const std::string& method, nlohmann::json params) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.push_back({method, std::move(params), GetCurrentThreadId()});
}

void RecordingPageChannel::SendPageCommand(const std::string& method, const nlohmann::json& params,
                                           Reply reply) {
  Record(method, params);
  Answerer answer;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    answer = m_answer;
  }
  if (!reply || !answer) return;
  std::optional<std::pair<bool, nlohmann::json>> result = answer(method, params);
  if (!result) return;
  m_ui->Post([reply, result] { reply(result->first, result->second); });
}

void RecordingPageChannel::OnViewResized(int width, int height) {
  Record("resized", {{"width", width}, {"height", height}});
}
void RecordingPageChannel::OnViewFocusChanged(bool focused) { Record("focus", focused); }
void RecordingPageChannel::OnViewShown() { Record("shown", nullptr); }
void RecordingPageChannel::OnViewDestroyed() { Record("destroyed", nullptr); }

std::vector<RecordingPageChannel::Call> RecordingPageChannel::Calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

std::vector<RecordingPageChannel::Call> RecordingPageChannel::CallsOf(
    const std::string& method) const {
  std::vector<Call> out;
  for (const Call& c : Calls())
    if (c.method == method) out.push_back(c);
  return out;
}

void RecordingPageChannel::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.clear();
}

bool RecordingPageChannel::WaitFor(const std::function<bool(const std::vector<Call>&)>& pred,
                                   DWORD timeoutMs) {
  return PumpUntil([&] { return pred(Calls()); }, timeoutMs);
}

std::vector<nlohmann::json> InputEvents(const std::vector<RecordingPageChannel::Call>& calls,
                                        const std::string& type) {
  std::vector<nlohmann::json> out;
  for (const auto& c : calls)
    if ((c.method == "Input.dispatchMouseEvent" || c.method == "Input.dispatchKeyEvent") &&
        c.params.value("type", std::string()) == type)
      out.push_back(c.params);
  return out;
}

std::string EncodeJpegBase64(int width, int height, const PixelSource& pixels) {
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::string result;
  {
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(factory.GetAddressOf()))) ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf())) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.GetAddressOf())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.GetAddressOf(), options.GetAddressOf())))
      return result;
    PROPBAG2 names[2] = {};
    VARIANT values[2];
    names[0].pstrName = const_cast<LPOLESTR>(L"ImageQuality");
    VariantInit(&values[0]);
    values[0].vt = VT_R4;
    values[0].fltVal = 1.0f;
    names[1].pstrName = const_cast<LPOLESTR>(L"JpegYCrCbSubsampling");
    VariantInit(&values[1]);
    values[1].vt = VT_UI1;
    values[1].bVal = WICJpegYCrCbSubsampling444;
    // Encoders without the second option still take the first.
    if (FAILED(options->Write(2, names, values))) options->Write(1, names, values);
    frame->Initialize(options.Get());
    frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    frame->SetPixelFormat(&format);
    UINT stride = static_cast<UINT>((width * 3 + 3) & ~3);
    std::vector<BYTE> data(static_cast<size_t>(stride) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        COLORREF c = pixels(x, y);
        BYTE* p = &data[static_cast<size_t>(y) * stride + x * 3];
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
      }
    if (FAILED(frame->WritePixels(static_cast<UINT>(height), stride,
                                  static_cast<UINT>(data.size()), data.data())) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit()))
      return result;
    HGLOBAL memory = nullptr;
    GetHGlobalFromStream(stream.Get(), &memory);
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(memory));
    DWORD size = static_cast<DWORD>(stat.cbSize.QuadPart);
    DWORD chars = 0;
    CryptBinaryToStringA(bytes, size, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &chars);
    result.resize(chars);
    CryptBinaryToStringA(bytes, size, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, &result[0], &chars);
    result.resize(chars);
    GlobalUnlock(memory);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}

Pixels ReadWindowPixels(HWND window) {
  Pixels out;
  RECT client;
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return out;
  out.width = client.right;
  out.height = client.bottom;
  HDC windowDc = GetDC(window);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = out.width;
  bmi.bmiHeader.biHeight = -out.height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memoryDc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memoryDc, bitmap);
  BitBlt(memoryDc, 0, 0, out.width, out.height, windowDc, 0, 0, SRCCOPY);
  GdiFlush();
  const BYTE* p = static_cast<const BYTE*>(bits);
  out.rgb.resize(static_cast<size_t>(out.width) * out.height);
  for (size_t i = 0; i < out.rgb.size(); ++i) out.rgb[i] = RGB(p[i * 4 + 2], p[i * 4 + 1], p[i * 4]);
  SelectObject(memoryDc, old);
  DeleteObject(bitmap);
  DeleteDC(memoryDc);
  ReleaseDC(window, windowDc);
  return out;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

namespace {
void SendMouse(DWORD flags, DWORD data = 0) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  SendInput(1, &input, sizeof(input));
}
}  // namespace

void MoveMouseTo(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  // SetCursorPos places the pointer at once; the absolute move makes the move message.
  SetCursorPos(p.x, p.y);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(p.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
  input.mi.dy = MulDiv(p.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  // Under Wine the X server reports the pointer's previous place back a moment after a
  // move: the same move again makes that late report land where the pointer is.
  SendInput(1, &input, sizeof(input));
  Sleep(20);
  SendInput(1, &input, sizeof(input));
  Sleep(20);
}

void ClickAt(HWND window, int x, int y, DWORD buttonDown, DWORD buttonUp) {
  MoveMouseTo(window, x, y);
  SendMouse(buttonDown);
  SendMouse(buttonUp);
}

void TypeUnicode(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT inputs[2] = {};
    for (int i = 0; i < 2; ++i) {
      inputs[i].type = INPUT_KEYBOARD;
      inputs[i].ki.wScan = c;
      inputs[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, inputs, sizeof(INPUT));
  }
}

void PressKey(WORD vk, bool down) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof(input));
}
