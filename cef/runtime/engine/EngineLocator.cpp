/*
 * Picks the engine's executable. FromProcess gathers the switch value, environment variables, Wine
 * state and a file test into Inputs; Find then decides from those alone, reaching the file system
 * only through fileExists. The first source that applies settles the search, so a run under Wine
 * never tries the Windows folders.
 */
#include "cef/runtime/engine/EngineLocator.h"

#include <windows.h>

#include "cef/runtime/engine/WinePlatform.h"

const wchar_t EngineLocator::kPathSwitch[] = L"browser-engine-path";
const wchar_t EngineLocator::kPathVariable[] = L"VARNHOLT_ENGINE";

namespace {
const wchar_t kWineEngine[] = L"Z:\\usr\\bin\\chromium";
const wchar_t* const kWindowsEngines[] = {
    L"Microsoft\\Edge\\Application\\msedge.exe",
    L"Google\\Chrome\\Application\\chrome.exe",
};
}  // namespace

std::wstring EngineLocator::Find(const Inputs& in, std::wstring* why) {
  // An unset fileExists counts as nothing existing, so Find fails instead of calling an empty
  // function.
  auto exists = [&](const std::wstring& p) { return in.fileExists && in.fileExists(p); };
  const std::wstring* asked = !in.switchValue.empty() ? &in.switchValue
                              : !in.variableValue.empty() ? &in.variableValue : nullptr;
  if (asked) {
    if (exists(*asked)) return *asked;
    if (why) *why = L"no engine at " + *asked;
    return std::wstring();
  }
  if (in.underWine) {
    if (exists(kWineEngine)) return kWineEngine;
    if (why) *why = std::wstring(L"no engine at ") + kWineEngine;
    return std::wstring();
  }
  // Engine order outranks folder order: Edge in the last folder wins over Chrome in the first.
  for (const wchar_t* relative : kWindowsEngines) {
    for (const std::wstring& folder : in.programFolders) {
      // An unset variable arrives here as an empty string, on which back() would be undefined.
      if (folder.empty()) continue;
      std::wstring candidate = folder;
      if (candidate.back() != L'\\') candidate += L'\\';
      candidate += relative;
      if (exists(candidate)) return candidate;
    }
  }
  if (why) *why = L"neither Edge nor Chrome is installed";
  return std::wstring();
}

EngineLocator::Inputs EngineLocator::FromProcess(const std::wstring& switchValue) {
  Inputs in;
  in.switchValue = switchValue;
  auto variable = [](const wchar_t* name) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH * 2);
    // For a value too long for the 520-character buffer, n is the size needed, so the variable
    // counts as unset.
    return (n == 0 || n >= MAX_PATH * 2) ? std::wstring() : std::wstring(buffer, n);
  };
  in.variableValue = variable(kPathVariable);
  in.underWine = WinePlatform::IsWine();
  in.programFolders = {variable(L"ProgramFiles"), variable(L"ProgramFiles(x86)"),
                       variable(L"LocalAppData")};
  in.fileExists = [](const std::wstring& p) {
    DWORD attributes = GetFileAttributesW(p.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  };
  return in;
}
