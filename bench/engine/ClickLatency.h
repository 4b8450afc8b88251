#pragma once
// Time from a mouse click to the first frame that shows its effect, in a browser
// window of ours and, as the baseline, in a fresh headless engine of its own.

#include <windows.h>

#include <string>
#include <vector>

// A still page that turns red, then green, then red… on each mouse press.
extern const char kClickPage[];

// Real clicks (SendInput) in the middle of the browser window; seconds to the first
// painted frame with the new colour, one entry per click.
std::vector<double> ClientClickToFrame(HWND browser, int clicks);
// Input.dispatchMouseEvent to the first screencast frame after it, one entry per click.
// width x height in CSS pixels, drawn at deviceScale.
std::vector<double> EngineClickToFrame(const std::vector<std::wstring>& switches, int width,
                                       int height, int clicks, std::wstring* why, double deviceScale = 1.0);
