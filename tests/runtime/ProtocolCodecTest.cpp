// What the runtime translates between the engine and the client: error names to
// Chromium's codes, documents to base64 bodies.
#include <gtest/gtest.h>

#include "cef/CefErrorCode.h"
#include "cef/runtime/Base64.h"
#include "cef/runtime/NetErrorCodes.h"

namespace {

TEST(NetErrorCodes, NamesMapToChromiumCodes) {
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

TEST(Base64, EncodesEveryTailLength) {
  EXPECT_EQ(Base64::Encode(""), "");
  EXPECT_EQ(Base64::Encode("f"), "Zg==");
  EXPECT_EQ(Base64::Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64::Encode("foo"), "Zm9v");
  EXPECT_EQ(Base64::Encode("foob"), "Zm9vYg==");
  EXPECT_EQ(Base64::Encode(std::string("\xff\xfe\x00\x80", 4)), "//4AgA==");
  EXPECT_EQ(Base64::Encode("\xe4\xb8\xad"), "5Lit");  // UTF-8 text stays bytes
}

}  // namespace
