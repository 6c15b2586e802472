#include "print_module.h"

#include <QCoreApplication>
#include <QFileInfo>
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
    QStringList unloadable;
    for (const QString& folder : folders) {
        const QString path = folder + QStringLiteral("/libconcordix_print.so");
        QLibrary library(path);
        using Entry = const PrintModule* (*)();
        if (const auto entry = reinterpret_cast<Entry>(library.resolve(PrintModuleEntry))) {
            loaded = entry();
            return *loaded;
        }
        // A module that is there but does not load (a Qt library missing) says why.
        if (QFileInfo::exists(path)) unloadable << library.errorString();
    }
    if (!unloadable.isEmpty()) {
        throw std::runtime_error(
            QStringLiteral("Printing and SVG pictures need libconcordix_print.so, which does not "
                           "load: %1. Reinstall Concordix.")
                .arg(unloadable.join(QStringLiteral("; ")))
                .toStdString());
    }
    throw std::runtime_error(
        QStringLiteral("Printing and SVG pictures need libconcordix_print.so, which is in none "
                       "of these folders: %1. Reinstall Concordix.")
            .arg(folders.join(QStringLiteral(", ")))
            .toStdString());
}

} // namespace concordix
