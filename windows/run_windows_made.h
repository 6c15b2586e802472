#pragma once

#include "windows/run_windows.h"

namespace concordix {

// The run windows themselves, for the module's entry and for programs that
// link them (the window tests, the screenshot tools).
std::unique_ptr<RunWindows> MakeRunWindowsHere(const RunWindowsContext& context);

} // namespace concordix
