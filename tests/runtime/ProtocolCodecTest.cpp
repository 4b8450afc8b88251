// What the runtime translates between the engine and the client: error names to
// Chromium's codes, documents to base64 bodies and frames back to bytes.
#include <gtest/gtest.h>

#include "cef/CefErrorCode.h"
#include "cef/runtime/base/Base64.h"
#include "cef/runtime/page/NetErrorCodes.h"

namespace {

TEST(NetErrorCodes, NamesMapToChromiumCodes) {
  // The net:: prefix may be missing, as in the ERR_INTERNET_DISCONNECTED row, but what remains has
  // to be a known name: "Aborted" and a bare "net::" both give ERR_FAILED.
  struct Row {
    const char* name;
    int code;
  } rows[] = {
      {"net::ERR_ABORTED", ERR_ABORTED},
      {"net::ERR_NAME_NOT_RESOLVED", ERR_NAME_NOT_RESOLVED},
      {"net::ERR_CONNECTION_REFUSED", ERR_CONNECTION_REFUSED},
      {"net::ERR_CONNECTION_RESET", ERR_CONNECTION_RESET},
      {"net::ERR_TIMED_OUT", ERR_TIMED_OUT},
      {"net::ERR_CERT_AUTHORITY_INVALID", ERR_CERT_AUTHORITY_INVALID},
      {"net::ERR_TOO_MANY_REDIRECTS", ERR_TOO_MANY_REDIRECTS},
      {"net::ERR_EMPTY_RESPONSE", ERR_EMPTY_RESPONSE},
      {"net::ERR_UNSAFE_PORT", ERR_UNSAFE_PORT},
      {"net::ERR_BLOCKED_BY_CLIENT", ERR_BLOCKED_BY_CLIENT},
      {"ERR_INTERNET_DISCONNECTED", ERR_INTERNET_DISCONNECTED},
      // Never success for a failure we cannot name.
      {"net::ERR_SOMETHING_NEW", ERR_FAILED},
      {"", ERR_FAILED},
      {"net::", ERR_FAILED},
      {"Aborted", ERR_FAILED},
  };
  for (const Row& r : rows) EXPECT_EQ(NetErrorCodes::FromName(r.name), r.code) << r.name;
}

// One byte over a multiple of three ends in ==, two end in a single =, none over needs no padding.
TEST(Base64, EncodesEveryTailLength) {
  EXPECT_EQ(Base64::Encode(""), "");
  EXPECT_EQ(Base64::Encode("f"), "Zg==");
  EXPECT_EQ(Base64::Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64::Encode("foo"), "Zm9v");
  EXPECT_EQ(Base64::Encode("foob"), "Zm9vYg==");
  // The explicit length keeps the zero byte, at which a plain literal would be cut to two bytes.
  // The slashes show the standard alphabet.
  EXPECT_EQ(Base64::Encode(std::string("\xff\xfe\x00\x80", 4)), "//4AgA==");
  EXPECT_EQ(Base64::Encode("\xe4\xb8\xad"), "5Lit");  // UTF-8 text stays bytes
}

TEST(Base64, DecodesWhatItEncodesAndRefusesWhatIsNotBase64) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // 0 to 4 cover each remainder by three; 255 divides evenly and 256 leaves one byte over, with
  // every byte value present.
  for (size_t length : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
    std::string bytes = all.substr(0, length);
    // Filled beforehand, so a Decode that appended instead of replacing would fail, even for empty
    // input.
    std::vector<uint8_t> out{9, 9};
    ASSERT_TRUE(Base64::Decode(Base64::Encode(bytes), out)) << length;
    EXPECT_EQ(bytes, std::string(out.begin(), out.end())) << length;
  }
  // Wrong or missing padding, padding in the middle, white space, the URL-safe - and _, and a byte
  // above 127, which is negative where char is signed.
  const char* bad[] = {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zm9v YmFy", "Zm9v\nYmFy", "Zm9-", "Zm9_", "====", "Zm\x80v"};
  for (const char* b : bad) {
    std::vector<uint8_t> out;
    EXPECT_FALSE(Base64::Decode(b, out)) << b;
  }
}

}  // namespace
