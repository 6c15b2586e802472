/*
 * Exports the unmangled function that LoadRunWindows looks up, handing it a RunWindows to own.
 */
#include "windows/run_windows_made.h"

#include <QtGlobal>

// The entry of libconcordix_views.so (LoadRunWindows).
extern "C" Q_DECL_EXPORT concordix::RunWindows*
ConcordixMakeRunWindows(const concordix::RunWindowsContext& context) {
    return concordix::MakeRunWindowsHere(context).release();
}
