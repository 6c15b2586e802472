#pragma once

#include <QString>
#include <QtGlobal>

namespace concordix {

// What start-up does not pay for comes in modules of the program's own,
// loaded the first time they are needed: printing and SVG pictures
// (libconcordix_print.so) and the windows that show runs, with their charts
// (libconcordix_views.so).
//
// The function entry of the module file, loaded from beside the program, from
// the installed library folder, or from the build tree. Throws
// std::runtime_error saying what needs it (need: "Printing and SVG pictures")
// and where it was looked for, or why it does not load.
QFunctionPointer LoadModuleEntry(const QString& file, const char* entry, const QString& need);

} // namespace concordix
