#pragma once

#include "analysis/council_power.h"
#include "engine/council.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <memory>
#include <optional>

namespace concordix {

// A row per member of a council: its name, weight and share of the weight,
// then its power once counted, with the 95 % intervals of a sampled count.
// Numbers sort as numbers (SortRole); names show as plain text everywhere.
class MembersModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column {
        Name,
        Weight,
        WeightShare,
        Banzhaf,
        ShapleyShubik,
        BanzhafInterval,
        ShapleyShubikInterval,
        ColumnCount
    };
    // What a column sorts by: the name, or the number it shows.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit MembersModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void showCouncil(std::shared_ptr<const Council> council);
    // Null: the power is not counted (yet).
    void showPower(std::optional<CouncilPower> power);
    const std::optional<CouncilPower>& power() const { return m_power; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text a cell shows, as Export writes it: "" for power not counted.
    QString cellText(int member, int column) const;
    // "0.1203": indices and shares to four decimals.
    static QString Decimal(double value);

  private:
    std::shared_ptr<const Council> m_council;
    std::optional<CouncilPower> m_power;
    std::optional<std::vector<double>> m_shares;
};

// The members whose name holds the filter's text, in any case, as typed
// (no pattern), sorted by the column the user chose.
class MembersFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit MembersFilter(QObject* parent = nullptr);
};

} // namespace concordix
