#pragma once
// Reading the engine's messages without trusting their shape: a missing or mistyped
// member reads as empty, never as an exception or undefined access.

#include <string>

#include <nlohmann/json.hpp>

class JsonFields {
 public:
  // The member key of j when it is an object; an empty object otherwise.
  static const nlohmann::json& Object(const nlohmann::json& j, const char* key);
  // The member key of j, or null.
  static const nlohmann::json& Field(const nlohmann::json& j, const char* key);
  static std::string String(const nlohmann::json& j, const char* key);
  static double Number(const nlohmann::json& j, const char* key, double fallback = 0);
  static bool Bool(const nlohmann::json& j, const char* key, bool fallback = false);
};
