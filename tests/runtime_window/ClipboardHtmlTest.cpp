// The clipboard's HTML: its header's offsets find the document and the fragment.
#include "cef/runtime/window/ClipboardHtml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Reads the offsets named in a built clipboard document's header back out and checks that they cut
// out exactly the fragment, and that the document starts at its html tag and ends at its last
// byte.
size_t Offset(const std::string& document, const std::string& name) {
  size_t at = document.find(name + ":");
  return at == std::string::npos ? std::string::npos : std::strtoul(document.c_str() + at + name.size() + 1, nullptr, 10);
}

TEST(ClipboardHtmlTest, TheOffsetsPointAtTheFragmentAndTheDocumentInBytes) {
  // The empty fragment needs equal start and end offsets; the third has 9 characters in 13 bytes,
  // so offsets counted in characters would miss its end.
  for (const std::string fragment : {std::string(), std::string("<b>gift</b>"), std::string("<i>\xE7\xA4\xBC\xE5\x8C\x85</i>")}) {
    SCOPED_TRACE(fragment);
    const std::string document = ClipboardHtml::Document(fragment);
    const size_t startFragment = Offset(document, "StartFragment"), endFragment = Offset(document, "EndFragment");
    // A name not found reads as npos and stops the test here, before substr can throw on it.
    ASSERT_LE(startFragment, endFragment);
    ASSERT_LE(endFragment, document.size());
    EXPECT_EQ(document.substr(startFragment, endFragment - startFragment), fragment);
    EXPECT_EQ(document.compare(Offset(document, "StartHTML"), 6, "<html>"), 0);
    EXPECT_EQ(Offset(document, "EndHTML"), document.size());
  }
}

}  // namespace
