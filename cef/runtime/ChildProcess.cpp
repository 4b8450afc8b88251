/*
 * Joins the program and its arguments into one quoted command line and starts a process with it.
 */
#include "cef/runtime/ChildProcess.h"

#include "cef/CefCommandLine.h"

bool ChildProcess::Start(const std::wstring& program, const std::vector<std::wstring>& args,
                         DWORD creationFlags, PROCESS_INFORMATION* pi) {
  // The program goes first, as a started process takes its first argument for its own name.
  std::wstring commandLine = CefCommandLine::QuoteArgument(program);
  for (const std::wstring& a : args) commandLine += L" " + CefCommandLine::QuoteArgument(a);
  // CreateProcessW may write into the command line it is given.
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(0);
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  *pi = PROCESS_INFORMATION{};
  // Naming the program separately avoids a path search; FALSE keeps handles from being inherited.
  return CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, creationFlags,
                        nullptr, nullptr, &si, pi) != FALSE;
}
