#pragma once

#include "analysis/power.h"
#include "analysis/rules_laboratory.h"
#include "engine/council.h"
#include "session/rules_findings.h"

#include <QTabWidget>

#include <optional>

class QChartView;
class QTableWidget;

namespace concordix {

class TradesView;

// The rules laboratory's comparisons, a page each: the outcome of each
// trading rule side by side with a chart of their true totals, where the
// random orders end, each lobby's satisfaction and power, and each pairwise
// trade in words. The Analysis window's Rules tab and the Council window
// show a laboratory alike.
class LaboratoryPages : public QTabWidget {
    Q_OBJECT

  public:
    explicit LaboratoryPages(QWidget* parent = nullptr);

    // lab of council, named by names; majority: each lobby's power by
    // majority, shown beside its power under the rule when given.
    void showLaboratory(const LaboratoryNames& names, const Council& council,
                        const RulesLaboratory& lab, const std::optional<PowerIndices>& majority);

  private:
    // In the order Tab reaches them.
    TradesView* m_trades;
    QTableWidget* m_outcomes;
    QChartView* m_totals;
    QTableWidget* m_ends;
    QTableWidget* m_lobbies;
};

} // namespace concordix
