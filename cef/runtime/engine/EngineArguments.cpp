#include "cef/runtime/engine/EngineArguments.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "cef/CefCommandLine.h"

namespace {
// Sizes below which the engine's window is never made: frames come at the size the
// page asks for only when the window is at least that large.
const int kMinWindowWidth = 1920;
const int kMinWindowHeight = 1080;

// Switches that keep the engine from reaching out on its own.
const wchar_t* const kOffNetworkSwitches[] = {
    L"--disable-background-networking", L"--disable-component-update", L"--disable-sync",
    L"--no-first-run", L"--no-default-browser-check", L"--disable-default-apps",
    L"--disable-domain-reliability", L"--disable-client-side-phishing-detection",
    L"--disable-breakpad", L"--password-store=basic",
};

// Error pages must not reload themselves (each would be a new navigation and a new
// load error); history navigations must make requests so the navigation watch sees them;
// the engine keeps no renderer of its own started for a site to come (the runtime's
// spare page is that, and only while a browser may be asked for).
const wchar_t kDisableAutoReload[] = L"--disable-auto-reload";
const wchar_t kDisableFeatures[] =
    L"--disable-features=BackForwardCache,Translate,OptimizationHints,MediaRouter,"
    L"DialMediaRouteProvider,InterestFeedContentSuggestions,SpareRendererForSitePerProcess";

// Names as CefCommandLine::NormalizeSwitchName gives them (lower case).
const wchar_t* const kWithheld[] = {
    // consumed by the runtime
    L"type", L"browser-engine-path",
    // set by the runtime itself
    L"headless", L"user-data-dir", L"lang", L"window-size", L"screen-info", L"force-device-scale-factor",
    // never given to the engine
    L"remote-allow-origins", L"mute-audio",
    // the program's own: its account slot (--profile=N), read before the runtime starts
    L"profile",
};
// Every switch of the DevTools endpoint (port, address, pipes, targets...): the
// runtime's own pipe is the launch's, and any other would open the engine to others.
const wchar_t kRemoteDebuggingPrefix[] = L"remote-debugging";
}  // namespace

std::wstring EngineArguments::SwitchName(const std::wstring& sw) {
  std::wstring name = CefCommandLine::NormalizeSwitchName(sw);
  size_t eq = name.find(L'=');
  return eq == std::wstring::npos ? name : name.substr(0, eq);
}

bool EngineArguments::IsWithheld(const std::wstring& switchName) {
  std::wstring name = SwitchName(switchName);
  for (const wchar_t* w : kWithheld)
    if (name == w) return true;
  if (name.compare(0, wcslen(kRemoteDebuggingPrefix), kRemoteDebuggingPrefix) == 0) return true;
  return name.compare(0, 6, L"gtest_") == 0;  // a test runner's own switches
}

std::vector<std::wstring> EngineArguments::Build(const Inputs& in) {
  std::vector<std::wstring> args;
  args.push_back(L"--headless=new");
  args.push_back(L"--user-data-dir=" + in.profileDir);
  if (!in.locale.empty()) args.push_back(L"--lang=" + in.locale);
  int width = std::max(in.screenWidth, kMinWindowWidth);
  int height = std::max(in.screenHeight, kMinWindowHeight);
  args.push_back(L"--window-size=" + std::to_wstring(width) + L"," + std::to_wstring(height));
  // The engine's own screen as large as its window (its default is 800 x 600): a page's
  // cross-site frames, which the view's emulated screen does not reach, measure this one.
  args.push_back(L"--screen-info={" + std::to_wstring(width) + L"x" + std::to_wstring(height) + L"}");
  // The engine's own pixels per CSS pixel: its screencast frames come at most this fine.
  if (in.deviceScale > 1.0) {
    wchar_t scale[32];
    swprintf(scale, 32, L"%.6g", in.deviceScale);
    args.push_back(std::wstring(L"--force-device-scale-factor=") + scale);
  }
  for (const wchar_t* s : kOffNetworkSwitches) args.push_back(s);
  args.push_back(kDisableAutoReload);
  args.push_back(kDisableFeatures);
  for (const std::wstring& sw : in.ourSwitches) {
    if (SwitchName(sw).empty() || IsWithheld(sw)) continue;
    if (std::find(args.begin(), args.end(), sw) != args.end()) continue;
    args.push_back(sw);
  }
  // The first page is blank: without an address the engine opens its start page,
  // which is on the network.
  args.push_back(L"about:blank");
  return args;
}
