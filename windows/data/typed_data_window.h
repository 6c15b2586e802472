#pragma once

#include "engine/rules.h"
#include "windows/common/form.h"
#include "windows/data/data_editor.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace concordix {

class DataEditor;
class DataSession;
class Messages;
struct DataGrids;
class RadioGroup;
class StringGrid;

// The typed-data window: the user types opinions and weights cell by cell,
// commits them, may save them to a data file, and starts the run. The run
// reports through the read-and-edit window, as every run does.
class TTabType : public Form, public DataWindow {
    Q_OBJECT

  public:
    TTabType(DataSession& session, Messages& messages, RunReporter& runReporter);

    // Edits in the grids that no Compute or Save has used.
    bool hasUnusedEdits() const;
    // The grids the user edits, for a reader that follows them.
    DataGrids dataGrids() const;

    void FormShow() override;
    void InGrid1Edited();
    void SSGPoidsTypeEdited();
    void BBComputeClick();
    void RG1Click(int index);
    void BSaveClick();
    void BBrowseSaveClick();
    void ButtResultsClick();

    DataEditor& dataEditor() const override { return *m_editor; }
    void saveData() override;
    void saveDataAs() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // The save dialog: whether a file was chosen, which the file box then shows.
    bool chooseSaveFile();

    DataSession& m_session;
    RunReporter& m_runReporter;
    DataEditor* m_editor;
    // A name the user has agreed to replace: chosen in the save dialog, or saved to already.
    QString m_replaceableName;

    bool dataEdited = false;

    StringGrid* InGrid1;
    StringGrid* SSGPoidsType;
    QLineEdit* DatEdit;
    QLineEdit* Fen1;
    QLabel* LNarrowed;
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
