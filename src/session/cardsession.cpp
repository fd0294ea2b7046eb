#include "session/cardsession.h"

#include "card/card.h"
#include "cardfile/cardfile.h"
#include "cardfile/saveddate.h"
#include "cardtext/cardimport.h"
#include "journal/cardjournal.h"
#include "session/prompts.h"

#include <QDate>

namespace
{

// A journal left by a run that did not close, whose card differs from the one the card file
// gives: Yes puts the journal's card in play; any other answer deletes the journal.
bool resumeInterruptedGame(Card &card, Prompts &prompts, CardJournal &journal, const QString &dir)
{
    if (!journal.open(journaledCardFile(dir)))
        return false;
    std::optional<Card> interrupted = journal.read();
    if (!interrupted)
        return false;
    if (*interrupted == card) {
        // The same cells: nothing to offer, but a number that only the journal kept (the card
        // file was written without them) is not lost.
        for (int i = 0; i < Card::CellCount; ++i)
            if (!card.knownNumber(i) && interrupted->knownNumber(i))
                card.setKeptText(i, interrupted->keptText(i));
        return false;
    }
    if (prompts.question(QStringLiteral(
            "前回は正しく終了しませんでした。続きから再開しますか？")) != Prompts::Answer::Yes) {
        journal.remove();
        return false;
    }
    card = std::move(*interrupted);
    return true;
}

// Asks whether to save the card, else whether to initialise the card file, else says the file
// stays as it is, and carries out the choice.
void closeByChoice(const Card &card, Prompts &prompts, const QString &dir, const QLocale &locale,
                   FileSystem &files)
{
    if (prompts.question(QStringLiteral("INIFILEに保存しますか？")) == Prompts::Answer::Yes) {
        saveCardFile(card, dir, locale, files);
        return;
    }
    if (prompts.question(QStringLiteral("INIFILEを初期化しますか？")) == Prompts::Answer::Yes) {
        initialiseCardFile(dir, files);
        return;
    }
    prompts.message(Prompts::Box::Information, QStringLiteral("INIFILEを変更しません。"));
}

} // namespace

std::string loadCardAtStartup(Card &card, Prompts &prompts, const QString &dir,
                              const QLocale &locale, CardJournal *journal)
{
    // Said first, in the error box as a failure's message is shown: the card file may be there
    // unseen, and a save into the folder will fail.
    if (!canListFolder(dir))
        prompts.message(Prompts::Box::Error,
                        QStringLiteral("フォルダー %1 を読み取れません.").arg(dir));
    const CardFile file = [&] {
        const auto progress = prompts.startProgress(
            QStringLiteral("%1 を読み込んでいます…").arg(resolveCardFile(dir, CardFileReadName)));
        return CardFile::read(dir, progress.get());
    }();
    std::string savedDateStatus;
    if (file.holdsCard()) {
        card = file.card();
        QDate saved = parseSavedDate(file.savedDateText(), locale);
        if (!saved.isValid())
            saved = QDate::currentDate();
        savedDateStatus = statusText(saved, locale);
    }
    if (journal && resumeInterruptedGame(card, prompts, *journal, dir))
        return savedDateStatus;
    if (!file.holdsCard())
        runCardImport(card, prompts);
    if (journal)
        journal->write(card);
    return savedDateStatus;
}

void runCardImport(Card &card, Prompts &prompts)
{
    prompts.message(Prompts::Box::Confirmation,
                    QStringLiteral("INIFILEにビンゴデータがありません。"));
    if (const auto path = prompts.chooseCardTextFile()) {
        const auto progress =
            prompts.startProgress(QStringLiteral("%1 を読み込んでいます…").arg(*path));
        importCardText(card, *path, progress.get());
    }
}

void closeCardFile(const Card &card, Prompts &prompts, const QString &dir, const QLocale &locale,
                   CardJournal *journal)
{
    // Not reached when the card file cannot be written: the window stays open, and the journal
    // with it.
    closeByChoice(card, prompts, dir, locale, journal ? journal->files() : systemFileSystem());
    if (journal) {
        journal->remove();
        journal->close();
    }
}
