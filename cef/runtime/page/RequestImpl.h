#pragma once
// A navigation's request as the navigation watch hands it to the client.

#include "cef/CefRequest.h"

class RequestImpl : public CefRequest {
 public:
  RequestImpl(const CefString& url, const CefString& method) : m_url(url), m_method(method) {}
  CefString GetURL() override { return m_url; }
  CefString GetMethod() override { return m_method; }

 private:
  const CefString m_url;
  const CefString m_method;

  IMPLEMENT_REFCOUNTING(RequestImpl);
};
