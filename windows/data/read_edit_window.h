#pragma once

#include "engine/rules.h"
#include "windows/common/form.h"
#include "windows/data/data_editor.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace concordix {

class DataEditor;
class DataSession;
class Messages;
struct DataGrids;
class StringGrid;

// The read-and-edit window: reads a data file, lets the user change any
// opinion or weight, and runs the negotiation on what the grids show. Its
// progress bar, satisfaction box and message boxes are where every run
// reports, whether the window is visible or not.
class TTabpoids : public Form, public RunReporter, public DataWindow {
    Q_OBJECT

  public:
    TTabpoids(DataSession& session, Messages& messages);
    ~TTabpoids() override;

    // Reads the file named by DataFileName and shows it; true when it was read.
    bool Lit();
    // Reads the file called name, once unsaved data it would replace are
    // saved or let go. True when it was read: a file that cannot be read, or
    // a question cancelled, changes nothing, the file box included.
    bool readUnlessKept(const QString& name);
    // What readUnlessKept asks before a read replaces unsaved data: by default
    // SaveOrLetGo with this window's Save; the program gives the one that
    // saves from whichever window holds the edits.
    void setSaveOrLetGo(std::function<bool()> saveOrLetGo);
    // Reset: the satisfaction box, the bar and the line naming the last run's data are cleared.
    void clearScore();

    // Edits in the grids that no Compute or save has used.
    bool hasUnusedEdits() const;
    // The grids the user edits, for a reader that follows them.
    DataGrids dataGrids() const;

    void FormShow() override;
    void ButtreadClick();
    void BBOKClick();
    void BSaveAsClick();
    void ButtResClick();
    void Button2Click();
    void BrowseClick();

    void progressChanged(int position) override;
    void scoreChanged(std::string_view scoreText) override;
    void noticeRaised(std::string_view message) override;
    void runStarted() override { m_noticesSilenced = false; }

    DataEditor& dataEditor() const override { return *m_editor; }
    void saveData() override;
    void saveDataAs() override { BSaveAsClick(); }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void saveTo(const QString& name);
    std::function<bool()> m_saveOrLetGo;

    DataSession& m_session;
    int m_subscription = 0;
    DataEditor* m_editor;

    QString DataFileName;
    // The user asked to see no more notices during the current run.
    bool m_noticesSilenced = false;

    QLineEdit* FileName;
    QPushButton* BBrowse;
    QPushButton* Buttread;
    StringGrid* SGNeg;
    StringGrid* SGWeights;
    QLabel* LNarrowed;
    QLabel* LSaved;
    QLineEdit* Fen1;
    QProgressBar* ProgBar1;
    QLineEdit* EdSat;
    QLabel* LLastRun;
    QPushButton* Button1;
    QPushButton* BSaveAs;
    QPushButton* ButtRes;
    QPushButton* Button2;
};

} // namespace concordix
