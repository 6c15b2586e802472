#include "messages.h"

#include "print_module.h"
#include "program_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>

#include <optional>

namespace concordix {

void MessageBoxes::inform(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Concordix"), text);
}

void MessageBoxes::error(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Concordix"), text);
}

NoticeAnswer MessageBoxes::notice(const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Concordix"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    auto* hideRest = new QCheckBox(QStringLiteral("Do not show this again during this run"));
    hideRest->setObjectName(QStringLiteral("HideRestOfRun"));
    box.setCheckBox(hideRest);
    box.exec();
    return hideRest->isChecked() ? NoticeAnswer::HideRestOfRun : NoticeAnswer::Continue;
}

MessageBoxes::MessageBoxes(QSettings* settings) : m_settings(settings) {}

QString MessageBoxes::chooseFile(FileChoice choice, const QString& title, const QString& given) {
    std::optional<ProgramSettings> remembered;
    if (m_settings != nullptr) remembered.emplace(*m_settings);
    const QString start =
        given.isEmpty() && remembered ? remembered->dialogFolder(title) : given;
    QWidget* parent = QApplication::activeWindow();
    const QString filters = QStringLiteral("Data files (*.txt *.csv);;All files (*)");
    QString chosen;
    switch (choice) {
    case FileChoice::Open:
        chosen = QFileDialog::getOpenFileName(parent, title, start, filters);
        break;
    case FileChoice::Save:
        chosen = QFileDialog::getSaveFileName(parent, title, start, filters);
        break;
    case FileChoice::Folder:
        chosen = QFileDialog::getExistingDirectory(parent, title, start);
        break;
    }
    if (remembered) remembered->rememberDialogChoice(title, chosen, choice == FileChoice::Folder);
    return chosen;
}

bool MessageBoxes::ask(const QString& question) {
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Concordix"),
                                 question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool MessageBoxes::choosePrinter(QPrinter& printer) {
    return LoadPrintModule().printDialog(printer, QApplication::activeWindow());
}

} // namespace concordix
