/*
 * Lists the folders where modules and examples may lie, in order of preference, and loads a
 * module's entry function from them. The folders are candidates and may not exist. LoadModuleEntry
 * walks them in order, returns the first entry it can resolve, and throws with what it learnt on
 * the way when none serves.
 */
#include "windows/common/module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <stdexcept>

namespace concordix {

namespace {

bool InBuildTree(const QString& programFolder) {
    const QString buildTree =
        QDir(QStringLiteral(CONCORDIX_BUILD_TREE)).canonicalPath().append(QLatin1Char('/'));
    return QDir(programFolder).canonicalPath().append(QLatin1Char('/')).startsWith(buildTree);
}

} // namespace

QStringList ExampleFolders(const QString& programFolder) {
    // The first path is relative to the program, so an installation moved as a whole still finds
    // its examples; the second was fixed when the program was compiled.
    QStringList folders{programFolder +
                            QStringLiteral("/../" CONCORDIX_DATADIR "/concordix/examples"),
                        QStringLiteral(CONCORDIX_FULL_DATADIR "/concordix/examples")};
    if (InBuildTree(programFolder)) folders << QStringLiteral(CONCORDIX_SOURCE_EXAMPLES);
    return folders;
}

QStringList ModuleFolders(const QString& programFolder) {
    // Beside the program first, so that a copy of both works where it lies.
    QStringList folders{programFolder,
                        programFolder + QStringLiteral("/../" CONCORDIX_LIBDIR "/concordix"),
                        QStringLiteral(CONCORDIX_FULL_LIBDIR "/concordix")};
    if (InBuildTree(programFolder)) folders << QStringLiteral(CONCORDIX_BUILT_MODULE_DIR);
    return folders;
}

QFunctionPointer LoadModuleEntry(const QString& file, const char* entry, const QString& need) {
    const QStringList folders = ModuleFolders(QCoreApplication::applicationDirPath());
    QStringList unloadable;
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + file;
        // Loaded for the rest of the run: what it made lives until the end.
        QLibrary library(path);
        // resolve loads the library itself and gives null when that fails or the entry is not in
        // it. Destroying a QLibrary does not unload it, so the pointer stays good after library
        // goes out of scope.
        if (const QFunctionPointer found = library.resolve(entry)) return found;
        // A module that is there but does not load (a Qt library missing) says why.
        if (QFileInfo::exists(path)) unloadable << library.errorString();
    }
    // A copy that failed does not end the search: with a broken module beside the program and a
    // working one in the library folder, the second is returned and the first one's error is
    // dropped.
    if (!unloadable.isEmpty()) {
        throw std::runtime_error(QStringLiteral("%1 need %2, which does not load: %3. "
                                                "Reinstall Concordix.")
                                     .arg(need, file, unloadable.join(QStringLiteral("; ")))
                                     .toStdString());
    }
    throw std::runtime_error(QStringLiteral("%1 need %2, which is in none of these folders: %3. "
                                            "Reinstall Concordix.")
                                 .arg(need, file, folders.join(QStringLiteral(", ")))
                                 .toStdString());
}

} // namespace concordix
