// The print and SVG module: built as its own shared library, so that only a
// program that prints or exports maps Qt's print support and SVG libraries.
#include "windows/report/print_module.h"

#include <QBuffer>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>

namespace concordix {

namespace {

// Collects the document in memory: the generator writes to buffer, which fills svg.
QByteArray Svg(const QSize& size, const QString& title,
               const std::function<void(QPainter&)>& draw) {
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    // The view box equals the size, so draw's coordinates match the picture's: a size of 400 by
    // 300 gives the box 0 0 400 300.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("Concordix"));
    {
        // Scoped because the generator writes the document out when painting ends, here in the
        // painter's destructor; without the braces svg would be returned before that.
        QPainter painter(&generator);
        draw(painter);
    }
    return svg;
}

Printed Print(const QPageSize& paper, const QMarginsF& margins, const QString& document,
              const std::function<bool(QPrinter&)>& choose,
              const std::function<bool(QPagedPaintDevice&)>& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(paper);
    printer.setPageMargins(margins, QPageLayout::Millimeter);
    printer.setDocName(document);
    // Comes after the defaults, so that choose starts from them and may change them; a refusal
    // returns before paint is called.
    if (!choose(printer)) return Printed::Cancelled;
    return paint(printer) ? Printed::Yes : Printed::DidNotStart;
}

bool PrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

} // namespace concordix

// C linkage keeps the exported name unmangled, so it can be looked up as PrintModuleEntry.
extern "C" Q_DECL_EXPORT const concordix::PrintModule* ConcordixPrintModule() {
    static const concordix::PrintModule module{&concordix::Svg, &concordix::Print,
                                               &concordix::PrintDialog};
    return &module;
}
