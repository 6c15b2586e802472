#pragma once

#include "analysis/decision_rule.h"

#include <QStringList>
#include <QWidget>

#include <variant>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace concordix {

// The decision rule as the user sets it, in one row: majority, a qualified
// majority of a share of the weight, or a double majority of a share of the
// voters and a share of the weight, with a blocking minority where asked
// for. The boxes keep whatever is typed; rule() says what is wrong with it in
// the runner's words, each message led by the name of its box.
class RuleControls : public QWidget {
    Q_OBJECT

  public:
    enum class Blocking { Without, With };

    // voters: what the rule counts for a double majority ("lobbies", "members").
    RuleControls(QWidget* parent, const QString& voters, Blocking blocking);

    // The rule the controls set; shares a rule does not use stay as
    // DecisionRule{} has them, so that equal rules compare equal. Otherwise
    // every problem, one sentence each: "Share of the weight: the share 1/3 is
    // not from 1/2 to 1."
    std::variant<DecisionRule, QStringList> rule() const;
    // Sets the controls to rule.
    void setRule(const DecisionRule& rule);

    QComboBox& kindBox() const { return *m_kind; }

  signals:
    // The user chose another kind, left a share box or changed the blocking minority.
    void edited();

  private:
    void enableForKind();

    // In the order Tab reaches them.
    QComboBox* m_kind;
    QLineEdit* m_voterShare;
    QLineEdit* m_weightShare;
    // Null without a blocking minority.
    QSpinBox* m_blocking = nullptr;
};

} // namespace concordix
