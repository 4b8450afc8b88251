// The four skins as the window library reads them: each holds every control name its
// window acts on, has the size its window relies on, and reads without a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/CDialogBuilder.h"
#include "duilib/UIlib.h"
#include "tests/ui/support/UiTestSupport.h"
#include "ui/ControlNames.h"

namespace {

using namespace ControlNames;

// What one skin must give its window. The first test builds the skin in each row and compares
// these fields with what the builder and its paint manager report.
struct SkinRow {
  const wchar_t* file;
  SIZE size;
  std::vector<const wchar_t*> names;  // what the window and its base act on
  bool hasCaption;
  // True demands that all four edges of the size box are above zero; a box of {4, 4, 4, 0} counts
  // as none.
  bool hasSizeBox;
};

// An empty name list skips the name check for that skin, while its size, caption, size box and
// faults are still compared.
const SkinRow kSkins[] = {
    {L"FormLogin.xml", {1080, 700}, {kCloseButton, kMinimizeButton, kAccountSlotBadge}, true, false},
    {L"FormLoginBrowser.xml", {600, 380}, {}, false, false},
    {L"FormGame.xml",
     {1440, 900},
     {kTopBar, kMinimizeButton, kMaximizeButton, kRestoreButton, kCloseButton, kBossKeyButton,
      kFullScreenButton},
     true,
     true},
    {L"FormFullScreen.xml", {210, 34}, {kFullScreenButton}, false, false},
};

// Builds one skin without opening a window and owns the resulting control tree. The destructor's
// body deletes the root before the members go, so the builder and the manager outlive the
// controls.
class Skin {
 public:
  explicit Skin(const wchar_t* pszFile) {
    const DuiLib::CDuiString path = DuiLib::CPaintManagerUI::GetResourcePath() + pszFile;
    // The manager is filled by the same call: the size, caption and size box that the tests read
    // come from it, not from the root.
    m_pRoot = m_builder.Create(path, &m_manager);
  }
  ~Skin() { delete m_pRoot; }
  // Null means either that the name is absent or that no root was built, so callers check the
  // result before using it.
  DuiLib::CControlUI* Find(const wchar_t* pszName) const {
    return m_pRoot ? m_pRoot->FindControlByName(pszName) : nullptr;
  }
  DuiLib::CDialogBuilder m_builder;
  DuiLib::CPaintManagerUI m_manager;
  DuiLib::CControlUI* m_pRoot = nullptr;
};

std::string Narrow(const std::wstring& s) {
  std::string out;
  for (wchar_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

TEST(Skins, HoldEveryNameTheirWindowsUseAndReadWithoutFaults) {
  for (const SkinRow& row : kSkins) {
    SCOPED_TRACE(Narrow(row.file));
    Skin skin(row.file);
    // Each fault is a failure of its own and does not stop the test, so one run lists them all.
    for (const auto& fault : skin.m_builder.GetFaults()) {
      ADD_FAILURE() << "line " << fault.nLine << ": " << Narrow(fault.sText.GetData());
    }
    const SIZE size = skin.m_manager.GetInitSize();
    EXPECT_EQ(size.cx, row.size.cx);
    EXPECT_EQ(size.cy, row.size.cy);
    for (const wchar_t* pszName : row.names) {
      EXPECT_NE(skin.Find(pszName), nullptr) << "no control named " << Narrow(pszName);
    }

    const RECT caption = skin.m_manager.GetCaptionRect();
    if (row.hasCaption) {
      // The top 32 pixels, across the window up to its buttons.
      EXPECT_EQ(caption.top, 0);
      EXPECT_EQ(caption.bottom, 32);
      EXPECT_EQ(caption.left, 0);
    } else {
      EXPECT_TRUE(IsRectEmpty(&caption)) << "a window that must stay in its place has a caption band";
    }
    const RECT sizeBox = skin.m_manager.GetSizeBox();
    EXPECT_EQ(row.hasSizeBox, sizeBox.left > 0 && sizeBox.top > 0 && sizeBox.right > 0 && sizeBox.bottom > 0);
  }
}

TEST(Skins, ButtonsCarryChineseTooltipsAndTheOverlaySaysWhatItDoes) {
  struct Row {
    const wchar_t* file;
    std::vector<const wchar_t*> buttons;
  } rows[] = {
      {L"FormLogin.xml", {kMinimizeButton, kCloseButton}},
      {L"FormGame.xml",
       {kBossKeyButton, kFullScreenButton, kMinimizeButton, kMaximizeButton, kRestoreButton, kCloseButton}},
      {L"FormFullScreen.xml", {kFullScreenButton}},
  };
  for (const auto& row : rows) {
    Skin skin(row.file);
    for (const wchar_t* pszName : row.buttons) {
      DuiLib::CControlUI* pButton = skin.Find(pszName);
      // Fatal, because the pointer is dereferenced just below.
      ASSERT_NE(pButton, nullptr) << Narrow(row.file) << ": " << Narrow(pszName);
      const std::wstring tip = pButton->GetToolTip().GetData();
      bool chinese = false;
      // One character from U+4E00 to U+9FFF is enough, such as U+9000; an empty or purely Latin
      // tip leaves the flag false.
      for (wchar_t c : tip) chinese = chinese || (c >= 0x4E00 && c <= 0x9FFF);
      EXPECT_TRUE(chinese) << Narrow(row.file) << ": " << Narrow(pszName) << " has no Chinese tooltip";
    }
  }
  Skin overlay(L"FormFullScreen.xml");
  ASSERT_NE(overlay.Find(kFullScreenButton), nullptr);
  EXPECT_EQ(std::wstring(overlay.Find(kFullScreenButton)->GetText().GetData()), L"退出全屏");
}

TEST(Skins, ThePaneNamesNoControl) {
  Skin pane(L"FormLoginBrowser.xml");
  for (const wchar_t* pszName : {kCloseButton, kMinimizeButton, kMaximizeButton, kRestoreButton, kTopBar,
                                 kBossKeyButton, kFullScreenButton}) {
    EXPECT_EQ(pane.Find(pszName), nullptr) << Narrow(pszName);
  }
}

}  // namespace
