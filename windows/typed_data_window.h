#pragma once

#include "form.h"
#include "negotiation_state.h"
#include "rules.h"

#include <QPoint>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace concordix {

class Messages;
class RadioGroup;
class StringGrid;

// The typed-data window: the user types opinions and weights cell by cell,
// commits them, may save them to a data file, and starts the run. The run
// reports through the read-and-edit window, as every run does.
class TTabType : public Form {
    Q_OBJECT

  public:
    TTabType(NegotiationState& state, Messages& messages, RunReporter& runReporter);

    void FormShow() override;
    void InGrid1MouseDown();
    void DatEditChange();
    void SSGPoidsTypeMouseDown();
    void Fen1Change();
    void BBComputeClick();
    void RG1Click(int index);
    void BSaveClick();
    void BBrowseSaveClick();
    void ButtResultsClick();

  private:
    NegotiationState& m_state;
    RunReporter& m_runReporter;

    QPoint CurrentCell{0, 0};
    bool dataEdited = false;

    StringGrid* InGrid1;
    StringGrid* SSGPoidsType;
    QLineEdit* DatEdit;
    QLineEdit* Fen1;
    QPushButton* BBCompute;
    QPushButton* ButtResults;
    RadioGroup* RG1;
    QFrame* Panel3;
    QLineEdit* FichSave;
    QPushButton* BBrowseSave;
    QPushButton* BSave;
    QLabel* LSaved;
};

} // namespace concordix
