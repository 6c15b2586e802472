#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QLabel;
class QTableView;
class QVBoxLayout;

namespace concordix {

// Room for every cell of view, its headers and frame included, without
// scroll bars.
QSize WholeTableSize(const QTableView& view);

// How a table view takes the room of its window.
enum class TableFit {
    // Exactly as large as its cells: it never scrolls; where room runs short,
    // the window does.
    Whole,
    // As wide as its cells and its scroll bar, as tall as the window lets it,
    // scrolling down through the rest.
    WholeWidth,
    // As large as its cells where the window has the room and never larger;
    // given less, it scrolls, and takes the room of its scroll bars where it
    // can, so that no cell it could show whole hides under one.
    UpToWhole,
};

// The one way the windows size a table to its contents. The table keeps
// fitting as its cells, headers and font change.
void FitTable(QTableView& view, TableFit fit);

// A column that holds view at its top, as large as its fit lets it, with
// room left below; an alignment would hold it to its size hint instead, short
// of the room its scroll bars take.
QVBoxLayout* TopOfColumn(QTableView& view);

// The lines of text no wider than room: words wrap at blanks, and a word
// wider than room breaks where it must.
QStringList WrappedLines(const QString& text, const QFontMetrics& metrics, int room);

// The one way the windows wrap a label: its text wraps at blanks to the width
// the layout gives it, and the layout keeps the height of all its lines.
void WrapLabel(QLabel& label);

} // namespace concordix
