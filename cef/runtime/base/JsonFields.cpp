/*
 * Every typed reader goes through Field and then checks the type, so a wrong shape ends in a
 * default instead of an exception.
 */
#include "cef/runtime/base/JsonFields.h"

using nlohmann::json;

namespace {
// Static, because callers receive a reference that must outlive the call.
const json& EmptyObject() {
  static const json empty = json::object();
  return empty;
}
const json& Null() {
  static const json null;
  return null;
}
}  // namespace

// The result may point into j, so it must not be used after j changes or goes.
const json& JsonFields::Field(const json& j, const char* key) {
  if (!j.is_object()) return Null();
  auto it = j.find(key);
  return it == j.end() ? Null() : *it;
}

const json& JsonFields::Object(const json& j, const char* key) {
  const json& f = Field(j, key);
  return f.is_object() ? f : EmptyObject();
}

std::string JsonFields::String(const json& j, const char* key) {
  const json& f = Field(j, key);
  return f.is_string() ? f.get<std::string>() : std::string();
}

double JsonFields::Number(const json& j, const char* key, double fallback) {
  const json& f = Field(j, key);
  return f.is_number() ? f.get<double>() : fallback;
}

bool JsonFields::Bool(const json& j, const char* key, bool fallback) {
  const json& f = Field(j, key);
  return f.is_boolean() ? f.get<bool>() : fallback;
}
