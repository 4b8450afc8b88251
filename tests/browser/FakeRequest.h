/*
 * Supplies a fixed address and the method GET to code that inspects a navigation request before it
 * is carried out.
 */
#pragma once
// A navigation request for one address.

#include "cef/CefBase.h"
#include "cef/CefRequest.h"

class FakeRequest : public CefRequest {
 public:
  explicit FakeRequest(const std::wstring& url) : m_strUrl(url) {}

  CefString GetURL() override { return m_strUrl; }
  CefString GetMethod() override { return L"GET"; }

 private:
  std::wstring m_strUrl;
  IMPLEMENT_REFCOUNTING(FakeRequest);
};
