/*
 * Turns a council and its counted power into table cells, then filters and sorts them by member.
 * The two arrive apart: showCouncil resets the table and drops the old power, and showPower later
 * refreshes the power cells. A row number is the member's index into the weights, the shares and
 * the power vectors, so the power given must belong to the council shown. cellText makes the text
 * of a cell; data hands it out for display and gives the unrounded numbers under SortRole, which
 * MembersFilter sorts by.
 */
#include "windows/council/members_model.h"

#include "windows/common/window_parts.h"

namespace concordix {

namespace {

QString IntervalText(const Interval& interval) {
    return QStringLiteral("%1 to %2")
        .arg(MembersModel::Decimal(interval.low), MembersModel::Decimal(interval.high));
}

} // namespace

QString MembersModel::Decimal(double value) { return QString::number(value, 'f', 4); }

void MembersModel::showCouncil(std::shared_ptr<const Council> council) {
    beginResetModel();
    m_council = std::move(council);
    // The old power goes within the same reset: its vectors are indexed by member and may not fit
    // the new council's rows.
    m_power.reset();
    m_shares = m_council ? WeightShares(m_council->weights) : std::nullopt;
    endResetModel();
}

void MembersModel::showPower(std::optional<CouncilPower> power) {
    m_power = std::move(power);
    // With no rows, rowCount() - 1 would be -1 and give an invalid index.
    if (rowCount() > 0) {
        emit dataChanged(index(0, Banzhaf), index(rowCount() - 1, ColumnCount - 1));
    }
    emit headerDataChanged(Qt::Horizontal, Banzhaf, ColumnCount - 1);
}

int MembersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_council ? 0 : m_council->memberCount();
}

int MembersModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// The council must be set and member must be one of its rows; neither is tested here, so data
// tests before it calls.
QString MembersModel::cellText(int member, int column) const {
    const auto k = static_cast<std::size_t>(member);
    const bool sampled = m_power && m_power->method == PowerMethod::Sampled;
    switch (column) {
    case Name:
        return FromUtf8(m_council->memberName(member));
    case Weight:
        return QString::number(m_council->weights[k]);
    case WeightShare:
        return m_shares ? Decimal((*m_shares)[k]) : QString();
    case Banzhaf:
        return m_power ? Decimal(m_power->banzhaf[k]) : QString();
    case ShapleyShubik:
        // The Shapley-Shubik vector can be empty while the Banzhaf one is filled; the cell then
        // stays blank.
        return m_power && !m_power->shapleyShubik.empty() ? Decimal(m_power->shapleyShubik[k])
                                                          : QString();
    case BanzhafInterval:
        return sampled ? IntervalText(m_power->banzhafInterval[k]) : QString();
    case ShapleyShubikInterval:
        return sampled ? IntervalText(m_power->shapleyShubikInterval[k]) : QString();
    default:
        return {};
    }
}

QVariant MembersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_council) return {};
    const int member = index.row();
    const auto k = static_cast<std::size_t>(member);
    switch (role) {
    case Qt::DisplayRole:
        return cellText(member, index.column());
    case Qt::ToolTipRole:
        // A long name may not show whole in its column; its tooltip is plain text.
        return index.column() == Name ? PlainToolTip(cellText(member, Name)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == Name ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case SortRole:
        switch (index.column()) {
        case Name:
            return cellText(member, Name);
        case Weight:
            // Given as a number, 9 sorts before 10; as text, "10" would come first.
            return static_cast<qlonglong>(m_council->weights[k]);
        case WeightShare:
            return m_shares ? (*m_shares)[k] : 0.0;
        case Banzhaf:
        // An interval column sorts by its index's estimate, not by its bounds or its text. Before
        // the power is known, all rows give 0.0 and tie.
        case BanzhafInterval:
            return m_power ? m_power->banzhaf[k] : 0.0;
        case ShapleyShubik:
        case ShapleyShubikInterval:
            return m_power && !m_power->shapleyShubik.empty() ? m_power->shapleyShubik[k] : 0.0;
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant MembersModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Numbered from 1 in council order. Through MembersFilter the header of the source row is
        // asked for, so a member keeps its number when the table is sorted.
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }
    if (role != Qt::DisplayRole) return {};
    switch (section) {
    case Name:
        return QStringLiteral("Member");
    case Weight:
        return QStringLiteral("Weight");
    case WeightShare:
        return QStringLiteral("Weight share");
    case Banzhaf:
        return QStringLiteral("Banzhaf");
    case ShapleyShubik:
        return QStringLiteral("Shapley-Shubik");
    case BanzhafInterval:
        return QStringLiteral("Banzhaf, 95 % interval");
    case ShapleyShubikInterval:
        return QStringLiteral("Shapley-Shubik, 95 % interval");
    default:
        return {};
    }
}

MembersFilter::MembersFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(MembersModel::SortRole);
    setFilterKeyColumn(MembersModel::Name);
    setFilterRole(Qt::DisplayRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

} // namespace concordix
