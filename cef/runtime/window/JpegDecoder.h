#pragma once
// JPEG to pixels with the platform's imaging component (WIC). One instance per thread:
// the thread must have COM initialised for as long as the instance lives.

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cef/runtime/window/DecodedFrame.h"

class JpegDecoder {
 public:
  // No frame is larger than this on a side; anything larger is taken as corrupt.
  static constexpr int kMaxSide = 16384;

  JpegDecoder();
  bool IsReady() const { return m_factory != nullptr; }
  // Fills frame's size and pixels; false (frame untouched) for anything not a JPEG.
  bool Decode(const std::vector<uint8_t>& jpeg, DecodedFrame& frame);
  // Base64 text (as the engine sends frames) to bytes; false for text that is not base64.
  static bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes);

 private:
  Microsoft::WRL::ComPtr<IWICImagingFactory> m_factory;
};
