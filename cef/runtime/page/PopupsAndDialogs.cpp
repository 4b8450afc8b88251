/*
 * Turns two page events into the client's and the player's decisions. A window.open goes to the
 * client's OnBeforePopup and, unless cancelled, becomes a new browser. A JavaScript dialog is
 * either answered at once or shown, as the per-origin dialog policy decides, and both ways end in
 * the same reply to the engine; the question before leaving also informs the closing of the
 * browser. Client code and the player's answer can arrive after the page is gone, so a life token
 * is checked before the object is touched again.
 */
#include "cef/runtime/page/PopupsAndDialogs.h"

#include <cstdlib>

#include "cef/CefString.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/window/JsDialog.h"

using nlohmann::json;

namespace {
std::wstring Wide(const std::string& s) { return CefString::Utf8ToWide(s); }
std::string Narrow(const std::wstring& s) { return CefString::WideToUtf8(s); }

JsDialogType DialogType(const std::string& type) {
  if (type == "confirm") return JsDialogType::Confirm;
  if (type == "prompt") return JsDialogType::Prompt;
  if (type == "beforeunload") return JsDialogType::BeforeUnload;
  // Covers alert and any type not named above.
  return JsDialogType::Alert;
}

// The value of "name=value" among the page's window features; *set becomes 1 when there is one.
int FeatureValue(const json& features, const char* name, int* set) {
  // The equals sign is part of the prefix and the match starts at the first character, so width
  // finds width=400 but not widths=400 or minwidth=400. The first match wins, and atoi reads an
  // empty value as 0 while *set still becomes 1. Without a match *set is left as it was.
  std::string prefix = std::string(name) + "=";
  if (features.is_array()) {
    for (const json& f : features) {
      if (!f.is_string()) continue;
      const std::string& s = f.get_ref<const std::string&>();
      if (s.compare(0, prefix.size(), prefix) == 0) {
        *set = 1;
        return atoi(s.c_str() + prefix.size());
      }
    }
  }
  return 0;
}
}  // namespace

PopupsAndDialogs::PopupsAndDialogs(PageContext& context, PageEvents& events, PageClosing& closing)
    : m_context(context), m_closing(closing) {
  events.On("Page.windowOpen", [this](const std::string&, const json& params) { OnWindowOpen(params); });
  events.On("Page.javascriptDialogOpening", [this](const std::string& sessionId, const json& params) {
    OnDialogOpening(sessionId, params);
  });
}

void PopupsAndDialogs::OnWindowOpen(const json& params) {
  if (!JsonFields::Field(params, "url").is_string()) return;  // nothing to open
  PageBrowser* browser = m_context.Browser();
  CefRefPtr<CefClient> client = browser->Client();
  CefRefPtr<CefLifeSpanHandler> lifeSpan = m_context.Handler(&CefClient::GetLifeSpanHandler);
  std::wstring url = Wide(JsonFields::String(params, "url"));
  std::wstring name = Wide(JsonFields::String(params, "windowName"));
  const json& features = JsonFields::Field(params, "windowFeatures");
  CefPopupFeatures popupFeatures;
  popupFeatures.x = FeatureValue(features, "left", &popupFeatures.xSet);
  popupFeatures.y = FeatureValue(features, "top", &popupFeatures.ySet);
  popupFeatures.width = FeatureValue(features, "width", &popupFeatures.widthSet);
  popupFeatures.height = FeatureValue(features, "height", &popupFeatures.heightSet);
  // One of the four is enough: width=400 alone asks for a pop-up window, while features without a
  // size or place ask for a foreground tab.
  bool sized = popupFeatures.widthSet || popupFeatures.heightSet || popupFeatures.xSet || popupFeatures.ySet;
  CefWindowInfo info;
  info.SetAsPopup(nullptr, name);
  if (popupFeatures.xSet) info.x = popupFeatures.x;
  if (popupFeatures.ySet) info.y = popupFeatures.y;
  if (popupFeatures.widthSet) info.width = popupFeatures.width;
  if (popupFeatures.heightSet) info.height = popupFeatures.height;
  // The handler may replace the client through this variable; if it leaves null, the opener's
  // client serves the new browser.
  CefRefPtr<CefClient> popupClient = client;
  CefBrowserSettings settings;
  bool noJavascriptAccess = false;
  bool cancel = false;
  if (lifeSpan) {
    // Taken before the call because the handler may close this browser and destroy this object. If
    // it did, the method returns without touching a member, and no pop-up is made.
    LifeToken::Watch alive = m_context.Watch();
    cancel = lifeSpan->OnBeforePopup(browser->AsBrowser(), browser->Frames().Main().get(), url, name,
                                     sized ? WOD_NEW_POPUP : WOD_NEW_FOREGROUND_TAB,
                                     JsonFields::Bool(params, "userGesture", false), popupFeatures, info, popupClient,
                                     settings, &noJavascriptAccess);
    if (!alive) return;
  }
  // The page the engine itself may have made for it never runs (the runtime closes it);
  // a pop-up let through gets a browser of ours.
  if (!cancel) m_context.Host()->CreatePopupBrowser(info, popupClient ? popupClient : client, url, settings);
}

void PopupsAndDialogs::OnDialogOpening(const std::string& sessionId, const json& params) {
  // The engine names every dialog's type; an event without one is not a dialog of the page.
  if (!JsonFields::Field(params, "type").is_string()) return;
  LifeToken::Watch alive = m_context.Watch();
  std::string dialogSession = sessionId;
  const JsDialogType type = DialogType(JsonFields::String(params, "type"));
  // The question before leaving, while the browser is closing: its answer decides the close.
  const bool closing = type == JsDialogType::BeforeUnload && m_closing.IsAsking();
  // Captures this, so it may run only while the page lives. The answer must go to the session that
  // asked, which can be a cross-site frame's.
  auto reply = [this, dialogSession, closing](bool accepted, const std::wstring& text) {
    m_context.Send(dialogSession, "Page.handleJavaScriptDialog", {{"accept", accepted}, {"promptText", Narrow(text)}});
    if (closing) m_closing.OnQuestionAnswered(accepted);
  };
  BrowserWindow* window = m_context.Browser()->Window();
  HWND hwnd = window ? window->GetHWND() : nullptr;
  // Nobody to ask, or the player asked not to be: the page must not wait.
  const bool nobodyToAsk = !hwnd || !IsWindow(hwnd);
  // Counted per origin of the asking frame, across its reloads.
  const std::string origin = JsDialogPolicy::OriginOf(JsonFields::String(params, "url"));
  // With nobody to ask, the policy is not consulted, so such a dialog is not counted against its
  // origin.
  const JsDialogPolicy::Action action = nobodyToAsk ? JsDialogPolicy::Action::AnswerUnseen
                                                    : m_dialogs.OnDialog(origin, static_cast<int64_t>(GetTickCount64()));
  if (action == JsDialogPolicy::Action::AnswerUnseen) {
    // The type alone decides this answer, and the prompt text is empty. The page's script stands
    // still until a reply comes, so this path must send one too.
    reply(JsDialogPolicy::AcceptsUnseen(type), std::wstring());
    return;
  }
  // Told only for a question that is really put to the player, and before the dialog appears.
  if (closing) m_closing.OnQuestionShown();
  ShowJsDialog(hwnd, type, Wide(JsonFields::String(params, "message")), Wide(JsonFields::String(params, "defaultPrompt")),
               action == JsDialogPolicy::Action::ShowWithStop,
               [this, alive, reply, origin](const JsDialogAnswer& answer) {
                 // The page may have gone while the dialog was open; then neither the policy nor
                 // the reply may be touched, as both belong to it.
                 if (!alive) return;
                 // Recorded before the reply lets the page run on, so that its next dialog is
                 // judged with this answer known. The time is read afresh, as the player may have
                 // taken long.
                 m_dialogs.OnAnswered(origin, answer.stopFurther, static_cast<int64_t>(GetTickCount64()));
                 reply(answer.accepted, answer.promptText);
               });
}
