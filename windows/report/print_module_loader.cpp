/*
 * Loads the print library on the first call and keeps its function table for later ones.
 */
#include "windows/report/print_module.h"

#include "windows/common/module_loader.h"

namespace concordix {

const PrintModule& LoadPrintModule() {
    using Entry = const PrintModule* (*)();
    // If loading throws, the static stays uninitialised and the next call tries again.
    static const PrintModule* const loaded = reinterpret_cast<Entry>(
        LoadModuleEntry(QStringLiteral("libconcordix_print.so"), PrintModuleEntry,
                        QStringLiteral("Printing and SVG pictures")))();
    return *loaded;
}

} // namespace concordix
