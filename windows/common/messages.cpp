#include "messages.h"

#include "print_module.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>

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

QString MessageBoxes::chooseFile(FileChoice choice, const QString& title, const QString& start) {
    QWidget* parent = QApplication::activeWindow();
    const QString filters = QStringLiteral("Data files (*.txt *.csv);;All files (*)");
    switch (choice) {
    case FileChoice::Open:
        return QFileDialog::getOpenFileName(parent, title, start, filters);
    case FileChoice::Save:
        return QFileDialog::getSaveFileName(parent, title, start, filters);
    case FileChoice::Folder:
        return QFileDialog::getExistingDirectory(parent, title, start);
    }
    return {};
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
