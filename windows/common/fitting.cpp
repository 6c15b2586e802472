#include "windows/common/fitting.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace concordix {

namespace {

// Keeps a view fitted: now, and again at once after a change of its rows,
// columns, headers, size or font, before the window's layout next asks for
// its size. It listens to the headers and not to the model, which a view
// being destroyed resets after its headers are gone.
class TableFitter : public QObject {
  public:
    explicit TableFitter(QTableView& view) : QObject(&view), m_view(view) {
        view.installEventFilter(this);
        for (const QHeaderView* header : {view.horizontalHeader(), view.verticalHeader()}) {
            connect(header, &QHeaderView::sectionResized, this, &TableFitter::fit);
            connect(header, &QHeaderView::sectionCountChanged, this, &TableFitter::fit);
            connect(header, &QHeaderView::geometriesChanged, this, &TableFitter::fit);
        }
    }

    void setFit(TableFit fit) {
        m_fit = fit;
        this->fit();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::LayoutRequest: // a header's size changed
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            fit();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void fit() {
        const QSize whole = WholeTableSize(m_view);
        const int across = m_view.horizontalScrollBar()->sizeHint().height();
        const int down = m_view.verticalScrollBar()->sizeHint().width();
        switch (m_fit) {
        case TableFit::Whole:
            m_view.setFixedSize(whole);
            break;
        case TableFit::WholeWidth:
            m_view.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            m_view.setFixedWidth(
                whole.width() +
                (m_view.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : down));
            break;
        case TableFit::UpToWhole: {
            // A scroll bar shows where the size given, less the other scroll
            // bar if that one shows, is short of the cells.
            bool scrollsAcross = false;
            bool scrollsDown = false;
            for (int pass = 0; pass < 2; ++pass) {
                scrollsAcross = m_view.width() < whole.width() + (scrollsDown ? down : 0);
                scrollsDown = m_view.height() < whole.height() + (scrollsAcross ? across : 0);
            }
            m_view.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            m_view.setMaximumSize(whole +
                                  QSize(scrollsDown ? down : 0, scrollsAcross ? across : 0));
            break;
        }
        }
    }

    QTableView& m_view;
    TableFit m_fit = TableFit::Whole;
};

} // namespace

QSize WholeTableSize(const QTableView& view) {
    const QHeaderView& columns = *view.horizontalHeader();
    const QHeaderView& rows = *view.verticalHeader();
    // Hints, not sizes: a header not shown yet has no size of its own, and a
    // header's minimum may be set above its hint.
    const int headerColumn =
        rows.isHidden() ? 0 : std::max(rows.minimumWidth(), rows.sizeHint().width());
    const int headerRow =
        columns.isHidden() ? 0 : std::max(columns.minimumHeight(), columns.sizeHint().height());
    const int frame = 2 * view.frameWidth();
    return {frame + headerColumn + columns.length(), frame + headerRow + rows.length()};
}

void FitTable(QTableView& view, TableFit fit) {
    TableFitter* fitter = nullptr;
    for (QObject* child : view.children()) {
        if ((fitter = dynamic_cast<TableFitter*>(child)) != nullptr) break;
    }
    if (fitter == nullptr) fitter = new TableFitter(view);
    fitter->setFit(fit);
}

QVBoxLayout* TopOfColumn(QTableView& view) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    // The view takes the height first, up to its maximum; the stretch takes the rest.
    column->addWidget(&view, 1);
    column->addStretch(0);
    return column;
}

QStringList WrappedLines(const QString& text, const QFontMetrics& metrics, int room) {
    QStringList lines;
    QString line;
    const auto place = [&](const QString& piece, const QString& joiner) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + joiner + piece) > room) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : joiner) + piece;
    };
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (metrics.horizontalAdvance(word) <= room) {
            place(word, QStringLiteral(" "));
            continue;
        }
        // A word too wide starts a line of its own and fills lines character by character.
        place(QString(), QStringLiteral(" "));
        for (const QChar c : word) place(QString(c), QString());
    }
    if (!line.isEmpty()) lines << line;
    for (QString& each : lines) each = each.trimmed();
    return lines;
}

void WrapLabel(QLabel& label) {
    label.setWordWrap(true);
    // Word wrap gave the label a height for its width; a layout short of room
    // must not take lines from it.
    QSizePolicy policy = label.sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    label.setSizePolicy(policy);
}

} // namespace concordix
