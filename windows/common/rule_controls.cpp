/*
 * Lays out the controls for a decision rule in one row and turns what they hold into a
 * DecisionRule and back. The index of the kind box, cast to DecisionKind, decides which of the
 * other boxes are enabled, read and written. rule() parses the share boxes anew at each call, so
 * there is no parsed copy to keep in step with the text. edited() tells a listener to call rule()
 * again; setRule() holds that signal back, so its caller has to read the row itself.
 */
#include "windows/common/rule_controls.h"

#include "engine/council.h"
#include "windows/common/keep_typed_spin_box.h"
#include "windows/common/program_settings.h"
#include "windows/common/window_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QValidator>

#include <string>

namespace concordix {

namespace {

// A share as the rules take it: N/D in digits, from 1/2 to 1.
class ShareCheck : public QValidator {
  public:
    using QValidator::QValidator;
    // A text that ParseShare refuses is Intermediate and not Invalid, since more typing may still
    // make a share of it. The blanks at both ends are trimmed as in rule(), so the two agree on a
    // text such as " 2/3 ".
    State validate(QString& input, int&) const override {
        return std::holds_alternative<Share>(ParseShare(input.trimmed().toStdString()))
                   ? Acceptable
                   : Intermediate;
    }
};

// The check is a child of the box and is deleted with it. SetTextCheck only attaches it, so the
// box still takes whatever is typed.
QLineEdit* ShareBox(QWidget* parent, const QString& objectName, const QString& share,
                    const QString& tip) {
    QLineEdit* box = MakeEdit(parent, objectName, share);
    SetTextCheck(*box, new ShareCheck(box));
    box->setToolTip(tip);
    box->setAccessibleDescription(tip);
    // Wide enough for four digits on each side of the stroke in the box's own font, with 16 pixels
    // to spare.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000/0000")) + 16);
    return box;
}

// Writes the form that ParseShare reads back: numerator 2 and denominator 3 give "2/3".
QString ShareText(const Share& share) {
    return QStringLiteral("%1/%2").arg(share.numerator).arg(share.denominator);
}

} // namespace

// The controls are created in the order Tab should reach them, as Qt's default Tab order follows
// creation; the blocking box therefore comes last.
RuleControls::RuleControls(QWidget* parent, const QString& voters, Blocking blocking)
    : QWidget(parent), m_kind(new QComboBox(this)),
      m_voterShare(ShareBox(this, QStringLiteral("EdLobbyShare"), QStringLiteral("1/2"),
                            QStringLiteral("For a double majority: the share of the %1 voting "
                                           "that must vote for, N/D from 1/2 to 1")
                                .arg(voters))),
      m_weightShare(ShareBox(this, QStringLiteral("EdWeightShare"), QStringLiteral("2/3"),
                             QStringLiteral("For a qualified or double majority: the share of "
                                            "the weight voting that must vote for, N/D from "
                                            "1/2 to 1"))) {
    setObjectName(QStringLiteral("RuleControls"));
    m_kind->setObjectName(QStringLiteral("CBDecision"));
    // The entries must stand in the order of the DecisionKind values, because the index is cast to
    // that type and back.
    m_kind->addItems({QStringLiteral("Majority"), QStringLiteral("Qualified majority"),
                      QStringLiteral("Double majority")});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Puts a label and its control at the end of the row. The accessible name set here is also
    // what rule() writes at the head of a problem with that box.
    const auto add = [this, row](const QString& labelName, const QString& text, QWidget* control) {
        QLabel* label = MakeLabel(this, labelName, text);
        label->setBuddy(control);
        control->setAccessibleName(text);
        row->addWidget(label);
        row->addWidget(control);
    };
    add(QStringLiteral("LDecision"), QStringLiteral("Decision rule"), m_kind);
    row->addSpacing(16);
    add(QStringLiteral("LLobbyShare"), QStringLiteral("Share of the %1").arg(voters), m_voterShare);
    row->addSpacing(8);
    add(QStringLiteral("LWeightShare"), QStringLiteral("Share of the weight"), m_weightShare);
    if (blocking == Blocking::With) {
        m_blocking = new KeepTypedSpinBox(this, 0, MaxCouncilMembers);
        m_blocking->setObjectName(QStringLiteral("NBBlocking"));
        // The range goes after what the number means, for the tooltip and screen readers.
        const QString tip = QStringLiteral("For a double majority: a proposal passes unless at "
                                           "least this many %1 vote against it; 0 for none. ")
                                .arg(voters) +
                            m_blocking->toolTip();
        m_blocking->setToolTip(tip);
        m_blocking->setAccessibleDescription(tip);
        row->addSpacing(8);
        add(QStringLiteral("LBlocking"), QStringLiteral("Blocking minority"), m_blocking);
        connect(m_blocking, &QSpinBox::valueChanged, this, &RuleControls::edited);
    }
    // The boxes are enabled or disabled before edited() goes out, so a listener finds the row
    // already in its new state.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        enableForKind();
        emit edited();
    });
    // editingFinished and not textChanged: a share half typed, such as "2/", is not reported as a
    // problem while the user is still in the box.
    for (QLineEdit* box : {m_voterShare, m_weightShare})
        connect(box, &QLineEdit::editingFinished, this, &RuleControls::edited);
    enableForKind();
}

// A qualified majority leaves only the weight share enabled, a double majority enables every box,
// and a plain majority none. A disabled box keeps its text, which is there again when the kind
// changes back.
void RuleControls::enableForKind() {
    const auto kind = static_cast<DecisionKind>(m_kind->currentIndex());
    m_voterShare->setEnabled(kind == DecisionKind::Double);
    m_weightShare->setEnabled(kind != DecisionKind::Majority);
    if (m_blocking != nullptr) m_blocking->setEnabled(kind == DecisionKind::Double);
}

// Gives either a complete rule or the list of problems, never a rule with a refused share in it.
// Boxes that the kind does not use are not read, so a bad text left in one of them does no harm.
std::variant<DecisionRule, QStringList> RuleControls::rule() const {
    const auto kind = static_cast<DecisionKind>(m_kind->currentIndex());
    DecisionRule rule{kind, Share{}, Share{}};
    QStringList problems;
    const auto read = [&problems](const QLineEdit& box, Share& share) {
        std::variant<Share, std::string> typed = ParseShare(box.text().trimmed().toStdString());
        if (const std::string* problem = std::get_if<std::string>(&typed)) {
            problems << QStringLiteral("%1: %2.").arg(box.accessibleName(), FromUtf8(*problem));
        } else {
            share = std::get<Share>(typed);
        }
    };
    // Both shares are read before anything is returned, so two bad boxes give two sentences at
    // once.
    if (kind == DecisionKind::Double) read(*m_voterShare, rule.lobbies);
    if (kind != DecisionKind::Majority) read(*m_weightShare, rule.weight);
    if (kind == DecisionKind::Double && m_blocking != nullptr)
        rule.blockingMinority = m_blocking->value();
    if (!problems.isEmpty()) return problems;
    // The rule as a whole is checked only once each share it uses has been parsed; a failure here
    // is one sentence without a box name.
    if (const std::string problem = DecisionRuleProblem(rule); !problem.empty())
        return QStringList{FromUtf8(problem)};
    return rule;
}

// The blocker silences this widget, not its child controls: a new index still runs the handler of
// the kind box, but the edited() it emits goes nowhere. Shares the rule does not use are left as
// typed, so setting a plain majority keeps "3/4" in the weight box.
void RuleControls::setRule(const DecisionRule& rule) {
    const QSignalBlocker quiet(this);
    m_kind->setCurrentIndex(static_cast<int>(rule.kind));
    if (rule.kind == DecisionKind::Double) m_voterShare->setText(ShareText(rule.lobbies));
    if (rule.kind != DecisionKind::Majority) m_weightShare->setText(ShareText(rule.weight));
    if (m_blocking != nullptr) m_blocking->setValue(static_cast<int>(rule.blockingMinority));
    enableForKind();
}

} // namespace concordix
