#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace concordix {

// The program's own command line: concordix [--reset-settings] [--] [FILE].
// Read before any window exists, so that --help and --version need no
// display; a word that starts with '-' before "--" is an option, and an
// unknown one is named as it was given.
class ProgramCommandLine {
  public:
    // arguments as the system gives them, the program's name first.
    explicit ProgramCommandLine(const QStringList& arguments);

    bool asksForHelp() const;
    bool asksForVersion() const;
    // What --help prints; the application object must exist.
    QString helpText() const;
    // The sentence naming what is wrong with the arguments; empty when they are sound.
    QString problem() const { return m_problem; }
    bool resetSettings() const;
    // The file to open; empty for none.
    QString file() const;
    // Said when more than one file is given: which is opened, which are not.
    QString onlyOneFileNote() const;

  private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_reset;
    QString m_problem;
};

} // namespace concordix
