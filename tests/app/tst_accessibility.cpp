// What a screen reader learns of the window through QAccessible: names and descriptions of the
// entry field, the check button and the grid, the text the status panels show, and for each grid
// cell its column, row, text and whether it is marked, also after a check has marked it.
#include "app/cardplay.h"
#include "app/mainwindow.h"
#include "card/card.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "game/game.h"
#include "render/cardgrid.h"
#include "testfiles.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The interface belongs to Qt's accessibility cache, so callers never delete it. A null object
// gives a null interface, which the callers test for before use.
QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

// Each test function, and each row of a data-driven one, runs between its own init() and
// cleanup(), so each starts with a new window on a freshly written card file.
class tst_accessibility : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void controlsHaveJapaneseNamesAndDescriptions_data();
    void controlsHaveJapaneseNamesAndDescriptions();
    void statusPanelsReadTheirShownText();
    void gridIsATableOfTheCardsCells();
    void cellReportsColumnRowTextAndMarking_data();
    void cellReportsColumnRowTextAndMarking();
    void cellReportsAHitAfterTheCheck();
    void gridOfAnotherShapeSaysItsShape();

private:
    // Takes the column first, as the test rows do; null when the grid offers no table.
    QAccessibleInterface *cell(int column, int row);

    // One folder serves the whole run; init() writes the card file in it anew for each test.
    QTemporaryDir m_folder;
    QString m_previousFolder;
    FakePrompts m_prompts;
    Card m_card;
    // Declared last so that it is destroyed first, while the card, the prompts and the folder it
    // was opened with still exist.
    std::unique_ptr<MainWindow> m_window;
};

void tst_accessibility::init()
{
    QVERIFY(m_folder.isValid());
    // The file has to be in place before the window is made, as the card is read from the current
    // folder at start.
    writeAll(m_folder.filePath(QStringLiteral("Quorvel.ini")), exampleCardFileText());
    m_previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // The prompts object outlives each window; without this, texts from an earlier test would
    // upset the counts compared below.
    m_prompts.clearShown();
    m_window = std::make_unique<MainWindow>(m_card, m_prompts);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Opening the example card must raise no prompt, so a later count of 1 can only come from the
    // check.
    QCOMPARE(m_prompts.shown, QStringList());
}

void tst_accessibility::cleanup()
{
    // The window goes while the temporary folder is still current, so a card file saved at close
    // lands there and not in the folder the tests were started from.
    m_window.reset();
    QDir::setCurrent(m_previousFolder);
}

QAccessibleInterface *tst_accessibility::cell(int column, int row)
{
    QAccessibleInterface *grid = accessibleOf(m_window->grid());
    if (!grid || !grid->tableInterface())
        return nullptr;
    // Qt's cellAt() takes the row first: cell(1, 0) asks for cellAt(0, 1), the second cell of the
    // top row.
    return grid->tableInterface()->cellAt(row, column);
}

void tst_accessibility::controlsHaveJapaneseNamesAndDescriptions_data()
{
    // The rows hold a key instead of the widget, because QtTest calls this function before init()
    // has made the window.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::newRow("entry field") << "entry"
                                 << "抽選番号" << QAccessible::EditableText;
    QTest::newRow("check button") << "checkButton"
                                  << "調査" << QAccessible::Button;
    QTest::newRow("grid") << "grid"
                          << "ビンゴカード" << QAccessible::Table;
}

void tst_accessibility::controlsHaveJapaneseNamesAndDescriptions()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    const QHash<QString, QObject *> controls{
        {QStringLiteral("entry"), m_window->entry()},
        {QStringLiteral("checkButton"), m_window->checkButton()},
        {QStringLiteral("grid"), m_window->grid()},
    };
    // A key missing from the table gives a null object, so a mistyped row fails at the next check.
    QAccessibleInterface *accessible = accessibleOf(controls.value(control));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->role(), role);
    // A description in Japanese: at least one kana or kanji, and more than the name.
    const QString description = accessible->text(QAccessible::Description);
    QVERIFY2(description.length() > name.length(), qPrintable(description));
    // The range runs from the start of hiragana through katakana to the end of the main block of
    // kanji; a description in Latin letters alone has nothing in it.
    QVERIFY2(std::any_of(description.begin(), description.end(),
                         [](QChar c) { return c.unicode() >= 0x3040 && c.unicode() <= 0x9FFF; }),
             qPrintable(description));
}

// A screen reader reads what the panels show: the last-saved date, then the numbers checked and
// the numbers hit; the description tells which panel it is.
void tst_accessibility::statusPanelsReadTheirShownText()
{
    // Both interfaces are fetched before the check and asked again after it, so they must report
    // the panel's current text and not a copy from the start.
    QAccessibleInterface *checked = accessibleOf(m_window->statusPanel(MainWindow::Panel::Checked));
    QAccessibleInterface *hits = accessibleOf(m_window->statusPanel(MainWindow::Panel::Hits));
    QVERIFY(checked && hits);
    QCOMPARE(checked->role(), QAccessible::StaticText);
    QVERIFY(checked->text(QAccessible::Name).startsWith(QStringLiteral("Last Check Date ")));
    QVERIFY(checked->text(QAccessible::Description).startsWith(QStringLiteral("調査した番号")));
    QVERIFY(hits->text(QAccessible::Description).startsWith(QStringLiteral("当たった番号")));

    // The card has 15 but not 40: both count as checked, only 15 as hit. That is why 40 must
    // appear in the first panel and be absent from the second.
    m_window->entry()->setText(QStringLiteral("15,40"));
    m_window->checkButton()->click();
    QCOMPARE(m_prompts.shown.size(), 1); // the verdict
    QCOMPARE(checked->text(QAccessible::Name),
             m_window->statusPanel(MainWindow::Panel::Checked)->text());
    QVERIFY2(checked->text(QAccessible::Name).contains(QStringLiteral("40")),
             qPrintable(checked->text(QAccessible::Name)));
    QCOMPARE(hits->text(QAccessible::Name), m_window->statusPanel(MainWindow::Panel::Hits)->text());
    QVERIFY2(hits->text(QAccessible::Name).contains(QStringLiteral("15")),
             qPrintable(hits->text(QAccessible::Name)));
    QVERIFY(!hits->text(QAccessible::Name).contains(QStringLiteral("40")));
}

// The grid is a 9 x 9 table whose cells are the card's, not a picture.
void tst_accessibility::gridIsATableOfTheCardsCells()
{
    QAccessibleInterface *grid = accessibleOf(m_window->grid());
    QVERIFY(grid && grid->tableInterface());
    QCOMPARE(grid->tableInterface()->rowCount(), 9);
    QCOMPARE(grid->tableInterface()->columnCount(), 9);
    // Indexes count from 0, so (8, 8) is the last cell of the 9 x 9 card.
    QAccessibleInterface *corner = cell(8, 8);
    QVERIFY(corner);
    QCOMPARE(corner->text(QAccessible::Name), QStringLiteral("87"));
}

void tst_accessibility::cellReportsColumnRowTextAndMarking_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    // The description counts from 1 where the indexes count from 0: column 1, row 0 reads as
    // column 2, row 1.
    QTest::newRow("ordinary") << 1 << 0 << "15"
                              << "2 列 1 行、未マーク";
    QTest::newRow("one digit, trimmed") << 0 << 0 << "3"
                                        << "1 列 1 行、未マーク";
    // A marked cell's name is the word for marked, in place of a number.
    QTest::newRow("marked") << 2 << 0 << "マーク済み"
                            << "3 列 1 行、マーク済み";
    QTest::newRow("free square") << 4 << 4 << "マーク済み"
                                 << "5 列 5 行、マーク済み";
    // Column and row are not swapped: cell (column 0, row 8) holds 6.
    QTest::newRow("bottom left") << 0 << 8 << "6"
                                 << "1 列 9 行、未マーク";
}

void tst_accessibility::cellReportsColumnRowTextAndMarking()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QAccessibleInterface *accessible = cell(column, row);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Cell);
    QAccessibleTableCellInterface *tableCell = accessible->tableCellInterface();
    QVERIFY(tableCell);
    // Checks the cell's own idea of its position, apart from the position it was asked for by.
    QCOMPARE(tableCell->columnIndex(), column);
    QCOMPARE(tableCell->rowIndex(), row);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Description), description);
}

// A screen reader that reads the card after a check hears the new mark.
void tst_accessibility::cellReportsAHitAfterTheCheck()
{
    QAccessibleInterface *accessible = cell(1, 0);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("15"));
    m_window->entry()->setText(QStringLiteral("15"));
    m_window->checkButton()->click();
    QCOMPARE(m_prompts.shown.size(), 1); // the verdict
    // The interface fetched before the check is reused on purpose: a reader holding on to a cell
    // must get its new state.
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("マーク済み"));
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("2 列 1 行、マーク済み"));
}

// A card of another shape: the grid is a table of its rows and columns, and says them.
void tst_accessibility::gridOfAnotherShapeSaysItsShape()
{
    QAccessibleInterface *grid = accessibleOf(m_window->grid());
    QVERIFY(grid && grid->tableInterface());
    QVERIFY(grid->text(QAccessible::Description).startsWith(QStringLiteral("9 × 9 のマス。")));
    Card ninetyBall;
    // Rows come first: 3 rows of 9 columns, as the counts below confirm.
    ninetyBall.setShape({3, 9});
    // The card changes under the open window, and the grid interface obtained earlier has to
    // follow it.
    m_window->play()->game().replaceCard(*m_window->play(), ninetyBall);
    QCOMPARE(grid->tableInterface()->rowCount(), 3);
    QCOMPARE(grid->tableInterface()->columnCount(), 9);
    QVERIFY2(grid->text(QAccessible::Description).startsWith(QStringLiteral("3 × 9 のマス。")),
             qPrintable(grid->text(QAccessible::Description)));
}

// Makes the QApplication that widgets need before the test object exists, then runs its private
// slots.
QTEST_MAIN(tst_accessibility)
#include "tst_accessibility.moc"
