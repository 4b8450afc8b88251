// Hit-testing of a 400 x 300 frameless window with a 32-pixel caption band and 4-pixel edges.
#include <gtest/gtest.h>

#include "duilib/CHitTest.h"

using DuiLib::CHitTest;

namespace {

CHitTest::TInput Window(int x, int y) {
  CHitTest::TInput in;
  in.szClient = {400, 300};
  in.pt = {x, y};
  in.rcCaption = {0, 0, 0, 32};
  in.rcSizeBox = {4, 4, 4, 4};
  in.bResizable = true;
  return in;
}

}  // namespace

TEST(CHitTest, EdgesCornersCaptionAndClient) {
  struct Row {
    int x, y;
    LRESULT expected;
    const char* what;
  } rows[] = {
      {0, 0, HTTOPLEFT, "top-left corner"},
      {399, 0, HTTOPRIGHT, "top-right corner"},
      {0, 299, HTBOTTOMLEFT, "bottom-left corner"},
      {399, 299, HTBOTTOMRIGHT, "bottom-right corner"},
      {3, 3, HTTOPLEFT, "inner pixel of the top-left corner"},
      {200, 0, HTTOP, "top edge, inside the caption band"},
      {200, 3, HTTOP, "last row of the top edge"},
      {200, 4, HTCAPTION, "first row below the top edge"},
      {0, 150, HTLEFT, "left edge"},
      {399, 150, HTRIGHT, "right edge"},
      {396, 150, HTRIGHT, "innermost column of the right edge"},
      {395, 150, HTCLIENT, "just inside the right edge"},
      {200, 299, HTBOTTOM, "bottom edge"},
      {0, 16, HTLEFT, "left edge beside the caption band"},
      {200, 31, HTCAPTION, "last row of the caption band"},
      {200, 32, HTCLIENT, "first row below the caption band"},
      {200, 150, HTCLIENT, "middle of the window"},
      {-1, 150, HTNOWHERE, "left of the window"},
      {400, 150, HTNOWHERE, "right of the window"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CHitTest::Classify(Window(row.x, row.y)), row.expected)
        << row.what << " (" << row.x << ", " << row.y << ")";
  }
}

TEST(CHitTest, ButtonsMaximisedAndInsetCaption) {
  // A button in the caption band is the button's.
  CHitTest::TInput in = Window(380, 16);
  in.bOverMouseTarget = true;
  EXPECT_EQ(CHitTest::Classify(in), HTCLIENT);
  // The edges win over a button that reaches them.
  in.pt = {399, 16};
  EXPECT_EQ(CHitTest::Classify(in), HTRIGHT);

  // Maximised (or without a sizing frame): no edges, the caption band reaches the border.
  in = Window(0, 0);
  in.bResizable = false;
  EXPECT_EQ(CHitTest::Classify(in), HTCAPTION);
  in.pt = {399, 299};
  EXPECT_EQ(CHitTest::Classify(in), HTCLIENT);

  // A caption band given with insets: "10,0,120,32" leaves the last 120 pixels to buttons.
  in = Window(0, 0);
  in.bResizable = false;
  in.rcCaption = {10, 0, 120, 32};
  struct Row {
    int x;
    LRESULT expected;
  } rows[] = {{9, HTCLIENT}, {10, HTCAPTION}, {279, HTCAPTION}, {280, HTCLIENT}};
  for (const Row& row : rows) {
    in.pt = {row.x, 10};
    EXPECT_EQ(CHitTest::Classify(in), row.expected) << "x " << row.x;
  }

  // No caption band and no edges: all client.
  in = Window(200, 10);
  in.rcCaption = {0, 0, 0, 0};
  in.rcSizeBox = {0, 0, 0, 0};
  EXPECT_EQ(CHitTest::Classify(in), HTCLIENT);
}
