#pragma once
// Chromium's net error names ("net::ERR_NAME_NOT_RESOLVED") and their numeric codes.
// The protocol reports only the name.

#include <string>

class NetErrorCodes {
 public:
  // The code for name, with or without the "net::" prefix; ERR_FAILED (-2) for a name
  // this table does not know, so a failure is never reported as success.
  static int FromName(const std::string& name);
};
