#pragma once

#include "windows/common/messages.h"

#include <QPrinter>

#include <optional>

namespace concordix::testing {

// What a user would have seen in the boxes, in order; file dialogs answer
// fileAnswer and questions answer.
class RecordedMessages : public Messages {
  public:
    void inform(const QString& text) override { informed.append(text); }
    void error(const QString& text) override { errors.append(text); }
    QString chooseFile(FileChoice, const QString& title, const QString&) override {
        fileTitles.append(title);
        return fileAnswer;
    }
    bool ask(const QString& question) override {
        asked.append(question);
        return answer;
    }
    // The print dialog: counted, and answered with printing into printAnswer, a
    // PDF file, unless that is empty (then the dialog is cancelled).
    bool choosePrinter(QPrinter& printer) override {
        ++printDialogs;
        if (printAnswer.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printAnswer);
        return true;
    }
    SaveAnswer askSave(const QString& name) override {
        askedToSave.append(name);
        return saveAnswer;
    }
    // The counts dialog: answered with countsAnswer, or cancelled without one.
    bool askCounts(const QString& name, ChosenCounts& counts) override {
        countsAskedFor.append(name);
        suggestedCounts.append(counts);
        if (!countsAnswer) return false;
        counts = *countsAnswer;
        return true;
    }
    void clear() {
        informed.clear();
        errors.clear();
        fileTitles.clear();
        asked.clear();
        askedToSave.clear();
        countsAskedFor.clear();
        suggestedCounts.clear();
    }

    QStringList informed;
    QStringList errors;
    QStringList fileTitles;
    QString fileAnswer;
    QStringList asked;
    bool answer = true;
    QStringList askedToSave; // the names in "Save the changes to NAME?"
    SaveAnswer saveAnswer = SaveAnswer::Cancel;
    QStringList countsAskedFor;
    QList<ChosenCounts> suggestedCounts;
    std::optional<ChosenCounts> countsAnswer;
    int printDialogs = 0;
    QString printAnswer;
    // What the user asks for in each notice box; notices are recorded with the other messages.
    NoticeAnswer noticeAnswer = NoticeAnswer::Continue;
    NoticeAnswer notice(const QString& text) override {
        inform(text);
        return noticeAnswer;
    }
};

} // namespace concordix::testing
