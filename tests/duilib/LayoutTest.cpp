// Layouts built from skin text and placed at a rectangle, checked control by control.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DuiTestSupport.h"
#include "duilib/UIlib.h"

using namespace DuiLib;

namespace {

// The rectangle is in the same coordinates as rcRoot, not relative to the parent, and right and
// bottom lie one past the last pixel.
struct TExpected {
  LPCTSTR name;
  RECT rc;
};

// Controls left out of expected are not checked. A case that omits scale is laid out at 1.0.
struct TCase {
  const char* what;
  const char* controls;  // the Window's content
  RECT rcRoot;
  std::vector<TExpected> expected;
  double scale = 1.0;  // the screen's: the skin's sizes are at 100 %
};

std::string Skin(const char* controls) {
  return std::string("<Window>") + controls + "</Window>";
}

// Builds the tree, places its root once and compares the named controls with their expected
// rectangles. A failed ASSERT leaves this function but not the caller's loop, so the remaining
// cases still run, and the trace tells which case failed. root is declared after pm and so is
// destroyed before it.
void CheckLayout(const TCase& c) {
  SCOPED_TRACE(c.what);
  CPaintManagerUI pm;
  pm.SetScale(CDisplayScale(c.scale));
  CDialogBuilder builder;
  std::string skin = Skin(c.controls);
  std::unique_ptr<CControlUI> root(builder.CreateFromMemory(skin.data(), skin.size(), L"layout.xml", &pm));
  ASSERT_TRUE(root);
  // A misspelt attribute in a case must not pass as a layout result, so the case ends at any
  // reported fault. The first fault is read just when the list has one, because the message is
  // evaluated on failure alone.
  ASSERT_TRUE(builder.GetFaults().empty()) << builder.GetFaults()[0].sText.GetData();
  root->SetPos(c.rcRoot);
  for (const TExpected& e : c.expected) {
    CControlUI* p = root->FindControlByName(e.name);
    ASSERT_TRUE(p) << "no control " << e.name;
    RECT rc = p->GetPos();
    EXPECT_TRUE(::EqualRect(&rc, &e.rc))
        << e.name << " is at (" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom
        << "), expected (" << e.rc.left << ", " << e.rc.top << ", " << e.rc.right << ", " << e.rc.bottom << ")";
  }
}

}  // namespace

TEST(Layout, VerticalAndHorizontal) {
  // In the inset case the room is 110,105 to 290,195, 90 high. Fixed heights take 20 + 10, the
  // padding of a takes 1 + 1 and two gaps take 8, so b gets the remaining 50: 131 to 181. Across,
  // b is centred in 180: 110 + (180 - 50) / 2 = 175. The left padding of c first narrows its room
  // to 130..290, which puts it at 190. In the caption case the title gets 800 - 3 * 46 = 662, and
  // the button of height 20 starts at (32 - 20) / 2 = 6.
  const TCase cases[] = {
      {"vertical: fixed top and bottom, stretching middle",
       "<VerticalLayout name='root'><Control name='top' height='32'/><Control name='mid'/>"
       "<Control name='bottom' height='20'/></VerticalLayout>",
       {0, 0, 400, 300},
       {{L"top", {0, 0, 400, 32}}, {L"mid", {0, 32, 400, 280}}, {L"bottom", {0, 280, 400, 300}}}},
      {"vertical: two stretching children share an odd height, the last takes the remainder",
       "<VerticalLayout><Control name='a'/><Control name='b'/></VerticalLayout>",
       {0, 0, 10, 101},
       {{L"a", {0, 0, 10, 50}}, {L"b", {0, 50, 10, 101}}}},
      {"vertical: inset, child padding, padding and a fixed width centred across",
       "<VerticalLayout inset='10,5,10,5' childpadding='4'><Control name='a' height='20' "
       "padding='2,1,3,1'/><Control name='b' width='50'/><Control name='c' width='40' "
       "padding='20,0,0,0' height='10'/></VerticalLayout>",
       {100, 100, 300, 200},
       {{L"a", {112, 106, 287, 126}}, {L"b", {175, 131, 225, 181}}, {L"c", {190, 185, 230, 195}}}},
      {"horizontal: caption buttons pushed right by a stretching title, centred when shorter",
       "<HorizontalLayout><Label name='title'/><Button name='minbtn' width='46'/>"
       "<Button name='maxbtn' width='46' height='20'/><Button name='closebtn' width='46'/></HorizontalLayout>",
       {0, 0, 800, 32},
       {{L"title", {0, 0, 662, 32}}, {L"minbtn", {662, 0, 708, 32}}, {L"maxbtn", {708, 6, 754, 26}},
        {L"closebtn", {754, 0, 800, 32}}}},
      {"horizontal: invisible children take no room",
       "<HorizontalLayout><Control name='a'/><Button name='maxbtn' width='40'/>"
       "<Button name='restorebtn' width='40' visible='false'/><Button name='closebtn' width='40'/></HorizontalLayout>",
       {0, 0, 200, 30},
       {{L"a", {0, 0, 120, 30}}, {L"maxbtn", {120, 0, 160, 30}}, {L"closebtn", {160, 0, 200, 30}}}},
      {"fixed sizes larger than the room leave the stretching child empty",
       "<VerticalLayout><Control name='a' height='80'/><Control name='s'/><Control name='b' height='80'/>"
       "</VerticalLayout>",
       {0, 0, 50, 100},
       {{L"a", {0, 0, 50, 80}}, {L"s", {0, 80, 50, 80}}, {L"b", {0, 80, 50, 160}}}},
      {"floating children sit at their position relative to the parent and take no room",
       "<Container inset='3,3,3,3'><Control name='fill'/><Control name='f1' float='true' pos='10,20,60,40'/>"
       "<Control name='f2' float='true' pos='5,5,0,0' width='30' height='10'/></Container>",
       {100, 50, 300, 150},
       {{L"fill", {103, 53, 297, 147}}, {L"f1", {110, 70, 160, 90}}, {L"f2", {105, 55, 135, 65}}}},
      {"nested layouts",
       "<VerticalLayout><HorizontalLayout name='bar' height='32'><Control name='l'/>"
       "<Button name='x' width='32'/></HorizontalLayout><Control name='body'/></VerticalLayout>",
       {0, 0, 1440, 900},
       {{L"bar", {0, 0, 1440, 32}}, {L"l", {0, 0, 1408, 32}}, {L"x", {1408, 0, 1440, 32}},
        {L"body", {0, 32, 1440, 900}}}},
  };
  for (const TCase& c : cases) CheckLayout(c);
}

// At 150 % every size the skin gives is 1.5 times as large, rounded: fixed sizes, padding,
// insets, the space between children and floating positions.
TEST(Layout, AtAScale) {
  // Halves round up and values are rounded one by one, before they are added. The inset 10,5,10,5
  // becomes 15,8,15,8, and the padding 2,1,3,1 of a becomes 3,2,5,2, so a starts at 15 + 3 = 18
  // and 8 + 2 = 10 and ends at 285 - 5 = 280. A centring remainder is cut: b is 75 wide in 270,
  // and 195 / 2 gives 97, so it starts at 112. The root rectangles are already in screen pixels
  // and are not scaled.
  const TCase cases[] = {
      {"vertical: inset, child padding, padding and a fixed width centred across",
       "<VerticalLayout inset='10,5,10,5' childpadding='4'><Control name='a' height='20' "
       "padding='2,1,3,1'/><Control name='b' width='50'/><Control name='c' width='40' "
       "padding='20,0,0,0' height='10'/></VerticalLayout>",
       {0, 0, 300, 150},
       {{L"a", {18, 10, 280, 40}}, {L"b", {112, 48, 187, 121}}, {L"c", {135, 127, 195, 142}}},
       1.5},
      {"floating children at scaled positions and sizes",
       "<Container inset='3,3,3,3'><Control name='fill'/><Control name='f1' float='true' pos='10,20,60,40'/>"
       "<Control name='f2' float='true' pos='5,5,0,0' width='30' height='10'/></Container>",
       {0, 0, 300, 150},
       {{L"fill", {5, 5, 295, 145}}, {L"f1", {15, 30, 90, 60}}, {L"f2", {8, 8, 53, 23}}},
       1.5},
      {"a caption bar: buttons of 46 become 69 and stay at the right end",
       "<HorizontalLayout><Label name='title'/><Button name='minbtn' width='46'/>"
       "<Button name='maxbtn' width='46' height='20'/><Button name='closebtn' width='46'/></HorizontalLayout>",
       {0, 0, 1200, 48},
       {{L"title", {0, 0, 993, 48}}, {L"minbtn", {993, 0, 1062, 48}}, {L"maxbtn", {1062, 9, 1131, 39}},
        {L"closebtn", {1131, 0, 1200, 48}}},
       1.5},
  };
  for (const TCase& c : cases) CheckLayout(c);
}

// Fonts are character heights at 100 %: made at the scale, and made again at a new one.
TEST(Layout, FontsFollowTheScale) {
  // A failed query gives 0, which cannot equal the negative heights expected below. Negative
  // lfHeight means the height of the characters, positive that of the whole cell.
  const auto heightOf = [](HFONT hFont) {
    LOGFONTW lf = {};
    return ::GetObjectW(hFont, sizeof(lf), &lf) == sizeof(lf) ? lf.lfHeight : 0;
  };
  CPaintManagerUI pm;
  pm.AddFont(1, L"", 14, true);
  EXPECT_EQ(heightOf(pm.GetFont(1)), -14);
  // The index -1 names no added font and yields the default one, 12 high at 100 %.
  EXPECT_EQ(heightOf(pm.GetFont(-1)), -12);
  pm.SetScale(CDisplayScale(1.5));
  EXPECT_EQ(heightOf(pm.GetFont(1)), -21);
  EXPECT_EQ(heightOf(pm.GetFont(-1)), -18);
  pm.AddFont(2, L"", 46, true);
  // A font added while the scale is 1.5 is still given at 100 %: 46 * 1.5 = 69 here, and plain 46
  // after the scale goes back.
  EXPECT_EQ(heightOf(pm.GetFont(2)), -69);
  pm.SetScale(CDisplayScale(1.0));
  EXPECT_EQ(heightOf(pm.GetFont(2)), -46);
}

TEST(Layout, VisibilityChangesTakeEffectOnTheNextLayout) {
  CPaintManagerUI pm;
  CDialogBuilder builder;
  std::string skin = Skin(
      "<HorizontalLayout><Control name='a'/><Button name='maxbtn' width='40'/>"
      "<Button name='restorebtn' width='40' visible='false'/></HorizontalLayout>");
  std::unique_ptr<CControlUI> root(builder.CreateFromMemory(skin.data(), skin.size(), L"swap.xml", &pm));
  ASSERT_TRUE(root);
  // The buttons are swapped before the tree has been placed, so the single SetPos below must use
  // the current flags and not those of the skin. With both buttons counted, a would end at 120
  // instead of 160.
  root->FindControlByName(L"maxbtn")->SetVisible(false);
  root->FindControlByName(L"restorebtn")->SetVisible(true);
  root->SetPos({0, 0, 200, 30});
  RECT rc = root->FindControlByName(L"restorebtn")->GetPos();
  EXPECT_EQ(rc.left, 160);
  EXPECT_EQ(rc.right, 200);
  EXPECT_EQ(root->FindControlByName(L"a")->GetPos().right, 160);
}

TEST(Layout, FindsControlsByPointTopmostFirst) {
  CPaintManagerUI pm;
  CDialogBuilder builder;
  std::string skin = Skin(
      "<Container name='root'><Button name='under'/><Label name='over' float='true' pos='0,0,10,10'/>"
      "<Button name='hidden' float='true' pos='20,20,30,30' visible='false'/></Container>");
  std::unique_ptr<CControlUI> root(builder.CreateFromMemory(skin.data(), skin.size(), L"points.xml", &pm));
  ASSERT_TRUE(root);
  root->SetPos({0, 0, 100, 100});
  // The label comes later in the skin than the button and covers its top-left 10 x 10 pixels, so
  // the search by point must prefer the later sibling.
  EXPECT_EQ(root->FindControlAt({5, 5})->GetName(), L"over");
  // The label takes no presses: the button under it does.
  EXPECT_EQ(root->FindMouseTargetAt({5, 5})->GetName(), L"under");
  // The invisible button covers this point and would win by order, but hidden controls are passed
  // over.
  EXPECT_EQ(root->FindControlAt({25, 25})->GetName(), L"under");
  // The right and bottom edges are outside: in a root of 100 x 100 the last point that hits is
  // (99, 99).
  EXPECT_EQ(root->FindControlAt({100, 100}), nullptr);
}
