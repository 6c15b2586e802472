/*
 * Small helpers for building and showing windows, and for converting text and file names between
 * Qt and standard types. The Make functions hand each widget to its parent, which then deletes it,
 * and set an object name by which it can be found.
 */
#include "window_parts.h"

#include <QFile>
#include <QPalette>

namespace concordix {

QLabel* MakeLabel(QWidget* parent, const QString& objectName, const QString& text,
                  const QColor& colour, bool bold, int pointSizeDelta) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // An invalid colour keeps the label's inherited text colour.
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    QFont font = label->font();
    font.setBold(bold);
    // The change is relative to the label's own font: 2 turns 9 points into 11.
    if (pointSizeDelta != 0) font.setPointSize(font.pointSize() + pointSizeDelta);
    label->setFont(font);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& objectName, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const QString& objectName, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // In a dialog, an auto-default button could be clicked by Enter pressed in an edit box.
    button->setAutoDefault(false);
    return button;
}

QFrame* MakePanel(QWidget* parent, const QString& objectName) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(objectName);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget would not paint its Window colour.
    widget->setAutoFillBackground(true);
}

void BringToFront(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

std::filesystem::path LocalPath(const QString& name) {
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

QString FromUtf8(std::string_view text) {
    // A string_view need not end in a null character, so the length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace concordix
