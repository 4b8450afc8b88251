// The page's CSS cursor as the window shows it: its images, hot spots, limits and fallback;
// cursor files known by their bytes; the page's tips as the tooltip shows them.
#include "cef/runtime/window/PageCursor.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "cef/runtime/window/CursorImageFile.h"
#include "cef/runtime/window/WindowTip.h"

namespace {

// Tables of inputs and expected results check the cursor and tooltip helpers directly, with no
// window or browser. For a CSS cursor value they cover its images and fallback keyword, then the
// hot spot an image gets and whether its size and place allow it; for image data, its kind, the
// hot spot stored in it and the bytes behind a data address. The last table covers tooltip text.
// The tests share no state and can run in any order.
TEST(PageCursorTest, CssCursorsMapToSystemCursors) {
  struct Row {
    const char* css;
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
    // The system cursors are resource numbers cast to pointers, so comparing the pointers is
    // enough. Null for "none" means no cursor at all and differs from the arrow that unknown or
    // empty values fall back to.
    EXPECT_EQ(row.expected, PageCursor::SystemCursorFor(row.css));
  }
}

// A value is a comma list of images ending in a keyword, but a comma inside quotes does not split
// it: url("a,b.png") 1.5 2, url('c.svg'), text gives two images and then "text". Function names
// and keywords ignore case, and a value without a keyword counts as auto.
TEST(PageCursorTest, ValuesGiveTheirImagesInOrderWithHotSpots) {
  struct Row {
    const char* css;
    std::vector<std::tuple<std::string, bool, double, double>> images;  // url, hot spot given, x, y
    const char* keyword;
  };
  const Row rows[] = {
      {"auto", {}, "auto"},
      {"", {}, "auto"},
      {"url(\"https://a.test/sword.png\") 4 6, auto", {{"https://a.test/sword.png", true, 4, 6}}, "auto"},
      {"url(https://a.test/x.cur), Pointer", {{"https://a.test/x.cur", false, 0, 0}}, "pointer"},
      {"url(\"a,b.png\") 1.5 2, url('c.svg'), text", {{"a,b.png", true, 1.5, 2}, {"c.svg", false, 0, 0}}, "text"},
      {"url(\"q\\\"uote.png\"), default", {{"q\"uote.png", false, 0, 0}}, "default"},
      {"URL(\"data:image/png;base64,AA==\") 0 0, crosshair", {{"data:image/png;base64,AA==", true, 0, 0}}, "crosshair"},
      // Not a plain address, or a broken hot spot: left out, the rest still counts.
      {"image-set(url(\"a.png\") 1x), url(\"b.png\"), move", {{"b.png", false, 0, 0}}, "move"},
      {"url(\"a.png\") 4, url(\"b.png\") x y, url(\"c.png\") 1 2 3, url(), wait", {}, "wait"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.css);
    const PageCursor::Value value = PageCursor::Parse(row.css);
    EXPECT_EQ(row.keyword, value.keyword);
    // Stops the test on a different count, since the loop below indexes both lists.
    ASSERT_EQ(row.images.size(), value.images.size());
    for (size_t i = 0; i < row.images.size(); ++i) {
      EXPECT_EQ(std::get<0>(row.images[i]), value.images[i].url);
      // Tells a hot spot written as 0 0 from none given; the coordinates are 0 in both cases.
      EXPECT_EQ(std::get<1>(row.images[i]), value.images[i].hasHotSpot);
      EXPECT_EQ(std::get<2>(row.images[i]), value.images[i].hotX);
      EXPECT_EQ(std::get<3>(row.images[i]), value.images[i].hotY);
    }
  }
}

TEST(PageCursorTest, HotSpotsAreThePagesTheFilesOrTheCornerInsideTheImage) {
  auto image = [](bool given, double x, double y) {
    PageCursor::Image i;
    i.hasHotSpot = given;
    i.hotX = x;
    i.hotY = y;
    return i;
  };
  struct Row {
    PageCursor::Image image;
    // The hot spot found in the cursor file, or empty when the image has none of its own.
    std::optional<POINT> file;
    LONG x, y;
  };
  const Row rows[] = {
      {image(true, 4, 6), std::nullopt, 4, 6},
      {image(true, 4.9, 6.2), POINT{1, 1}, 4, 6},   // the page's wins over the file's
      {image(true, 40, -3), std::nullopt, 31, 0},   // moved to the image's edge
      {image(false, 0, 0), POINT{7, 9}, 7, 9},      // a .cur file's own
      {image(false, 0, 0), POINT{32, 2}, 0, 0},     // a file's outside the image: the corner
      {image(false, 0, 0), std::nullopt, 0, 0},
  };
  for (const Row& row : rows) {
    // The image is 32 x 24, so valid positions run to (31, 23). The page's values lose their
    // fraction, 4.9 to 4, and are moved to the edge when outside: (40, -3) gives (31, 0). A file's
    // hot spot outside the image is dropped instead: x = 32 is one past the last column and gives
    // (0, 0).
    const POINT hot = PageCursor::HotSpot(row.image, row.file, 32, 24);
    EXPECT_EQ(row.x, hot.x);
    EXPECT_EQ(row.y, hot.y);
  }
}

TEST(PageCursorTest, LargeImagesOnlyWhereTheyFitAndNeverPastTheLimit) {
  struct Row {
    int width, height;
    POINT hot;
    // The pointer's place in the view; the image's corner lies there minus the hot spot. A 64-wide
    // image at 740 reaches 804, past 800; with hot spot 32 at x = 20 it starts at -12. Both are
    // refused.
    double x, y;
    bool allowed;
  };
  // A 800 x 600 view.
  const Row rows[] = {
      {32, 32, {0, 0}, 799, 599, true},    // small: anywhere, even past the view's edge
      {1, 1, {0, 0}, 0, 0, true},
      {33, 20, {0, 0}, 10, 10, true},      // larger: where it fits
      {64, 64, {0, 0}, 740, 10, false},    // reaching past the right edge
      {64, 64, {32, 32}, 40, 40, true},
      {64, 64, {32, 32}, 20, 40, false},   // reaching past the left edge through its hot spot
      {64, 64, {0, 0}, 10, 560, false},    // past the bottom
      {128, 128, {0, 0}, 100, 100, true},
      {129, 16, {0, 0}, 100, 100, false},  // over the limit: never
      {16, 129, {0, 0}, 100, 100, false},
      {0, 16, {0, 0}, 100, 100, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height) + " at " + std::to_string(row.x) +
                 "," + std::to_string(row.y));
    EXPECT_EQ(row.allowed, PageCursor::Allowed(row.width, row.height, row.hot, row.x, row.y, 800, 600));
  }
}

TEST(PageCursorTest, CursorFilesAreKnownByTheirBytes) {
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  // A .cur with two images: 16 x 16 with hot spot (3, 5) and 32 x 32 with (7, 9).
  std::string cur("\0\0\2\0\2\0", 6);
  // The explicit length keeps the zero bytes, which would otherwise end the string early. Each
  // entry is 16 bytes, with the hot spot's x and y as little-endian pairs at offsets 4 and 6.
  cur += std::string("\x10\x10\0\0\x03\0\x05\0\0\0\0\0\0\0\0\0", 16);
  cur += std::string("\x20\x20\0\0\x07\0\x09\0\0\0\0\0\0\0\0\0", 16);
  struct Row {
    std::string data;
    const char* type;
  };
  const Row rows[] = {
      {"\x89PNG\r\n\x1a\n....", "image/png"},
      {cur, "image/x-icon"},
      {std::string("\0\0\1\0\1\0", 6), "image/x-icon"},
      {"GIF89a", "image/gif"},
      {"<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
      {"\xef\xbb\xbf  <svg width=\"16\" height=\"16\"></svg>", "image/svg+xml"},
      {"<html><body>not found</body></html>", ""},
      {"x <svg>", ""},
      {"", ""},
  };
  // SVG counts only when the text starts with it, after an optional byte order mark, white space
  // or XML declaration; "x <svg>" is therefore unknown and gives an empty type.
  for (const Row& row : rows) EXPECT_EQ(row.type, CursorImageFile::MediaType(bytes(row.data))) << row.data;

  const auto hot = CursorImageFile::FileHotSpot(bytes(cur), 32, 32);
  ASSERT_TRUE(hot.has_value());
  EXPECT_EQ(7, hot->x);
  EXPECT_EQ(9, hot->y);
  // The size picks the entry: the same file gives x = 3 for 16 x 16 and 7 for 32 x 32.
  EXPECT_EQ(3, CursorImageFile::FileHotSpot(bytes(cur), 16, 16)->x);
  EXPECT_FALSE(CursorImageFile::FileHotSpot(bytes(cur), 48, 48).has_value()) << "no image of that size";
  // Twenty bytes hold the 6-byte header and 14 of the first entry's 16, so not even one entry is
  // complete.
  EXPECT_FALSE(CursorImageFile::FileHotSpot(bytes(cur.substr(0, 20)), 32, 32).has_value()) << "cut short";
  EXPECT_FALSE(CursorImageFile::FileHotSpot(bytes(std::string("\0\0\1\0\1\0", 6) + cur.substr(6)), 32, 32))
      << "an icon has no hot spot";
}

TEST(PageCursorTest, DataAddressesGiveTheirBytes) {
  struct Row {
    const char* url;
    bool ok;
    std::string bytes;
  };
  // Percent escapes are undone before base64: %52 is "R", so the second row decodes to the same
  // bytes as the first. The base64 marker ignores case, and other parameters such as utf8 do not
  // stop the plain form.
  const Row rows[] = {
      {"data:image/png;base64,iVBORw0KGgo=", true, "\x89PNG\r\n\x1a\n"},
      {"data:image/png;BASE64,iVBO%52w0KGgo=", true, "\x89PNG\r\n\x1a\n"},
      {"data:image/svg+xml;utf8,%3Csvg%20width='1'%3E", true, "<svg width='1'>"},
      {"data:image/svg+xml,<svg/>", true, "<svg/>"},
      {"data:image/png;base64,!!!", false, ""},
      {"data:no-comma", false, ""},
      {"https://a.test/x.png", false, ""},
  };
  for (const Row& row : rows) {
    std::vector<uint8_t> out;
    EXPECT_EQ(row.ok, CursorImageFile::DataUrlBytes(row.url, out)) << row.url;
    if (row.ok) EXPECT_EQ(row.bytes, std::string(out.begin(), out.end())) << row.url;
  }
  std::vector<uint8_t> out;
  // Unescaped x characters decode one to one, so the payload is exactly one byte over the limit.
  EXPECT_FALSE(CursorImageFile::DataUrlBytes("data:image/svg+xml," + std::string(CursorImageFile::kMaxBytes + 1, 'x'), out))
      << "larger than any cursor image";
}

TEST(PageCursorTest, TipsKeepThePagesLineBreaksWithinTheirLength) {
  struct Row {
    std::string title;
    std::wstring shown;
  };
  // Line feed, carriage return and the pair each become one CR LF, a tab becomes a space and other
  // control characters are dropped. A title of nothing but blanks and breaks gives empty text.
  const Row rows[] = {
      {"\xe6\x94\xbb\xe5\x87\xbb\xe5\x8a\x9b +12", L"\x653B\x51FB\x529B +12"},
      {"line one\nline two", L"line one\r\nline two"},
      {"a\r\nb\rc", L"a\r\nb\r\nc"},
      {"tab\there\x01", L"tab here"},
      {"", L""},
      {" \n \r\n", L""},
  };
  for (const Row& row : rows) EXPECT_EQ(row.shown, WindowTip::TipText(row.title)) << row.title;
  // Each x is one UTF-16 unit, so the cut text has exactly the maximum length.
  EXPECT_EQ(WindowTip::kMaxChars, WindowTip::TipText(std::string(100000, 'x')).size());
}

}  // namespace
