// JavaScript dialogs: each on a thread of its own, so the calling thread goes on with its
// other work; the answer comes back to the calling thread through a message-only window.
#include "cef/runtime/window/JsDialog.h"

#include <memory>
#include <thread>

#include "cef/runtime/window/JsDialogBox.h"

namespace {

const wchar_t kAnswerWindowClass[] = L"VarnholtJsDialogAnswer";
// lParam: the answered JsDialogRequest, whose ownership passes to the receiver.
constexpr UINT UM_JS_DIALOG_ANSWERED = WM_APP + 1;

struct JsDialogRequest {
  HWND owner = nullptr;
  JsDialogType type = JsDialogType::Alert;
  std::wstring message;
  std::wstring defaultPrompt;
  bool offerStop = false;
  std::function<void(const JsDialogAnswer&)> done;
  HWND answerWindow = nullptr;
  JsDialogAnswer answer;
};

void Answer(JsDialogRequest* request) {
  std::unique_ptr<JsDialogRequest> owned(request);
  if (owned->done) owned->done(owned->answer);
}

LRESULT CALLBACK AnswerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_JS_DIALOG_ANSWERED) {
    DestroyWindow(hwnd);
    try {
      Answer(reinterpret_cast<JsDialogRequest*>(lParam));
    } catch (...) {
      // The page's answer is given; a fault in the callback must not end the loop.
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeAnswerWindow() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(instance, kAnswerWindowClass, &wc)) {
    wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &AnswerWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kAnswerWindowClass;
    RegisterClassExW(&wc);  // a second thread may have registered it first
  }
  return CreateWindowExW(0, kAnswerWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         instance, nullptr);
}

void RunDialog(JsDialogRequest* request) {
  JsDialogAnswer& answer = request->answer;
  JsDialogBox::Answer given =
      JsDialogBox::Run(request->owner, request->type, request->message, request->defaultPrompt,
                       request->offerStop, answer.promptText, answer.stopFurther);
  answer.accepted = given == JsDialogBox::Answer::Accepted;
  if (!answer.accepted) answer.promptText.clear();
  if (given == JsDialogBox::Answer::Gone) answer.stopFurther = false;  // nobody chose it
  // The calling thread has ended: nobody is left to answer.
  if (!PostMessageW(request->answerWindow, UM_JS_DIALOG_ANSWERED, 0,
                    reinterpret_cast<LPARAM>(request)))
    delete request;
}

}  // namespace

void ShowJsDialog(HWND owner, JsDialogType type, const std::wstring& message,
                  const std::wstring& defaultPrompt, bool offerStop,
                  std::function<void(const JsDialogAnswer& answer)> done) {
  std::unique_ptr<JsDialogRequest> request(new JsDialogRequest);
  request->owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  request->type = type;
  request->message = message;
  request->defaultPrompt = defaultPrompt;
  request->offerStop = offerStop;
  request->done = std::move(done);
  request->answerWindow = MakeAnswerWindow();
  if (!request->answerWindow) {
    Answer(request.release());  // declined at once: the page must not wait
    return;
  }
  JsDialogRequest* raw = request.release();
  try {
    std::thread(RunDialog, raw).detach();
  } catch (...) {
    PostMessageW(raw->answerWindow, UM_JS_DIALOG_ANSWERED, 0, reinterpret_cast<LPARAM>(raw));
  }
}
