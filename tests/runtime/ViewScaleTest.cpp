// Which scales let a quiet page have its lossless still: only a page drawn at the engine's
// own scale, which a still leaves as it is; and input points taken to the page's pixels.
#include "cef/runtime/page/ViewScale.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewScaleTest, OnlyAPageAtTheEnginesOwnScaleKeepsItsInputThroughAStill) {
  const struct {
    const char* what;
    double device, zoom, engine;
    bool keeps;
  } rows[] = {
      {"100 %", 1.0, 1.0, 1.0, true},
      {"150 %, the engine's scale", 1.5, 1.0, 1.5, true},
      {"a float's worth off", 1.2000000476837158, 1.0, 1.2, true},
      {"a window made smaller to fit", 1.2, 1.0, 1.5, false},
      {"zoomed at 100 %", 1.0, 1.1, 1.0, false},
      {"zoomed back to the engine's scale", 1.25, 1.2, 1.5, true},
  };
  for (const auto& row : rows)
    EXPECT_EQ(ViewScale(row.device, row.zoom, row.engine).StillKeepsInput(), row.keeps) << row.what;
}

// Points of the window's pixels reach the page in its CSS pixels: the mouse's and a
// drop's alike; other commands and the pointer's leaving (-1, -1) are left as they are.
TEST(ViewScaleTest, MouseAndDropPointsAreTakenToThePagesPixels) {
  const ViewScale scale(1.5, 1.0, 1.5);
  const struct {
    const char* method;
    double x, y, wantX, wantY;
  } rows[] = {
      {"Input.dispatchMouseEvent", 300, 150, 200, 100},
      {"Input.dispatchDragEvent", 300, 150, 200, 100},
      {"Input.dispatchMouseEvent", -1, -1, -1, -1},
      {"Input.dispatchTouchEvent", 300, 150, 300, 150},
  };
  for (const auto& row : rows) {
    const nlohmann::json page = scale.ToPage(row.method, {{"type", "t"}, {"x", row.x}, {"y", row.y}});
    EXPECT_DOUBLE_EQ(page["x"].get<double>(), row.wantX) << row.method;
    EXPECT_DOUBLE_EQ(page["y"].get<double>(), row.wantY) << row.method;
    EXPECT_EQ(page["type"], "t");
  }
}

}  // namespace
