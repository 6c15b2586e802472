#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace concordix {

// What start-up does not pay for comes in modules of the program's own,
// loaded the first time they are needed: printing and SVG pictures
// (libconcordix_print.so) and the windows that show runs, with their charts
// (libconcordix_views.so).
//
// The folders a program in programFolder looks for its modules in, in order:
// its own, the installed library folder, and the build tree's, but only for a
// program of the build tree itself (the tests): an installed program never
// loads a module from the folder it was once built in, which may be anyone's.
QStringList ModuleFolders(const QString& programFolder);

// The same for the examples shipped with the program: the installed data
// folder beside the program's, the installed one, and the source tree's for
// a program of the build tree.
QStringList ExampleFolders(const QString& programFolder);

// The function entry of the module file, loaded from the first of
// ModuleFolders(the program's folder) that holds it. Throws
// std::runtime_error saying what needs it (need: "Printing and SVG pictures")
// and where it was looked for, or why it does not load.
QFunctionPointer LoadModuleEntry(const QString& file, const char* entry, const QString& need);

} // namespace concordix
