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
      // Script after "//" is still script.
      {L"javascript://host/%0aalert(document.cookie)", L"javascript:\u2026"},
      {L"DATA://x,page text", L"DATA:\u2026"},
      // A password holding '/', '?', '#' or '\\' ends the authority early; its '@' still ends it.
      {L"https://bob:pa/ss@host/p?t=1", L"https://host/p"},
      {L"https://bob:pa?ss@host/p", L"https://host/p"},
      {L"https://bob:pa#ss@host/p", L"https://host/p"},
      {L"https://bob:pa\\ss@host/p", L"https://host/p"},
      // A port, or an '@' of the path, is no password.
      {L"https://host:8443/a@b", L"https://host:8443/a@b"},
      {L"https://host/users/@bob?x=1", L"https://host/users/@bob"},
      {L"https://[::1]/a@b", L"https://[::1]/a@b"},
      // A query written as JSON writes '?', '#' and ';' inside a string.
      {L"https://host/p\\u003fticket=SECRET", L"https://host/p"},
      {L"https://host\\u003Fticket=SECRET", L"https://host"},
      {L"https://host/p\\u0023t=SECRET", L"https://host/p"},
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
      // Not addresses: words before a colon and a blank, hosts with ports, drives, C++ names.
      {L"Reason: the engine ended", L"Reason: the engine ended"},
      // A word glued to a colon and more is read as an address: the log cannot tell
      // "Reason:failed" from "tel:10086".
      {L"Reason:failed", L"Reason:\u2026"},
      {L"listening on 127.0.0.1:8461 and localhost:8461", L"listening on 127.0.0.1:8461 and localhost:8461"},
      {L"runtime: engine C:\\users\\p\\AppData\\Roaming", L"runtime: engine C:\\users\\p\\AppData\\Roaming"},
      {L"SimpleHandler::OnLoadError: failed", L"SimpleHandler::OnLoadError: failed"},
      {L"time 12:30:01.5", L"time 12:30:01.5"},
      {L"end with https://a/?", L"end with https://a/"},
      {L"", L""},
  };
  ExpectRows(rows, sizeof(rows) / sizeof(rows[0]), &AddressRedactor::RedactLine);
}

TEST(AddressRedactor, EveryFormOfAddressInALineLosesWhatItCarries) {
  const Row rows[] = {
      // Opaque addresses: nothing after the scheme's own part.
      {L"open weixin:pay?token=SECRET now", L"open weixin:\u2026 now"},
      {L"ms-settings:privacy-webcam?x=SECRET", L"ms-settings:\u2026"},
      {L"call tel:+8613800138000 or TEL:10086", L"call tel:\u2026 or TEL:\u2026"},
      {L"intent:#Intent;package=x;S.ticket=SECRET;end", L"intent:\u2026"},
      {L"intent://scan/#Intent;scheme=zxing;S.ticket=SECRET;end", L"intent://scan/"},
      {L"alipays:platformapi/startapp?appId=1&token=SECRET", L"alipays:\u2026"},
      {L"x-custom+app.v2:open/SECRET", L"x-custom+app.v2:\u2026"},
      // ';' parameters of a path, and in a host.
      {L"https://host/app;jsessionid=SECRET?x=1", L"https://host/app"},
      {L"https://host/a;b=SECRET/c", L"https://host/a"},
      {L"http://host;SECRET/", L"http://host/"},
      // Scheme-less forms.
      {L"from //cdn.example.com/x/?t=SECRET", L"from //cdn.example.com/x/"},
      {L"see www.example.com/?t=SECRET or WWW.example.com?t=SECRET", L"see www.example.com/ or WWW.example.com"},
      {L"games.example.com/login?ticket=SECRET", L"games.example.com/login"},
      {L"games.example.com:8443/login#t=SECRET", L"games.example.com:8443/login"},
      {L"localhost:8461/vrhd/?t=SECRET", L"localhost:8461/vrhd/"},
      {L"127.0.0.1:8461/vrhd/?t=SECRET", L"127.0.0.1:8461/vrhd/"},
      {L"user:pw@www.example.com/x", L"user:\u2026"},
      // Glued to what comes before.
      {L"1https://host/?t=SECRET", L"1https://host/"},
      {L"url=https://host/?t=SECRET&b=2", L"url=https://host/"},
      {L"(https://host/p?t=SECRET)", L"(https://host/p"},
      {L"xhttps://host/?t=SECRET", L"xhttps://host/"},
      // Still no addresses: a word before ": ", C++ names, drives, times, versions, paths.
      {L"net::ERR_FAILED: engine", L"net::ERR_FAILED: engine"},
      {L"C:\\Program Files\\Varnholt\\varnholt.exe", L"C:\\Program Files\\Varnholt\\varnholt.exe"},
      {L"at 09:12:30.5 version 1.2.3 file skin\\FormGame.xml", L"at 09:12:30.5 version 1.2.3 file skin\\FormGame.xml"},
      {L"/usr/lib/x86_64-linux-gnu/chromium/chrome?", L"/usr/lib/x86_64-linux-gnu/chromium/chrome?"},
      // A reference relative to the page's host.
      {L"load /login?ticket=SECRET done", L"load /login done"},
      {L"href=/vrhd/game/#t=SECRET", L"href=/vrhd/game/"},
      // Credentials before a scheme-less host.
      {L"player@games.example.com/?t=SECRET", L"games.example.com/"},
      {L"bob@gamesrv/?t=SECRET", L"gamesrv/"},
      // An IPv6 host, and a host without a dot, when a query follows its path.
      {L"at [::1]:8443/?t=SECRET", L"at [::1]:8443/"},
      {L"[fe80::1]/login#t=SECRET", L"[fe80::1]/login"},
      {L"gamesrv/?t=SECRET and gamesrv/vrhd/login;jsessionid=SECRET", L"gamesrv/ and gamesrv/vrhd/login"},
      // Script after "//", and credentials whose password ends the authority early.
      {L"not a web address: javascript://x/%0afetch('/?c='+document.cookie)", L"not a web address: javascript:\u2026"},
      {L"https://bob:pa/ss@host/?t=SECRET now", L"https://host/ now"},
      // An address inside JSON, its query escaped.
      {L"{\"url\":\"https://host/p\\u003fticket=SECRET\"}", L"{\"url\":\"https://host/p\"}"},
      // Still text: thread ids, words with a slash, a path and a question.
      {L"[1234] and/or skin/FormGame.xml [5203:5292:0104/053652.867362:ERROR", L"[1234] and/or skin/FormGame.xml [5203:5292:0104/053652.867362:ERROR"},
      {L"is /tmp/x ready?", L"is /tmp/x ready?"},
  };
  ExpectRows(rows, sizeof(rows) / sizeof(rows[0]), &AddressRedactor::RedactLine);
}

TEST(AddressRedactor, ALongAddressIsCutAndMarkedAndRedactingAgainChangesNothing) {
  const std::wstring longPath = L"https://host/" + std::wstring(100 * 1024, L'p') + L"?ticket=SECRET";
  const std::wstring longScheme = std::wstring(100 * 1024, L'w') + L":SECRET";
  const std::wstring longHost = L"www." + std::wstring(100 * 1024, L'h') + L".com/?t=SECRET";
  for (const std::wstring& address : {longPath, longScheme, longHost}) {
    const std::wstring line = L"pop-up " + address + L" refused";
    const std::wstring once = AddressRedactor::RedactLine(line);
    EXPECT_EQ(once.find(L"SECRET"), std::wstring::npos) << once.size();
    EXPECT_LE(once.size(), AddressRedactor::kMaxAddressChars + 20) << once.substr(0, 40).c_str();
    EXPECT_EQ(once.substr(once.size() - 9), L"\u2026 refused");
    EXPECT_EQ(AddressRedactor::RedactLine(once), once);
  }
  // No address, and read once however long its runs of letters and digits are, or its
  // run of paths and words that might begin one.
  std::wstring noAddress, slashes;
  for (int i = 0; i < 50 * 1024; ++i) noAddress += L"a1";
  for (int i = 0; i < 25 * 1024; ++i) slashes += L"(/(a/";
  EXPECT_EQ(AddressRedactor::RedactLine(noAddress), noAddress);
  EXPECT_EQ(AddressRedactor::RedactLine(slashes), slashes);
  const std::wstring cut = AddressRedactor::RedactAddress(longPath);
  EXPECT_EQ(cut, longPath.substr(0, AddressRedactor::kMaxAddressChars) + AddressRedactor::kElided);
  EXPECT_EQ(AddressRedactor::RedactAddress(cut), cut);
  // A surrogate pair at the cut stays whole or goes whole.
  EXPECT_NE(AddressRedactor::Cap(std::wstring(199, L'a') + L"\xD83D\xDE00", 200).back(), L'\xD83D');
  EXPECT_EQ(AddressRedactor::Cap(std::wstring(199, L'a') + L"\xD83D\xDE00", 200),
            std::wstring(199, L'a') + AddressRedactor::kElided);
}
