#pragma once
// The candidate decoders of lossless stills that the runtime does not use, measured
// against its own (libspng): libspng without its checksums, the platform's imaging component (WIC, which picks the
// format itself), stb_image's PNG decoder and libwebp's. Each gives BGRX rows; false
// for anything it cannot decode. WIC needs COM on the calling thread.

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <vector>

class WicStillDecoder {
 public:
  WicStillDecoder();
  bool Decode(const std::vector<uint8_t>& bytes, int* width, int* height, std::vector<uint8_t>& pixels);

 private:
  Microsoft::WRL::ComPtr<IWICImagingFactory> m_factory;
};

struct StbPngDecoder {
  // RGBA in stb's own buffer, turned into BGRX as a runtime would need it.
  static bool Decode(const std::vector<uint8_t>& png, int* width, int* height, std::vector<uint8_t>& pixels);
};

// libspng as the runtime uses it, but with the zlib and chunk checksums left unchecked.
struct SpngUnchecked {
  static bool Decode(const std::vector<uint8_t>& png, int* width, int* height, std::vector<uint8_t>& pixels);
};

struct WebpDecoder {
  static bool Decode(const std::vector<uint8_t>& webp, int* width, int* height, std::vector<uint8_t>& pixels);
};
