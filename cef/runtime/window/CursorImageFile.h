#pragma once
// A cursor image's bytes as the page's address gave them: what kind of image they are,
// the hot spot a .cur file carries, the bytes of a data: address, and the script that has
// the page's engine draw them at the window's scale (it decodes PNG, SVG, ICO, CUR and
// the rest as the page's own cursor would be decoded). Pure.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CursorImageFile {
 public:
  // More is not a cursor image (a 128 x 128 picture in any format is far smaller).
  static constexpr size_t kMaxBytes = 1024 * 1024;

  // The image's media type for a data: address, from its first bytes; empty when the
  // bytes are no image a cursor can be.
  static std::string MediaType(const std::vector<uint8_t>& bytes);
  // A .cur file's hot spot for its image of width x height (the one the engine draws);
  // none for other files.
  static std::optional<POINT> FileHotSpot(const std::vector<uint8_t>& bytes, int width, int height);
  // The bytes of a data: address (base64 or percent-encoded); false when it is none or
  // holds more than kMaxBytes.
  static bool DataUrlBytes(const std::string& url, std::vector<uint8_t>& bytes);
  // A script for the page's world: the image (from url) drawn scale times its CSS size,
  // answered as {width, height} in CSS pixels and, when no side is over maxCss,
  // {pixelWidth, pixelHeight, rgba} (base64, rows top first, alpha not premultiplied).
  static std::string DrawScript(const std::vector<uint8_t>& bytes, const std::string& url, double scale, int maxCss);
};
