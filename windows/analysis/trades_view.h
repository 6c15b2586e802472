#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace concordix {

// The pairwise trades in words, one paragraph a trade: who gave way on what
// for whose vote, and what the trade changed in the true satisfactions.
// Plain text, since the words carry the lobbies' and proposals' names.
class TradesView : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit TradesView(QWidget* parent = nullptr);

    // The trades as told; none says that no trade was made.
    void showTrades(const QStringList& told);
};

} // namespace concordix
