// Which scales let a quiet page have its lossless still: only a page drawn at the engine's
// own scale, which a still leaves as it is.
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

}  // namespace
