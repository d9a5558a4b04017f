// The texts of the clock panel for a moment of time.
#pragma once

#include <windows.h>

#include <string>

// Month and day without leading zeros, joined by a full stop: "6.19".
std::wstring ClockDateText(const SYSTEMTIME& time);
// Hour 00 to 23 and minutes, two digits each, around the separator: "19:05".
std::wstring ClockTimeText(const SYSTEMTIME& time, const std::wstring& separator);
// The time separator of the user's locale (":" when it cannot be read).
std::wstring SystemTimeSeparator();
