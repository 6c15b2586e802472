/*
 * Runs the opening window, where the user sets the numbers of lobbies and proposals and then
 * chooses whether data are typed or read. Typed counts stay in the boxes until OK, which checks
 * them, asks before dropping data, stores them in the session and only then reveals the choice of
 * source. That choice opens one of two windows obtained through functions that setDataWindows must
 * supply beforehand. The session holds the counts that are in force: a subscription brings the
 * boxes back in line when they change elsewhere, and Reset sets them to zero.
 */
#include "windows/main_window.h"

#include "engine/integer_text.h"
#include "session/data_session.h"
#include "session/typed_counts.h"
#include "windows/common/choice_controls.h"
#include "windows/common/handler_guard.h"
#include "windows/common/window_parts.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace concordix {

namespace {

// The two box names are used twice: read out by screen readers and passed to ParseTypedCounts for
// its messages.
const QString LobbiesBox = QStringLiteral("Number of LOBBIES");
const QString ProposalsBox = QStringLiteral("Number of PROPOSALS");
const QString LobbiesRange = QStringLiteral("a number of lobbies from 1 to %1").arg(MaxLobbies);
const QString ProposalsRange =
    QStringLiteral("a number of proposals from 1 to %1").arg(MaxProposals);

// A count box and its spinner: named for screen readers after the box's
// label, the spinner following what is typed so that its arrows step from there.
void PairCountBox(QLabel* label, QLineEdit* box, UpDown* spinner, const QString& name) {
    label->setBuddy(box);
    box->setAccessibleName(name);
    SelectAllOnFocus(*box);
    spinner->setAccessibleNames(name.toLower());
    // Text that is not an integer, such as an empty box, leaves the spinner where it was. A
    // spinner click sets the box, which comes back here with the same number, so the two settle at
    // once.
    QObject::connect(box, &QLineEdit::textChanged, spinner, [spinner](const QString& text) {
        if (const auto typed = ParseInteger(text.toStdString())) spinner->setPosition(*typed);
    });
}

// Shows count in box when the rules kept another number than the one typed.
void ShowKeptCount(QLineEdit* box, std::int32_t typed, std::int32_t kept) {
    // Numbers are compared, not texts: 12 typed and 8 kept rewrites the box to "8", while equal
    // numbers leave the user's spelling alone.
    if (kept != typed) box->setText(QString::number(kept));
}

QFrame* TextPanel(QWidget* parent, const QString& objectName, const QList<QLabel*>& labels) {
    QFrame* panel = MakePanel(parent, objectName);
    auto* layout = new QVBoxLayout(panel);
    for (QLabel* label : labels) {
        // The labels arrive as children of another widget; the panel takes them over and owns them
        // from here.
        label->setParent(panel);
        layout->addWidget(label);
    }
    return panel;
}

} // namespace

TFPrinceps::TFPrinceps(DataSession& session, Messages& messages)
    : Form(messages, Placement::Centred), m_session(session) {
    // HelpSectionFor looks up this window's section of the guide by this object name.
    setObjectName(QStringLiteral("FPrinceps"));
    setWindowTitle(QStringLiteral("FPrinceps"));
    SetBackground(this, Colour::Silver);
    QWidget* body = ScrollingBody(this);

    QFrame* PTitre = MakePanel(body, QStringLiteral("PTitre"));
    auto* titleLayout = new QVBoxLayout(PTitre);
    QLabel* LTitre = MakeLabel(PTitre, QStringLiteral("LTitre"), QStringLiteral("CONCORDIX"),
                               Colour::Navy, true, 14);
    LTitre->setAlignment(Qt::AlignCenter);
    titleLayout->addWidget(LTitre);

    // Labels start as children of the body. Those used in the count panel move to it when they are
    // added to its layout.
    const auto blue = [body](const char* name, const QString& text, bool bold = false) {
        return MakeLabel(body, QString::fromLatin1(name), text, Colour::Blue, bold);
    };
    QFrame* PPresent = TextPanel(
        body, QStringLiteral("PPresent"),
        {blue("Label4",
              QStringLiteral(
                  "This software tries and simulates negociations between LOBBIES about PROPOSALS"),
              true),
         blue("Label5", QStringLiteral("A LOBBY is any person or group able to influence municipal "
                                       "decisions about a Proposal")),
         blue("Label6", QStringLiteral("A PROPOSAL is a particular project  (e.g:creating a "
                                       "pedestrian street, building a new sport center, etc)")),
         blue("Label7",
              QStringLiteral("A table crosses the opinions of each  lobby on each proposal")),
         blue("Label8",
              QStringLiteral("Values entered (signed integers between -10 and +10)  indicate ")),
         blue("Label9", QStringLiteral("if the lobby is strongly opposed (close to -10) or very "
                                       "favorable to (+10) a proposal")),
         blue("Label10",
              QStringLiteral("Values can be read from a file and edited or typed and saved"))});
    QFrame* Panel1 = TextPanel(
        body, QStringLiteral("Panel1"),
        {blue("Label11", QStringLiteral("In some cases, no Lobby may have any interest in "
                                        "negotiating and changing its choices. ")),
         blue("Label13", QStringLiteral("A message will indicate it.")),
         blue("Label14", QStringLiteral("Please note : no more than 8 Lobbies and 10 proposals"),
              true)});

    QFrame* PNombre = MakePanel(body, QStringLiteral("PNombre"));
    NBLobbies = MakeEdit(PNombre, QStringLiteral("NBLobbies"));
    NBProp = MakeEdit(PNombre, QStringLiteral("NBProp"));
    BIncLob = new UpDown(QStringLiteral("BIncLob"), 0, 100, PNombre);
    BIncProp = new UpDown(QStringLiteral("BIncProp"), 0, 100, PNombre);
    ButtOK = MakeButton(PNombre, QStringLiteral("ButtOK"), QStringLiteral("OK"));
    // The order matters to RadioClick, which takes index 1 as READ and the other as TYPED.
    InGroup1 = new RadioGroup(QStringLiteral("InGroup1"), QStringLiteral(" 2 - DATA are "),
                              {QStringLiteral("TYPED "), QStringLiteral("READ")}, PNombre);
    QLabel* Label2 = blue("Label2", QStringLiteral("LOBBIES ------>"));
    QLabel* Label3 = blue("Label3", QStringLiteral("PROPOSALS-->"));
    PairCountBox(Label2, NBLobbies, BIncLob, LobbiesBox);
    PairCountBox(Label3, NBProp, BIncProp, ProposalsBox);
    auto* countLayout = new QGridLayout(PNombre);
    countLayout->addWidget(blue("Label1", QStringLiteral("1 -  Please, type numbers of")), 0, 0, 1,
                           3);
    countLayout->addWidget(Label2, 1, 0);
    countLayout->addWidget(NBLobbies, 1, 1);
    countLayout->addWidget(BIncLob, 1, 2);
    countLayout->addWidget(Label3, 2, 0);
    countLayout->addWidget(NBProp, 2, 1);
    countLayout->addWidget(BIncProp, 2, 2);
    countLayout->addWidget(ButtOK, 3, 1);
    countLayout->addWidget(InGroup1, 1, 4, 3, 1);
    // Shown by "OK" only, so that the counts are confirmed before a data source is chosen.
    InGroup1->hide();
    // Columns 3 and 5 hold no widget and share the spare width, which sets the group apart from
    // the boxes and keeps it off the right edge.
    countLayout->setColumnStretch(3, 1);
    countLayout->setColumnStretch(5, 1);

    QFrame* PBase = MakePanel(body, QStringLiteral("PBase"));
    ButtReset = MakeButton(PBase, QStringLiteral("ButtReset"), QStringLiteral("Reset"));
    BFermer = MakeButton(PBase, QStringLiteral("BFermer"), QStringLiteral("Close"));
    auto* baseLayout = new QHBoxLayout(PBase);
    baseLayout->addStretch();
    baseLayout->addWidget(ButtReset);
    baseLayout->addWidget(BFermer);

    auto* layout = new QVBoxLayout(body);
    layout->addWidget(PTitre);
    layout->addWidget(PPresent);
    layout->addWidget(Panel1);
    layout->addWidget(PNombre);
    layout->addStretch();
    layout->addWidget(PBase);

    ConnectGuarded(BIncLob, &UpDown::clicked, this, m_messages, [this] { BINCLobClick(); });
    ConnectGuarded(BIncProp, &UpDown::clicked, this, m_messages, [this] { BIncPropClick(); });
    ConnectGuarded(ButtOK, &QPushButton::clicked, this, m_messages, [this] { ButtOKClick(); });
    // Enter in a count box confirms the counts, as OK does.
    for (QLineEdit* box : {NBLobbies, NBProp}) {
        ConnectGuarded(box, &QLineEdit::returnPressed, this, m_messages, [this] { ButtOKClick(); });
    }
    ConnectGuarded(ButtReset, &QPushButton::clicked, this, m_messages,
                   [this] { ButtResetClick(); });
    // The signal's index has to reach the handler, so the guard is applied inside the slot.
    connect(InGroup1, &RadioGroup::selectionChanged, this,
            [this](int index) { RunGuarded(m_messages, [&] { RadioClick(index); }); });
    connect(BFermer, &QPushButton::clicked, this, &QWidget::close);

    SetTabOrder({NBLobbies, BIncLob->upButton(), BIncLob->downButton(), NBProp,
                 BIncProp->upButton(), BIncProp->downButton(), ButtOK, InGroup1->itemButton(0),
                 InGroup1->itemButton(1), ButtReset, BFermer});

    // The boxes keep what was typed while it says the session's counts (" 03" stays).
    m_subscription = m_session.subscribe([this](SessionChange change) {
        // A run does not touch the boxes, so half-typed counts survive it.
        if (change == SessionChange::Run) return;
        // A box whose text is no integer parses to an empty optional, which differs from any
        // count, so it is rewritten as well.
        if (ParseInteger(NBLobbies->text().toStdString()) != m_session.lobbyCount() ||
            ParseInteger(NBProp->text().toStdString()) != m_session.proposalCount())
            showCounts();
    });
    resize(1064, 847);
}

// The callback holds this window's address, so it must be withdrawn before the window goes. The
// session therefore has to outlive the window.
TFPrinceps::~TFPrinceps() { m_session.unsubscribe(m_subscription); }

// Call this before a source can be chosen: RadioClick calls the functions without testing them,
// and an empty std::function throws. They are called anew at each choice.
void TFPrinceps::setDataWindows(std::function<Form&()> readEditWindow,
                                std::function<Form&()> typedDataWindow) {
    m_readEditWindow = std::move(readEditWindow);
    m_typedDataWindow = std::move(typedDataWindow);
}

void TFPrinceps::followWindow(Form& window) {
    // Only notes that the user was in the other window; FormActivate acts on it when this window
    // comes back to the front.
    connect(&window, &Form::activated, this, [this] { m_wentToOtherWindow = true; });
}

void TFPrinceps::setCloseCheck(std::function<bool()> mayClose) { m_mayClose = std::move(mayClose); }

void TFPrinceps::closeEvent(QCloseEvent* event) {
    // With no check set, the window closes without asking.
    if (m_mayClose && !m_mayClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // Sent only once closing has gone ahead, because main ends the program on this signal.
    emit closed();
}

void TFPrinceps::showCounts() {
    NBLobbies->setText(QString::number(m_session.lobbyCount()));
    // Setting a box to the text it already shows emits no signal, so the spinners are set directly
    // instead of relying on the boxes' change handlers.
    BIncLob->setPosition(m_session.lobbyCount());
    NBProp->setText(QString::number(m_session.proposalCount()));
    BIncProp->setPosition(m_session.proposalCount());
}

void TFPrinceps::FormShow() {
    showCounts();
    InGroup1->setItemIndex(-1);
}

void TFPrinceps::FormActivate() {
    // Reads the flag and clears it in one step. Coming back from a followed window hides the
    // choice once; an activation with no such window in between, after a message for instance,
    // leaves it in view.
    if (!std::exchange(m_wentToOtherWindow, false)) return;
    InGroup1->hide();
    // Shown again by OK with no choice made, so that either choice opens its window.
    InGroup1->setItemIndex(-1);
}

// Changes the box only; the session learns of the number when OK is pressed.
void TFPrinceps::BINCLobClick() { NBLobbies->setText(QString::number(BIncLob->position())); }

void TFPrinceps::BIncPropClick() { NBProp->setText(QString::number(BIncProp->position())); }

// Returns nothing when either text is refused, and by then the user has been told why, so the
// caller just stops. Counts that were limited are not refused: the user is informed, and the kept
// numbers are returned.
std::optional<std::pair<std::int32_t, std::int32_t>> TFPrinceps::typedCounts() {
    // Both boxes are checked before either count is stored.
    const std::string lobbiesText = NBLobbies->text().toStdString();
    const std::string proposalsText = NBProp->text().toStdString();
    const auto parsed = ParseTypedCounts(lobbiesText, proposalsText,
                                         {LobbiesBox.toStdString(), ProposalsBox.toStdString()});
    if (const auto* problem = std::get_if<CountProblem>(&parsed)) {
        m_messages.error(FromUtf8(problem->message));
        return std::nullopt;
    }
    const auto& counts = std::get<TypedCounts>(parsed);
    for (const std::string& message : counts.limitMessages) m_messages.inform(FromUtf8(message));
    // These dereferences rely on ParseTypedCounts having refused any text that ParseInteger cannot
    // read. They use the texts copied at the start, so rewriting one box cannot affect the
    // comparison for the other.
    ShowKeptCount(NBProp, *ParseInteger(proposalsText), counts.proposals);
    ShowKeptCount(NBLobbies, *ParseInteger(lobbiesText), counts.lobbies);
    return std::pair{counts.lobbies, counts.proposals};
}

void TFPrinceps::ButtOKClick() {
    const auto counts = typedCounts();
    if (!counts) return;
    const auto [lobbies, proposals] = *counts;
    // The data windows' grids follow the counts: what they would drop goes only
    // once the user agrees, and an undo brings it back.
    if (m_session.holdsData() || m_session.hasUnusedEdits()) {
        // The question compares the counts in force with the new ones; an empty one means there is
        // nothing to ask.
        const std::string question =
            DropQuestion(m_session.lobbyCount(), m_session.proposalCount(), lobbies, proposals);
        if (!question.empty() && !m_messages.ask(FromUtf8(question))) {
            // On a refusal the boxes return to the session's counts, the typed ones are given up
            // and nothing is stored.
            showCounts();
            return;
        }
    }
    // By now the boxes show the kept counts, so the subscription finds them equal and leaves their
    // text alone.
    m_session.setCounts(lobbies, proposals);
    // A choice made before is made again, so that it opens its window again.
    InGroup1->setItemIndex(-1);
    InGroup1->show();
}

void TFPrinceps::RadioClick(int index) {
    // Zero counts can be met here because Reset clears the choice without hiding the group, so a
    // source can still be picked after it.
    if (m_session.lobbyCount() == 0 || m_session.proposalCount() == 0) {
        m_messages.inform(QStringLiteral("The data windows need at least one lobby and one "
                                         "proposal: type %1 and %2, then press OK.")
                              .arg(LobbiesRange, ProposalsRange));
        // Cleared so that the same item can be chosen again once the counts are set.
        InGroup1->setItemIndex(-1);
        return;
    }
    if (index == 1) {
        Form& window = m_readEditWindow();
        // Adds the maximized bit to the window's present state, so its other state flags are kept.
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        BringToFront(window);
    } else {
        BringToFront(m_typedDataWindow());
    }
}

void TFPrinceps::ButtResetClick() {
    // Asked for by name: no question, and an undo in a data window brings the data back.
    m_session.setCounts(0, 0);
    // Called directly because the subscription leaves any text that already parses to the right
    // count; after this both boxes read plain "0".
    showCounts();
    InGroup1->setItemIndex(-1);
    // Sent last, so that whoever listens finds the session, the boxes and the choice already
    // reset.
    emit resetDone();
}

} // namespace concordix
