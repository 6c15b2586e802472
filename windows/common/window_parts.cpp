/*
 * Small helpers with which the windows build, place and show their widgets, and convert text
 * between Qt and the standard library. The builders give each widget a parent, which owns it, and
 * an object name. The others keep no state between calls.
 */
#include "windows/common/window_parts.h"

#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QScrollArea>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace concordix {

QLabel* MakeLabel(QWidget* parent, const QString& objectName, const QString& text,
                  const QColor& colour, bool bold, int pointSizeDelta) {
    auto* label = new QLabel(parent);
    // Set before the text, so that the label does not first guess whether the text is markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(objectName);
    // The default QColor() is not valid and leaves the label in the colour of its parent's
    // palette.
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    QFont font = label->font();
    font.setBold(bold);
    if (pointSizeDelta != 0) font.setPointSize(font.pointSize() + pointSizeDelta);
    label->setFont(font);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& objectName, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    return edit;
}

namespace {

class SelectAllOnFocusFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    // The cast relies on SelectAllOnFocus() installing the filter on line edits only. With the box
    // as the timer's context, the call is dropped if the box is deleted first. False lets the
    // event go on to the box.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the cursor.
            auto* box = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
        return false;
    }
};

} // namespace

// The filter is a child of the box, so it lives as long as the box does.
void SelectAllOnFocus(QLineEdit& box) { box.installEventFilter(new SelectAllOnFocusFilter(&box)); }

QPushButton* MakeButton(QWidget* parent, const QString& objectName, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in another
    // control could then press it.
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
    // A child widget does not paint its Window colour by itself; without this the new colour would
    // not show.
    widget->setAutoFillBackground(true);
}

// The window needs its object name before this call, as the names of the area and the body are
// made from it. It must not have a layout yet, because this gives it one.
QWidget* ScrollingBody(QWidget* window) {
    auto* area = new QScrollArea(window);
    area->setObjectName(window->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    // The body grows with the window, and scroll bars appear only when the window is smaller than
    // the body can be.
    area->setWidgetResizable(true);
    // The controls take the focus; the area scrolls to whichever has it.
    area->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget(area);
    body->setObjectName(window->objectName() + QStringLiteral("Body"));
    SetBackground(body, window->palette().color(QPalette::Window));
    area->setWidget(body);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return body;
}

// With an area of 800x600 at (0, 0), margins of 10 on each side and a client of 1000x400, the room
// is 780x580, the client becomes 780x400 and the frame 800x420. Asked for at (50, 300), it goes to
// (0, 180).
QRect FittedFrame(const QRect& area, const QMargins& frame, const QSize& clientSize,
                  const QPoint& frameTopLeft, bool centre) {
    const QSize room = area.size().shrunkBy(frame);
    QRect outer(frameTopLeft, clientSize.boundedTo(room).grownBy(frame));
    if (centre) {
        outer.moveCenter(area.center());
        return outer;
    }
    // The frame is no larger than the area, since the client was cut to the room first, so the
    // upper limit of each clamp is not below the lower one. Left plus width is used because
    // QRect::right() is one less.
    outer.moveLeft(
        std::clamp(outer.left(), area.left(), area.left() + area.width() - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.top() + area.height() - outer.height()));
    return outer;
}

void SetTabOrder(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous != nullptr) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void BringToFront(QWidget& window) {
    // Clears only the minimised flag, so a maximised window comes back maximised.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

QString PlainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    // Kept on its lines and at its blanks, as a plain tooltip shows it.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

QString PlainMenuText(const QString& text) {
    // Works on a copy, as replace() changes the string in place: "R&D" becomes "R&&D", which a
    // menu draws as "R&D".
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::filesystem::path LocalPath(const QString& name) {
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

QString FromUtf8(std::string_view text) {
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList FromUtf8(const std::vector<std::string>& texts) {
    QStringList converted;
    for (const std::string& text : texts) converted << FromUtf8(text);
    return converted;
}

} // namespace concordix
