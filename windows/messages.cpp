/*
 * Shows the program's messages, errors and file choices as Qt's modal boxes, each given the window
 * active at that moment as its parent, so a call returns only once the user has closed the box.
 */
#include "messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace concordix {

void MessageBoxes::inform(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Concordix"), text);
}

void MessageBoxes::error(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Concordix"), text);
}

QString MessageBoxes::chooseFile(FileChoice choice, const QString& title, const QString& start) {
    QWidget* parent = QApplication::activeWindow();
    switch (choice) {
    case FileChoice::Open:
        return QFileDialog::getOpenFileName(parent, title, start);
    case FileChoice::Save:
        return QFileDialog::getSaveFileName(parent, title, start);
    case FileChoice::Folder:
        return QFileDialog::getExistingDirectory(parent, title, start);
    }
    // Reached only by a value outside the enumeration; it then reads as a cancelled choice.
    return {};
}

} // namespace concordix
