// The full path of the running program's file.
#pragma once

#include <string>

namespace ui {

std::wstring ProgramFileName();

}  // namespace ui
