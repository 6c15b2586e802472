/*
 * Shows one line of text with a button beside it. The owner sets the text through showLine, and a
 * click on the button leaves the bar as the welfareRequested signal, so the bar needs to know
 * nothing of the analysis it leads to.
 */
#include "windows/results/first_opinions_bar.h"

#include "windows/common/window_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace concordix {

FirstOpinionsBar::FirstOpinionsBar(QWidget* parent)
    : QWidget(parent),
      m_line(MakeLabel(this, QStringLiteral("LFirstOpinions"), QString(), Colour::Purple, true)),
      m_welfare(MakeButton(this, QStringLiteral("BWelfare"), QStringLiteral("Welfare..."))) {
    m_line->setAccessibleName(QStringLiteral("The run by first opinions"));
    m_welfare->setAccessibleName(QStringLiteral("Show the welfare analysis"));
    m_welfare->setToolTip(QStringLiteral("Analysis > Welfare: what the run did to each lobby, "
                                         "judged by what it first wanted"));
    auto* layout = new QHBoxLayout(this);
    // No margins of its own, so the bar adds no indent where it is placed.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_line);
    layout->addWidget(m_welfare);
    // Takes up the spare width, keeping the button next to the text.
    layout->addStretch();
    connect(m_welfare, &QPushButton::clicked, this, &FirstOpinionsBar::welfareRequested);
}

void FirstOpinionsBar::showLine(const QString& line) { m_line->setText(line); }

} // namespace concordix
