#pragma once
// The platform's imaging component (WIC) as a JPEG decoder: the runtime's decoder before
// libjpeg-turbo, kept here as the baseline the others are measured against. One instance
// per thread, which must have COM initialised while the instance lives.

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <vector>

class WicJpegDecoder {
 public:
  WicJpegDecoder();
  // BGRX pixels; false for anything not a JPEG.
  bool Decode(const std::vector<uint8_t>& jpeg, int* width, int* height, std::vector<uint8_t>& pixels);

 private:
  Microsoft::WRL::ComPtr<IWICImagingFactory> m_factory;
};
