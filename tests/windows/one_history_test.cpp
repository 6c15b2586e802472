// Every data window edits the one document: a cell edit in one window shows
// in the other at once, and Ctrl+Z in either takes back the latest change.
#include "tests/support/window_fixture.h"

namespace concordix::testing {
namespace {

class OneHistoryTest : public WindowTest {
  protected:
    // The example read in the read-and-edit window, with the typed window open beside it.
    void openBoth() {
        openReadEdit(3, 2);
        readFile(writeFile(QStringLiteral("three.txt"), ThreeLobbyFile));
        typed().show();
        if (!QTest::qWaitForWindowExposed(&typed()))
            throw std::runtime_error("typed-data window not shown");
    }
    StringGrid& typedOpinions() { return grid(typed(), "InGrid1"); }
    StringGrid& readOpinions() { return grid(readEdit(), "SGNeg"); }
};

TEST_F(OneHistoryTest, AnEditInOneWindowShowsInTheOtherAndIsUndoneThere) {
    openBoth();
    ASSERT_TRUE(readEdit().isVisible());
    EXPECT_EQ(typedOpinions().cell(1, 1), QStringLiteral("8"));

    typeOpinion(1, 1, QStringLiteral("5"));
    EXPECT_EQ(session.data().opinion[1][1], 5);
    EXPECT_EQ(readOpinions().cell(1, 1), QStringLiteral("5")) << "both windows show the data";

    // Ctrl+Z in the other window undoes the edit, then the read before it.
    activate(readEdit());
    QTest::keyClick(&readOpinions(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(session.data().opinion[1][1], 8);
    EXPECT_EQ(readOpinions().cell(1, 1), QStringLiteral("8"));
    EXPECT_EQ(typedOpinions().cell(1, 1), QStringLiteral("8"));
    EXPECT_TRUE(session.isSaved()) << "the data are the file's again";
    QTest::keyClick(&readOpinions(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(session.holdsData()) << "the second undo takes back the read";
    EXPECT_TRUE(session.file().empty());
    for (StringGrid* shown : {&readOpinions(), &typedOpinions()}) {
        EXPECT_EQ(shown->cell(1, 1), QString()) << "no window shows what the data no longer hold";
        EXPECT_EQ(shown->cell(2, 3), QString());
    }
    EXPECT_EQ(grid(typed(), "SSGPoidsType").cell(1, 1), QString());

    QTest::keyClick(&readOpinions(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&readOpinions(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(typedOpinions().cell(1, 1), QStringLiteral("5"));
    EXPECT_EQ(readOpinions().cell(1, 1), QStringLiteral("5"));
}

// Text that is not a value stays, marked at Compute, in the window it was
// typed in only: the data, and the other window, keep the value.
TEST_F(OneHistoryTest, TextThatIsNoValueStaysInItsCellUntilCorrectedOrUndone) {
    openBoth();
    typeOpinion(2, 3, QStringLiteral("9x"));
    EXPECT_EQ(typedOpinions().cell(2, 3), QStringLiteral("9x"));
    EXPECT_EQ(readOpinions().cell(2, 3), QStringLiteral("-2"));
    EXPECT_EQ(session.data().opinion[3][2], -2);
    EXPECT_TRUE(session.isSaved());
    EXPECT_TRUE(session.hasUnsavedData()) << "what was typed would be lost";

    // A change made elsewhere leaves the typed text where it is.
    activate(readEdit());
    editCell("SGNeg", 1, 1, QStringLiteral("7"));
    EXPECT_EQ(typedOpinions().cell(1, 1), QStringLiteral("7"));
    EXPECT_EQ(typedOpinions().cell(2, 3), QStringLiteral("9x"));

    activate(typed());
    typeWeight(1, QStringLiteral("2")); // a weight typed after the opinions enables Compute
    click(typed(), "BBCompute");
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("Lobby 3")))
        << messages.errors[0].toStdString();
    EXPECT_TRUE(typedOpinions().isMarked(2, 3));

    // Ctrl+Z takes back the typed text first, then the latest change to the data.
    QTest::keyClick(&typedOpinions(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(typedOpinions().cell(2, 3), QStringLiteral("-2"));
    EXPECT_FALSE(typedOpinions().isMarked(2, 3));
    EXPECT_EQ(session.data().opinion[1][1], 7);
    QTest::keyClick(&typedOpinions(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(session.data().opinion[1][1], 8);
    EXPECT_EQ(readOpinions().cell(1, 1), QStringLiteral("8"));
}

} // namespace
} // namespace concordix::testing
