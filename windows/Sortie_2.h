#pragma once

#include "form.h"
#include "negotiation_state.h"


class QLineEdit;
class QPushButton;

namespace concordix {

class Messages;
class StringGrid;

// The results window: Before and After tables of the latest run side by side,
// rebuilt from the state every time the window becomes active.
class TResult_2 : public Form {
    Q_OBJECT

public:
    TResult_2(NegotiationState& state, Messages& messages);

    void FormActivate() override;
    void Button1Click();

private:
    NegotiationState& m_state;

    StringGrid* SG_Avant;
    StringGrid* SG_Apres;
    QLineEdit* EdNbNeg;
    QLineEdit* EdEchecs;
    QPushButton* Button1;
};

} // namespace concordix
