/*
 * Carries a DevTools command from the calling thread to the runtime's thread and pumps this
 * thread's messages until the reply is in or time runs out. Evaluate is built on Send and unwraps
 * the value from the reply.
 */
#include "tests/support/PageCommand.h"

#include <memory>
#include <mutex>

#include "cef/runtime/BrowserImpl.h"
#include "cef/runtime/page/PageSession.h"
#include "cef/runtime/Runtime.h"
#include "tests/support/MessagePump.h"

using nlohmann::json;

json PageCommand::Send(CefRefPtr<CefBrowser> browser, const std::string& method, const json& params,
                       DWORD timeoutMs) {
  struct Result {
    std::mutex lock;
    bool done = false;
    json value;
  };
  // Shared with the callback, since a reply may come after the timeout, when Send has already
  // returned.
  auto result = std::make_shared<Result>();
  CefRefPtr<BrowserImpl> impl(dynamic_cast<BrowserImpl*>(browser.get()));
  if (!impl || !Runtime::Instance()) return json();
  Runtime::Instance()->Post([impl, method, params, result]() {
    // Without a session done is never set, so the caller waits out the whole timeout and gets
    // null.
    if (!impl->Session()) return;
    impl->Session()->SendPageCommand(method, params, [result](bool ok, const json& r) {
      std::lock_guard<std::mutex> guard(result->lock);
      result->done = true;
      if (ok) result->value = r;
    });
  });
  PumpUntil([&]() {
    std::lock_guard<std::mutex> guard(result->lock);
    return result->done;
  }, timeoutMs);
  std::lock_guard<std::mutex> guard(result->lock);
  return result->value;
}

json PageCommand::Evaluate(CefRefPtr<CefBrowser> browser, const std::string& expression, DWORD timeoutMs) {
  json r = Send(browser, "Runtime.evaluate",
                {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, timeoutMs);
  if (!r.is_object() || r.contains("exceptionDetails")) return json();
  auto value = r.find("result");
  if (value == r.end() || !value->is_object()) return json();
  // An expression that yields undefined has no "value" in its reply and so gives null, just as a
  // failure does.
  return value->value("value", json());
}
