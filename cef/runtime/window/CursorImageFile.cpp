/*
 * Recognises an image by its leading bytes, reads the hot spot from a .cur directory, unpacks
 * data: addresses and builds the script that draws an image in the page. The functions share no
 * state. DrawScript labels the bytes with MediaType's answer, and the script chooses its way of
 * decoding by that label.
 */
#include "cef/runtime/window/CursorImageFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <nlohmann/json.hpp>

#include "cef/runtime/base/Base64.h"

namespace {

// The length is passed separately because the icon signatures contain zero bytes, where a C string
// would end.
bool StartsWith(const std::vector<uint8_t>& bytes, const char* prefix, size_t length) {
  return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

// Little-endian: bytes 0x10 0x01 give 0x0110, which is 272. The caller must have checked that at +
// 1 is inside b.
uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

std::string CursorImageFile::MediaType(const std::vector<uint8_t>& bytes) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return "image/png";
  if (StartsWith(bytes, "GIF8", 4)) return "image/gif";
  if (StartsWith(bytes, "\xff\xd8\xff", 3)) return "image/jpeg";
  if (StartsWith(bytes, "BM", 2)) return "image/bmp";
  // RIFF is a container for other kinds of file too, so the form name after the four size bytes
  // decides.
  if (bytes.size() >= 12 && StartsWith(bytes, "RIFF", 4) && std::memcmp(bytes.data() + 8, "WEBP", 4) == 0)
    return "image/webp";
  if (StartsWith(bytes, "\0\0\1\0", 4) || StartsWith(bytes, "\0\0\2\0", 4)) return "image/x-icon";
  // SVG: markup (past a byte order mark and white space) with an <svg element early on.
  std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 4096));
  if (head.compare(0, 3, "\xef\xbb\xbf") == 0) head.erase(0, 3);
  const size_t first = head.find_first_not_of(" \t\r\n");
  // The <svg may follow an XML declaration, a doctype or a comment, but it must lie within the
  // first 4096 bytes.
  if (first != std::string::npos && head[first] == '<' && head.find("<svg") != std::string::npos)
    return "image/svg+xml";
  return std::string();
}

std::optional<POINT> CursorImageFile::FileHotSpot(const std::vector<uint8_t>& bytes, int width, int height) {
  // ICONDIR (reserved 0, type 2 for a cursor, count), then 16-byte entries whose planes
  // and bit count fields hold the hot spot.
  if (!StartsWith(bytes, "\0\0\2\0", 4) || bytes.size() < 6) return std::nullopt;
  const size_t count = Word(bytes, 4);
  // The size test keeps each entry inside the file even when count promises more: the first entry
  // needs 6 + 16 = 22 bytes.
  for (size_t i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
    const size_t entry = 6 + 16 * i;
    // A size byte cannot hold 256, so the format writes it as 0.
    const int w = bytes[entry] ? bytes[entry] : 256;
    const int h = bytes[entry + 1] ? bytes[entry + 1] : 256;
    if (w != width || h != height) continue;
    return POINT{Word(bytes, entry + 4), Word(bytes, entry + 6)};
  }
  return std::nullopt;
}

// Splits the address at its first comma. The part before it tells the encoding; the part after it
// is percent-decoded in both cases and then, if marked so, decoded from base64. On a false return
// bytes may still hold data, so callers go by the result.
bool CursorImageFile::DataUrlBytes(const std::string& url, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (url.size() < 5 || url.compare(0, 5, "data:") != 0) return false;
  const size_t comma = url.find(',');
  if (comma == std::string::npos) return false;
  std::string meta = url.substr(5, comma - 5);
  for (char& c : meta) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string body = url.substr(comma + 1);
  std::string decoded;
  for (size_t i = 0; i < body.size(); ++i) {
    // "%41" gives 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits after it is
    // kept as an ordinary character.
    if (body[i] == '%' && i + 2 < body.size() && HexValue(body[i + 1]) >= 0 && HexValue(body[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(body[i + 1]) * 16 + HexValue(body[i + 2]));
      i += 2;
    } else {
      decoded += body[i];
    }
    // Base64 takes four characters for three bytes, so kMaxBytes of image need about 4/3 as much
    // text, plus room for padding. Stopping here keeps a huge address from being decoded to its
    // end; the exact limit is tested on the final bytes.
    if (decoded.size() > kMaxBytes * 4 / 3 + 4) return false;
  }
  const bool base64 = meta.size() >= 7 && meta.compare(meta.size() - 7, 7, ";base64") == 0;
  if (base64) {
    // Line breaks and spaces inside base64 text, written plainly or as %0A and %20, are not part
    // of the data and go before decoding.
    decoded.erase(std::remove_if(decoded.begin(), decoded.end(),
                                 [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                  decoded.end());
    if (!Base64::Decode(decoded, bytes)) return false;
  } else {
    bytes.assign(decoded.begin(), decoded.end());
  }
  return bytes.size() <= kMaxBytes;
}

// The arguments are appended as JSON literals, so quotes and backslashes in the address stay
// inside their string. An SVG that no address can load gives null, while a raster image that fails
// to decode rejects the promise. An image 32 CSS pixels wide at scale 1.5 is drawn 48 pixels wide.
// The pixels become text in pieces of 0x8000 bytes, because apply passes one argument per byte and
// engines limit how many a call may have.
std::string CursorImageFile::DrawScript(const std::vector<uint8_t>& bytes, const std::string& url, double scale,
                                        int maxCss) {
  // Raster images decode from their bytes, which no content security policy stops and
  // which never taint the canvas. SVG needs an image element: its bytes as a data: or blob:
  // address, or where the page's rules forbid both, its own address (which they allow).
  return "(async function (data, type, url, scale, maxCss) {"
         " var bytes = Uint8Array.from(atob(data), function (c) { return c.charCodeAt(0); });"
         " var blob = new Blob([bytes], {type: type}), source = null;"
         " if (type !== 'image/svg+xml') { source = await createImageBitmap(blob); }"
         " else {"
         "  var local = URL.createObjectURL(blob), tries = ['data:' + type + ';base64,' + data, local];"
         "  if (/^https?:/.test(url)) tries.push(url);"
         "  for (var t = 0; t < tries.length && !source; t++) {"
         "   try { var image = new Image(); image.src = tries[t]; await image.decode(); source = image; } catch (e) {} }"
         "  URL.revokeObjectURL(local);"
         "  if (!source) return null; }"
         " var w = source.naturalWidth || source.width, h = source.naturalHeight || source.height;"
         " if (!w || !h) return null;"
         " if (w > maxCss || h > maxCss) return {width: w, height: h};"
         " var pw = Math.max(1, Math.round(w * scale)), ph = Math.max(1, Math.round(h * scale));"
         " var canvas = document.createElement('canvas'); canvas.width = pw; canvas.height = ph;"
         " var g = canvas.getContext('2d'); g.imageSmoothingQuality = 'high';"
         " g.drawImage(source, 0, 0, pw, ph);"
         " var pixels = g.getImageData(0, 0, pw, ph).data, text = '';"
         " for (var i = 0; i < pixels.length; i += 0x8000)"
         "  text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));"
         " return {width: w, height: h, pixelWidth: pw, pixelHeight: ph, rgba: btoa(text)};"
         "})(" +
         nlohmann::json(Base64::Encode(std::string(bytes.begin(), bytes.end()))).dump() + ", " +
         nlohmann::json(MediaType(bytes)).dump() + ", " + nlohmann::json(url).dump() + ", " + std::to_string(scale) +
         ", " + std::to_string(maxCss) + ")";
}
