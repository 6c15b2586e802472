#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace concordix {

// The width of the widest word of text, where a text that wraps at its
// blanks cannot be narrower; for QFontMetrics or QFontMetricsF.
template <typename Metrics> auto WidestWord(const Metrics& metrics, const QString& text) {
    decltype(metrics.horizontalAdvance(text)) widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// The classic sixteen-colour names the windows are drawn in.
namespace Colour {
inline const QColor Silver(192, 192, 192);
inline const QColor Navy(0, 0, 128);
inline const QColor Blue(0, 0, 255);
inline const QColor Aqua(0, 255, 255);
inline const QColor Lime(0, 255, 0);
inline const QColor Yellow(255, 255, 0);
inline const QColor Teal(0, 128, 128);
inline const QColor Olive(128, 128, 0);
inline const QColor Purple(128, 0, 128);
inline const QColor Black(0, 0, 0);
inline const QColor ButtonFace(240, 240, 240);
} // namespace Colour

// Small builders shared by the windows, so each names its controls the same way.
// A label shows its text as plain text: names, cells and file names from the
// data are drawn as typed, never taken for markup.
QLabel* MakeLabel(QWidget* parent, const QString& objectName, const QString& text,
                  const QColor& colour = QColor(), bool bold = false, int pointSizeDelta = 0);
QLineEdit* MakeEdit(QWidget* parent, const QString& objectName, const QString& text = QString());
// The box selects its whole text whenever it gets the focus, by mouse too,
// so that what is typed replaces it.
void SelectAllOnFocus(QLineEdit& box);
QPushButton* MakeButton(QWidget* parent, const QString& objectName, const QString& text);
QFrame* MakePanel(QWidget* parent, const QString& objectName);
void SetBackground(QWidget* widget, const QColor& colour);
// The window's own area inside a frameless scroll area, so that every control
// stays reachable on a screen smaller than the window's given size. The
// controls are laid out on the widget returned.
QWidget* ScrollingBody(QWidget* window);
// Where a window's frame goes in area: the frame around a client of clientSize,
// shrunk where needed to the largest that fits, then centred or moved from
// frameTopLeft just far enough to lie inside.
QRect FittedFrame(const QRect& area, const QMargins& frame, const QSize& clientSize,
                  const QPoint& frameTopLeft, bool centre);
// Tab goes from each control to the next, in the order given.
void SetTabOrder(std::initializer_list<QWidget*> controls);
// Shows a window, or brings it back if it is hidden or minimised, and makes it active.
void BringToFront(QWidget& window);
// A file name typed or chosen by the user, whole, as the file code takes it.
std::filesystem::path LocalPath(const QString& name);
// text as a tooltip that Qt shows as it is: a tooltip guesses whether its
// text is markup, so a name such as "<img src=...>" goes in escaped.
QString PlainToolTip(const QString& text);
// text as a menu entry shows it: an ampersand in a file name is not a shortcut.
QString PlainMenuText(const QString& text);
// Text from the engine and the file code, which speak UTF-8.
QString FromUtf8(std::string_view text);
QStringList FromUtf8(const std::vector<std::string>& texts);

} // namespace concordix
