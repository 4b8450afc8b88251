/*
 * Turns a binding's JSON text into a typed request or nothing, checking kind, then text, then
 * promise id, so a caller never gets a half-filled one.
 */
#include "cef/runtime/page/ClipboardRequest.h"

#include <nlohmann/json.hpp>

#include "cef/runtime/base/JsonFields.h"

std::optional<ClipboardRequest> ClipboardRequest::Parse(const std::string& payload) {
  // Exceptions are off: malformed text gives a discarded value, which fails the object test below.
  const nlohmann::json j = nlohmann::json::parse(payload, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const std::string kind = JsonFields::String(j, "kind");
  ClipboardRequest request;
  if (kind == "write") request.kind = Kind::Write;
  else if (kind == "copy") request.kind = Kind::Copy;
  else if (kind == "read") request.kind = Kind::Read;
  else return std::nullopt;
  const nlohmann::json& text = JsonFields::Field(j, "text");
  const nlohmann::json& html = JsonFields::Field(j, "html");
  if (request.kind != Kind::Read && !text.is_string()) return std::nullopt;
  if (text.is_string()) request.text = text.get<std::string>();
  if (html.is_string()) request.html = html.get<std::string>();
  if (request.kind != Kind::Copy) {
    const nlohmann::json& id = JsonFields::Field(j, "id");
    // Write and Read leave a promise waiting, so a missing, zero or negative id voids the payload;
    // Copy keeps id 0.
    if (!id.is_number() || id.get<double>() <= 0) return std::nullopt;
    request.id = id.get<double>();
  }
  return request;
}
