#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <QSize>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace concordix {

// What needs Qt's print support or its SVG module. Both come with a module of
// their own, libconcordix_print.so, loaded the first time one of these is
// used, so that start-up maps neither.
// What a print came to.
enum class Printed {
    Yes,
    Cancelled,   // the user chose not to print
    DidNotStart, // the printer took nothing: gone, or a file that cannot be made
};

struct PrintModule {
    // The SVG document of a picture of size, drawn by draw.
    QByteArray (*svg)(const QSize& size, const QString& title,
                      const std::function<void(QPainter&)>& draw);
    // A printer set to paper and margins (millimetres) is offered to choose,
    // the print dialog; when the user chooses to print, paint draws the
    // pages on it, false when the printer took nothing.
    Printed (*print)(const QPageSize& paper, const QMarginsF& margins, const QString& document,
                     const std::function<bool(QPrinter&)>& choose,
                     const std::function<bool(QPagedPaintDevice&)>& paint);
    // The system's print dialog on printer; true when the user chose to print.
    bool (*printDialog)(QPrinter& printer, QWidget* parent);
};

inline constexpr const char* PrintModuleEntry = "ConcordixPrintModule";

// The module, loaded on first use from beside the program, from the
// installed library folder, or from the build tree; throws
// std::runtime_error saying where it was looked for when none of them has it.
const PrintModule& LoadPrintModule();

} // namespace concordix
