#pragma once
// A process command line: the program, switches ("--name" or "--name=value") and
// arguments. A switch named with or without its leading dashes, in any case of its
// ASCII letters, is the same switch, as Chromium on Windows reads it; names are kept
// in lower case.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "cef/CefBase.h"
#include "cef/CefRefPtr.h"
#include "cef/CefString.h"

class CefCommandLine : public virtual CefBase {
 public:
  typedef std::vector<CefString> ArgumentList;
  typedef std::map<CefString, CefString> SwitchMap;

  static CefRefPtr<CefCommandLine> CreateCommandLine();
  // The process's own command line (GetCommandLineW), parsed once.
  static CefRefPtr<CefCommandLine> GetGlobalCommandLine();

  void InitFromString(const CefString& command_line);
  void InitFromArgv(const std::vector<std::wstring>& argv);
  void Reset();
  CefRefPtr<CefCommandLine> Copy() const;

  CefString GetProgram() const;
  void SetProgram(const CefString& program);

  bool HasSwitches() const;
  bool HasSwitch(const CefString& name) const;
  CefString GetSwitchValue(const CefString& name) const;
  void GetSwitches(SwitchMap& switches) const;
  // Adding a switch that is present replaces its value: a switch appears once.
  void AppendSwitch(const CefString& name);
  void AppendSwitchWithValue(const CefString& name, const CefString& value);
  void RemoveSwitch(const CefString& name);

  bool HasArguments() const;
  void GetArguments(ArgumentList& arguments) const;
  void AppendArgument(const CefString& argument);

  // Program, switches in the order they were added, then arguments; quoted as
  // CommandLineToArgvW reads them back.
  CefString GetCommandLineString() const;
  // Switches in order, each as "--name" or "--name=value".
  std::vector<std::wstring> GetSwitchStrings() const;

  // The switch's name without leading dashes, ASCII letters in lower case.
  static std::wstring NormalizeSwitchName(const std::wstring& name);
  static std::wstring QuoteArgument(const std::wstring& arg);

 private:
  struct Switch {
    std::wstring name;
    std::wstring value;
    bool hasValue;
  };
  std::vector<Switch>::const_iterator Find(const std::wstring& normalized) const;

  mutable std::mutex m_lock;
  std::wstring m_program;
  std::vector<Switch> m_switches;
  std::vector<std::wstring> m_arguments;

  IMPLEMENT_REFCOUNTING(CefCommandLine);
};
