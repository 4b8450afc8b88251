#pragma once
// Which engine page belongs to which browser: pages are given to browsers (a spare one
// made ready beforehand, else a new one), the engine's attach events matched to the
// creations that asked for them, pages the engine makes on a page's behalf closed,
// and each session's events handed to the page session that owns it. Everything it
// knows is of one engine connection: Reset forgets it all at once. UI thread.

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/BrowserImpl.h"
#include "cef/runtime/base/UiThread.h"
#include "cef/runtime/protocol/ProtocolSender.h"

class PageSession;

class TargetBroker {
 public:
  explicit TargetBroker(UiThread& ui);
  TargetBroker(const TargetBroker&) = delete;
  TargetBroker& operator=(const TargetBroker&) = delete;

  // A new connection (null: none), about which nothing is known yet: no page is ready,
  // none asked for, no session registered; replies to the earlier one are dropped.
  void Reset(ProtocolSender* engine);
  // The engine attaches every page before it runs: pages may be made from here.
  void SetReady();
  bool CanGiveTargets() const { return m_engine && m_ready; }
  // browser gets a page of its own (CanGiveTargets).
  void GiveTarget(CefRefPtr<BrowserImpl> browser);
  // A page made ready for the next browser, unless one is, none is wanted or no page
  // can be made.
  void MakeSpare();
  // Whether a spare is kept: not while the client has put a browser away (it plays in a
  // page of its own and will ask for none until it brings that one back). Wanted again,
  // one is made at once; unwanted, one left unused a while is closed. Kept across Reset.
  void SetSpareWanted(bool wanted);
  // An event of the connection: a session's goes to its owner.
  void HandleEvent(const nlohmann::json& message);

  void RegisterSession(const std::string& sessionId, PageSession* owner);
  void UnregisterSession(const std::string& sessionId);

 private:
  // A page made ready in the engine before a browser needs it, so that a new browser
  // starts on it at once: no target to create, no renderer to start, nothing to set up.
  struct SparePage {
    std::string targetId;
    std::string sessionId;
  };
  // How long after a browser takes a page the next spare is begun: about as long as
  // a new page takes to start, and shorter than a player takes to want another browser.
  static constexpr DWORD kSpareDelayMs = 600;
  // How long a spare nobody wants is kept: the browser the client makes just after
  // putting one away (the game's, after the login page's) still takes it.
  static constexpr DWORD kUnwantedSpareMs = 3000;

  void CreateTarget(CefRefPtr<BrowserImpl> browser);
  void TakeSpare(const std::string& targetId, const std::string& sessionId);
  void CloseParkedTargets();
  void CloseSpareLater();
  void CloseUnwantedSpare();
  void OnAttached(const nlohmann::json& params);
  void OnDetached(const nlohmann::json& params);

  UiThread& m_ui;
  ProtocolSender* m_engine = nullptr;
  int m_epoch = 0;  // which Reset a reply or a later task belongs to
  bool m_ready = false;
  int m_pendingCreates = 0;
  std::map<std::string, PageSession*> m_sessions;           // by session id
  std::map<std::string, CefRefPtr<BrowserImpl>> m_targets;  // by target id
  std::map<std::string, std::string> m_parked;              // target id -> session id, owner not known yet
  SparePage m_spare;           // empty: none ready
  bool m_spareComing = false;  // one is being made
  bool m_spareWanted = true;
  std::string m_spareTarget;   // made for the spare, its attach still to come
};
