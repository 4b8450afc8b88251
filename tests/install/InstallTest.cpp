// The installer as a player meets it, run silently in the test run's fresh prefix:
// install, start the client from its Start-menu shortcut, an update while it runs
// (refused, nothing changed) and after it has closed (replaced whole), the uninstall;
// an install into a folder the player chose, which holds the player's own files; an
// update of an install whose list of files is not its own; links in the program's
// folder, which neither the update nor the uninstaller goes through.
#include <windows.h>
#include <aclapi.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "cef/runtime/engine/WinePlatform.h"
#include "tests/support/ProcessWindows.h"
#include "LinuxCommand.h"
#include "TextFile.h"

namespace {

constexpr DWORD kInstallerWaitMs = 120000;
constexpr DWORD kWindowWaitMs = 90000;
constexpr DWORD kExitWaitMs = 60000;
// The installer's exit code when a running client stopped it.
constexpr DWORD kClientRunningExit = 3;
// ... when the folder asked for is not its own and cannot be made so.
constexpr DWORD kFolderNotOwnExit = 4;
// ... when the install to update has no list of its files, or one not proved its own.
constexpr DWORD kListNotOwnExit = 5;
// ... when a file or folder of the program is a link or lies behind one.
constexpr DWORD kLinkInFolderExit = 6;
constexpr const wchar_t* kFileList = L"\\varnholt-files.txt";
// The image that only the first version ships (tests/install/CMakeLists.txt).
constexpr const wchar_t* kRetiredImage = L"\\skin\\btn_bosskey.png";
constexpr const wchar_t* kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Varnholt";
#ifdef VARNHOLT_ENGINE_NO_SANDBOX
constexpr const wchar_t* kEngineSwitches = L" --no-sandbox";  // the engine refuses root otherwise
#else
constexpr const wchar_t* kEngineSwitches = L"";
#endif

std::wstring KnownFolder(int csidl) {
  wchar_t path[MAX_PATH] = L"";
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}
std::wstring InstallFolder() { return KnownFolder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\Varnholt"; }
std::wstring StartMenuShortcut() { return KnownFolder(CSIDL_PROGRAMS) + L"\\Varnholt.lnk"; }
std::wstring DesktopShortcut() { return KnownFolder(CSIDL_DESKTOPDIRECTORY) + L"\\Varnholt.lnk"; }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Narrow(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
  return out;
}

bool WaitUntil(const std::function<bool()>& pred, DWORD ms) {
  for (DWORD waited = 0;; waited += 100) {
    if (pred()) return true;
    if (waited >= ms) return false;
    Sleep(100);
  }
}

// Every file under folder, by its path relative to it, with its bytes (or only its
// size, for folders as large as the engine's profile).
void Snapshot(const std::wstring& folder, const std::wstring& rel, bool bytes,
              std::map<std::wstring, std::string>& out) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\" + rel + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    // A link to elsewhere (the home folder, say) is not the folder's own content.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      Snapshot(folder, rel + name + L"\\", bytes, out);
    } else {
      out[rel + name] = bytes ? TextFile::ReadAll(folder + L"\\" + rel + name) : std::to_string(found.nFileSizeLow);
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
}
std::map<std::wstring, std::string> Snapshot(const std::wstring& folder, bool bytes = true) {
  std::map<std::wstring, std::string> files;
  Snapshot(folder, L"", bytes, files);
  return files;
}

struct Process {
  PROCESS_INFORMATION pi{};
  bool Start(std::wstring line, const std::wstring& workingFolder = L"") {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    return CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                          workingFolder.empty() ? nullptr : workingFolder.c_str(), &si, &pi) != FALSE;
  }
  // The exit code, or STILL_ACTIVE when it did not end in time.
  DWORD WaitExit(DWORD ms) {
    if (!pi.hProcess || WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    return code;
  }
  ~Process() {
    if (!pi.hProcess) return;
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
};

// The installer's (or the uninstaller's) exit code; the build folder is the working folder.
// switches: more of them, "/D=..." last.
DWORD RunSilently(const std::wstring& program, const std::wstring& switches = L"") {
  Process p;
  if (!p.Start(L"\"" + program + L"\" /S" + (switches.empty() ? L"" : L" " + switches))) return STILL_ACTIVE;
  return p.WaitExit(kInstallerWaitMs);
}

std::wstring RegText(const wchar_t* value) {
  wchar_t data[1024] = L"";
  DWORD size = sizeof(data);
  if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, value, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
    return L"(missing)";
  return data;
}
DWORD RegNumber(const wchar_t* value) {
  DWORD data = 0, size = sizeof(data);
  if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, value, RRF_RT_REG_DWORD, nullptr, &data, &size) != ERROR_SUCCESS)
    return 0xFFFFFFFF;
  return data;
}
bool UninstallKeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// "major.minor.patch" of the executable's version resource.
std::wstring FileVersion(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return L"(none)";
  std::string data(size, '\0');
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(path.c_str(), 0, size, &data[0]) ||
      !VerQueryValueW(&data[0], L"\\", reinterpret_cast<void**>(&info), &length) || !info)
    return L"(none)";
  return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
         L"." + std::to_wstring(HIWORD(info->dwFileVersionLS));
}

struct Shortcut {
  std::wstring target, arguments, workingFolder;
  bool read = false;
};
Shortcut ReadShortcut(const std::wstring& path) {
  Shortcut s;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return s;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
      wchar_t text[MAX_PATH * 2] = L"";
      link->GetPath(text, MAX_PATH * 2, nullptr, 0);
      s.target = text;
      text[0] = L'\0';
      link->GetArguments(text, MAX_PATH * 2);
      s.arguments = text;
      text[0] = L'\0';
      link->GetWorkingDirectory(text, MAX_PATH * 2);
      s.workingFolder = text;
      s.read = true;
    }
    file->Release();
  }
  link->Release();
  return s;
}

// The visible login window ("XMLWnd", "Varnholt") of the process.
HWND LoginWindowOf(DWORD pid) { return ProcessWindows::First(pid, {L"XMLWnd", L"Varnholt", true}); }

void ExpectInstalled(const wchar_t* version, const std::wstring& folder = InstallFolder()) {
  const std::wstring exe = folder + L"\\varnholt.exe";
  EXPECT_EQ(FileVersion(exe), version);
  EXPECT_TRUE(Exists(folder + L"\\uninstall.exe"));
  for (const wchar_t* skin : {L"FormLogin.xml", L"FormLoginBrowser.xml", L"FormGame.xml", L"FormFullScreen.xml",
                              L"login_bg.png", L"btn_close.png"})
    EXPECT_TRUE(Exists(folder + L"\\skin\\" + skin)) << Narrow(skin);
  EXPECT_FALSE(Exists(folder + L"\\skin\\make_skin_art.py"));
  EXPECT_FALSE(Exists(folder + L"\\varnholt.exe.debug")) << "the debug information stays with the build";
  for (const wchar_t* notice : {L"libjpeg-turbo-LICENSE.md", L"libjpeg-turbo-README.ijg", L"libspng-LICENSE.txt",
                                L"zlib-copyright.txt", L"nlohmann-json-copyright.txt"})
    EXPECT_TRUE(Exists(folder + L"\\licenses\\" + notice)) << Narrow(notice);
  // The installed-apps entry.
  EXPECT_EQ(RegText(L"DisplayName"), L"Varnholt");
  EXPECT_EQ(RegText(L"DisplayVersion"), version);
  EXPECT_EQ(RegText(L"Publisher"), VARNHOLT_PUBLISHER);
  EXPECT_EQ(RegText(L"DisplayIcon"), exe + L",0");
  EXPECT_EQ(RegText(L"InstallLocation"), folder);
  EXPECT_EQ(RegText(L"UninstallString"), L"\"" + folder + L"\\uninstall.exe\"");
  EXPECT_EQ(RegText(L"QuietUninstallString"), L"\"" + folder + L"\\uninstall.exe\" /S");
  EXPECT_EQ(RegNumber(L"NoModify"), 1u);
  EXPECT_EQ(RegNumber(L"NoRepair"), 1u);
  EXPECT_GT(RegNumber(L"EstimatedSize"), 1000u);  // KB
  EXPECT_LT(RegNumber(L"EstimatedSize"), 1000000u);
  // Both shortcuts start the installed client in its folder.
  for (const std::wstring& lnk : {StartMenuShortcut(), DesktopShortcut()}) {
    const Shortcut s = ReadShortcut(lnk);
    ASSERT_TRUE(s.read) << Narrow(lnk);
    EXPECT_EQ(_wcsicmp(s.target.c_str(), exe.c_str()), 0) << Narrow(s.target);
    EXPECT_EQ(_wcsicmp(s.workingFolder.c_str(), folder.c_str()), 0) << Narrow(s.workingFolder);
    EXPECT_EQ(s.arguments, L"");
  }
}

// Whether only the user, SYSTEM and the Administrators are in the folder's access list,
// the user with full control, and (on Windows; Wine keeps a Unix mode in its place) the
// list is kept from the parent's.
bool AccessIsThePlayersAlone(const std::wstring& folder, std::string* why) {
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                            nullptr, &sd) != ERROR_SUCCESS) {
    *why = "its access list cannot be read";
    return false;
  }
  HANDLE token = nullptr;
  alignas(TOKEN_USER) BYTE user[256] = {};
  DWORD size = 0;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  GetTokenInformation(token, TokenUser, user, sizeof(user), &size);
  CloseHandle(token);
  PSID me = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
  bool alone = acl != nullptr, mine = false;
  for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    GetAce(acl, i, reinterpret_cast<void**>(&ace));
    if (ace->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = &allowed->SidStart;
    if (EqualSid(sid, me)) {
      mine = mine || (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
    } else if (!IsWellKnownSid(sid, WinLocalSystemSid) && !IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) {
      alone = false;
    }
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(sd, &control, &revision);
  LocalFree(sd);
  if (!alone) *why = "another than the user, SYSTEM and the Administrators may use it";
  else if (!mine) *why = "the user has no full control";
  else if (!WinePlatform::IsWine() && !(control & SE_DACL_PROTECTED)) *why = "it takes its parent's access list";
  else return true;
  return false;
}

// Each phase's time on the test's output: installers under Wine can be slow to end.
void Phase(const char* what) {
  static const ULONGLONG start = GetTickCount64();
  std::printf("[%6.1f s] %s\n", (GetTickCount64() - start) / 1000.0, what);
  std::fflush(stdout);
}

class Installer : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};

}  // namespace

TEST_F(Installer, InstallsStartsUpdatesWholeAndUninstallsOnlyItsOwn) {
  ASSERT_FALSE(Exists(InstallFolder())) << "the prefix is not fresh";
  // Another program's file at the root of the roaming folder, where the engine's profile lives.
  const std::wstring marker = KnownFolder(CSIDL_APPDATA) + L"\\another-program.txt";
  std::ofstream(marker.c_str()) << "not the installer's";

  Phase("install");
  // Install.
  ASSERT_EQ(RunSilently(VARNHOLT_FIRST_INSTALLER), 0u);
  ExpectInstalled(VARNHOLT_FIRST_VERSION);
  if (HasFailure()) return;

  Phase("start the client");
  // The client from its Start-menu shortcut, as the shortcut says.
  const Shortcut shortcut = ReadShortcut(StartMenuShortcut());
  Process client;
  ASSERT_TRUE(client.Start(L"\"" + shortcut.target + L"\" " + shortcut.arguments + kEngineSwitches,
                           shortcut.workingFolder));
  HWND login = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (login = LoginWindowOf(client.pi.dwProcessId)) != nullptr; }, kWindowWaitMs))
      << "the installed client showed no login window";
  const std::wstring log = KnownFolder(CSIDL_LOCAL_APPDATA) + L"\\Varnholt\\varnholt.log";
  EXPECT_TRUE(WaitUntil([&] {
    return TextFile::ReadAll(log).find("Varnholt: start, version " + Narrow(VARNHOLT_FIRST_VERSION)) !=
           std::string::npos;
  }, kWindowWaitMs)) << TextFile::ReadAll(log);

  Phase("update while it runs");
  // An update while it runs: refused before anything is touched.
  const std::map<std::wstring, std::string> installed = Snapshot(InstallFolder());
  EXPECT_EQ(RunSilently(VARNHOLT_NEXT_INSTALLER), kClientRunningExit);
  EXPECT_TRUE(Snapshot(InstallFolder()) == installed) << "the running client's files were changed";
  EXPECT_EQ(RegText(L"DisplayVersion"), VARNHOLT_FIRST_VERSION);
  EXPECT_EQ(client.WaitExit(0), STILL_ACTIVE) << "the installer ended the client";

  Phase("close the client");
  // Closed as a person closes it, then updated: every file of the new version, and
  // none that only the old one had.
  PostMessageW(login, WM_CLOSE, 0, 0);
  ASSERT_EQ(client.WaitExit(kExitWaitMs), 0u);
  Phase("update");
  EXPECT_TRUE(Exists(InstallFolder() + kRetiredImage));
  ASSERT_EQ(RunSilently(VARNHOLT_NEXT_INSTALLER), 0u);
  ExpectInstalled(VARNHOLT_NEXT_VERSION);
  EXPECT_FALSE(Exists(InstallFolder() + kRetiredImage)) << "the older version's image stayed";
  EXPECT_TRUE(Snapshot(InstallFolder()) != installed);

  Phase("uninstall");
  // Uninstall as the installed-apps list does. NSIS's uninstaller runs from a copy
  // of itself in the temporary folder, so its first process ends at once.
  std::map<std::wstring, std::string> roaming = Snapshot(KnownFolder(CSIDL_APPDATA), false);
  Process uninstaller;
  ASSERT_TRUE(uninstaller.Start(RegText(L"QuietUninstallString")));
  EXPECT_TRUE(WaitUntil([] { return !Exists(InstallFolder()) && !UninstallKeyExists(); }, kInstallerWaitMs))
      << "the program or its installed-apps entry is still there";
  Phase("uninstalled");
  EXPECT_FALSE(Exists(StartMenuShortcut()));
  EXPECT_FALSE(Exists(DesktopShortcut()));
  // Nothing in the roaming folder is touched: the marker, the engine's profile.
  EXPECT_EQ(TextFile::ReadAll(marker), "not the installer's");
  const std::map<std::wstring, std::string> after = Snapshot(KnownFolder(CSIDL_APPDATA), false);
  roaming.erase(L"Microsoft\\Windows\\Start Menu\\Programs\\Varnholt.lnk");  // the installer's own
  for (const auto& file : roaming) EXPECT_EQ(after.count(file.first), 1u) << Narrow(file.first) << " is gone";
  // The log and crash reports stay for the player to send.
  EXPECT_TRUE(Exists(log));
}

namespace {

// A folder of the player's with files of its own, some named as the program's folders.
std::map<std::wstring, std::string> MakePlayersFolder(const std::wstring& folder) {
  for (const wchar_t* sub : {L"", L"\\skin", L"\\licenses", L"\\saves"}) CreateDirectoryW((folder + sub).c_str(), nullptr);
  for (const wchar_t* file : {L"\\mine.txt", L"\\skin\\mine.txt", L"\\licenses\\mine.txt", L"\\saves\\slot1.dat",
                              L"\\skin\\FormLogin.xml"})
    std::ofstream((folder + file).c_str(), std::ios::binary) << "the player's own " << Narrow(file);
  return Snapshot(folder);
}

}  // namespace

TEST_F(Installer, InstallsOnlyIntoAFolderOfItsOwnAndRemovesOnlyTheFilesItInstalled) {
  ASSERT_FALSE(UninstallKeyExists()) << "an install of an earlier test is still there";
  const std::wstring profile = KnownFolder(CSIDL_PROFILE);

  Phase("a folder that is not its own, nor the folder Varnholt in it");
  const std::wstring busy = profile + L"\\Busy";
  CreateDirectoryW(busy.c_str(), nullptr);
  const std::map<std::wstring, std::string> busyFiles = MakePlayersFolder(busy + L"\\Varnholt");
  EXPECT_EQ(RunSilently(VARNHOLT_FIRST_INSTALLER, L"/D=" + busy), kFolderNotOwnExit);
  EXPECT_TRUE(Snapshot(busy + L"\\Varnholt") == busyFiles) << "the player's folder was changed";
  EXPECT_FALSE(UninstallKeyExists());

  Phase("an empty folder is its own");
  const std::wstring empty = profile + L"\\EmptyGames";
  ASSERT_TRUE(CreateDirectoryW(empty.c_str(), nullptr));
  ASSERT_EQ(RunSilently(VARNHOLT_FIRST_INSTALLER, L"/D=" + empty + L"\\"), 0u);
  ExpectInstalled(VARNHOLT_FIRST_VERSION, empty);
  EXPECT_TRUE(Exists(empty + L"\\varnholt-files.txt")) << "the install is not marked";
  ASSERT_EQ(RunSilently(empty + L"\\uninstall.exe"), 0u);
  EXPECT_TRUE(WaitUntil([&] { return !Exists(empty) && !UninstallKeyExists(); }, kInstallerWaitMs))
      << "the emptied install folder stayed";

  Phase("a player's folder gets a folder Varnholt of its own");
  const std::wstring games = profile + L"\\Games";
  const std::map<std::wstring, std::string> players = MakePlayersFolder(games);
  const std::wstring folder = games + L"\\Varnholt";
  ASSERT_EQ(RunSilently(VARNHOLT_FIRST_INSTALLER, L"/D=" + games), 0u);
  ExpectInstalled(VARNHOLT_FIRST_VERSION, folder);
  std::string why;
  EXPECT_TRUE(AccessIsThePlayersAlone(folder, &why)) << why;
  EXPECT_TRUE(Exists(folder + kRetiredImage));
  EXPECT_FALSE(Exists(InstallFolder())) << "installed into the default folder too";
  // The player's files beside the program, and one more put into its skin folder.
  std::map<std::wstring, std::string> mine = Snapshot(games);
  for (auto it = mine.begin(); it != mine.end();) it = it->first.compare(0, 9, L"Varnholt\\") == 0 ? mine.erase(it) : ++it;
  EXPECT_TRUE(mine == players) << "the install changed the player's files";
  std::ofstream((folder + L"\\skin\\mine-too.txt").c_str(), std::ios::binary) << "the player's own";

  Phase("update where the installed version is");
  ASSERT_EQ(RunSilently(VARNHOLT_NEXT_INSTALLER), 0u);
  ExpectInstalled(VARNHOLT_NEXT_VERSION, folder);
  EXPECT_FALSE(Exists(folder + kRetiredImage)) << "the older version's image stayed";
  EXPECT_FALSE(Exists(InstallFolder())) << "the update went to the default folder";
  EXPECT_EQ(TextFile::ReadAll(folder + L"\\skin\\mine-too.txt"), "the player's own");

  Phase("uninstall");
  Process uninstaller;
  ASSERT_TRUE(uninstaller.Start(RegText(L"QuietUninstallString")));
  EXPECT_TRUE(WaitUntil([] { return !UninstallKeyExists(); }, kInstallerWaitMs));
  EXPECT_TRUE(WaitUntil([&] { return !Exists(folder + L"\\varnholt.exe"); }, kInstallerWaitMs));
  Phase("uninstalled");
  // What is left is the player's: every file of theirs, and the folders that hold them.
  std::map<std::wstring, std::string> expected = players;
  expected[L"Varnholt\\skin\\mine-too.txt"] = "the player's own";
  const std::map<std::wstring, std::string> left = Snapshot(games);
  EXPECT_TRUE(left == expected) << "left: " << left.size() << " files, expected " << expected.size();
  for (const auto& file : left) EXPECT_EQ(expected.count(file.first), 1u) << Narrow(file.first) << " is not the player's";
  for (const auto& file : expected) EXPECT_EQ(left.count(file.first), 1u) << Narrow(file.first) << " is gone";
  EXPECT_FALSE(Exists(folder + L"\\licenses")) << "the emptied licenses folder stayed";
  EXPECT_FALSE(Exists(StartMenuShortcut()));
}

TEST_F(Installer, AnUpdateStopsWhenTheListIsMissingOrNotItsOwnAndTheUninstallNeedsNone) {
  ASSERT_FALSE(UninstallKeyExists()) << "an install of an earlier test is still there";
  ASSERT_EQ(RunSilently(VARNHOLT_FIRST_INSTALLER), 0u);
  ExpectInstalled(VARNHOLT_FIRST_VERSION);
  if (HasFailure()) return;
  const std::wstring list = InstallFolder() + kFileList;
  const std::string ownList = TextFile::ReadAll(list);
  ASSERT_NE(ownList.find("skin\\FormLogin.xml"), std::string::npos);
  auto writeList = [&](const std::string& text) { std::ofstream(list.c_str(), std::ios::binary) << text; };
  std::ofstream((InstallFolder() + L"\\skin\\mine.txt").c_str(), std::ios::binary) << "the player's own";

  struct Case {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"no list", [&] { DeleteFileW(list.c_str()); }},
      {"a line that names the player's file", [&] { writeList(ownList + "skin\\mine.txt\r\n"); }},
      {"another name of the list", [&] { writeList(ownList + ".\\varnholt-files.txt\r\n"); }},
      {"a line fewer", [&] { writeList(ownList.substr(ownList.find('\n') + 1)); }},
  };
  for (const Case& c : cases) {
    Phase(c.what);
    writeList(ownList);
    c.spoil();
    const std::map<std::wstring, std::string> before = Snapshot(InstallFolder());
    EXPECT_EQ(RunSilently(VARNHOLT_NEXT_INSTALLER), kListNotOwnExit) << c.what;
    EXPECT_TRUE(Snapshot(InstallFolder()) == before) << c.what << ": the install was changed";
    EXPECT_FALSE(Exists(InstallFolder() + L"\\Varnholt")) << c.what << ": a second install inside the first";
    EXPECT_EQ(RegText(L"DisplayVersion"), VARNHOLT_FIRST_VERSION) << c.what;
  }

  // An install by an earlier installer recorded no hash: it is updated in place, and none
  // of its list's lines is trusted (the player's file named there stays).
  Phase("an install that recorded no hash");
  writeList(ownList + "skin\\mine.txt\r\n");
  {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    RegDeleteValueW(key, L"FileListSha256");
    RegCloseKey(key);
  }
  EXPECT_EQ(RunSilently(VARNHOLT_NEXT_INSTALLER), 0u);
  ExpectInstalled(VARNHOLT_NEXT_VERSION);
  EXPECT_TRUE(Exists(InstallFolder() + L"\\skin\\mine.txt")) << "a line of an unproved list was removed";
  EXPECT_FALSE(Exists(InstallFolder() + L"\\Varnholt")) << "a second install inside the first";
  // What the new version no longer ships cannot be told from the unproved list, so it stays.
  EXPECT_TRUE(Exists(InstallFolder() + kRetiredImage));
  DeleteFileW((InstallFolder() + kRetiredImage).c_str());

  Phase("uninstall without a list");
  DeleteFileW(list.c_str());
  Process uninstaller;
  ASSERT_TRUE(uninstaller.Start(RegText(L"QuietUninstallString")));
  EXPECT_TRUE(WaitUntil([] { return !UninstallKeyExists(); }, kInstallerWaitMs));
  EXPECT_TRUE(WaitUntil([&] { return !Exists(InstallFolder() + L"\\varnholt.exe"); }, kInstallerWaitMs));
  const std::map<std::wstring, std::string> left = Snapshot(InstallFolder());
  for (const auto& file : left) EXPECT_EQ(file.first, L"skin\\mine.txt") << Narrow(file.first) << " is left";
  EXPECT_EQ(left.count(L"skin\\mine.txt"), 1u) << "the player's file is gone";
  DeleteFileW((InstallFolder() + L"\\skin\\mine.txt").c_str());
  RemoveDirectoryW((InstallFolder() + L"\\skin").c_str());
  RemoveDirectoryW(InstallFolder().c_str());
}

namespace {

// A Unix symbolic link at link to target: under Wine what Windows calls a reparse point
// for a folder, and for a file a link that shows no mark at all.
bool UnixLink(const std::wstring& target, const std::wstring& link) {
  std::string output;
  return LinuxCommand::Run("ln -s -- '" + Narrow(WinePlatform::ToUnixPath(target)) + "' '" +
                               Narrow(WinePlatform::ToUnixPath(link)) + "' && echo made",
                           &output) &&
         output.find("made") != std::string::npos;
}

}  // namespace

TEST_F(Installer, NeitherTheUpdateNorTheUninstallGoesThroughALinkInTheProgramsFolder) {
  if (!WinePlatform::IsWine()) GTEST_SKIP() << "the links are made on the Unix side";
  ASSERT_FALSE(UninstallKeyExists()) << "an install of an earlier test is still there";
  const std::wstring profile = KnownFolder(CSIDL_PROFILE);
  const std::wstring folder = profile + L"\\Linked";
  ASSERT_EQ(RunSilently(VARNHOLT_FIRST_INSTALLER, L"/D=" + folder), 0u);
  ExpectInstalled(VARNHOLT_FIRST_VERSION, folder);
  if (HasFailure()) return;

  // A folder of the player's, with a file named as one of the skins.
  const std::wstring mine = profile + L"\\Mine";
  ASSERT_TRUE(CreateDirectoryW(mine.c_str(), nullptr));
  for (const wchar_t* file : {L"\\secret.txt", L"\\FormLogin.xml", L"\\notes.txt"})
    std::ofstream((mine + file).c_str(), std::ios::binary) << "the player's own " << Narrow(file);
  const std::map<std::wstring, std::string> players = Snapshot(mine);
  // The skin folder made a link to it, and one notice a link to a file of it.
  for (const auto& file : Snapshot(folder + L"\\skin")) DeleteFileW((folder + L"\\skin\\" + file.first).c_str());
  ASSERT_TRUE(RemoveDirectoryW((folder + L"\\skin").c_str()));
  ASSERT_TRUE(UnixLink(mine, folder + L"\\skin"));
  ASSERT_TRUE(DeleteFileW((folder + L"\\licenses\\zlib-copyright.txt").c_str()));
  ASSERT_TRUE(UnixLink(mine + L"\\notes.txt", folder + L"\\licenses\\zlib-copyright.txt"));

  Phase("update with links in the folder");
  const std::map<std::wstring, std::string> installed = Snapshot(folder);
  EXPECT_EQ(RunSilently(VARNHOLT_NEXT_INSTALLER), kLinkInFolderExit);
  EXPECT_TRUE(Snapshot(mine) == players) << "the update wrote or removed behind a link";
  EXPECT_TRUE(Snapshot(folder) == installed) << "the update changed the install";
  EXPECT_EQ(RegText(L"DisplayVersion"), VARNHOLT_FIRST_VERSION);

  Phase("uninstall with links and lines that are not its own");
  {
    std::ofstream list((folder + kFileList).c_str(), std::ios::binary | std::ios::app);
    const std::wstring lines[] = {L"skin\\secret.txt", L"..\\Mine\\notes.txt", mine + L"\\notes.txt",
                                  L"skin\\..\\..\\Mine\\secret.txt", L"VARNHO~1.TXT"};
    for (const std::wstring& line : lines)
      list << Narrow(line) << "\r\n";
  }
  Process uninstaller;
  ASSERT_TRUE(uninstaller.Start(RegText(L"QuietUninstallString")));
  EXPECT_TRUE(WaitUntil([] { return !UninstallKeyExists(); }, kInstallerWaitMs));
  EXPECT_TRUE(WaitUntil([&] { return !Exists(folder + L"\\varnholt.exe"); }, kInstallerWaitMs));
  Phase("uninstalled");
  EXPECT_TRUE(Snapshot(mine) == players) << "the uninstaller removed the player's files behind a link";
  for (const auto& file : Snapshot(mine)) EXPECT_EQ(players.count(file.first), 1u) << Narrow(file.first);
  // Its own files are gone; the links stay, and so the folders that hold them.
  for (const wchar_t* own : {L"\\uninstall.exe", kFileList, L"\\licenses\\libspng-LICENSE.txt"})
    EXPECT_FALSE(Exists(folder + own)) << Narrow(own);
  EXPECT_NE(GetFileAttributesW((folder + L"\\skin").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  EXPECT_EQ(TextFile::ReadAll(folder + L"\\licenses\\zlib-copyright.txt"), players.at(L"notes.txt"));
  EXPECT_FALSE(Exists(StartMenuShortcut()));
}
