/*
 * Raises the modal boxes behind Messages with Qt's dialogs and turns what the user pressed into
 * plain answers. Text boxes go through ShowBox, while the file, counts and print dialogs are run
 * by their own methods. A call returns once its box is closed, and the box belongs to the window
 * that was active when it was raised. Closing a question without choosing counts as No or Cancel,
 * and a file dialog then gives an empty path.
 */
#include "windows/common/messages.h"

#include "engine/count_limits.h"
#include "windows/common/program_settings.h"
#include "windows/common/window_parts.h"
#include "windows/report/print_module.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMessageBox>
#include <QSpinBox>

#include <optional>

namespace concordix {

namespace {

// Every box of the program: its text, which may quote names, cells and file
// names from outside, is plain text, never markup that Qt would draw or load.
QMessageBox::StandardButton
ShowBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
        QCheckBox* check = nullptr) {
    // The text is left empty here and set after the format, so that it is never held under Qt's
    // automatic guess between plain and rich text.
    QMessageBox box(icon, QStringLiteral("Concordix"), QString(), buttons,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    if (check != nullptr) box.setCheckBox(check);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void MessageBoxes::inform(const QString& text) {
    ShowBox(QMessageBox::Information, text, QMessageBox::Ok);
}

void MessageBoxes::error(const QString& text) {
    ShowBox(QMessageBox::Critical, text, QMessageBox::Ok);
}

NoticeAnswer MessageBoxes::notice(const QString& text) {
    // The box deletes its check box when it closes: the answer is kept as it is ticked.
    bool hideRest = false;
    auto* check = new QCheckBox(QStringLiteral("Do not show this again during this run"));
    check->setObjectName(QStringLiteral("HideRestOfRun"));
    // Capturing hideRest by reference holds because ShowBox returns only after the box is closed
    // and destroyed, while this method's locals still live.
    QObject::connect(check, &QCheckBox::toggled, [&hideRest](bool on) { hideRest = on; });
    ShowBox(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::NoButton, check);
    return hideRest ? NoticeAnswer::HideRestOfRun : NoticeAnswer::Continue;
}

MessageBoxes::MessageBoxes(QSettings* settings) : m_settings(settings) {}

QString MessageBoxes::chooseFile(FileChoice choice, const QString& title, const QString& given) {
    std::optional<ProgramSettings> remembered;
    if (m_settings != nullptr) remembered.emplace(*m_settings);
    // A path given by the caller wins over the remembered folder. Without settings, start is
    // whatever was given, even if empty.
    const QString start = given.isEmpty() && remembered ? remembered->dialogFolder(title) : given;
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
    // A cancelled dialog leaves chosen empty, which rememberDialogChoice passes over, so the
    // folder remembered earlier stays.
    if (remembered) remembered->rememberDialogChoice(title, chosen, choice == FileChoice::Folder);
    return chosen;
}

bool MessageBoxes::ask(const QString& question) {
    // Escape gives No here, as the one button with a "no" role, so true takes an explicit Yes.
    return ShowBox(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

SaveAnswer MessageBoxes::askSave(const QString& name) {
    switch (ShowBox(QMessageBox::Question, QStringLiteral("Save the changes to %1?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QMessageBox::Cancel)) {
    case QMessageBox::Save:
        return SaveAnswer::Save;
    case QMessageBox::Discard:
        return SaveAnswer::Discard;
    // Escape and closing the box arrive here as Cancel, so nothing is saved or discarded without
    // its own button being pressed.
    default:
        return SaveAnswer::Cancel;
    }
}

// The suggestions come in through counts and the answer goes out through it. It is written only
// after Ok, so a cancelled dialog leaves the caller's values as they were.
bool MessageBoxes::askCounts(const QString& name, ChosenCounts& counts) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("CountsDialog"));
    dialog.setWindowTitle(QStringLiteral("Counts for %1").arg(name));
    auto* layout = new QFormLayout(&dialog);
    QLabel* text = MakeLabel(&dialog, QStringLiteral("CountsText"),
                             QStringLiteral("%1 holds no counts. Read it for:").arg(name));
    layout->addRow(text);
    // Spin boxes keep the counts within their limits whatever is typed.
    const auto countBox = [&](const char* objectName, const QString& label, int maximum,
                              int value) {
        auto* box = new QSpinBox(&dialog);
        box->setObjectName(QString::fromLatin1(objectName));
        box->setAccessibleName(label);
        // The range goes in before the value: a new QSpinBox ends at 99 and would cut a suggestion
        // of 150 down to that. A suggestion of 0, the default in ChosenCounts, shows as 1.
        box->setRange(1, maximum);
        box->setValue(value);
        layout->addRow(label, box);
        return box;
    };
    QSpinBox* lobbies =
        countBox("CountLobbies", QStringLiteral("Number of LOBBIES"), MaxLobbies, counts.lobbies);
    QSpinBox* proposals = countBox("CountProposals", QStringLiteral("Number of PROPOSALS"),
                                   MaxProposals, counts.proposals);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Follows the field order of ChosenCounts, lobbies first; both are ints, so a swap would
    // compile unnoticed.
    counts = {lobbies->value(), proposals->value()};
    return true;
}

bool MessageBoxes::choosePrinter(QPrinter& printer) {
    return LoadPrintModule().printDialog(printer, QApplication::activeWindow());
}

} // namespace concordix
