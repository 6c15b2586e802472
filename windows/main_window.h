#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "windows/common/form.h"

class QLineEdit;
class QPushButton;

namespace concordix {

class DataSession;
class Messages;
class RadioGroup;
class UpDown;

// The main window: takes the numbers of lobbies and proposals and opens the
// window for typed or read data. Closing it ends the program.
class TFPrinceps : public Form {
    Q_OBJECT

  public:
    TFPrinceps(DataSession& session, Messages& messages);
    ~TFPrinceps() override;
    // The data windows, each made when first asked for.
    void setDataWindows(std::function<Form&()> readEditWindow,
                        std::function<Form&()> typedDataWindow);
    // Asked before the window closes, and so the program ends: whether the
    // user saved or let go of the data no file holds.
    void setCloseCheck(std::function<bool()> mayClose);
    // Coming back from window, one of the program's own, hides the data choice
    // again. Message boxes and dialogs are not followed: closing one of them,
    // like switching to another program and back, leaves the choice offered.
    void followWindow(Form& window);

    // The boxes and spinners show the session's counts.
    void showCounts();

    void FormShow() override;
    void FormActivate() override;
    void BINCLobClick();
    void BIncPropClick();
    void ButtOKClick();
    void RadioClick(int index);
    void ButtResetClick();

  signals:
    void closed();
    // Reset cleared the counts: the score shown beside the data goes too.
    void resetDone();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // The counts typed in both boxes, checked against their limits; nothing
    // when a box holds no count, after saying why.
    std::optional<std::pair<std::int32_t, std::int32_t>> typedCounts();

    DataSession& m_session;
    int m_subscription = 0;
    std::function<Form&()> m_readEditWindow;
    std::function<Form&()> m_typedDataWindow;
    std::function<bool()> m_mayClose;
    // Another window of the program was active since this one last was.
    bool m_wentToOtherWindow = false;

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
