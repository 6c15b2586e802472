/*
 * Parses the arguments once, in the constructor, and keeps either the parser's result or a
 * sentence saying what is wrong. The queries read that result and change nothing, so they can be
 * asked in any order. A caller looks at problem() first, since after a failed parse the other
 * answers may be incomplete.
 */
#include "windows/program_command_line.h"

namespace concordix {

ProgramCommandLine::ProgramCommandLine(const QStringList& arguments)
    : m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
             QStringLiteral("Displays help on commandline options.")),
      m_version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Displays version information.")),
      m_reset(QStringLiteral("reset-settings"),
              QStringLiteral("Start with the settings of a first run: no recent files, no "
                             "window places, no remembered folders.")) {
    m_parser.setApplicationDescription(
        QStringLiteral("Simulates negotiations between lobbies about municipal proposals."));
    // "-x.csv" is one word, not the options x, ., c, s and v.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOptions({m_help, m_version, m_reset});
    m_parser.addPositionalArgument(QStringLiteral("FILE"),
                                   QStringLiteral("A data file to open, as File > Open does."),
                                   QStringLiteral("[FILE]"));
    // Unlike process(), parse() neither prints nor ends the program; it returns false and leaves
    // the reporting to the caller.
    if (m_parser.parse(arguments)) return;
    // The word as it was given, with its dashes.
    const QStringList known{QStringLiteral("-h"),
                            QStringLiteral("--help"),
                            QStringLiteral("-help"),
                            QStringLiteral("-v"),
                            QStringLiteral("--version"),
                            QStringLiteral("-version"),
                            QStringLiteral("--reset-settings"),
                            QStringLiteral("-reset-settings")};
    // Starts at 1 to pass over the program's name, and stops at "--", after which every word is a
    // file name. A lone "-" is one character long and is not taken for an option.
    for (qsizetype k = 1; k < arguments.size(); ++k) {
        const QString& word = arguments[k];
        if (word == QStringLiteral("--")) break;
        if (word.size() > 1 && word.startsWith(QLatin1Char('-')) && !known.contains(word)) {
            m_problem = QStringLiteral("unknown option %1 (a file whose name starts with - is "
                                       "opened with -- before it: concordix -- %1)")
                            .arg(word);
            return;
        }
    }
    // No unknown option was found, so the failure is of another kind and the parser's own text
    // describes it.
    m_problem = m_parser.errorText();
}

bool ProgramCommandLine::asksForHelp() const { return m_parser.isSet(m_help); }

bool ProgramCommandLine::asksForVersion() const { return m_parser.isSet(m_version); }

QString ProgramCommandLine::helpText() const { return m_parser.helpText(); }

bool ProgramCommandLine::resetSettings() const { return m_parser.isSet(m_reset); }

// value(0) gives an empty string for an empty list, where indexing would be out of range.
QString ProgramCommandLine::file() const { return m_parser.positionalArguments().value(0); }

QString ProgramCommandLine::onlyOneFileNote() const {
    const QStringList files = m_parser.positionalArguments();
    if (files.size() < 2) return {};
    const QStringList others = files.mid(1);
    // Files a, b and c give "it opens a; b and c were not opened"; a and b alone give "b was not
    // opened". All the texts go into one arg call, so a %2 within a file name stays as it is.
    return QStringLiteral("Concordix opens one file at a time: it opens %1; %2 %3 not opened.")
        .arg(files.front(),
             others.size() == 1 ? others.front()
                                : others.mid(0, others.size() - 1).join(QStringLiteral(", ")) +
                                      QStringLiteral(" and ") + others.back(),
             others.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"));
}

} // namespace concordix
