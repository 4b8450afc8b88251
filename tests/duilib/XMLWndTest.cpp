// The base of the program's windows: its class name, skin file and folder, and its
// answer to custom control classes.
#include <gtest/gtest.h>

#include "DuiTestSupport.h"
#include "TestWindows.h"
#include "ui/XMLWnd.h"

using namespace duitest;

TEST(XMLWnd, NamesItsClassSkinAndFolder) {
  CXMLWnd wnd(L"FormGame.xml");
  EXPECT_STREQ(wnd.GetWindowClassName(), L"XMLWnd");
  EXPECT_EQ(wnd.GetSkinFile(), L"FormGame.xml");
  EXPECT_TRUE(wnd.GetSkinFolder().IsEmpty());
  for (LPCTSTR cls : {L"Gauge", L"Button", L"", L"WebBrowser"}) EXPECT_EQ(wnd.CreateControl(cls), nullptr);
}

TEST(XMLWnd, ReadsItsSkinStraightFromTheResourceFolder) {
  CTempSkinFolder folder;
  folder.Write(L"FormTest.xml",
               "<Window size=\"300,200\">\n<VerticalLayout>\n<Gauge name=\"g\"/>\n"
               "<Button name=\"closebtn\"/>\n</VerticalLayout>\n</Window>");
  CTraceRecorder trace;
  CXMLWnd wnd(L"FormTest.xml");
  HWND hWnd = wnd.Create(nullptr, L"Test", kFormStyle, kFormExStyle);
  ASSERT_TRUE(::IsWindow(hWnd));
  wchar_t name[32] = {};
  ::GetClassNameW(hWnd, name, 32);
  EXPECT_STREQ(name, L"XMLWnd");
  RECT rc = {};
  ::GetWindowRect(hWnd, &rc);
  EXPECT_EQ(rc.right - rc.left, 300);
  // The custom class was refused, reported, and the rest of the skin built.
  ASSERT_EQ(trace.Lines().size(), 1u);
  EXPECT_EQ(trace.Lines()[0], folder.Path() + L"FormTest.xml(3): unknown control class 'Gauge'");
  ::DestroyWindow(hWnd);
}
