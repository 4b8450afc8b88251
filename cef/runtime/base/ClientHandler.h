#pragma once
// A client's handler, or null when there is no client: the one spelling of
// "client ? client->GetXHandler() : nullptr", as ClientHandler(client, &CefClient::GetLoadHandler).

#include "cef/CefClient.h"

template <typename T>
CefRefPtr<T> ClientHandler(const CefRefPtr<CefClient>& client, CefRefPtr<T> (CefClient::*get)()) {
  return client ? (client.get()->*get)() : nullptr;
}
