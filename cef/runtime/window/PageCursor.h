#pragma once
// The page's computed CSS `cursor` as the window shows it: its images in order (each with
// the hot spot the page gave), the keyword it falls back to, and the engine's limits on
// an image's size. Pure: the window's side loads the images and makes the cursors.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

class PageCursor {
 public:
  // An image larger than this (CSS pixels, either side) is never shown...
  static constexpr int kMaxImageCss = 128;
  // ...and one larger than this only where it fits in the view at the pointer.
  static constexpr int kMaxImageAnywhereCss = 32;

  struct Image {
    std::string url;
    bool hasHotSpot = false;
    double hotX = 0;
    double hotY = 0;
  };
  struct Value {
    std::vector<Image> images;  // url(...) entries, first choice first
    std::string keyword;        // lower case, trimmed ("auto" when there is none)
  };

  // "url(\"a.png\") 4 6, url(b.cur), pointer" and the like, as getComputedStyle gives it.
  // Entries that are not a plain url() (image-set(), gradients) are left out.
  static Value Parse(const std::string& cssCursor);
  // The system cursor (IDC_*) for a keyword, or for a whole value's fallback; null for
  // "none", which hides the pointer.
  static LPCWSTR SystemCursorFor(const std::string& cssCursor);
  // The hot spot in the image's CSS pixels: the page's, else the file's own, else the
  // corner; always inside the image.
  static POINT HotSpot(const Image& image, std::optional<POINT> fileHotSpot, int width, int height);
  // Whether an image of width x height CSS pixels with hotSpot may be the cursor with the
  // pointer at (x, y) in a view of viewWidth x viewHeight (all in CSS pixels).
  static bool Allowed(int width, int height, POINT hotSpot, double x, double y, double viewWidth,
                      double viewHeight);
};
