#pragma once
// The operator's client login page: loaded when the pane makes the login browser, and
// again each time the login window hands over to a new game window.

#ifndef VARNHOLT_LOGIN_HOST
#error "VARNHOLT_LOGIN_HOST (the operator's host, a wide string literal) is set by the build"
#endif

constexpr const wchar_t* kLoginPageAddress =
    L"https://" VARNHOLT_LOGIN_HOST L"/vrhd/client/?channel=guanwang_weiduan_vrhd";
