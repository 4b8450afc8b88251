/*
 * Starts a process from a program path and an argument list. Start joins both into one quoted
 * command line through CommandLine, attaches the optional descriptor table and handle list to the
 * startup structure, then calls CreateProcessW. The buffers behind that structure are locals or
 * the caller's options, so they live through the call.
 */
#include "cef/runtime/engine/ChildProcess.h"

#include "cef/CefCommandLine.h"

std::wstring ChildProcess::CommandLine(const std::wstring& program, const std::vector<std::wstring>& args) {
  std::wstring commandLine = CefCommandLine::QuoteArgument(program);
  for (const std::wstring& a : args) commandLine += L" " + CefCommandLine::QuoteArgument(a);
  return commandLine;
}

bool ChildProcess::Start(const std::wstring& program, const std::vector<std::wstring>& args,
                         const Options& options, PROCESS_INFORMATION* pi) {
  std::wstring commandLine = CommandLine(program, args);
  // CreateProcessW may write into the command line it is given.
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(0);
  *pi = PROCESS_INFORMATION{};
  STARTUPINFOEXW si = {};
  si.StartupInfo.cb = sizeof(STARTUPINFOW);
  if (!options.crtDescriptors.empty()) {
    si.StartupInfo.cbReserved2 = static_cast<WORD>(options.crtDescriptors.size());
    si.StartupInfo.lpReserved2 = const_cast<BYTE*>(options.crtDescriptors.data());
  }
  // Only the listed handles go to the child, whatever else of ours is inheritable.
  std::vector<BYTE> attributes;
  // The attribute list keeps a pointer to this array, not a copy, so it must stay alive and
  // unresized until the list is deleted.
  std::vector<HANDLE> inherit = options.inherit;
  DWORD flags = options.creationFlags;
  if (!inherit.empty()) {
    SIZE_T size = 0;
    // This first call is expected to fail: it only reports the bytes needed for one attribute.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attributes.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return false;
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherit.data(),
                                   inherit.size() * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list);
      return false;
    }
    si.lpAttributeList = list;
    si.StartupInfo.cb = sizeof(STARTUPINFOEXW);
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  BOOL ok = CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, inherit.empty() ? FALSE : TRUE, flags,
                           nullptr, nullptr, &si.StartupInfo, pi);
  // Saved because deleting the list may overwrite the error that callers read after a false
  // return.
  DWORD error = GetLastError();
  if (si.lpAttributeList) DeleteProcThreadAttributeList(si.lpAttributeList);
  SetLastError(error);
  return ok != FALSE;
}
