#pragma once
// Conversions that need no script code to run: numbers to text as the player
// prints them, text to numbers, primitives to booleans.
#include <string>
#include <string_view>

#include "Value.h"

namespace swf::avm1 {

// 15 significant digits; exponent form below 1e-5 and from 1e15 on.
std::string numberToString(double d);
// A number in `radix` (2 to 36) as Number.toString(radix) prints it.
std::string numberToRadix(double d, int radix);
// Text to number: decimal with optional exponent, "0x" hex, surrounding
// white space (hex and octal from SWF 6 on); anything else is NaN. SWF 4 and
// below read "" as 0.
double stringToNumber(std::string_view s, int version);
// The length of UTF-8 text in UTF-16 code units, as scripts count characters.
size_t utf16Length(std::string_view s);
// Text order as Less2 compares: by code point, a surrogate pair written as two
// three-byte sequences counting as the one character it stands for.
bool stringLess(std::string_view a, std::string_view b);
// The 32-bit integer the bit operations use.
int32_t toInt32(double d);
// A primitive's truth; SWF 6 and below read strings as numbers.
bool primitiveToBoolean(const Value& v, int version);
// A primitive as a number (objects are handled by the machine).
double primitiveToNumber(const Value& v, int version);
// A primitive as text (objects are handled by the machine).
std::string primitiveToString(const Value& v, int version);

}  // namespace swf::avm1
