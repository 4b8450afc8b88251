// A screen's scale as the windows use it: sizes at 100 % made pixels, and the largest
// scale at which a window fits its screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "duilib/CDisplayScale.h"

using DuiLib::CDisplayScale;

TEST(CDisplayScale, RoundsEachValueToTheNearestPixel) {
  struct Row {
    double factor;
    int value;
    int scaled;
  } rows[] = {
      {1.0, 1440, 1440}, {1.5, 1440, 2160}, {1.5, 295, 443}, {1.5, -33, -50}, {1.5, -1, -2}, {1.25, 105, 131},
      {1.75, 34, 60},    {2.0, 0, 0},       {1.2, 1437, 1724},
  };
  for (const Row& row : rows)
    EXPECT_EQ(CDisplayScale(row.factor).Scale(row.value), row.scaled) << row.value << " at " << row.factor;
  EXPECT_EQ(CDisplayScale(1.5).Unscale(2156), 1437);
  EXPECT_EQ(CDisplayScale(1.2).Unscale(1039), 866);
  // Dots per inch, and factors that are no scale at all.
  EXPECT_EQ(CDisplayScale::FromDpi(144).Factor(), 1.5);
  EXPECT_EQ(CDisplayScale::FromDpi(96).Factor(), 1.0);
  EXPECT_EQ(CDisplayScale::FromDpi(0).Factor(), 1.0);
  EXPECT_EQ(CDisplayScale(std::numeric_limits<double>::quiet_NaN()).Factor(), 1.0);
  EXPECT_EQ(CDisplayScale(-2).Factor(), 1.0);
}

TEST(CDisplayScale, FitsAWindowIntoItsScreenButNeverBelowOneHundredPercent) {
  struct Row {
    const char* what;
    double wanted;
    SIZE size, area;
    double fitted;
  } rows[] = {
      {"the game at 150 % on a large screen", 1.5, {1440, 900}, {2560, 1440}, 1.5},
      {"the game at 150 % on 1920 x 1080", 1.5, {1440, 900}, {1920, 1080}, 1.2},
      {"the game at 175 % on 1920 x 1080", 1.75, {1440, 900}, {1920, 1080}, 1.2},
      {"the login window at 150 % above a 72-pixel taskbar", 1.5, {1080, 700}, {1920, 1008}, 1.44},
      {"the pane always fits", 2.0, {600, 380}, {1920, 1080}, 2.0},
      {"100 % on a screen smaller than the window", 1.0, {1440, 900}, {1366, 728}, 1.0},
      {"150 % on a screen smaller than the window at 100 %", 1.5, {1440, 900}, {1366, 728}, 1.0},
      {"no size: the scale as asked", 1.5, {0, 0}, {1920, 1080}, 1.5},
      {"no work area: the scale as asked", 1.5, {1440, 900}, {0, 0}, 1.5},
  };
  for (const Row& row : rows) {
    const CDisplayScale fitted = CDisplayScale::Fit(row.wanted, row.size, row.area);
    EXPECT_NEAR(fitted.Factor(), row.fitted, 1e-12) << row.what;
    // At the scale found the window fits (where it can), to the pixel.
    if (fitted.Factor() > 1.0 && row.area.cx > 0 && row.size.cx > 0) {
      EXPECT_LE(fitted.Scale(row.size.cx), row.area.cx) << row.what;
      EXPECT_LE(fitted.Scale(row.size.cy), row.area.cy) << row.what;
    }
  }
}
