#pragma once
// A game address: one that carries "client=2" or "client=3" anywhere, matched exactly
// and case-sensitively, with nothing decoded first.

#include <string>

bool IsGameAddress(const std::wstring& url);
