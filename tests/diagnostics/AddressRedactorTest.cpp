#include <gtest/gtest.h>

#include <string>

#include "diagnostics/AddressRedactor.h"

namespace {

struct Row {
  const wchar_t* in;
  const wchar_t* out;
};

void ExpectRows(const Row* rows, size_t n, std::wstring (*redact)(const std::wstring&)) {
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(redact(rows[i].in), rows[i].out) << "row " << i;
  }
}

}  // namespace

TEST(AddressRedactor, AddressesLoseCredentialsQueriesAndFragments) {
  const Row rows[] = {
      {L"https://games.example.com/vrhd/game/?client=2&ticket=T0PSECRET",
       L"https://games.example.com/vrhd/game/"},
      {L"https://games.example.com/vrhd/game/#session=abc", L"https://games.example.com/vrhd/game/"},
      {L"https://games.example.com/a?x=1#y", L"https://games.example.com/a"},
      {L"https://player:hunter2@games.example.com:8443/login", L"https://games.example.com:8443/login"},
      {L"https://user@host/p", L"https://host/p"},
      // The last '@' ends the credentials, even with one in the password.
      {L"https://a:b@c@host/p?q", L"https://host/p"},
      {L"http://host?only=query", L"http://host"},
      {L"https://host#only-fragment", L"https://host"},
      {L"HTTPS://Host/Path?Q=1", L"HTTPS://Host/Path"},
      {L"https://[::1]:8443/x?t=1", L"https://[::1]:8443/x"},
      {L"wss://host/socket?token=1", L"wss://host/socket"},
      {L"file:///C:/Users/p/a.html?x", L"file:///C:/Users/p/a.html"},
      // Browsers read backslashes and missing slashes of web schemes as slashes.
      {L"https:\\\\user:pw@host\\p?t=1", L"https:\\\\host\\p"},
      {L"https:user:pw@host/p?t=1", L"https:host/p"},
      {L"chrome-error://chromewebdata/#x", L"chrome-error://chromewebdata/"},
      {L"https://127.0.0.1:8461/vrhd/client/?channel=guanwang_weiduan_vrhd",
       L"https://127.0.0.1:8461/vrhd/client/"},
      {L"about:blank", L"about:blank"},
      {L"about:blank#frag", L"about:blank"},
      {L"data:text/html,<p>page text</p>", L"data:\u2026"},
      {L"javascript:alert(document.cookie)", L"javascript:\u2026"},
      {L"mailto:12345@qq.com", L"mailto:\u2026"},
      {L"blob:https://host/uuid", L"blob:\u2026"},
      {L"/relative/path?x=1", L"/relative/path"},
      {L"", L""},
  };
  ExpectRows(rows, sizeof(rows) / sizeof(rows[0]), &AddressRedactor::RedactAddress);
}

TEST(AddressRedactor, LinesKeepTheirTextAndLoseWhatAddressesCarry) {
  const Row rows[] = {
      {L"Varnholt: load error -105 net::ERR_NAME_NOT_RESOLVED: https://u:p@x.invalid/a?t=1#f",
       L"Varnholt: load error -105 net::ERR_NAME_NOT_RESOLVED: https://x.invalid/a"},
      {L"opened https://a/x?t=1 and http://b/y#z then stopped",
       L"opened https://a/x and http://b/y then stopped"},
      {L"quoted \"https://a/x?t=1\" here", L"quoted \"https://a/x\" here"},
      {L"<https://a/x?t=1>", L"<https://a/x>"},
      // Page text in a data: or javascript: address may hold blanks: the rest goes.
      {L"Varnholt: pop-up not opened, not a web address: javascript:fetch('/?c=' + document.cookie)",
       L"Varnholt: pop-up not opened, not a web address: javascript:\u2026"},
      {L"pop-up data:text/html,secret words here", L"pop-up data:\u2026"},
      // Not addresses: words before a colon, hosts with ports, drives, C++ names.
      {L"Reason: the engine ended", L"Reason: the engine ended"},
      {L"Reason:failed", L"Reason:failed"},
      {L"listening on 127.0.0.1:8461 and localhost:8461", L"listening on 127.0.0.1:8461 and localhost:8461"},
      {L"runtime: engine C:\\users\\p\\AppData\\Roaming", L"runtime: engine C:\\users\\p\\AppData\\Roaming"},
      {L"SimpleHandler::OnLoadError: failed", L"SimpleHandler::OnLoadError: failed"},
      {L"time 12:30:01.5", L"time 12:30:01.5"},
      {L"end with https://a/?", L"end with https://a/"},
      {L"", L""},
  };
  ExpectRows(rows, sizeof(rows) / sizeof(rows[0]), &AddressRedactor::RedactLine);
}
