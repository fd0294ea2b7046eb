#include "app/cardplay.h"
#include "app/cardwindows.h"
#include "app/mainwindow.h"
#include "card/card.h"
#include "check/pattern.h"
#include "dialogs/patterndialog.h"
#include "dialogs/patternpreview.h"
#include "fakeprompts.h"
#include "game/game.h"
#include "game/patternstore.h"
#include "journal/cardjournal.h"
#include "numberedcardfile.h"
#include "render/cardgrid.h"
#include "render/celebration.h"
#include "testfiles.h"

#include <memory>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <QUndoStack>

// The card files here number cell (c, r) as 1 + 10 c + r: the corners hold 1, 9, 81 and 89, and
// the centre is the free square.

namespace
{

const QList<QPoint> Corners = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};

const Pattern &builtIn(const char *name)
{
    const Pattern *pattern = findBuiltInPattern(QString::fromUtf8(name));
    if (!pattern)
        qFatal("no pattern %s", name);
    return *pattern;
}

CellMask cellsAt(const QList<QPoint> &cells)
{
    CellMask mask;
    for (const QPoint &cell : cells)
        mask.set(std::size_t(Card::index(cell.x(), cell.y())));
    return mask;
}

// Runs answer on the pattern dialog once it is open and modal; opened tells whether it ran.
void whenDialogOpens(const std::function<void(PatternDialog &)> &answer, bool &opened)
{
    opened = false;
    QTimer::singleShot(0, [answer, &opened] {
        auto *dialog = qobject_cast<PatternDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        answer(*dialog);
    });
}

} // namespace

Q_DECLARE_METATYPE(CardShape)

class TestPatterns : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void verdictCountsThePatternInPlay_data();
    void verdictCountsThePatternInPlay();
    void undoBringsTheLinePatternBack();
    void handMarkThatCompletesThePatternCelebrates();
    void choosingACompletePatternCelebratesNothing();
    void closedCardLeavesAHistoryWithAPatternStep();
    void amongSeveralOnlyANewlyCompletePatternCelebrates();
    void handMarkAmongSeveralCelebratesANewPatternOnly();
    void bestWayIsOutlinedOnceItNeedsTwoOrFewer_data();
    void bestWayIsOutlinedOnceItNeedsTwoOrFewer();

    void titlesNameThePatternAndItsCount();
    void severalCardsTitledWithPatternFolderAndCount();
    void restartKeepsThePatternAndOwnShapes();
    void eachGameKeepsItsPatternAndTheFirstFolderWins();
    void menuItemChoosesThePatternInADialog();

    void dialogMakesANamedShapeFromClickedCells();
    void dialogPreviewsOnTheCardsShape();
    void patternForAnotherShapePreviewsTheLinesCounted_data();
    void patternForAnotherShapePreviewsTheLinesCounted();
    void dialogOfAWindowPreviewsOnItsCardsShape();
    void dialogRemovesAnOwnShape();
    void previewShowsEveryWayOfALinePatternInTurn();
    void ownShapeSaysWhatItLacksWithoutMoving();
    void storeLeavesOutWhatItCannotRead_data();
    void storeLeavesOutWhatItCannotRead();
    void storeLivesInTheUsersConfigurationFolder();
    void settingsThatCannotBeKeptAreSaidOnceInABox();

private:
    // One card in a window of its own game, on a card file with marks at marked.
    void openWindow(const QList<QPoint> &marked = {});
    // A second card in the same game, on a card file with marks at marked.
    void openSecondWindow(const QList<QPoint> &marked = {});
    // Checks entry as Enter does, and waits until its celebrations are over.
    void check(const QString &entry);
    bool celebrationsOver() const;
    QString folder(const QString &name, const QList<QPoint> &marked = {});
    // The card file of folder name, as its journal and its pattern are keyed.
    QString cardFileOf(const QString &name) const
    {
        return journaledCardFile(m_dir->filePath(name));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Game> m_game;
    Card m_card;
    std::unique_ptr<FakePrompts> m_prompts;
    std::unique_ptr<MainWindow> m_window;
    int m_waits = 0;
    Card m_secondCard;
    std::unique_ptr<FakePrompts> m_secondPrompts;
    std::unique_ptr<MainWindow> m_secondWindow;
    int m_secondWaits = 0;
};

void TestPatterns::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_game = std::make_unique<Game>();
    m_card = Card();
    m_prompts = std::make_unique<FakePrompts>();
    m_waits = 0;
    m_secondCard = Card();
    m_secondPrompts = std::make_unique<FakePrompts>();
    m_secondWaits = 0;
}

void TestPatterns::cleanup()
{
    m_window.reset();
    m_secondWindow.reset();
    m_game.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QString TestPatterns::folder(const QString &name, const QList<QPoint> &marked)
{
    const QString path = m_dir->filePath(name);
    QDir().mkpath(path);
    writeAll(path + "/QUORVEL.ini", numberedCardFile(1, marked));
    return path;
}

void TestPatterns::openWindow(const QList<QPoint> &marked)
{
    m_window =
        std::make_unique<MainWindow>(m_card, *m_prompts, nullptr, std::chrono::milliseconds(1),
                                     m_game.get(), folder(QStringLiteral("card"), marked));
    connect(&m_window->celebration(), &Celebration::letterShown, this, [this] { ++m_waits; });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPatterns::openSecondWindow(const QList<QPoint> &marked)
{
    m_secondWindow = std::make_unique<MainWindow>(m_secondCard, *m_secondPrompts, nullptr,
                                                  std::chrono::milliseconds(1), m_game.get(),
                                                  folder(QStringLiteral("second"), marked));
    connect(&m_secondWindow->celebration(), &Celebration::letterShown, this,
            [this] { ++m_secondWaits; });
    m_secondWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_secondWindow.get()));
}

void TestPatterns::check(const QString &entry)
{
    m_window->entry()->setText(entry);
    QTest::keyClick(m_window->entry(), Qt::Key_Return);
    QVERIFY(celebrationsOver());
}

bool TestPatterns::celebrationsOver() const
{
    return QTest::qWaitFor([this] { return !m_game->isCelebrating(); }, 10000);
}

void TestPatterns::verdictCountsThePatternInPlay_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<int>("waits");

    // Three corners: each diagonal holds two of them and the free square.
    QTest::newRow("1 列, three corners") << "1 列"
                                         << "1,81,9"
                                         << "最低あと 6 必要です。" << 0;
    QTest::newRow("四隅, three corners") << "四隅"
                                         << "1,81,9"
                                         << "最低あと 1 必要です。" << 0;
    QTest::newRow("四隅, four corners") << "四隅"
                                        << "1,81,9,89"
                                        << "おめでとうございます。" << 5;
    QTest::newRow("1 列, four corners") << "1 列"
                                        << "1,81,9,89"
                                        << "最低あと 6 必要です。" << 0;
    QTest::newRow("X, the free square alone") << "X"
                                              << ""
                                              << "最低あと 16 必要です。" << 0;
    // Column 1 and row 1 share 12: marking it with the rest counts once.
    QTest::newRow("2 列, two lines but their shared cell")
        << "2 列"
        << "11,13,14,15,16,17,18,19,2,22,32,42,52,62,72,82"
        << "最低あと 1 必要です。" << 0;
    QTest::newRow("全部, one number") << "全部"
                                      << "1"
                                      << "最低あと 79 必要です。" << 0;
}

void TestPatterns::verdictCountsThePatternInPlay()
{
    QFETCH(QString, pattern);
    QFETCH(QString, entry);
    QFETCH(QString, verdict);
    QFETCH(int, waits);
    openWindow();
    m_game->setPattern(*findBuiltInPattern(pattern));
    check(entry);
    QCOMPARE(m_prompts->messages(), QStringList{verdict});
    QCOMPARE(m_waits, waits);
}

void TestPatterns::undoBringsTheLinePatternBack()
{
    openWindow();
    QSignalSpy changes(m_game.get(), &Game::patternChanged);
    m_game->setPattern(builtIn("四隅"));
    QCOMPARE(changes.size(), 1);
    check("1,81");
    QCOMPARE(m_prompts->messages().last(), QStringLiteral("最低あと 2 必要です。"));

    // The check first, then the pattern.
    m_window->play()->undoAction()->trigger();
    QCOMPARE(m_game->pattern().name, QStringLiteral("四隅"));
    QVERIFY(!isMarked(m_card.cell(0, 0)));
    m_window->play()->undoAction()->trigger();
    QCOMPARE(m_game->pattern(), oneLinePattern());
    QCOMPARE(changes.size(), 2);
    QVERIFY(!m_game->undoStack().canUndo());
    check("1,81");
    QCOMPARE(m_prompts->messages().last(), QStringLiteral("最低あと 7 必要です。"));

    // Redo after a new step has nothing left to redo; choosing again is a step again.
    m_game->setPattern(builtIn("四隅"));
    m_game->setPattern(builtIn("四隅")); // the same pattern again is no step
    QCOMPARE(m_game->undoStack().count(), 2);
    m_game->undo();
    QCOMPARE(m_game->pattern(), oneLinePattern());
    m_game->redo();
    QCOMPARE(m_game->pattern().name, QStringLiteral("四隅"));
}

void TestPatterns::handMarkThatCompletesThePatternCelebrates()
{
    openWindow({{0, 0}, {8, 0}, {0, 8}});
    m_game->setPattern(builtIn("四隅"));
    CardGrid *grid = m_window->grid();
    grid->setCurrentIndex(grid->model()->index(8, 8));
    m_window->play()->markAction()->trigger();
    QVERIFY(celebrationsOver());
    QCOMPARE(m_prompts->messages(), QStringList{"おめでとうございます。"});
    QCOMPARE(m_waits, 5);
}

void TestPatterns::choosingACompletePatternCelebratesNothing()
{
    openWindow(Corners);
    m_game->setPattern(builtIn("四隅"));
    QCOMPARE(m_prompts->shown, QStringList());
    QCOMPARE(m_waits, 0);
    // The next check celebrates, as it does for a complete line.
    check("");
    QCOMPARE(m_prompts->messages(), QStringList{"おめでとうございます。"});
}

void TestPatterns::closedCardLeavesAHistoryWithAPatternStep()
{
    openWindow();
    check("1");
    m_game->setPattern(builtIn("十字"));
    m_window.reset(); // the card's steps go; the pattern's stays and undoes
    m_game->undo();
    QCOMPARE(m_game->pattern(), oneLinePattern());
    // The check's step, left with no card, changes nothing and goes.
    m_game->undo();
    QCOMPARE(m_game->pattern(), oneLinePattern());
    QVERIFY(!m_game->undoStack().canUndo());
    m_game->redo();
    QCOMPARE(m_game->pattern().name, QStringLiteral("十字"));
}

void TestPatterns::amongSeveralOnlyANewlyCompletePatternCelebrates()
{
    // The first card lacks the corner 89; the second has all four corners already.
    openWindow({{0, 0}, {8, 0}, {0, 8}});
    openSecondWindow(Corners);
    m_game->setPattern(builtIn("四隅"));
    QCOMPARE(m_waits + m_secondWaits, 0); // choosing it celebrates nothing
    check("89");
    QCOMPARE(m_waits, 5);
    QCOMPARE(m_secondWaits, 0);
    QCOMPARE(m_prompts->messages(), QStringList{"おめでとうございます。"});
    QCOMPARE(m_secondPrompts->shown, QStringList());

    // Both complete before the check: one congratulation, no celebration.
    check("");
    QCOMPARE(m_waits, 5);
    QCOMPARE(m_secondWaits, 0);
    QCOMPARE(m_prompts->messages(),
             QStringList({"おめでとうございます。", "おめでとうございます。"}));

    // Under "1 列" neither card has a bingo: the count of the best card.
    m_game->setPattern(oneLinePattern());
    check("");
    QCOMPARE(m_waits, 5);
    QCOMPARE(m_prompts->messages().last(), QStringLiteral("最低あと 6 必要です。"));
}

void TestPatterns::handMarkAmongSeveralCelebratesANewPatternOnly()
{
    openWindow({{0, 0}, {8, 0}, {0, 8}});
    openSecondWindow(Corners);
    m_game->setPattern(builtIn("四隅"));
    CardGrid *grid = m_window->grid();
    grid->setCurrentIndex(grid->model()->index(8, 8));
    m_window->play()->markAction()->trigger();
    QVERIFY(celebrationsOver());
    QCOMPARE(m_waits, 5);
    QCOMPARE(m_prompts->messages(), QStringList{"おめでとうございます。"});

    // A mark on a card whose pattern was complete already congratulates without a celebration.
    CardGrid *second = m_secondWindow->grid();
    second->setCurrentIndex(second->model()->index(3, 3));
    m_secondWindow->play()->markAction()->trigger();
    QCOMPARE(m_secondWaits, 0);
    QCOMPARE(m_secondPrompts->messages(), QStringList{"おめでとうございます。"});
}

void TestPatterns::bestWayIsOutlinedOnceItNeedsTwoOrFewer_data()
{
    using Group = CellGroup;
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QList<QPoint>>("marked");
    QTest::addColumn<std::vector<Group>>("outlined");

    const Group corners = {{0, 0}, {0, 8}, {8, 0}, {8, 8}};
    QTest::newRow("四隅, two to go")
        << "四隅" << QList<QPoint>{{0, 0}, {8, 8}} << std::vector<Group>{corners};
    QTest::newRow("四隅, three to go") << "四隅" << QList<QPoint>{{0, 0}} << std::vector<Group>{};
    QTest::newRow("四隅, complete") << "四隅" << Corners << std::vector<Group>{corners};
    // Column 1 and row 1 lacking only the cell they share: the two lines, each its own group.
    QList<QPoint> crossing;
    Group column1, row1;
    for (int k = 0; k < 9; ++k) {
        if (k != 1)
            crossing << QPoint(1, k) << QPoint(k, 1);
        column1.emplace_back(1, k);
        row1.emplace_back(k, 1);
    }
    QTest::newRow("2 列, one to go") << "2 列" << crossing << std::vector<Group>{column1, row1};
    // Under "1 列" every line that needs one: the same two lines.
    QTest::newRow("1 列, one to go") << "1 列" << crossing << std::vector<Group>{column1, row1};
}

void TestPatterns::bestWayIsOutlinedOnceItNeedsTwoOrFewer()
{
    QFETCH(QString, pattern);
    QFETCH(QList<QPoint>, marked);
    QFETCH(std::vector<CellGroup>, outlined);
    openWindow(marked);
    const Pattern &chosen = *findBuiltInPattern(pattern);
    m_game->setPattern(chosen);
    // The outline follows another pattern as it is chosen, before any check.
    if (chosen != oneLinePattern())
        QCOMPARE(m_window->grid()->outlinedGroups(), outlined);
    check("");
    QCOMPARE(m_window->grid()->outlinedGroups(), outlined);
    // Taken back, the pattern before it outlines what it needs.
    m_game->undo();
    m_game->undo();
    QCOMPARE(m_game->pattern(), oneLinePattern());
    QCOMPARE(m_window->grid()->outlinedGroups(), evaluateCard(oneLinePattern(), m_card).outlined);
}

void TestPatterns::titlesNameThePatternAndItsCount()
{
    PatternStore store(m_dir->filePath("kivrel.conf"));
    CardWindows windows(m_dir->filePath("state"), &store);
    windows.open(folder("d1", {{0, 0}, {8, 0}}));
    QWidget *window = QApplication::topLevelWidgets().constFirst();
    QCOMPARE(window->windowTitle(), QStringLiteral("Tallyfen for Zennaby"));

    windows.game().setPattern(builtIn("四隅"));
    QCOMPARE(window->windowTitle(), QStringLiteral("（四隅 あと 2）Tallyfen for Zennaby"));
    windows.game().undo();
    QCOMPARE(window->windowTitle(), QStringLiteral("Tallyfen for Zennaby"));
    windows.game().redo();
    QCOMPARE(window->windowTitle(), QStringLiteral("（四隅 あと 2）Tallyfen for Zennaby"));
    windows.game().setPattern(shapePattern(QStringLiteral("上の隅"), cellsAt({{0, 0}, {8, 0}})));
    QCOMPARE(window->windowTitle(), QStringLiteral("（ビンゴ）Tallyfen for Zennaby"));
}

void TestPatterns::severalCardsTitledWithPatternFolderAndCount()
{
    PatternStore store(m_dir->filePath("kivrel.conf"));
    CardWindows windows(m_dir->filePath("state"), &store);
    windows.setFolderNamesShown(true);
    windows.open(folder("d1", {{0, 0}}));
    windows.open(folder("d2", Corners));
    QStringList titles;
    const auto titlesNow = [] {
        QStringList titles;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                titles << window->windowTitle();
        titles.sort();
        return titles;
    };
    // Under "1 列" titles gain a count after a check only.
    QCOMPARE(titlesNow(), QStringList({"d1 — Tallyfen for Zennaby", "d2 — Tallyfen for Zennaby"}));
    windows.game().setPattern(builtIn("四隅"));
    // The program's name gives way to the count in a window of the normal width.
    QCOMPARE(titlesNow(), QStringList({"（ビンゴ）d2", "（四隅 あと 3）d1"}));
}

void TestPatterns::restartKeepsThePatternAndOwnShapes()
{
    const QString settings = m_dir->filePath("kivrel.conf");
    const Pattern diamond =
        shapePattern(QStringLiteral("ひし形"), cellsAt({{4, 3}, {3, 4}, {5, 4}, {4, 5}}));
    {
        PatternStore store(settings);
        store.setOwnShapes({diamond});
        CardWindows windows(m_dir->filePath("state"), &store);
        windows.open(folder("d1"));
        windows.game().setPattern(builtIn("外周"));
    }
    {
        PatternStore store(settings);
        CardWindows windows(m_dir->filePath("state"), &store);
        QCOMPARE(store.ownShapes(), std::vector<Pattern>{diamond});
        windows.open(folder("d1"));
        QCOMPARE(windows.game().pattern(), builtIn("外周"));
        QCOMPARE(QApplication::topLevelWidgets().constFirst()->windowTitle(),
                 QStringLiteral("（外周 あと 32）Tallyfen for Zennaby"));
        // An own shape in play is kept with its cells, even once it is no longer among the
        // shapes; undone, the pattern before it is kept.
        windows.game().setPattern(diamond);
        store.setOwnShapes({});
    }
    {
        PatternStore store(settings);
        store.setStateFolder(m_dir->filePath("state"));
        QCOMPARE(store.startingPattern(cardFileOf("d1")), diamond);
        CardWindows windows(m_dir->filePath("state"), &store);
        windows.open(folder("d1"));
        windows.game().setPattern(builtIn("X"));
        windows.game().undo();
    }
    PatternStore store(settings);
    store.setStateFolder(m_dir->filePath("state"));
    QCOMPARE(store.startingPattern(cardFileOf("d1")), diamond);
    // The single setting is not the game's: another card starts as before.
    QCOMPARE(store.startingPattern(cardFileOf("d2")), oneLinePattern());
}

// Two events in two Kivrels at once keep a pattern each; a game of both cards later plays for the
// first folder's, which the other card then keeps too.
void TestPatterns::eachGameKeepsItsPatternAndTheFirstFolderWins()
{
    const QString settings = m_dir->filePath("kivrel.conf");
    const QString state = m_dir->filePath("state");
    writeAll(settings, "[pattern]\nname=十字\n");
    {
        PatternStore firstStore(settings);
        PatternStore secondStore(settings);
        CardWindows first(state, &firstStore);
        CardWindows second(state, &secondStore);
        first.open(folder("d1"));
        second.open(folder("d2"));
        // No pattern of their own yet: the single setting kept by an earlier version.
        QCOMPARE(first.game().pattern(), builtIn("十字"));
        first.game().setPattern(builtIn("四隅"));
        second.game().setPattern(builtIn("X"));
        QCOMPARE(first.game().pattern(), builtIn("四隅"));
    }
    PatternStore store(settings);
    {
        CardWindows again(state, &store);
        again.open(m_dir->filePath("d1"));
        QCOMPARE(again.game().pattern(), builtIn("四隅"));
    }
    {
        CardWindows both(state, &store);
        both.openAll({m_dir->filePath("d2"), m_dir->filePath("d1")});
        QCOMPARE(both.game().pattern(), builtIn("X"));
    }
    QCOMPARE(store.startingPattern(cardFileOf("d1")), builtIn("X"));
    QCOMPARE(store.startingPattern(cardFileOf("d2")), builtIn("X"));
    QCOMPARE(store.patternInPlay(), builtIn("十字"));
    QCOMPARE(store.startingPattern(cardFileOf("d3")), builtIn("十字"));
}

void TestPatterns::menuItemChoosesThePatternInADialog()
{
    PatternStore store(m_dir->filePath("kivrel.conf"));
    CardWindows windows(m_dir->filePath("state"), &store);
    windows.open(folder("d1"));
    auto *window = qobject_cast<MainWindow *>(QApplication::topLevelWidgets().constFirst());
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    CardPlay *play = window->play();
    QVERIFY(play->menuFor(0, 0)->actions().contains(play->patternAction()));
    QCOMPARE(play->patternAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    // Cancelled, nothing changes.
    bool opened = false;
    whenDialogOpens([](PatternDialog &dialog) { dialog.reject(); }, opened);
    play->patternAction()->trigger();
    QVERIFY(opened);
    QCOMPARE(windows.game().pattern(), oneLinePattern());
    QVERIFY(!windows.game().undoStack().canUndo());

    QString first;
    QString chosen;
    CellMask shown;
    whenDialogOpens(
        [&](PatternDialog &dialog) {
            first = dialog.list()->currentItem()->text();
            dialog.list()->setCurrentRow(3);
            chosen = dialog.list()->currentItem()->text();
            shown = dialog.preview()->cells();
            dialog.okButton()->click();
        },
        opened);
    play->patternAction()->trigger();
    QVERIFY(opened);
    QCOMPARE(first, QStringLiteral("1 列"));
    QCOMPARE(chosen, QStringLiteral("四隅"));
    QCOMPARE(shown, cellsAt(Corners));
    QCOMPARE(windows.game().pattern().name, QStringLiteral("四隅"));
    QCOMPARE(window->windowTitle(), QStringLiteral("（四隅 あと 4）Tallyfen for Zennaby"));
    QCOMPARE(store.startingPattern(cardFileOf("d1")).name, QStringLiteral("四隅"));

    // Ctrl+P from the entry field opens it on the pattern in play.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QString selected;
    whenDialogOpens(
        [&selected](PatternDialog &dialog) {
            selected = dialog.list()->currentItem()->text();
            dialog.reject();
        },
        opened);
    QTest::keyClick(window->entry(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(opened);
    QCOMPARE(selected, QStringLiteral("四隅"));
    QCOMPARE(windows.game().pattern().name, QStringLiteral("四隅"));

    play->undoAction()->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("Tallyfen for Zennaby"));
    QCOMPARE(store.startingPattern(cardFileOf("d1")), oneLinePattern());
}

void TestPatterns::dialogMakesANamedShapeFromClickedCells()
{
    PatternDialog dialog(oneLinePattern(), {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    PatternPreview *preview = dialog.preview();
    QVERIFY(!preview->isEditable());
    QVERIFY(!dialog.nameField()->isEnabled());

    dialog.list()->setCurrentRow(dialog.list()->count() - 1);
    QCOMPARE(dialog.list()->currentItem()->text(), QStringLiteral("自分で決める"));
    QVERIFY(preview->isEditable());
    QCOMPARE(preview->cells(), CellMask());
    const auto click = [&](int column, int row) {
        QTest::mouseClick(preview, Qt::LeftButton, {}, preview->cellRect(column, row).center());
    };
    click(0, 0);
    click(4, 4);
    click(2, 6);
    click(2, 6); // a second click takes the cell away again
    click(8, 1);
    QCOMPARE(preview->cells(), cellsAt({{0, 0}, {4, 4}, {8, 1}}));
    // From the keyboard: the arrow keys move from the last cell clicked, Space adds or takes away.
    preview->setFocus();
    QTest::keyClick(preview, Qt::Key_Down);
    QTest::keyClick(preview, Qt::Key_Space);
    QTest::keyClick(preview, Qt::Key_Right); // stays at the edge
    QTest::keyClick(preview, Qt::Key_Space);
    QCOMPARE(preview->cells(), cellsAt({{0, 0}, {4, 4}, {8, 1}}));
    QTest::keyClick(preview, Qt::Key_Left);
    QTest::keyClick(preview, Qt::Key_Space);
    QCOMPARE(preview->cells(), cellsAt({{0, 0}, {4, 4}, {8, 1}, {7, 2}}));
    QTest::keyClick(preview, Qt::Key_Space);
    QCOMPARE(preview->cells(), cellsAt({{0, 0}, {4, 4}, {8, 1}}));
    QVERIFY(!dialog.okButton()->isEnabled()); // not yet named

    dialog.nameField()->setText(QStringLiteral("四隅"));
    QVERIFY(!dialog.okButton()->isEnabled()); // a built-in name is taken
    dialog.nameField()->setText(QStringLiteral("  三つ星 "));
    QVERIFY(dialog.okButton()->isEnabled());
    dialog.okButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const Pattern made = shapePattern(QStringLiteral("三つ星"), cellsAt({{0, 0}, {4, 4}, {8, 1}}));
    QCOMPARE(dialog.chosenPattern(), made);
    QCOMPARE(dialog.ownShapes(), std::vector<Pattern>{made});

    // A shape of no cells is none.
    PatternDialog again(made, dialog.ownShapes());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.list()->currentItem()->text(), QStringLiteral("三つ星"));
    QCOMPARE(again.preview()->cells(), made.ways.front());
    again.list()->setCurrentRow(again.list()->count() - 1);
    again.nameField()->setText(QStringLiteral("空"));
    QVERIFY(!again.okButton()->isEnabled());
    // The same name again replaces the shape.
    again.nameField()->setText(QStringLiteral("三つ星"));
    QTest::mouseClick(again.preview(), Qt::LeftButton, {},
                      again.preview()->cellRect(3, 3).center());
    again.accept();
    QCOMPARE(again.ownShapes(),
             std::vector<Pattern>{shapePattern(QStringLiteral("三つ星"), cellsAt({{3, 3}}))});
}

// Opened from a card of another shape, the dialog shows that card's cells: a pattern as that card
// plays it, and a shape made of its cells only, the arrow keys stopping at its edges, kept as a
// shape for that card.
void TestPatterns::dialogPreviewsOnTheCardsShape()
{
    PatternDialog square(oneLinePattern(), {}, nullptr, CardShape{5, 5});
    square.show();
    QVERIFY(QTest::qWaitForWindowExposed(&square));
    PatternPreview *preview = square.preview();
    QCOMPARE(preview->cardShape(), (CardShape{5, 5}));
    QCOMPARE(preview->size(), QSize(5 * 18 + 1, 5 * 18 + 1));
    square.list()->setCurrentItem(square.list()->findItems("四隅", Qt::MatchExactly).front());
    QCOMPARE(preview->cells(), cellsAt({{0, 0}, {4, 0}, {0, 4}, {4, 4}}));
    // "1 列" shows the 12 lines of a 5 x 5 card in turn.
    square.list()->setCurrentItem(square.list()->findItems("1 列", Qt::MatchExactly).front());
    const CellMask firstLine = preview->cells();
    QCOMPARE(firstLine.count(), std::size_t(5));
    int lines = 0;
    do {
        preview->showNextPicture();
        ++lines;
    } while (preview->cells() != firstLine && lines < 100);
    QCOMPARE(lines, 12);
    square.list()->setCurrentRow(square.list()->count() - 1);
    QTest::mouseClick(preview, Qt::LeftButton, {}, preview->cellRect(4, 4).center());
    preview->setFocus();
    // From the middle cell (2, 2): right past the edge, then up past it.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(preview, Qt::Key_Right);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(preview, Qt::Key_Up);
    QTest::keyClick(preview, Qt::Key_Space);
    QCOMPARE(preview->cells(), cellsAt({{4, 4}, {4, 0}}));
    square.nameField()->setText(QStringLiteral("角"));
    square.accept();
    QCOMPARE(square.chosenPattern(),
             shapePattern(QStringLiteral("角"), cellsAt({{4, 4}, {4, 0}}), CardShape{5, 5}));

    // A 3 x 9 card: nine across, three down.
    PatternDialog wide(oneLinePattern(), {}, nullptr, CardShape{3, 9});
    wide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wide));
    QCOMPARE(wide.preview()->size(), QSize(9 * 18 + 1, 3 * 18 + 1));
    wide.list()->setCurrentRow(wide.list()->count() - 1);
    wide.preview()->setFocus();
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(wide.preview(), Qt::Key_Right);
        QTest::keyClick(wide.preview(), Qt::Key_Down);
    }
    QTest::keyClick(wide.preview(), Qt::Key_Space);
    QCOMPARE(wide.preview()->cells(), cellsAt({{8, 2}}));
}

// A pattern that does not apply to the card's shape previews what the card counts instead: its
// lines, in turn, and the hint says so.
void TestPatterns::patternForAnotherShapePreviewsTheLinesCounted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<CardShape>("shape");
    QTest::addColumn<int>("lines");
    QTest::newRow("own shape drawn for 9 x 9, on 5 x 5") << "三つ星" << CardShape{5, 5} << 12;
    QTest::newRow("X on 4 x 4") << "X" << CardShape{4, 4} << 10;
    QTest::newRow("十字 on 3 x 9") << "十字" << CardShape{3, 9} << 3;
}

void TestPatterns::patternForAnotherShapePreviewsTheLinesCounted()
{
    QFETCH(QString, name);
    QFETCH(CardShape, shape);
    QFETCH(int, lines);
    const Pattern drawn = shapePattern(QStringLiteral("三つ星"), cellsAt({{0, 0}, {6, 6}, {8, 1}}));
    PatternDialog dialog(oneLinePattern(), {drawn}, nullptr, shape);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.list()->setCurrentItem(dialog.list()->findItems(name, Qt::MatchExactly).front());
    PatternPreview *preview = dialog.preview();
    const CellMask first = preview->cells();
    int shown = 0;
    do {
        // One whole line of the shape: a row, or on a square as long, a column or a diagonal.
        QVERIFY((preview->cells() & ~cellsOfShape(shape)).none());
        QCOMPARE(int(preview->cells().count()), shape.columns);
        preview->showNextPicture();
        ++shown;
    } while (preview->cells() != first && shown < 100);
    QCOMPARE(shown, lines);
    QVERIFY(dialog.hint()->text().startsWith(
        QStringLiteral("%1 行 %2 列のカードには使えない役なので、1 列 で数えます。")
            .arg(shape.rows)
            .arg(shape.columns)));
    QVERIFY(dialog.hint()->text().contains(QStringLiteral("%1 通り").arg(lines)));
}

// Ctrl+P in a window whose card has another shape opens the dialog on that shape.
void TestPatterns::dialogOfAWindowPreviewsOnItsCardsShape()
{
    CardWindows windows(m_dir->filePath("state"));
    windows.open(folder("d1"));
    auto *window = qobject_cast<MainWindow *>(QApplication::topLevelWidgets().constFirst());
    QVERIFY(window);
    Card square;
    square.setShape({5, 5});
    windows.game().replaceCard(*window->play(), square);
    CardShape shown;
    bool opened = false;
    whenDialogOpens(
        [&shown](PatternDialog &dialog) {
            shown = dialog.preview()->cardShape();
            dialog.reject();
        },
        opened);
    window->play()->patternAction()->trigger();
    QVERIFY(opened);
    QCOMPARE(shown, (CardShape{5, 5}));
}

void TestPatterns::dialogRemovesAnOwnShape()
{
    const Pattern star = shapePattern(QStringLiteral("星"), cellsAt({{1, 1}}));
    const Pattern moon = shapePattern(QStringLiteral("月"), cellsAt({{2, 2}}));
    PatternDialog dialog(builtIn("X"), {star, moon});
    QVERIFY(!dialog.removeButton()->isEnabled()); // a built-in pattern stays
    dialog.list()->setCurrentItem(dialog.list()->findItems("星", Qt::MatchExactly).front());
    QVERIFY(dialog.removeButton()->isEnabled());
    dialog.removeButton()->click();
    QVERIFY(dialog.list()->findItems("星", Qt::MatchExactly).isEmpty());
    QCOMPARE(dialog.list()->currentItem()->text(), QStringLiteral("X"));
    dialog.accept();
    QCOMPARE(dialog.ownShapes(), std::vector<Pattern>{moon});
    QCOMPARE(dialog.chosenPattern(), builtIn("X"));
}

// "1 列" is any of the 20 lines: the preview shows them one after another while the dialog is
// shown, and no timer runs for a hidden dialog or a pattern of one way.
void TestPatterns::previewShowsEveryWayOfALinePatternInTurn()
{
    PatternDialog dialog(oneLinePattern(), {});
    PatternPreview *preview = dialog.preview();
    QVERIFY(!preview->isTakingTurns());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.list()->currentItem()->text(), QStringLiteral("1 列"));
    QVERIFY(preview->isTakingTurns());
    QVERIFY(dialog.hint()->text().contains(QStringLiteral("20 通りのどれでも")));
    const std::vector<CellMask> &lines = oneLinePattern().ways;
    std::vector<CellMask> shown{preview->cells()};
    for (int turn = 1; turn < 20; ++turn) {
        preview->showNextPicture();
        shown.push_back(preview->cells());
    }
    QVERIFY(shown == lines);
    preview->showNextPicture();
    QCOMPARE(preview->cells(), lines.front()); // round again

    dialog.hide();
    QVERIFY(!preview->isTakingTurns());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(preview->isTakingTurns());

    // "2 列": two lines at a time, in turn.
    dialog.list()->setCurrentItem(dialog.list()->findItems("2 列", Qt::MatchExactly).front());
    QCOMPARE(preview->pictureCount(), 20);
    QCOMPARE(preview->cells(), lines[0] | lines[1]);
    preview->showNextPicture();
    QCOMPARE(preview->cells(), lines[1] | lines[2]);
    QVERIFY(preview->isTakingTurns());

    // One way: one picture, no turns, no hint.
    dialog.list()->setCurrentItem(dialog.list()->findItems("四隅", Qt::MatchExactly).front());
    QVERIFY(!preview->isTakingTurns());
    QCOMPARE(preview->pictureCount(), 1);
    preview->showNextPicture();
    QCOMPARE(preview->cells(), cellsAt(Corners));
    QVERIFY(dialog.hint()->text().isEmpty());
}

// Making a shape, the hint under the preview says what OK still waits for, and the controls stay
// where they are whatever it says.
void TestPatterns::ownShapeSaysWhatItLacksWithoutMoving()
{
    PatternDialog dialog(oneLinePattern(), {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto places = [&dialog] {
        return QList<QRect>{dialog.geometry(),
                            dialog.preview()->geometry(),
                            dialog.hint()->geometry(),
                            dialog.nameField()->geometry(),
                            dialog.removeButton()->geometry(),
                            dialog.okButton()->geometry()};
    };
    const QList<QRect> before = places();
    QVERIFY(dialog.nameField()->placeholderText().contains(QStringLiteral("名前")));

    dialog.list()->setCurrentRow(dialog.list()->count() - 1);
    QCOMPARE(dialog.hint()->text(), QStringLiteral("マスをクリックして形を決めます。"));
    QCOMPARE(places(), before);
    QTest::mouseClick(dialog.preview(), Qt::LeftButton, {},
                      dialog.preview()->cellRect(4, 4).center());
    QVERIFY(!dialog.okButton()->isEnabled());
    QCOMPARE(dialog.hint()->text(), QStringLiteral("名前を入れると OK で決まります。"));
    QCOMPARE(places(), before);
    dialog.nameField()->setText(QStringLiteral("四隅"));
    QVERIFY(!dialog.okButton()->isEnabled());
    QVERIFY(dialog.hint()->text().contains(QStringLiteral("別の名前")));
    QCOMPARE(places(), before);
    dialog.nameField()->setText(QStringLiteral("真ん中"));
    QVERIFY(dialog.okButton()->isEnabled());
    QCOMPARE(places(), before);
    dialog.list()->setCurrentRow(3);
    QCOMPARE(places(), before);
}

void TestPatterns::storeLeavesOutWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("inPlay");
    QTest::addColumn<QStringList>("shapes");

    const QByteArray star = "1\\name=星\n1\\cells=#......../........./........./........./"
                            "........./........./........./........./.........\n";
    QTest::newRow("nothing kept") << QByteArray() << "1 列" << QStringList();
    QTest::newRow("an unknown name")
        << QByteArray("[pattern]\nname=五隅\n") << "1 列" << QStringList();
    QTest::newRow("an own shape in play without its cells")
        << QByteArray("[pattern]\nname=星\n") << "1 列" << QStringList();
    QTest::newRow("shapes: a good one among a short one, an empty one and a built-in name")
        << QByteArray("[shapes]\n" + star +
                      "2\\name=短い\n2\\cells=#/#\n"
                      "3\\name=空\n3\\cells=........./........./........./........./"
                      "........./........./........./........./.........\n"
                      "4\\name=X\n4\\cells=#......../........./........./........./"
                      "........./........./........./........./.........\n"
                      "size=4\n")
        << "1 列" << QStringList{"星"};
    QTest::newRow("a name twice: the first stays")
        << QByteArray("[shapes]\n" + star + QByteArray(star).replace("1\\", "2\\") + "size=2\n")
        << "1 列" << QStringList{"星"};
    QTest::newRow("the pattern in play")
        << QByteArray("[pattern]\nname=十字\n") << "十字" << QStringList();
}

void TestPatterns::storeLeavesOutWhatItCannotRead()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, inPlay);
    QFETCH(QStringList, shapes);
    const QString path = m_dir->filePath("kivrel.conf");
    writeAll(path, settings);
    PatternStore store(path);
    QCOMPARE(store.patternInPlay().name, inPlay);
    QStringList names;
    for (const Pattern &shape : store.ownShapes())
        names << shape.name;
    QCOMPARE(names, shapes);
}

void TestPatterns::storeLivesInTheUsersConfigurationFolder()
{
    // main() set XDG_CONFIG_HOME to a folder of this test before anything read settings.
    const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + "/kivrel/kivrel.conf";
    QFile::remove(file);
    PatternStore().setPatternInPlay(builtIn("全部"));
    QVERIFY(QFile::exists(file));
    QCOMPARE(PatternStore().patternInPlay(), builtIn("全部"));
    QCOMPARE(PatternStore(file).patternInPlay(), builtIn("全部"));
}

// Where the state folder cannot be written, the first pattern chosen says so in a box over the
// card's window; later ones say nothing more.
void TestPatterns::settingsThatCannotBeKeptAreSaidOnceInABox()
{
    writeAll(m_dir->filePath("state"), "not a folder");
    PatternStore store(m_dir->filePath("kivrel.conf"));
    CardWindows windows(m_dir->filePath("state"), &store);
    windows.open(folder("d1"));
    QStringList boxes;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->accept();
        }
    });
    watcher.start(20);
    windows.game().setPattern(builtIn("四隅"));
    QTRY_COMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front(),
             QDir::toNativeSeparators(cardStateFile(m_dir->filePath("state"), cardFileOf("d1"),
                                                    QStringLiteral(".pattern"))) +
                 " に書き込めません。役と自分で決めた形は、次に起動したときには"
                 "戻りません。");
    windows.game().setPattern(builtIn("X"));
    QTest::qWait(200);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(windows.game().pattern(), builtIn("X"));
}

int main(int argc, char *argv[])
{
    // The user's settings stay untouched: every default settings file of this run is in here.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication application(argc, argv);
    TestPatterns test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_patterns.moc"
