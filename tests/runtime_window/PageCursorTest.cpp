// The page's CSS cursor as the system's, and how often the page is asked.
#include "cef/runtime/window/PageCursor.h"

#include <gtest/gtest.h>

namespace {

// Checks how a CSS cursor value becomes a Windows cursor, and how the questions put to the page
// are paced. The pacing test passes in its own tick counts, so it never waits. A true from OnMove
// or OnTimer means ask now, OnQuerySent starts the interval, and OnAnswer tells whether the
// pointer has moved meanwhile.
TEST(PageCursorTest, CssCursorsMapToSystemCursors) {
  struct Row {
    const char* css;
    // A resource identifier, not text: the comparison below is of pointer values.
    LPCWSTR expected;
  };
  const Row rows[] = {
      {"auto", IDC_ARROW},
      {"default", IDC_ARROW},
      {"pointer", IDC_HAND},
      {"text", IDC_IBEAM},
      {"  Text ", IDC_IBEAM},
      {"wait", IDC_WAIT},
      {"progress", IDC_APPSTARTING},
      {"crosshair", IDC_CROSS},
      {"move", IDC_SIZEALL},
      {"ew-resize", IDC_SIZEWE},
      {"row-resize", IDC_SIZENS},
      {"nesw-resize", IDC_SIZENESW},
      {"se-resize", IDC_SIZENWSE},
      {"not-allowed", IDC_NO},
      {"help", IDC_HELP},
      {"url(\"a,b.cur\") 4 4, pointer", IDC_HAND},
      {"url(x.png), url(y.cur), text", IDC_IBEAM},
      {"something-new", IDC_ARROW},
      {"", IDC_ARROW},
      {"none", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.css);
    EXPECT_EQ(row.expected, PageCursor::SystemCursorFor(row.css));
  }
}

TEST(PageCursorTest, AsksOneQuestionAtATimeAndNotTooOften) {
  const DWORD interval = PageCursor::kQueryIntervalMs;
  PageCursor cursor;
  ASSERT_TRUE(cursor.OnMove(5, 6, 1000)) << "the first move asks at once";
  cursor.OnQuerySent(1000);
  EXPECT_FALSE(cursor.OnMove(7, 8, 1000 + interval + 1)) << "one question under way";
  EXPECT_FALSE(cursor.OnTimer(1000 + interval + 2));
  EXPECT_TRUE(cursor.OnAnswer()) << "moved since the question: ask again";
  EXPECT_TRUE(cursor.OnTimer(1000 + interval + 3));
  EXPECT_EQ(7, cursor.X());
  EXPECT_EQ(8, cursor.Y());
  cursor.OnQuerySent(1000 + interval + 3);
  // No move came after this question, so the timer stays quiet however late it fires.
  EXPECT_FALSE(cursor.OnAnswer()) << "still: nothing more to ask";
  EXPECT_FALSE(cursor.OnTimer(1000 + 3 * interval));
  EXPECT_FALSE(cursor.OnMove(9, 9, 1000 + interval + 10)) << "too soon after the last question";
  // The move to (9, 9), refused 7 ms after the last question, was remembered: exactly one interval
  // after that question the timer asks for it.
  EXPECT_TRUE(cursor.OnTimer(1000 + 2 * interval + 3));
}

TEST(PageCursorTest, QueryScriptCarriesThePoint) {
  std::string script = PageCursor::QueryScript(-4, 1437);
  EXPECT_NE(std::string::npos, script.find("(-4, 1437)"));
  EXPECT_NE(std::string::npos, script.find("getComputedStyle"));
}

}  // namespace
