// Feeds arbitrary bytes to the program as its settings file: the rescue of a
// damaged file, then every value the program reads from it (recent files,
// dialog folders, window places, the remembered controls of a window). Besides
// the sanitizers' checks, each input must keep the properties below, or the
// run aborts with the property named.
#include "windows/common/program_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

using namespace concordix;

void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// A window with one control of each kind the program remembers, named as the
// settings file names them ("controls/Probe/...").
struct Probe {
    QWidget window;
    QSpinBox* count = new QSpinBox(&window);
    QComboBox* choice = new QComboBox(&window);
    QCheckBox* check = new QCheckBox(&window);
    QLineEdit* share = new QLineEdit(QStringLiteral("2/3"), &window);
    QRegularExpressionValidator shareCheck{QRegularExpression(QStringLiteral("[1-9][0-9]?/[1-9]"))};

    Probe() {
        window.setObjectName(QStringLiteral("Probe"));
        count->setObjectName(QStringLiteral("NBCount"));
        count->setRange(1, 1000);
        count->setValue(10);
        choice->setObjectName(QStringLiteral("CBChoice"));
        choice->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        check->setObjectName(QStringLiteral("CBCheck"));
        share->setObjectName(QStringLiteral("EdShare"));
        SetTextCheck(*share, &shareCheck);
    }
    bool passes(const QString& text) const {
        QString copy = text;
        int position = 0;
        return shareCheck.validate(copy, position) == QValidator::Acceptable;
    }
};

QTemporaryDir* Folder() {
    static QTemporaryDir folder;
    return &folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A new name for each input: QSettings shares what it read of a file
    // among its objects.
    static int round = 0;
    const QString path = Folder()->filePath(QStringLiteral("Concordix-%1.ini").arg(++round));
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const QString damaged = path + QStringLiteral(".damaged");

    const QString said = RescueSettingsFile(path);
    Require(said.isEmpty() != QFileInfo::exists(damaged), "a damaged file is kept, and said so");
    {
        QSettings settings(path, QSettings::IniFormat);
        static_cast<void>(settings.allKeys());
        Require(settings.status() == QSettings::NoError, "the file left behind reads whole");
        ProgramSettings remembered(settings);
        QStringList recent = remembered.recentFiles();
        Require(recent.size() <= ProgramSettings::RecentFileCount, "at most eight recent files");
        Require(recent.removeDuplicates() == 0 && !recent.contains(QString()),
                "recent files are distinct and named");
        const QString folder = remembered.dialogFolder(QStringLiteral("Open"));
        Require(folder.isEmpty() || QFileInfo(folder).isDir(), "a dialog opens in a folder");

        Probe probe;
        const QRect place = remembered.windowPlace(probe.window);
        Require(!place.isValid() || place.width() > 0, "a window place is a place");
        remembered.restoreControls(probe.window);
        Require(probe.count->value() >= 1 && probe.count->value() <= 1000, "a count in range");
        Require(probe.choice->currentIndex() >= 0 && probe.choice->currentIndex() < 3,
                "a choice among the items");
        Require(probe.passes(probe.share->text()), "a box holds a text its check takes");
        // What the file keeps for the controls, the controls would take.
        const QVariant kept = settings.value(QStringLiteral("controls/Probe/EdShare"));
        Require(!kept.isValid() || probe.passes(kept.toString()), "the file keeps no refused text");
        remembered.rememberControls(probe.window);
        settings.sync();
        Require(settings.status() == QSettings::NoError, "the settings are written");
    }
    QFile::remove(path);
    QFile::remove(damaged);
    QDir(damaged).removeRecursively();
    return 0;
}
