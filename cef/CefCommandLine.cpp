/*
 * Parses, edits and rebuilds a Windows command line. Text is split into arguments by
 * InitFromString, sorted into program, switches and plain arguments by InitFromArgv, and joined
 * again by GetCommandLineString, so that parsing the result gives the same parts. Switch names
 * pass through NormalizeSwitchName before they are stored or looked up. One non-recursive mutex
 * guards the three parts, so a method that holds it must not call another that takes it.
 */
#include "cef/CefCommandLine.h"

#include <windows.h>
#include <shellapi.h>

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new CefCommandLine(); }

// The static local is initialised once, even when several threads arrive together. Callers share
// this one object, so a switch added by one is seen by the others; use Copy for private changes.
CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  static CefRefPtr<CefCommandLine> global = [] {
    CefRefPtr<CefCommandLine> cl = CreateCommandLine();
    cl->InitFromString(GetCommandLineW());
    return cl;
  }();
  return global;
}

std::wstring CefCommandLine::NormalizeSwitchName(const std::wstring& name) {
  // At most two dashes go: "--type" and "-type" both give "type", while "---type" gives "-type", a
  // different switch.
  size_t start = 0;
  while (start < name.size() && start < 2 && name[start] == L'-') ++start;
  std::wstring normalized = name.substr(start);
  // Chromium on Windows reads switch names without case (ASCII letters only): so must
  // every check of ours, or "--REMOTE-DEBUGGING-PORT" slips past one.
  for (wchar_t& c : normalized)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return normalized;
}

void CefCommandLine::InitFromString(const CefString& command_line) {
  std::vector<std::wstring> argv;
  // CommandLineToArgvW answers an empty string with the path of the running executable, so empty
  // input must not reach it.
  if (!command_line.empty()) {
    int argc = 0;
    LPWSTR* list = CommandLineToArgvW(command_line.c_str(), &argc);
    if (list) {
      for (int i = 0; i < argc; ++i) argv.push_back(list[i]);
      // The array and its strings are one allocation, so a single LocalFree releases both; the
      // strings were copied above.
      LocalFree(list);
    }
  }
  InitFromArgv(argv);
}

// Takes no lock itself because Reset, SetProgram and the Append methods each take it. Switches and
// arguments may be mixed until a bare "--", after which everything is an argument: {"app",
// "--a=1", "x", "--", "--b"} gives switch a with value "1" and arguments "x" and "--b". A lone "-"
// is an argument too.
void CefCommandLine::InitFromArgv(const std::vector<std::wstring>& argv) {
  Reset();
  if (argv.empty()) return;
  SetProgram(argv[0]);
  bool switchesDone = false;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::wstring& arg = argv[i];
    if (!switchesDone && arg == L"--") {
      switchesDone = true;
      continue;
    }
    if (!switchesDone && arg.size() > 1 && arg[0] == L'-') {
      // The first '=' splits, so "--a=b=c" gives the value "b=c".
      size_t eq = arg.find(L'=');
      if (eq == std::wstring::npos)
        AppendSwitch(arg);
      else
        AppendSwitchWithValue(arg.substr(0, eq), arg.substr(eq + 1));
    } else {
      AppendArgument(arg);
    }
  }
}

void CefCommandLine::Reset() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_program.clear();
  m_switches.clear();
  m_arguments.clear();
}

CefRefPtr<CefCommandLine> CefCommandLine::Copy() const {
  CefRefPtr<CefCommandLine> copy = CreateCommandLine();
  // Only this object's lock is needed: no other thread can reach the copy yet.
  std::lock_guard<std::mutex> guard(m_lock);
  copy->m_program = m_program;
  copy->m_switches = m_switches;
  copy->m_arguments = m_arguments;
  return copy;
}

CefString CefCommandLine::GetProgram() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_program;
}

void CefCommandLine::SetProgram(const CefString& program) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_program = program.ToWString();
}

// The caller holds m_lock, passes a normalized name, and drops the iterator before m_switches
// changes.
std::vector<CefCommandLine::Switch>::const_iterator CefCommandLine::Find(
    const std::wstring& normalized) const {
  for (auto it = m_switches.begin(); it != m_switches.end(); ++it)
    if (it->name == normalized) return it;
  return m_switches.end();
}

bool CefCommandLine::HasSwitches() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return !m_switches.empty();
}

bool CefCommandLine::HasSwitch(const CefString& name) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return Find(NormalizeSwitchName(name.ToWString())) != m_switches.end();
}

// A missing switch and one without a value both give an empty string; HasSwitch tells them apart.
CefString CefCommandLine::GetSwitchValue(const CefString& name) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = Find(NormalizeSwitchName(name.ToWString()));
  return it == m_switches.end() ? CefString() : CefString(it->value);
}

// The map sorts by name, so the order of adding is lost here; GetSwitchStrings keeps it.
void CefCommandLine::GetSwitches(SwitchMap& switches) const {
  std::lock_guard<std::mutex> guard(m_lock);
  switches.clear();
  for (const Switch& s : m_switches) switches[s.name] = s.value;
}

void CefCommandLine::AppendSwitch(const CefString& name) {
  std::wstring n = NormalizeSwitchName(name.ToWString());
  // A name of nothing but one or two dashes is empty by now and is dropped without a word, as
  // happens with "--=x".
  if (n.empty()) return;
  std::lock_guard<std::mutex> guard(m_lock);
  // A switch already present stays as it is, value included.
  if (Find(n) == m_switches.end()) m_switches.push_back({n, std::wstring(), false});
}

void CefCommandLine::AppendSwitchWithValue(const CefString& name, const CefString& value) {
  std::wstring n = NormalizeSwitchName(name.ToWString());
  if (n.empty()) return;
  std::lock_guard<std::mutex> guard(m_lock);
  for (Switch& s : m_switches) {
    if (s.name == n) {
      // Overwriting in place keeps the switch's position in the rebuilt command line.
      s.value = value.ToWString();
      s.hasValue = true;
      return;
    }
  }
  m_switches.push_back({n, value.ToWString(), true});
}

void CefCommandLine::RemoveSwitch(const CefString& name) {
  std::wstring n = NormalizeSwitchName(name.ToWString());
  std::lock_guard<std::mutex> guard(m_lock);
  for (auto it = m_switches.begin(); it != m_switches.end(); ++it) {
    if (it->name == n) {
      m_switches.erase(it);
      return;
    }
  }
}

bool CefCommandLine::HasArguments() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return !m_arguments.empty();
}

void CefCommandLine::GetArguments(ArgumentList& arguments) const {
  std::lock_guard<std::mutex> guard(m_lock);
  arguments.assign(m_arguments.begin(), m_arguments.end());
}

void CefCommandLine::AppendArgument(const CefString& argument) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_arguments.push_back(argument.ToWString());
}

std::wstring CefCommandLine::QuoteArgument(const std::wstring& arg) {
  // An empty argument still gets quotes, or it would vanish when the line is read back.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  // The rules CommandLineToArgvW reads back: backslashes double only before a quote.
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // The run before a quote doubles, and one more backslash escapes the quote itself: a\"b has a
    // run of 1, so 1 * 2 + 1 = 3 backslashes come before the quote.
    if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
    else out.append(backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

// hasValue keeps "--name=" distinct from "--name". The strings are not quoted;
// GetCommandLineString does that.
std::vector<std::wstring> CefCommandLine::GetSwitchStrings() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<std::wstring> out;
  for (const Switch& s : m_switches)
    out.push_back(s.hasValue ? L"--" + s.name + L"=" + s.value : L"--" + s.name);
  return out;
}

CefString CefCommandLine::GetCommandLineString() const {
  // Must come before the guard below: GetSwitchStrings takes the same mutex and would deadlock
  // under it.
  std::vector<std::wstring> switches = GetSwitchStrings();
  std::lock_guard<std::mutex> guard(m_lock);
  std::wstring out = QuoteArgument(m_program);
  for (const std::wstring& s : switches) out += L" " + QuoteArgument(s);
  if (!m_arguments.empty()) {
    // Without this marker an argument that starts with a dash would be read back as a switch.
    out += L" --";
    for (const std::wstring& a : m_arguments) out += L" " + QuoteArgument(a);
  }
  return out;
}
