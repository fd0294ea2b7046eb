/*
 * Drives a whole main window through its entry field, grid, menu, clipboard and drop events, and
 * checks what comes of it in the card, the status panels, the undo actions, the journal and the
 * dialogs. A test opens the window on a card file written to a fresh folder, acts as a player
 * would, and then reads the card object that it shares with the window. Dialogs are faked: answers
 * and chosen files are set beforehand, and the texts shown are read afterwards. Answers and
 * message handlers must therefore be in place before the action that needs them.
 */
#include "app/cardintake.h"
#include "app/cardplay.h"
#include "app/mainwindow.h"
#include "app/statusbar.h"
#include "card/card.h"
#include "fakeprompts.h"
#include "game/game.h"
#include "journal/cardjournal.h"
#include "numberedcardfile.h"
#include "render/cardgrid.h"
#include "testfiles.h"

#include <memory>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <QUndoStack>

namespace
{

// The test card: cell (c, r) holds 10 c + r + 1; the centre is the free square, and the cells
// listed in marked hold the hit marker. With numbers, the card file keeps what they held.
QByteArray cardFile(const QList<QPoint> &marked = {}, bool numbers = false)
{
    // The 1 is the number in cell (0, 0). Down a column the numbers rise by one and across a row
    // by ten, so 12 is cell (1, 1), 13 is cell (1, 2) and 81 is cell (8, 0). The tests rely on
    // these places throughout.
    return numberedCardFile(1, marked, numbers);
}

// A card text whose cell (c, r) holds 100 + 10 c + r, with a free square in the centre.
QByteArray otherCardText(const QByteArray &lineEnd = "\r\n")
{
    // A title line and an empty line stand before the nine rows. cardOfDoubtfulShapeNeedsAYes_data
    // cuts rows out of this text by their line index, so a line more or less here would shift what
    // it takes.
    QByteArray text = "Another card" + lineEnd + lineEnd;
    for (int r = 0; r < 9; ++r) {
        // Each row starts and ends with a bar, and each cell is four characters wide: 100 becomes
        // " 100", and FREE fills its cell as it is. The last cell, (8, 8), holds 100 + 80 + 8 =
        // 188.
        QByteArray row = "|";
        for (int c = 0; c < 9; ++c)
            row += (c == 4 && r == 4 ? QByteArray("FREE")
                                     : QByteArray::number(100 + 10 * c + r).rightJustified(4)) +
                   '|';
        text += row + lineEnd;
    }
    // No number here is below 100, so none is also on the card of cardFile, whose highest is 89.
    // One cell is enough to tell which of the two cards is loaded.
    return text;
}

// What a paste or a file without a card says, with what a card looks like.
const QString NoCardText = QStringLiteral(
    "information: カードが見つかりません。\n9 行の「|  12|  34|…|」、またはタブ区切りの 9 行 9 "
    "列の表を貼り付けてください。");

// A card pasted is confirmed in the title for a moment, and to a screen reader.
const QString PastedTitle = QStringLiteral("（貼り付けました）");
const QString PastedSaid = QStringLiteral("カードを貼り付けました。");

// Gives the accessible name of the notice, which is what a screen reader gets, or an empty string
// when there is no notice or it is hidden. The const_cast is there because Qt's query takes a
// pointer to a non-const object; nothing is changed through it.
QString saidByNotice(const QWidget &window)
{
    const auto *notice = window.findChild<QWidget *>(QStringLiteral("verdictNotice"));
    if (!notice || notice->isHidden())
        return {};
    return QAccessible::queryAccessibleInterface(const_cast<QWidget *>(notice))
        ->text(QAccessible::Name);
}

// The prompts' list named shown puts the kind of dialog before its text, as here, while
// dialogTexts() gives the text alone. A test has to compare with the form that fits the list it
// reads.
const QString ShapeQuestion =
    QStringLiteral("question: カードの形が 9 行 9 列ではありません。読み込みますか？");

} // namespace

// The game beyond the check: undo and redo, marks by hand, a new card, the menu and the keys.
class TestCardPlay : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test, and around each row of a test that has
    // data, so no row sees the card, files or prompts of the row before.
    void init();
    void cleanup();

    void undoGivesBackCellsPanelsAndEntry();
    void redoMakesTheStepAgain();
    void checkThatChangesNothingIsNoStep();
    void markingCheckIsJournaledBeforeTheVerdict();
    void checkWithoutChangeWritesNothing();
    void stepsAreJournaled();
    void handMarkGivesTheVerdict();
    void unmarkBringsTheNumberBackAndTakesItOutOfTheEntry();
    void undoAfterAnUnmarkKeepsTheNumberOutOfTheEntry();
    void menuItemsFollowTheCell_data();
    void menuItemsFollowTheCell();
    void blankOfAShapedCardTakesNoMark();
    void droppedFileBecomesTheCardAfterTheQuestion();
    void dropWithoutCardLineChangesNothing();
    void pastedCardWithLfLines();
    void cardPastedIntoTheEntryIsANewCard_data();
    void cardPastedIntoTheEntryIsANewCard();
    void textThatIsNoCardPastedIntoTheEntryIsText_data();
    void textThatIsNoCardPastedIntoTheEntryIsText();
    void listPastedIntoTheEntryIsChecked();
    void unmarkFindsItsNumberTypedFullWidth();
    void verdictNamesInputThatIsNoNumber();
    void openAsksForAFileAndIsOneStep();
    void newCardWithoutMarksAsksNothing();
    void cardOfDoubtfulShapeNeedsAYes_data();
    void cardOfDoubtfulShapeNeedsAYes();
    void pastedPageGivesTheCardUnderItsNavigation();
    void wideCellIsFoldedOrRefusedBeforeAnythingChanges();
    void cardFileChosenOrDroppedAsksForItsFolder();
    void readDialogStartsInTheLastTextFolder();
    void celebrationBlocksUndoAndNewCards();
    void enterDoesNotCheckDuringACelebration_data();
    void enterDoesNotCheckDuringACelebration();
    void undoKeysFromTheEntryAndTheGrid();
    void f6SwitchesBetweenEntryAndGrid();
    void shiftF10OpensTheMenuOnceOnTheCurrentCell();

private:
    void openWindow(const QByteArray &cardFileText, bool withJournal = false);
    // Checks entry as Enter does, and waits until its celebrations, and their boxes, are over.
    void check(const QString &entry);
    bool celebrationsOver() const;
    QString panel(StatusBar::Panel which) const { return m_window->statusPanel(which)->text(); }
    CardPlay &play() const { return *m_window->play(); }
    CardIntake &intake() const { return *m_window->intake(); }
    // The grid's menu for cell (column, row), as the right button opens it.
    QMenu *menuAt(int column, int row) const { return play().menuFor(column, row); }

    // The current folder while a test runs, holding the card file and the text files a test
    // writes.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds the journal, apart from the card file's folder.
    std::unique_ptr<QTemporaryDir> m_state;
    QString m_previousDir;
    // The window works on this very object by reference, so a test sees each change here at once.
    // It is declared before the window and so outlives it.
    Card m_card;
    std::unique_ptr<FakePrompts> m_prompts;
    // Stays null unless openWindow is asked for a journal; the window is then given a null
    // pointer.
    std::unique_ptr<CardJournal> m_journal;
    // Declared last, so that it is destroyed before the card, the prompts and the journal, which
    // it was given by reference or pointer.
    std::unique_ptr<MainWindow> m_window;
};

// Makes the new folder the current one before a window exists, and remembers the old one for
// cleanup. The card is set back to an empty one, since the member lives on from test to test and
// would keep its marks.
void TestCardPlay::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_state = std::make_unique<QTemporaryDir>();
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    m_card = Card();
    m_prompts = std::make_unique<FakePrompts>();
}

void TestCardPlay::cleanup()
{
    // The window goes before the journal, because it was given a plain pointer to it.
    m_window.reset();
    m_journal.reset();
    // Leaves the temporary folder before the next init deletes it; Windows does not remove a
    // folder that is some process's current one.
    QDir::setCurrent(m_previousDir);
    // Catches a window, menu or message box that a test left behind, which could take the focus or
    // be the active popup in the next test.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Writes the card file before it makes the window, since the card is still empty at this point and
// gets its cells from that file. A journal, if wanted, must also exist first, as the window takes
// its pointer on construction.
void TestCardPlay::openWindow(const QByteArray &cardFileText, bool withJournal)
{
    writeAll(m_dir->filePath("QUORVEL.ini"), cardFileText);
    if (withJournal)
        m_journal = std::make_unique<CardJournal>(m_state->filePath("kivrel"));
    m_window = std::make_unique<MainWindow>(m_card, *m_prompts, m_journal.get(),
                                            std::chrono::milliseconds(1));
    m_window->show();
    // Key presses and focus checks need an active window. QVERIFY returns from the function it
    // stands in, so a failure here is recorded but does not by itself end the test that called
    // openWindow.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestCardPlay::check(const QString &entry)
{
    // setText replaces the whole entry and also clears the field's own undo history, so a later
    // Ctrl+Z in the field can take back no more than what was typed after this.
    m_window->entry()->setText(entry);
    QTest::keyClick(m_window->entry(), Qt::Key_Return);
    QVERIFY(celebrationsOver());
}

// qWaitFor keeps the event loop running while it waits, so the celebration can go on and end. It
// returns at once when none is playing, and gives false after ten seconds, which fails the
// caller's QVERIFY.
bool TestCardPlay::celebrationsOver() const
{
    return QTest::qWaitFor([this] { return !play().game().isCelebrating(); }, 10000);
}

// Makes two steps and takes them back one by one. Each undo must restore the cells, both panels
// and the entry together, down to the empty entry and a disabled undo action once nothing is left
// to undo.
void TestCardPlay::undoGivesBackCellsPanelsAndEntry()
{
    openWindow(cardFile());
    check("12");
    check("12,99,13"); // 99 is not on the card: a wrong number, as a player would type it
    QCOMPARE(m_card.cell(1, 2), std::string(" ** "));
    // The cell of 12 already holds the marker from the first check, so the second check hits 13
    // alone, although 12 is in its list.
    QCOMPARE(panel(StatusBar::Panel::Hits), QStringLiteral("hit      13"));

    play().undoAction()->trigger();
    QCOMPARE(m_card.cell(1, 2), std::string("  13"));
    QCOMPARE(m_card.cell(1, 1), std::string(" ** "));
    QCOMPARE(panel(StatusBar::Panel::Checked), QStringLiteral("checked  12"));
    QCOMPARE(panel(StatusBar::Panel::Hits), QStringLiteral("hit      12"));
    // The entry of the check before: the list without the wrong number.
    QCOMPARE(m_window->entry()->text(), QStringLiteral("12"));

    play().undoAction()->trigger();
    QCOMPARE(m_card.cell(1, 1), std::string("  12"));
    QVERIFY(panel(StatusBar::Panel::Hits).isEmpty());
    QCOMPARE(m_window->entry()->text(), QString());
    QVERIFY(!play().undoAction()->isEnabled());
}

// Undo and redo must mirror each other: after the redo both marks, the hit panel and the entry
// "12,13" are back, and with no further step to make again the redo action is disabled.
void TestCardPlay::redoMakesTheStepAgain()
{
    openWindow(cardFile());
    check("12,13");
    play().undoAction()->trigger();
    QVERIFY(play().redoAction()->isEnabled());
    play().redoAction()->trigger();
    QCOMPARE(m_card.cell(1, 1), std::string(" ** "));
    QCOMPARE(m_card.cell(1, 2), std::string(" ** "));
    QCOMPARE(panel(StatusBar::Panel::Hits), QStringLiteral("hit      12 13"));
    QCOMPARE(m_window->entry()->text(), QStringLiteral("12,13"));
    QVERIFY(!play().redoAction()->isEnabled());
}

// A check becomes an undo step when it changes a cell. Of the three checks here, 99 is not on the
// card and the second 12 finds its cell marked already, so one undo step exists.
void TestCardPlay::checkThatChangesNothingIsNoStep()
{
    openWindow(cardFile());
    check("99");
    QVERIFY(!play().undoAction()->isEnabled());
    check("12");
    check("12");
    play().undoAction()->trigger();
    // Back before the one check that changed the card; the check of nothing after it is no step.
    QCOMPARE(m_card.cell(1, 1), std::string("  12"));
    // The entry that comes back is that of the check of 99, though that check was no step itself:
    // a check's text is remembered whether or not it marked something.
    QCOMPARE(m_window->entry()->text(), QStringLiteral("99"));
}

// The message handler runs while the verdict is being shown. It flushes and reads the journal
// there, so marks that were handed to the journal later than the verdict would be absent from the
// copy it keeps.
void TestCardPlay::markingCheckIsJournaledBeforeTheVerdict()
{
    openWindow(cardFile(), true);
    std::optional<Card> atVerdict;
    m_prompts->onMessage = [&](const QString &) {
        m_journal->flush();
        atVerdict = m_journal->read();
    };
    check("12,13");
    QCOMPARE(m_prompts->messages().size(), 1);
    QVERIFY(atVerdict);
    QCOMPARE(atVerdict->cell(1, 1), std::string(" ** "));
    QCOMPARE(atVerdict->cell(1, 2), std::string(" ** "));
    // Compares the whole card, so the journal must hold all cells as they are and not just the two
    // marks.
    QCOMPARE(atVerdict, std::optional<Card>(m_card));
}

void TestCardPlay::checkWithoutChangeWritesNothing()
{
    openWindow(cardFile(), true);
    // Takes away what opening the window may have written, so that a journal file found later can
    // only come from a check.
    m_journal->remove();
    // Both numbers lie above 89, the highest on this card, so no cell changes.
    check("99,100");
    m_journal->flush();
    QVERIFY(!QFile::exists(m_journal->path()));
    // A field that trims to the marker hits the marked cells again without changing a byte.
    check("**");
    m_journal->flush();
    QVERIFY(!QFile::exists(m_journal->path()));
    // One hit among the numbers is enough for a write: 99 is not on the card, 12 is.
    check("99,12");
    m_journal->flush();
    QVERIFY(QFile::exists(m_journal->path()));
}

// Undo and redo must write the journal as a check does. Otherwise the journal would still hold the
// mark on 12 after the undo, or lack it after the redo.
void TestCardPlay::stepsAreJournaled()
{
    openWindow(cardFile(), true);
    check("12");
    play().undoAction()->trigger();
    m_journal->flush();
    QCOMPARE(m_journal->read()->cell(1, 1), std::string("  12"));
    play().redoAction()->trigger();
    m_journal->flush();
    QCOMPARE(m_journal->read()->cell(1, 1), std::string(" ** "));
}

// The entry holds 33, which is not checked here, while the cells marked are those of 23 and 9.
// This shows that a mark by hand neither reads the entry nor changes it, yet gives a verdict and
// can set off a celebration like a check.
void TestCardPlay::handMarkGivesTheVerdict()
{
    // Column 0 but for its last cell: a mark by hand there completes the line.
    QList<QPoint> marked;
    for (int r = 0; r < 8; ++r)
        marked << QPoint(0, r);
    openWindow(cardFile(marked));
    m_window->entry()->setText("33");
    // Called for its effect: asking for a cell's menu makes that cell the one the mark and unmark
    // actions work on. Without it the trigger below would act on whatever cell was current before.
    menuAt(2, 2);
    play().markAction()->trigger();
    QCOMPARE(m_card.cell(2, 2), std::string(" ** "));
    // Column 0 has eight of its nine cells marked, so one more is needed; the mark at (2, 2) is in
    // another column and does not change that.
    QCOMPARE(m_prompts->messages(), QStringList{"最低あと 1 必要です。"});
    QVERIFY(panel(StatusBar::Panel::Hits).isEmpty()); // the panels stay as they are

    menuAt(0, 8);
    play().markAction()->trigger();
    // Undo is blocked while a celebration plays, so the undo below must wait for its end.
    QVERIFY(celebrationsOver());
    QCOMPARE(m_prompts->messages().last(), QStringLiteral("おめでとうございます。"));

    play().undoAction()->trigger();
    QCOMPARE(m_card.cell(0, 8), std::string("   9"));
    QCOMPARE(m_window->entry()->text(), QStringLiteral("33")); // a hand mark keeps the entry
}

// Unmarking 13 must also take it out of the entry, or the next Enter would mark it again. The
// number goes with the spaces around it and one separator, so "12, 13 ,14" becomes "12,14";
// undoing the unmark restores the original text, spaces included.
void TestCardPlay::unmarkBringsTheNumberBackAndTakesItOutOfTheEntry()
{
    openWindow(cardFile());
    check("12, 13 ,14");
    menuAt(1, 2);
    QVERIFY(play().unmarkAction()->isEnabled());
    play().unmarkAction()->trigger();
    QCOMPARE(m_card.cell(1, 2), std::string("  13"));
    QCOMPARE(m_window->entry()->text(), QStringLiteral("12,14"));
    QCOMPARE(m_prompts->messages().size(), 1); // the check's verdict only

    // The next check leaves it unmarked.
    QTest::keyClick(m_window->entry(), Qt::Key_Return);
    QCOMPARE(m_card.cell(1, 2), std::string("  13"));

    // That check changed nothing; the step before it is the unmark.
    play().undoAction()->trigger();
    QCOMPARE(m_card.cell(1, 2), std::string(" ** "));
    QCOMPARE(m_window->entry()->text(), QStringLiteral("12, 13 ,14"));
}

// Three steps are made: a check marks 3 at (0, 2) and 15 at (1, 4), an unmark frees 15, and a
// check of "3,22" marks 22 at (2, 1). Undoing the last must give the entry "3", not "3,15",
// because with 15 back in the text the next Enter would bring back the mark the player had
// removed.
void TestCardPlay::undoAfterAnUnmarkKeepsTheNumberOutOfTheEntry()
{
    openWindow(cardFile());
    check("3,15");
    menuAt(1, 4);
    play().unmarkAction()->trigger();
    QCOMPARE(m_window->entry()->text(), QStringLiteral("3"));
    QTest::keyClicks(m_window->entry(), ",22");
    QTest::keyClick(m_window->entry(), Qt::Key_Return);
    QCOMPARE(m_card.cell(2, 1), std::string(" ** "));

    // Undoing the last check gives back the entry as the unmark left it, not as the check
    // before the unmark ran on it.
    play().undoAction()->trigger();
    QCOMPARE(m_card.cell(2, 1), std::string("  22"));
    QCOMPARE(m_card.cell(1, 4), std::string("  15"));
    QCOMPARE(m_window->entry()->text(), QStringLiteral("3"));
    // This check finds 3 marked already and so adds no step; the next undo therefore reaches the
    // unmark.
    QTest::keyClick(m_window->entry(), Qt::Key_Return);
    QCOMPARE(m_card.cell(1, 4), std::string("  15"));
    QCOMPARE(m_card.cell(0, 2), std::string(" ** "));

    // Undoing the unmark too brings the number back with its mark.
    play().undoAction()->trigger();
    QCOMPARE(m_card.cell(1, 4), std::string(" ** "));
    QCOMPARE(m_window->entry()->text(), QStringLiteral("3,15"));
}

// Mark and unmark take turns by whether the cell is marked. Unmark is enabled only where the
// number under the marker is known: not on the free square, and not when the card file was written
// without the numbers.
void TestCardPlay::menuItemsFollowTheCell_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<bool>("markShown");
    QTest::addColumn<bool>("unmarkShown");
    QTest::addColumn<bool>("unmarkEnabled");

    const QList<QPoint> corner{{0, 0}};
    QTest::newRow("unmarked") << cardFile() << QPoint(1, 1) << true << false << false;
    QTest::newRow("marked, number kept")
        << cardFile(corner, true) << QPoint(0, 0) << false << true << true;
    QTest::newRow("free square") << cardFile(corner, true) << QPoint(4, 4) << false << true
                                 << false;
    QTest::newRow("card file without numbers")
        << cardFile(corner) << QPoint(0, 0) << false << true << false;
}

// A 90-ball card's blank is in no line: its menu offers no mark, where a numbered cell's does.
void TestCardPlay::blankOfAShapedCardTakesNoMark()
{
    // The new card has three rows and nine columns, with a number where column plus row is even.
    // So (0, 0) holds 1 and (1, 0) is a blank.
    openWindow(cardFile());
    Card ninetyBall;
    ninetyBall.setShape({3, 9});
    for (int column = 0; column < 9; ++column)
        for (int row = 0; row < 3; ++row)
            if ((column + row) % 2 == 0)
                ninetyBall.setLoadedCell(column, row, std::to_string(column * 10 + row + 1));
    // Goes straight to the game, past the reading of texts and its questions, because the shape
    // and its blanks are all this test needs.
    play().game().replaceCard(play(), ninetyBall);
    menuAt(0, 0);
    QVERIFY(play().markAction()->isEnabled());
    menuAt(1, 0);
    QVERIFY(!play().markAction()->isEnabled());
    // A disabled action ignores trigger, so the blank must still be empty afterwards.
    play().markAction()->trigger();
    QCOMPARE(m_card.cell(1, 0), std::string());
}

// The mark action stays in the menu even when it does not apply; it is hidden rather than removed,
// so the test asks for visibility and not for presence.
void TestCardPlay::menuItemsFollowTheCell()
{
    QFETCH(QByteArray, file);
    QFETCH(QPoint, cell);
    QFETCH(bool, markShown);
    QFETCH(bool, unmarkShown);
    QFETCH(bool, unmarkEnabled);
    openWindow(file);
    QMenu *menu = menuAt(cell.x(), cell.y());
    QVERIFY(menu->actions().contains(play().markAction()));
    QCOMPARE(play().markAction()->isVisible(), markShown);
    QCOMPARE(play().unmarkAction()->isVisible(), unmarkShown);
    QCOMPARE(play().unmarkAction()->isEnabled(), unmarkEnabled);
    // A disabled unmark says why.
    QCOMPARE(play().unmarkAction()->toolTip().contains("番号はわからない"),
             unmarkShown && !unmarkEnabled);
    QVERIFY(play().openAction()->isEnabled());
    QVERIFY(play().pasteAction()->isEnabled());
    // Asking for the menu also moves the grid's current cell there. The model's index takes the
    // row first, hence y before x.
    QCOMPARE(m_window->grid()->currentIndex(),
             m_window->grid()->model()->index(cell.y(), cell.x()));
}

// Drops the same file twice, with No and then with Yes. The question comes up because 12 is
// marked, so marks would be lost; No must leave the card as it was, and Yes must make the
// replacement one step that undo takes back along with the panels.
void TestCardPlay::droppedFileBecomesTheCardAfterTheQuestion()
{
    openWindow(cardFile());
    check("12");
    writeAll(m_dir->filePath("other.txt"), otherCardText());
    // Sends the enter event before the drop, as a real drag does, and requires it to be accepted,
    // since a window that refuses it would not be offered the drop. The data lives until both
    // events are handled, because sendEvent returns only after delivery.
    auto drop = [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(m_dir->filePath("other.txt"))});
        QDragEnterEvent enter(QPoint(150, 150), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(150, 150), Qt::CopyAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &dropped);
    };

    m_prompts->setAnswers({Prompts::Answer::No});
    drop();
    QCOMPARE(m_card.cell(1, 1), std::string(" ** "));
    QCOMPARE(m_prompts->dialogTexts().last(), "現在のカードを新しいカードに置き換えますか？");
    QCOMPARE(m_prompts->questionDefaults, QList<Prompts::Answer>{Prompts::Answer::No});

    m_prompts->setAnswers({Prompts::Answer::Yes});
    // Forgets the texts of the first drop, so that the messages compared below belong to the
    // second alone.
    m_prompts->clearShown();
    drop();
    QCOMPARE(m_card.cell(1, 1), std::string(" 111"));
    QCOMPARE(m_card.cell(4, 4), std::string(" ** "));
    // The new card caught up with the number called, which it does not hold, and got its verdict.
    QCOMPARE(panel(StatusBar::Panel::Checked), QStringLiteral("checked  12"));
    QCOMPARE(panel(StatusBar::Panel::Hits), QStringLiteral("hit     "));
    // On the new card only the free square is marked, so the lines through the centre come
    // closest, with one cell of nine: eight are left.
    QCOMPARE(m_prompts->messages(), QStringList{"最低あと 8 必要です。"});
    QCOMPARE(QFile(m_dir->filePath("QUORVEL.ini")).size(), qint64(cardFile().size()));

    play().undoAction()->trigger();
    QCOMPARE(m_card.cell(1, 1), std::string(" ** "));
    QCOMPARE(panel(StatusBar::Panel::Hits), QStringLiteral("hit      12"));
}

// Calls the intake directly, without drag events, as only the reading of the file matters here. A
// text without a card must give one message and leave no undo step.
void TestCardPlay::dropWithoutCardLineChangesNothing()
{
    openWindow(cardFile());
    writeAll(m_dir->filePath("notes.txt"), "no bars here\r\n");
    intake().openDroppedFile(m_dir->filePath("notes.txt"));
    QCOMPARE(m_prompts->shown, QStringList{NoCardText});
    QCOMPARE(m_card.cell(1, 1), std::string("  12"));
    QVERIFY(!play().undoAction()->isEnabled());
}

void TestCardPlay::pastedCardWithLfLines()
{
    openWindow(cardFile());
    QGuiApplication::clipboard()->setText(QString::fromUtf8(otherCardText("\n")));
    // Ctrl+V depends on the focus: in the grid it pastes a card, while in the entry field the text
    // may also end up as plain text.
    m_window->grid()->setFocus();
    QTest::keyClick(m_window->grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_card.cell(8, 8), std::string(" 188"));
    QVERIFY(m_prompts->shown.isEmpty()); // only the free square was marked: nothing is lost
    // Said where a verdict is said, never in the panels, which keep the numbers.
    QCOMPARE(m_window->windowTitle(), PastedTitle + MainWindow::Title);
    QCOMPARE(saidByNotice(*m_window), PastedSaid);
    QCOMPARE(panel(StatusBar::Panel::Checked), QString());
    QCOMPARE(panel(StatusBar::Panel::Hits), QString());
    // The notice in the title has to go away by itself; the wait allows it one second more than
    // its set time.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(), MainWindow::Title,
                              MainWindow::TitleNoticeTime.count() + 1000);

    QGuiApplication::clipboard()->setText("just words");
    play().pasteAction()->trigger();
    QCOMPARE(m_prompts->shown, QStringList{NoCardText});
    QCOMPARE(m_card.cell(8, 8), std::string(" 188"));
    // A paste that brought no card must not be confirmed in the title.
    QCOMPARE(m_window->windowTitle(), MainWindow::Title);
}

// The answers also decide how the card is opened: with none expected it starts unmarked and no
// question may come up, and with one expected it has a mark to lose. The four ways to paste differ
// in how the text reaches the field, but must end alike.
void TestCardPlay::cardPastedIntoTheEntryIsANewCard_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QList<Prompts::Answer>>("answers");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Ctrl+V, unmarked card") << "keys" << QList<Prompts::Answer>{} << true;
    QTest::newRow("Shift+Insert, marks kept") << "insert" << QList{Prompts::Answer::No} << false;
    QTest::newRow("context menu, marks given up") << "menu" << QList{Prompts::Answer::Yes} << true;
    QTest::newRow("text dropped") << "drop" << QList<Prompts::Answer>{} << true;
}

void TestCardPlay::cardPastedIntoTheEntryIsANewCard()
{
    QFETCH(QString, how);
    QFETCH(QList<Prompts::Answer>, answers);
    QFETCH(bool, replaced);
    // Opens the card with (0, 0) marked only for the rows that answer a question, since without
    // marks nothing would be asked.
    openWindow(cardFile(answers.isEmpty() ? QList<QPoint>{} : QList<QPoint>{{0, 0}}, true));
    m_prompts->setAnswers(answers);
    m_window->entry()->setText("3");
    QGuiApplication::clipboard()->setText(QString::fromUtf8(otherCardText()));
    QLineEdit *entry = m_window->entry();
    entry->setFocus();
    if (how == "keys") {
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    } else if (how == "insert") {
        QTest::keyClick(entry, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (how == "drop") {
        QMimeData dragged;
        dragged.setText(QString::fromUtf8(otherCardText()));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(entry, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(entry, &drop);
    } else {
        // The field's menu does not block: sendEvent returns with the menu open, and it is then
        // found as the active popup.
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                  entry->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(entry, &request);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction *> items = menu->actions();
        // Matches the start of the label, because Qt may add the shortcut after the name.
        const auto paste = std::find_if(items.begin(), items.end(), [](QAction *item) {
            return item->text().startsWith(QLatin1String("&Paste"));
        });
        QVERIFY(paste != items.end());
        (*paste)->trigger();
        menu->close();
    }
    // Never 81 numbers in the entry: the card is a new card, or the entry stays as it was.
    QCOMPARE(entry->text(), QStringLiteral("3"));
    // One dialog for each answer, so the rows without answers also prove that nothing was asked.
    QCOMPARE(m_prompts->dialogTexts().size(), answers.size());
    QCOMPARE(m_card.cell(8, 8), replaced ? std::string(" 188") : std::string("  89"));
    QCOMPARE(m_window->windowTitle().startsWith(PastedTitle), replaced);
    QCOMPARE(saidByNotice(*m_window) == PastedSaid, replaced);
    if (replaced) {
        play().undoAction()->trigger();
        QCOMPARE(m_card.cell(8, 8), std::string("  89"));
    }
}

// A bar alone does not make a text a card, so "12|15" goes in without a question. Two cards in one
// text do raise a question, and with No they land in the field as text, unlike a card refused for
// the sake of its marks, which leaves the field alone.
void TestCardPlay::textThatIsNoCardPastedIntoTheEntryIsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("numbers with a bar") << "12|15" << QStringList();
    QTest::newRow("two cards, No")
        << QString::fromUtf8(otherCardText() + otherCardText())
        << QStringList{"カードが 2 枚以上あります。最初のカードを読み込みますか？"};
}

// In the entry a text with bars is no card unless it is card-shaped, and a card whose shape the
// user does not take is pasted as text.
void TestCardPlay::textThatIsNoCardPastedIntoTheEntryIsText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, asked);
    openWindow(cardFile());
    m_prompts->setAnswers({Prompts::Answer::No});
    QGuiApplication::clipboard()->setText(text);
    m_window->entry()->setFocus();
    QTest::keyClick(m_window->entry(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_prompts->dialogTexts(), asked);
    // Compares the first five characters, which is all of "12|15" and the start of the title in
    // the longer text.
    QVERIFY(m_window->entry()->text().startsWith(text.left(5)));
    QCOMPARE(m_card.cell(0, 0), std::string("   1"));
}

// Line breaks and tabs must part the numbers just as commas do, and the full-width １３ must count
// as 13. The field keeps the text as pasted, and the paste itself marks nothing; the cells change
// when Enter is pressed.
void TestCardPlay::listPastedIntoTheEntryIsChecked()
{
    openWindow(cardFile());
    // Copied from a web page or a spreadsheet column: line breaks and a tab.
    QGuiApplication::clipboard()->setText(QStringLiteral("12\r\n１３\t14\n"));
    m_window->entry()->setFocus();
    QTest::keyClick(m_window->entry(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_window->entry()->text(), QStringLiteral("12\r\n１３\t14\n"));
    QCOMPARE(m_card.cell(1, 1), std::string("  12"));
    QTest::keyClick(m_window->entry(), Qt::Key_Return);
    for (const auto &[column, row] : {std::pair{1, 1}, {1, 2}, {1, 3}})
        QCOMPARE(m_card.cell(column, row), std::string(" ** "));
    // The line break that ends the text shows as a trailing space among the numbers checked; the
    // hits have none.
    QCOMPARE(panel(StatusBar::Panel::Checked), QStringLiteral("checked  12 13 14 "));
    QCOMPARE(panel(StatusBar::Panel::Hits), QStringLiteral("hit      12 13 14"));

    // Plain text that is no card goes into the field.
    m_window->entry()->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("15 16\n17"));
    QTest::keyClick(m_window->entry(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_window->entry()->text(), QStringLiteral("15 16\n17"));
}

// The number must be found in the text as typed, with full-width digits and separators, and cut at
// the right place. In the second text the emoji takes units 0 and 1, the comma unit 2 and １３ units
// 3 and 4; units 2 to 4 go, and the wide space stays before 14.
void TestCardPlay::unmarkFindsItsNumberTypedFullWidth()
{
    openWindow(cardFile());
    check(QStringLiteral("3、１３　14"));
    QCOMPARE(m_card.cell(1, 2), std::string(" ** "));
    menuAt(1, 2);
    play().unmarkAction()->trigger();
    QCOMPARE(m_card.cell(1, 2), std::string("  13"));
    QCOMPARE(m_window->entry()->text(), QStringLiteral("3　14"));
    play().undoAction()->trigger();
    QCOMPARE(m_window->entry()->text(), QStringLiteral("3、１３　14"));

    // A character the code page lacks, here one of two UTF-16 units, stays where it was.
    check(QStringLiteral("😀、１３　14"));
    menuAt(1, 2);
    play().unmarkAction()->trigger();
    QCOMPARE(m_window->entry()->text(), QStringLiteral("😀　14"));
}

// The verdict's extra text names fields that cannot be read as a number. Here １２ is read as 12 and
// marks its cell, and 99 is a number that is merely not on the card, so 〒〒 alone is named.
void TestCardPlay::verdictNamesInputThatIsNoNumber()
{
    openWindow(cardFile());
    check(QStringLiteral("１２、〒〒、99"));
    QCOMPARE(m_card.cell(1, 1), std::string(" ** "));
    QCOMPARE(m_prompts->informativeTexts, QStringList{QStringLiteral("読めなかった入力: 〒〒")});
    check(QStringLiteral("13,99"));
    QCOMPARE(m_prompts->informativeTexts.size(), 1); // a number not on the card is normal play
}

// Ctrl+O must work with the focus in the entry field. Reading the file is a single step: one undo
// brings (0, 0) from 100 back to 1.
void TestCardPlay::openAsksForAFileAndIsOneStep()
{
    openWindow(cardFile());
    writeAll(m_dir->filePath("other.txt"), otherCardText());
    m_prompts->chosenFile = m_dir->filePath("other.txt");
    QTest::keyClick(m_window->entry(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(m_prompts->fileDialogs(), 1);
    QCOMPARE(m_card.cell(0, 0), std::string(" 100"));
    play().undoAction()->trigger();
    QCOMPARE(m_card.cell(0, 0), std::string("   1"));

    // A cancelled dialog changes nothing.
    m_prompts->chosenFile.reset();
    play().openAction()->trigger();
    QCOMPARE(m_card.cell(0, 0), std::string("   1"));
}

// The free square is marked from the start and does not count as a mark to lose, so no question
// comes before the replacement.
void TestCardPlay::newCardWithoutMarksAsksNothing()
{
    openWindow(cardFile());
    QGuiApplication::clipboard()->setText(QString::fromUtf8(otherCardText()));
    play().pasteAction()->trigger();
    QVERIFY(m_prompts->shown.isEmpty());
    QCOMPARE(m_card.cell(0, 0), std::string(" 100"));
}

// The column rows is the height of the card after the answer: a refused card leaves the old one
// with its nine rows, and the card of five rows, if taken, has five. Closing the question must
// count as No.
void TestCardPlay::cardOfDoubtfulShapeNeedsAYes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Prompts::Answer>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("rows"); // of the card once replaced

    // Five card lines: a card of five rows of nine cells, a shape that is asked about by name.
    const QByteArray fiveRows = otherCardText().split('\n').mid(2, 5).join('\n');
    const QString fiveByNine =
        QStringLiteral("question: カードの形が 5 行 9 列です。読み込みますか？");
    QTest::newRow("five rows, No") << fiveRows << Prompts::Answer::No << false << fiveByNine << 9;
    QTest::newRow("five rows, closed")
        << fiveRows << Prompts::Answer::Closed << false << fiveByNine << 9;
    QTest::newRow("five rows, Yes") << fiveRows << Prompts::Answer::Yes << true << fiveByNine << 5;
    // Lines holding bars that are no card-shaped lines: the card text rules, as before.
    const QByteArray ragged = otherCardText().split('\n').mid(2, 5).join("\nx|y\n");
    QTest::newRow("lines holding bars, Yes")
        << ragged << Prompts::Answer::Yes << true << ShapeQuestion << 9;
    QTest::newRow("two cards, Yes")
        << otherCardText() + otherCardText() << Prompts::Answer::Yes << true
        << QStringLiteral("question: カードが 2 枚以上あります。最初のカードを読み込みますか？")
        << 9;
}

// No cell but the free square is marked, so the question about the shape must be the only dialog,
// with No as its default. Cell, shape and undo action must then agree on whether the card was
// replaced.
void TestCardPlay::cardOfDoubtfulShapeNeedsAYes()
{
    QFETCH(QByteArray, text);
    QFETCH(Prompts::Answer, answer);
    QFETCH(bool, replaced);
    QFETCH(QString, question);
    QFETCH(int, rows);
    openWindow(cardFile());
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    m_prompts->setAnswers({answer});
    play().pasteAction()->trigger();
    QCOMPARE(m_prompts->shown, QStringList{question});
    QCOMPARE(m_prompts->questionDefaults, QList<Prompts::Answer>{Prompts::Answer::No});
    QCOMPARE(m_card.cell(0, 0), std::string(replaced ? " 100" : "   1"));
    QCOMPARE(m_card.shape().rows, rows);
    QCOMPARE(play().undoAction()->isEnabled(), replaced);
}

// The first and last lines of the page hold bars too, but are not shaped like rows of a card. They
// must be passed over without a question, and the card between them taken whole.
void TestCardPlay::pastedPageGivesTheCardUnderItsNavigation()
{
    openWindow(cardFile());
    QGuiApplication::clipboard()->setText(QStringLiteral("ホーム | お知らせ | 遊び方\n") +
                                          QString::fromUtf8(otherCardText()) +
                                          QStringLiteral("利用規約 | お問い合わせ\n"));
    play().pasteAction()->trigger();
    QVERIFY(m_prompts->shown.isEmpty());
    QCOMPARE(m_card.cell(0, 0), std::string(" 100"));
    QCOMPARE(m_card.cell(4, 4), std::string(" ** "));
    QCOMPARE(m_card.cell(8, 8), std::string(" 188"));

    // A text pasted elsewhere takes the same way: a table copied from a spreadsheet.
    QString table = QStringLiteral("カード\n");
    for (int r = 0; r < 9; ++r) {
        QStringList cells;
        for (int c = 0; c < 9; ++c)
            cells << (c == 4 && r == 4 ? QStringLiteral("FREE")
                                       : QString::number(200 + 10 * c + r));
        table += cells.join(u'\t') + u'\n';
    }
    intake().readCardFromText(table);
    QVERIFY(m_prompts->shown.isEmpty());
    QCOMPARE(m_card.cell(0, 0), std::string(" 200"));
    QCOMPARE(m_card.cell(4, 4), std::string(" ** "));
    QCOMPARE(m_card.cell(8, 8), std::string(" 288"));
}

// A card file holds four bytes a cell: a table of full-width digits comes in folded, and a cell
// that does not fit even so is named and changes nothing.
void TestCardPlay::wideCellIsFoldedOrRefusedBeforeAnythingChanges()
{
    openWindow(cardFile());
    // Column 0 gets the given text with the row number after it, the other columns plain numbers.
    // With "１０" the first cell is １０0, which folds to 100; with "1000" it is 10000, five bytes
    // even in plain digits.
    const auto table = [](const QString &firstCell) {
        QString text;
        for (int r = 0; r < 9; ++r) {
            QStringList cells;
            for (int c = 0; c < 9; ++c)
                cells << (c == 0 ? firstCell + QString::number(r)
                                 : QString::number(200 + 10 * c + r));
            text += cells.join(u'\t') + u'\n';
        }
        return text;
    };
    QGuiApplication::clipboard()->setText(table(QStringLiteral("１０")));
    play().pasteAction()->trigger();
    QVERIFY(m_prompts->shown.isEmpty());
    QCOMPARE(m_card.cell(0, 0), std::string(" 100"));
    QCOMPARE(m_card.cell(0, 8), std::string(" 108"));

    const Card before = m_card;
    // The count of steps is compared as well as the card, since a step that changed nothing would
    // leave the card equal but still add an undo.
    const int steps = play().game().undoStack().count();
    intake().readCardFromText(table(QStringLiteral("1000")));
    // All nine cells of column 0 are too wide; the message names the first five and ends with a
    // mark for the rest.
    QCOMPARE(m_prompts->shown,
             QStringList{QStringLiteral("information: 4 バイトに収まらないマスがあります: 10000、"
                                        "10001、10002、10003、10004、…")});
    QVERIFY(m_card == before);
    QCOMPARE(play().game().undoStack().count(), steps);
}

// A card file, whether chosen in the dialog or dropped, is not read as a card text. The intake
// signals the folder it lies in and leaves the present card, its undo steps and the prompts alone.
// Upper and lower case in the file name make no difference.
void TestCardPlay::cardFileChosenOrDroppedAsksForItsFolder()
{
    openWindow(cardFile());
    QTemporaryDir other;
    writeAll(other.filePath("quorvel.INI"), cardFile({QPoint(0, 0)}));
    writeAll(other.filePath("old.ini"), "[RowData]\r\n0=|   9|\r\n");
    // The spy must be connected before the first file is opened, or it would miss that signal.
    QSignalSpy wanted(&intake(), &CardIntake::cardFolderWanted);

    m_prompts->chosenFile = other.filePath("quorvel.INI");
    play().openAction()->trigger();
    intake().openDroppedFile(other.filePath("old.ini"));
    QCOMPARE(wanted.size(), 2);
    // Both files lie in the same folder, so both signals must carry its absolute path.
    for (const QList<QVariant> &arguments : wanted)
        QCOMPARE(arguments.at(0).toString(), QFileInfo(other.path()).absoluteFilePath());
    QCOMPARE(m_prompts->dialogTexts(), QStringList{});
    QCOMPARE(m_card.cell(0, 0), std::string("   1"));
    QVERIFY(!play().undoAction()->isEnabled());
}

// Until a text has been read, the dialog starts in the folder that the given function returns.
// After card.txt was read it starts in that file's folder, which the second dialog shows even
// though it is cancelled.
void TestCardPlay::readDialogStartsInTheLastTextFolder()
{
    openWindow(cardFile());
    intake().setCardFolder([this] { return m_dir->path(); });
    QTemporaryDir texts;
    writeAll(texts.filePath("card.txt"), otherCardText());
    m_prompts->chosenFile = texts.filePath("card.txt");
    play().openAction()->trigger();
    QCOMPARE(m_prompts->readDialogFolder, m_dir->path());
    QCOMPARE(m_card.cell(0, 0), std::string(" 100"));

    m_prompts->chosenFile.reset();
    play().openAction()->trigger();
    QCOMPARE(m_prompts->readDialogFolder, QFileInfo(texts.path()).absoluteFilePath());
}

// Checking 9 completes column 0, and the handler then tries undo, paste and open from inside the
// congratulation. All three must do nothing: (0, 8) keeps its mark, (1, 0) still holds 11 instead
// of the 110 of the pasted card, and no file dialog opens.
void TestCardPlay::celebrationBlocksUndoAndNewCards()
{
    QList<QPoint> column0;
    for (int r = 0; r < 8; ++r)
        column0 << QPoint(0, r);
    openWindow(cardFile(column0));
    check("5");
    // Inside the congratulation, as if the user pressed the keys while the celebration plays.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(otherCardText()));
    bool tried = false;
    m_prompts->onMessage = [&](const QString &) {
        // Lets the attempt run once, should a further message come.
        if (tried)
            return;
        tried = true;
        QVERIFY(play().game().isCelebrating());
        play().undoAction()->trigger();
        play().pasteAction()->trigger();
        play().openAction()->trigger();
    };
    check("9");
    // The checks in the handler count for nothing if it did not run, so the test makes sure that
    // it did.
    QVERIFY(tried);
    QCOMPARE(m_prompts->fileDialogs(), 0);
    QCOMPARE(m_card.cell(0, 8), std::string(" ** "));
    QCOMPARE(m_card.cell(1, 0), std::string("  11"));
    QVERIFY(!play().game().isCelebrating());
}

// The second column is how many congratulations are expected: a click on the check button inside
// the first celebration completes another line and adds one more.
void TestCardPlay::enterDoesNotCheckDuringACelebration_data()
{
    QTest::addColumn<bool>("clickFirst");
    QTest::addColumn<int>("congratulations");
    QTest::newRow("in the celebration") << false << 1;
    QTest::newRow("in a celebration of a new line that a click made inside the first") << true << 2;
}

// Enter is ignored while a celebration plays, but the check button is not. If an Enter inside had
// run a check, it would have brought another message, and the final count would be higher than the
// congratulations plus the one check made after they are over.
void TestCardPlay::enterDoesNotCheckDuringACelebration()
{
    // Column 0 needs 9; row 0 needs 81.
    QFETCH(bool, clickFirst);
    QFETCH(int, congratulations);
    QList<QPoint> marked = column0Except(8);
    for (int c = 1; c < 8; ++c)
        marked << QPoint(c, 0);
    openWindow(cardFile(marked));
    QLineEdit *entry = m_window->entry();
    int shown = 0;
    const auto pressEnter = [&] {
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(entry, Qt::Key_Return);
    };
    // Inside the congratulation, while the celebration still plays.
    m_prompts->onMessage = [&](const QString &text) {
        if (text != QStringLiteral("おめでとうございます。"))
            return;
        ++shown;
        QVERIFY(play().game().isCelebrating());
        if (shown == 1 && clickFirst) {
            entry->setText(QStringLiteral("81"));
            QTest::mouseClick(m_window->checkButton(), Qt::LeftButton);
            QCOMPARE(m_card.cell(8, 0), std::string(" ** "));
        }
        // In the celebration the click started, then in the first one again.
        if (shown == 1 || (shown == 2 && clickFirst))
            pressEnter();
    };
    check("9");
    QCOMPARE(shown, congratulations);
    QVERIFY(!play().game().isCelebrating());
    // Once it is over, Enter checks again.
    m_prompts->onMessage = {};
    QTest::keyClick(entry, Qt::Key_Return);
    QVERIFY(celebrationsOver());
    QCOMPARE(m_prompts->messages().size(), congratulations + 1);
}

// Ctrl+Z means two things: in the entry field it belongs to the typing, in the grid to the card.
// Alt+Backspace gives the field a way to undo the card's step, and Ctrl+Y in the grid redoes just
// as Ctrl+Shift+Z does.
void TestCardPlay::undoKeysFromTheEntryAndTheGrid()
{
    openWindow(cardFile());
    check("12");
    // In the entry field Ctrl+Z undoes its typing.
    QTest::keyClicks(m_window->entry(), ",13");
    QTest::keyClick(m_window->entry(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_card.cell(1, 1), std::string(" ** "));
    // Asks only that the text changed, not how much of the typing one undo takes back.
    QVERIFY(m_window->entry()->text() != QStringLiteral("12,13"));
    // Alt+Backspace undoes the card's step from there.
    QTest::keyClick(m_window->entry(), Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(m_card.cell(1, 1), std::string("  12"));
    // In the grid Ctrl+Shift+Z redoes it, and Ctrl+Z undoes it again.
    m_window->grid()->setFocus();
    QTest::keyClick(m_window->grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_card.cell(1, 1), std::string(" ** "));
    QTest::keyClick(m_window->grid(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_card.cell(1, 1), std::string("  12"));
    QTest::keyClick(m_window->grid(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m_card.cell(1, 1), std::string(" ** "));
}

// F6 must go both ways, since each widget gets the key press itself when it has the focus.
void TestCardPlay::f6SwitchesBetweenEntryAndGrid()
{
    openWindow(cardFile());
    m_window->entry()->setFocus();
    QTest::keyClick(m_window->entry(), Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), m_window->grid());
    QTest::keyClick(m_window->grid(), Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), m_window->entry());
    // Tab still goes to the entry field.
    m_window->grid()->setFocus();
    QTest::keyClick(m_window->grid(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_window->entry());
}

void TestCardPlay::shiftF10OpensTheMenuOnceOnTheCurrentCell()
{
    openWindow(cardFile({QPoint(2, 3)}, true));
    // Fetches the menu object so that it can be watched. This also makes (0, 0) current, so the
    // cell wanted has to be set afterwards.
    QMenu *menu = menuAt(0, 0);
    QSignalSpy shown(menu, &QMenu::aboutToShow);
    CardGrid *grid = m_window->grid();
    grid->setFocus();
    // Row 3, column 2: the cell (2, 3) that the card file has marked, with its number kept.
    grid->setCurrentIndex(grid->model()->index(3, 2));
    // A key press that the platform has not turned into a context menu request, as on X11.
    QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    // The menu may open later from the event loop, so the test waits for it. The count after that
    // makes sure that the key press and a menu request did not each open it.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(QApplication::activePopupWidget(), menu);
    // Its items are the current cell's: a marked cell whose number is known.
    QVERIFY(!play().markAction()->isVisible());
    QVERIFY(play().unmarkAction()->isEnabled());
    // Closed here so that the last check can tell whether the key in the entry field opened it
    // again.
    menu->hide();
    QCOMPARE(shown.count(), 1);
    // Shift+F10 in the entry field is the field's own.
    m_window->entry()->setFocus();
    QTest::keyClick(m_window->entry(), Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(!menu->isVisible());
}

// Supplies main() with an application object and runs the private slots as tests. The moc file is
// included below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestCardPlay)
#include "tst_cardplay.moc"
