// The skin reader on good and malformed skins: what it builds, and each fault with its line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DuiTestSupport.h"
#include "duilib/UIlib.h"

using namespace DuiLib;

namespace {

struct TFaultCase {
  const char* what;
  std::string skin;
  int nLine;              // the line the one fault is reported on
  LPCTSTR faultContains;  // part of the fault's text
  LPCTSTR survivor;       // a control that must still be built, or null
  LPCTSTR lost;           // a control that must not be, or null
};

// A callback that knows one extra class and records every request.
class CRecordingCallback : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    m_requests.emplace_back(pstrClass);
    return std::wstring(pstrClass) == L"Gauge" ? new CControlUI : nullptr;
  }
  std::vector<std::wstring> m_requests;
};

}  // namespace

class CDialogBuilderTest : public ::testing::Test {
 protected:
  CControlUI* Build(const std::string& skin, IDialogBuilderCallback* pCallback = nullptr) {
    m_root.reset(m_builder.CreateFromMemory(skin.data(), skin.size(), L"C:\\skins\\Form.xml", &m_pm, pCallback));
    return m_root.get();
  }
  CControlUI* Find(LPCTSTR name) { return m_root ? m_root->FindControlByName(name) : nullptr; }

  duitest::CTraceRecorder m_trace;
  CPaintManagerUI m_pm;
  CDialogBuilder m_builder;
  std::unique_ptr<CControlUI> m_root;
};

TEST_F(CDialogBuilderTest, ReadsACompleteSkin) {
  CRecordingCallback callback;
  CControlUI* pRoot = Build(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!-- the game window -->\n"
      "<Window size=\"1440,900\" caption=\"0,0,0,32\" sizebox=\"4,4,4,4\" mininfo=\"800,600\" "
      "bkcolor=\"#FF101010\">\n"
      "  <Font id=\"1\" size=\"14\" bold=\"true\"/>\n"
      "  <Font default=\"true\" size=\"13\"/>\n"
      "  <VerticalLayout name=\"root\">\n"
      "    <HorizontalLayout name=\"topBg\" height=\"32\" bkcolor=\"#2B2D31\">\n"
      "      <Label name=\"title\" text=\"Varnholt &amp; &#x5FAE;&#31471;\" font=\"1\" align=\"center\"/>\n"
      "      <Button name=\"closebtn\" width=\"46\" tooltip=\"Close\" hotbkcolor=\"#FFE81123\"/>\n"
      "    </HorizontalLayout>\n"
      "    <Gauge name=\"gauge\" height=\"10\"/>\n"
      "  </VerticalLayout>\n"
      "</Window>\n",
      &callback);
  ASSERT_TRUE(pRoot);
  EXPECT_TRUE(m_builder.GetFaults().empty());
  EXPECT_TRUE(m_trace.Lines().empty());
  EXPECT_STREQ(pRoot->GetClass(), L"VerticalLayout");
  EXPECT_EQ(m_pm.GetInitSize().cx, 1440);
  EXPECT_EQ(m_pm.GetInitSize().cy, 900);
  EXPECT_EQ(m_pm.GetCaptionRect().bottom, 32);
  EXPECT_EQ(m_pm.GetSizeBox().left, 4);
  EXPECT_EQ(m_pm.GetMinInfo().cx, 800);
  EXPECT_EQ(m_pm.GetBkColor(), 0xFF101010u);
  EXPECT_TRUE(m_pm.HasFont(1));
  EXPECT_FALSE(m_pm.HasFont(2));
  EXPECT_EQ(m_pm.GetSkinFolderPath(), L"C:\\skins\\");

  ASSERT_TRUE(Find(L"title"));
  EXPECT_EQ(Find(L"title")->GetText(), L"Varnholt & \x5FAE\x7AEF");
  EXPECT_EQ(Find(L"topBg")->GetFixedHeight(), 32);
  EXPECT_EQ(Find(L"topBg")->GetBkColor(), 0xFF2B2D31u);
  EXPECT_EQ(Find(L"closebtn")->GetToolTip(), L"Close");
  EXPECT_STREQ(Find(L"closebtn")->GetClass(), L"Button");
  // The class the reader does not know was asked of the callback, and its control kept.
  ASSERT_EQ(callback.m_requests.size(), 1u);
  EXPECT_EQ(callback.m_requests[0], L"Gauge");
  ASSERT_TRUE(Find(L"gauge"));
  EXPECT_EQ(Find(L"gauge")->GetFixedHeight(), 10);
  EXPECT_EQ(Find(L"gauge")->GetParent(), pRoot);
}

TEST_F(CDialogBuilderTest, ReadsEncodingsWithAndWithoutByteOrderMark) {
  const std::string body = "<Window><Label name=\"t\" text=\"\xE5\xBE\xAE\xE7\xAB\xAF\"/></Window>";
  for (const std::string& skin : {body, std::string("\xEF\xBB\xBF") + body}) {
    Build(skin);
    EXPECT_TRUE(m_builder.GetFaults().empty());
    ASSERT_TRUE(Find(L"t"));
    EXPECT_EQ(Find(L"t")->GetText(), L"\x5FAE\x7AEF");
  }
  // UTF-16 with its byte-order mark.
  std::wstring wide = L"\xFEFF<Window><Label name=\"t\" text=\"\x5FAE\x7AEF\"/></Window>";
  std::string bytes(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
  Build(bytes);
  EXPECT_TRUE(m_builder.GetFaults().empty());
  ASSERT_TRUE(Find(L"t"));
  EXPECT_EQ(Find(L"t")->GetText(), L"\x5FAE\x7AEF");
}

TEST_F(CDialogBuilderTest, ReportsEachFaultOnItsLineAndKeepsWhatItCould) {
  const TFaultCase cases[] = {
      {"end tag that does not match",
       "<Window>\n<VerticalLayout>\n<Button name=\"a\"/>\n</HorizontalLayout>\n</Window>\n", 4,
       L"end tag", L"a", nullptr},
      {"file ends inside an element", "<Window>\n<VerticalLayout>\n<Button name=\"a\"/>\n", 4, L"malformed XML",
       L"a", nullptr},
      {"file ends right after the root's start tag", "<Window>", 1, L"unexpected end of the file", nullptr,
       nullptr},
      {"file ends after a complete child", "<Window>\n<Container>\n<Button name=\"a\"/>", 3,
       L"unexpected end of the file", L"a", nullptr},
      {"unquoted attribute value", "<Window>\n<VerticalLayout>\n<Button name=a/>\n</VerticalLayout>\n</Window>", 3,
       L"malformed XML", nullptr, L"a"},
      {"undeclared entity", "<Window>\n<Label name=\"t\" text=\"&nbsp;\"/>\n</Window>", 2, L"undeclared entity",
       nullptr, L"t"},
      {"document type declaration", "<!DOCTYPE Window>\n<Window/>", 1, L"document type", nullptr, nullptr},
      {"second root element", "<Window><Control name=\"a\"/></Window>\n<Window/>", 2, L"malformed XML", L"a",
       nullptr},
      {"unknown control class: the element and its content are left out, its siblings kept",
       "<Window>\n<VerticalLayout>\n<Slider name=\"s\">\n<Button name=\"inner\"/>\n</Slider>\n"
       "<Button name=\"after\"/>\n</VerticalLayout>\n</Window>",
       3, L"unknown control class 'Slider'", L"after", L"inner"},
      {"unknown attribute, on the line of the attribute",
       "<Window>\n<Button name=\"b\"\n  colour=\"#FFFFFFFF\"/>\n</Window>", 3,
       L"unknown attribute 'colour' on 'Button'", L"b", nullptr},
      {"bad number", "<Window>\n<Button name=\"b\" width=\"46px\"/>\n</Window>", 2,
       L"bad number '46px' for 'width'", L"b", nullptr},
      {"negative size", "<Window>\n<Button name=\"b\" height=\"-1\"/>\n</Window>", 2,
       L"bad number '-1' for 'height'", L"b", nullptr},
      {"bad colour", "<Window>\n<Control name=\"c\" bkcolor=\"red\"/>\n</Window>", 2,
       L"bad colour 'red' for 'bkcolor'", L"c", nullptr},
      {"bad boolean", "<Window>\n<Control name=\"c\" visible=\"no\"/>\n</Window>", 2,
       L"bad boolean 'no' for 'visible'", L"c", nullptr},
      {"bad window size", "<Window size=\"1440x900\">\n<Control name=\"c\"/>\n</Window>", 1,
       L"bad size '1440x900' for 'size'", L"c", nullptr},
      {"bad caption", "<Window\n caption=\"0,0,32\">\n<Control name=\"c\"/>\n</Window>", 2,
       L"bad rectangle '0,0,32' for 'caption'", L"c", nullptr},
      {"unknown window attribute", "<Window title=\"x\">\n<Control name=\"c\"/>\n</Window>", 1,
       L"unknown attribute 'title' on 'Window'", L"c", nullptr},
      {"missing image", "<Window>\n<Button name=\"b\"\n normalimage=\"close.png\"/>\n</Window>", 3,
       L"image 'close.png' for 'normalimage' cannot be read", L"b", nullptr},
      {"font that the skin does not define", "<Window>\n<Label name=\"t\" font=\"7\"/>\n</Window>", 2,
       L"no Font with id '7'", L"t", nullptr},
      {"font without an id", "<Window>\n<Font size=\"12\"/>\n<Label name=\"t\"/>\n</Window>", 2,
       L"'Font' needs an id", L"t", nullptr},
      {"a second root control", "<Window>\n<Control name=\"first\"/>\n<Control name=\"second\"/>\n</Window>", 3,
       L"a second root control", L"first", L"second"},
      {"controls inside a button", "<Window>\n<Button name=\"b\">\n<Label name=\"t\"/>\n</Button>\n</Window>", 3,
       L"'Button' cannot hold controls", L"b", L"t"},
      {"root element other than Window", "<Dialog>\n<Control name=\"c\"/>\n</Dialog>", 1,
       L"the root element is 'Dialog'", nullptr, L"c"},
      {"empty file", "", 1, L"", nullptr, nullptr},
  };
  for (const TFaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    size_t nLinesBefore = m_trace.Lines().size();
    Build(c.skin);
    ASSERT_EQ(m_builder.GetFaults().size(), 1u);
    const TSkinFault& fault = m_builder.GetFaults()[0];
    EXPECT_EQ(fault.nLine, c.nLine) << fault.sText.GetData();
    EXPECT_NE(std::wstring(fault.sText).find(c.faultContains), std::wstring::npos) << fault.sText.GetData();
    // One report line naming the file, the line and the fault.
    ASSERT_EQ(m_trace.Lines().size(), nLinesBefore + 1);
    std::wstring expectedLine = L"C:\\skins\\Form.xml(" + std::to_wstring(c.nLine) + L"): " + fault.sText.GetData();
    EXPECT_EQ(m_trace.Lines().back(), expectedLine);
    if (c.survivor) {
      EXPECT_TRUE(Find(c.survivor)) << "lost " << c.survivor;
    }
    if (c.lost) {
      EXPECT_FALSE(Find(c.lost)) << "kept " << c.lost;
    }
  }
}

TEST_F(CDialogBuilderTest, SeveralFaultsInOneSkinAreEachReported) {
  Build("<Window>\n<VerticalLayout>\n<Button width=\"x\"/>\n<Button height=\"y\" foo=\"1\"/>\n"
        "</VerticalLayout>\n</Window>");
  ASSERT_EQ(m_builder.GetFaults().size(), 3u);
  EXPECT_EQ(m_builder.GetFaults()[0].nLine, 3);
  EXPECT_EQ(m_builder.GetFaults()[1].nLine, 4);
  EXPECT_EQ(m_builder.GetFaults()[2].nLine, 4);
  EXPECT_EQ(m_trace.Lines().size(), 3u);
  ASSERT_TRUE(m_root);
  EXPECT_EQ(static_cast<CContainerUI*>(m_root.get())->GetCount(), 2);
}

TEST_F(CDialogBuilderTest, FilesAndImagesOnDisk) {
  duitest::CTempSkinFolder folder;
  folder.WritePng(L"close.png", 8, 8, 0xFFE81123);
  folder.Write(L"Form.xml", "<Window>\n<Button name=\"b\" normalimage=\"close.png\" hotimage=\"gone.png\"/>\n</Window>");
  std::wstring path = folder.Path() + L"Form.xml";
  m_root.reset(m_builder.Create(path.c_str(), &m_pm));
  ASSERT_TRUE(m_root);
  EXPECT_EQ(m_pm.GetSkinFolderPath(), folder.Path().c_str());
  ASSERT_EQ(m_builder.GetFaults().size(), 1u);
  EXPECT_EQ(m_builder.GetFaults()[0].nLine, 2);
  EXPECT_NE(std::wstring(m_builder.GetFaults()[0].sText).find(L"'gone.png'"), std::wstring::npos);
  EXPECT_EQ(m_builder.GetFaults()[0].sFile, path.c_str());

  // A file that is not there: a fault for the file as a whole, and no tree.
  std::wstring missing = folder.Path() + L"Missing.xml";
  m_root.reset(m_builder.Create(missing.c_str(), &m_pm));
  EXPECT_FALSE(m_root);
  ASSERT_EQ(m_builder.GetFaults().size(), 1u);
  EXPECT_EQ(m_builder.GetFaults()[0].nLine, 0);
  EXPECT_NE(std::wstring(m_builder.GetFaults()[0].sText).find(L"cannot be opened"), std::wstring::npos);
  EXPECT_EQ(m_trace.Lines().back().find(missing + L": "), 0u) << duitest::ToUtf8(m_trace.Lines().back());
}
