#include <gtest/gtest.h>

#include "cef/CefCommandLine.h"

namespace {
CefRefPtr<CefCommandLine> Parse(const wchar_t* line) {
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  cl->InitFromString(line);
  return cl;
}
}  // namespace

TEST(CefCommandLine, ASwitchWithOrWithoutDashesIsTheSameSwitch) {
  for (const wchar_t* name : {L"--disable-web-security", L"-disable-web-security",
                              L"disable-web-security"}) {
    CefRefPtr<CefCommandLine> cl = Parse(L"prog.exe --disable-web-security");
    EXPECT_TRUE(cl->HasSwitch(name)) << name;
    cl->AppendSwitch(name);
    EXPECT_EQ(cl->GetSwitchStrings(), std::vector<std::wstring>{L"--disable-web-security"}) << name;
  }
}

TEST(CefCommandLine, ASwitchInAnyCaseIsTheSameSwitchAndItsValueKeepsItsCase) {
  for (const wchar_t* line : {L"prog.exe --REMOTE-DEBUGGING-PORT=9222", L"prog.exe --Remote-Debugging-Port=9222",
                              L"prog.exe -remote-debugging-PORT=9222", L"prog.exe --remote-debugging-port=9222"}) {
    CefRefPtr<CefCommandLine> cl = Parse(line);
    EXPECT_TRUE(cl->HasSwitch("remote-debugging-port")) << line;
    EXPECT_TRUE(cl->HasSwitch("--REMOTE-debugging-port")) << line;
    EXPECT_EQ(cl->GetSwitchStrings(), std::vector<std::wstring>{L"--remote-debugging-port=9222"}) << line;
    cl->AppendSwitchWithValue("Remote-Debugging-Port", L"1");
    EXPECT_EQ(cl->GetSwitchStrings(), std::vector<std::wstring>{L"--remote-debugging-port=1"}) << line;
    cl->RemoveSwitch("REMOTE-DEBUGGING-PORT");
    EXPECT_FALSE(cl->HasSwitches()) << line;
  }
  CefRefPtr<CefCommandLine> cl = Parse(L"prog.exe --User-Data-Dir=C:\\Users\\Bob --Lang=zh-CN");
  EXPECT_EQ(cl->GetSwitchValue("user-data-dir").ToWString(), L"C:\\Users\\Bob");
  EXPECT_EQ(cl->GetSwitchValue("LANG").ToWString(), L"zh-CN");
}

TEST(CefCommandLine, ParsesSwitchesValuesAndArguments) {
  CefRefPtr<CefCommandLine> cl =
      Parse(L"\"C:\\Program Files\\v.exe\" --type=renderer --lang=zh-CN page.html -- --not-a-switch");
  EXPECT_EQ(cl->GetProgram().ToWString(), L"C:\\Program Files\\v.exe");
  EXPECT_EQ(cl->GetSwitchValue("type").ToWString(), L"renderer");
  EXPECT_EQ(cl->GetSwitchValue("--lang").ToWString(), L"zh-CN");
  EXPECT_FALSE(cl->HasSwitch("not-a-switch"));
  CefCommandLine::ArgumentList args;
  cl->GetArguments(args);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0].ToWString(), L"page.html");
  EXPECT_EQ(args[1].ToWString(), L"--not-a-switch");
}

TEST(CefCommandLine, ValueReplacesAndStringRoundTrips) {
  CefRefPtr<CefCommandLine> cl = Parse(L"v.exe");
  cl->AppendSwitchWithValue("user-data-dir", L"C:\\a dir\\with \"quotes\"\\");
  cl->AppendSwitchWithValue("--user-data-dir", L"C:\\other dir\\");
  cl->AppendSwitch("no-sandbox");
  cl->AppendArgument(L"x y");
  CefRefPtr<CefCommandLine> back = Parse(cl->GetCommandLineString().c_str());
  EXPECT_EQ(back->GetSwitchValue("user-data-dir").ToWString(), L"C:\\other dir\\");
  EXPECT_TRUE(back->HasSwitch("no-sandbox"));
  EXPECT_EQ(back->GetSwitchStrings().size(), 2u);
  CefCommandLine::ArgumentList args;
  back->GetArguments(args);
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(args[0].ToWString(), L"x y");
}

TEST(CefCommandLine, GlobalIsTheProcessCommandLine) {
  CefRefPtr<CefCommandLine> cl = CefCommandLine::GetGlobalCommandLine();
  EXPECT_TRUE(cl->HasSwitch("gtest_color"));
  EXPECT_EQ(cl.get(), CefCommandLine::GetGlobalCommandLine().get());
}
