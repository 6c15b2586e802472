#include "print_module.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

#include <stdexcept>

namespace concordix {

const PrintModule& LoadPrintModule() {
    static const PrintModule* loaded = nullptr;
    if (loaded != nullptr) return *loaded;
    const QString program = QCoreApplication::applicationDirPath();
    // Beside the program, where it is installed, or where it was built: the
    // program's own folder first, so that a copy of both works where it lies.
    const QStringList folders{program,
                              program + QStringLiteral("/../" CONCORDIX_LIBDIR "/concordix"),
                              QStringLiteral(CONCORDIX_FULL_LIBDIR "/concordix"),
                              QStringLiteral(CONCORDIX_BUILT_MODULE_DIR)};
    for (const QString& folder : folders) {
        QLibrary library(folder + QStringLiteral("/libconcordix_print.so"));
        using Entry = const PrintModule* (*)();
        if (const auto entry = reinterpret_cast<Entry>(library.resolve(PrintModuleEntry))) {
            loaded = entry();
            return *loaded;
        }
    }
    throw std::runtime_error(
        QStringLiteral("Printing and SVG pictures need libconcordix_print.so, which is in none "
                       "of these folders: %1. Reinstall Concordix.")
            .arg(folders.join(QStringLiteral(", ")))
            .toStdString());
}

} // namespace concordix
