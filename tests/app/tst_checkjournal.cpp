#include "app/mainwindow.h"
#include "app/toolbar.h"
#include "card/card.h"
#include "card/cardjournal.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "testfiles.h"

#include <memory>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The window journals the card after a check that changed it, before the verdict shows.
class TestCheckJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void markingCheckIsJournaledBeforeTheVerdict();
    void checkWithoutChangeWritesNothing();

private:
    // The window on the card file in the current folder, with the journal; the card is loaded.
    std::unique_ptr<MainWindow> openWindow();
    void check(const QString &entry);

    std::unique_ptr<QTemporaryDir> m_dir; // the card folder, made current
    std::unique_ptr<QTemporaryDir> m_state;
    QString m_previousDir;
    Card m_card;
    std::unique_ptr<FakePrompts> m_prompts;
    std::unique_ptr<CardJournal> m_journal;
    std::unique_ptr<MainWindow> m_window;
};

void TestCheckJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_state = std::make_unique<QTemporaryDir>();
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
    m_card = Card();
    m_prompts = std::make_unique<FakePrompts>();
    m_journal = std::make_unique<CardJournal>(m_state->filePath("kivrel"));
    m_window = std::make_unique<MainWindow>(m_card, *m_prompts, m_journal.get());
}

void TestCheckJournal::cleanup()
{
    m_window.reset();
    m_journal.reset();
    QDir::setCurrent(m_previousDir);
}

void TestCheckJournal::check(const QString &entry)
{
    m_window->entry()->setText(entry);
    m_window->checkButton()->click();
}

void TestCheckJournal::markingCheckIsJournaledBeforeTheVerdict()
{
    std::optional<Card> atVerdict;
    m_prompts->onMessage = [&](const QString &) {
        m_journal->flush();
        atVerdict = m_journal->read();
    };
    check("3,15");
    QCOMPARE(m_prompts->messages().size(), 1);
    Card marked = exampleCard();
    marked.setCell(0, 0, std::string(HitMarker));
    marked.setCell(1, 0, std::string(HitMarker));
    QCOMPARE(atVerdict, std::optional<Card>(marked));
}

void TestCheckJournal::checkWithoutChangeWritesNothing()
{
    m_journal->remove();
    check("99,100");
    m_journal->flush();
    QVERIFY(!QFile::exists(m_journal->path()));
    // A field that trims to the marker hits the marked cells again without changing a byte.
    check("**");
    m_journal->flush();
    QVERIFY(!QFile::exists(m_journal->path()));
    check("99,3");
    m_journal->flush();
    QVERIFY(QFile::exists(m_journal->path()));
}

QTEST_MAIN(TestCheckJournal)
#include "tst_checkjournal.moc"
