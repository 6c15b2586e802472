#pragma once

#include "form.h"
#include "negotiation_state.h"

class QLineEdit;
class QPushButton;

namespace concordix {

class Messages;
class RadioGroup;
class TTabpoids;
class TTabType;
class UpDown;

// The main window: takes the numbers of lobbies and proposals and opens the
// window for typed or read data. Closing it ends the program.
class TFPrinceps : public Form {
    Q_OBJECT

  public:
    TFPrinceps(NegotiationState& state, Messages& messages);
    void setDataWindows(TTabpoids& readEditWindow, TTabType& typedDataWindow);

    void FormShow() override;
    void FormActivate() override;
    void BINCLobClick();
    void BIncPropClick();
    void ButtOKClick();
    void RadioClick(int index);
    void ButtResetClick();

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    NegotiationState& m_state;
    TTabpoids* m_readEditWindow = nullptr;
    TTabType* m_typedDataWindow = nullptr;
    // Closing a message box gives the focus back to this window; that is not
    // the user coming back from another window.
    bool m_leftForModalBox = false;

    QLineEdit* NBLobbies;
    QLineEdit* NBProp;
    UpDown* BIncLob;
    UpDown* BIncProp;
    QPushButton* ButtOK;
    RadioGroup* InGroup1;
    QPushButton* ButtReset;
    QPushButton* BFermer;
};

} // namespace concordix
