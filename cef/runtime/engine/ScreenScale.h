#pragma once
// The scale the engine is started with, one for all its pages: the highest of the
// screens' (1.5 at 144 dots per inch), so that no page is drawn with fewer pixels than
// its window shows. A page drawn at less asks for its frames smaller.

#include <windows.h>

#include <vector>

namespace ScreenScale {

// Of the monitors now (the process is aware of each monitor's scale); 1 when none says.
double Highest();
// Of monitors at these dots per inch; 1 for none, never below 1.
double HighestOf(const std::vector<UINT>& dpis);

}  // namespace ScreenScale
