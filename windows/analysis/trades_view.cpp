#include "windows/analysis/trades_view.h"

namespace concordix {

TradesView::TradesView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("RulesTrades"));
    setAccessibleName(QStringLiteral("Pairwise trades in words"));
    setReadOnly(true);
    // Tab moves on to the next control; the arrows and the mouse select words to copy.
    setTabChangesFocus(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
}

void TradesView::showTrades(const QStringList& told) {
    setPlainText(told.isEmpty() ? QStringLiteral("Pairwise trading made no trade.")
                                : told.join(QStringLiteral("\n\n")));
}

} // namespace concordix
