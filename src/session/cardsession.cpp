#include "session/cardsession.h"

#include "card/card.h"
#include "cardfile/cardfile.h"
#include "cardfile/saveddate.h"
#include "cardtext/cardimport.h"
#include "durable/apperror.h"
#include "journal/cardjournal.h"
#include "session/initialisedcard.h"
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

// The status text of a card file's last-saved date; today's where it has none.
std::string savedDateStatusOf(const CardFile &file, const QLocale &locale)
{
    QDate saved = parseSavedDate(file.savedDateText(), locale);
    if (!saved.isValid())
        saved = QDate::currentDate();
    return statusText(saved, locale);
}

// A card file that the last initialise replaced: Yes puts its card in play as a load of it would,
// with its status text; any other answer removes the copy.
std::optional<std::string> restoreInitialisedCard(Card &card, Prompts &prompts,
                                                  const CardJournal &journal, const QString &dir,
                                                  const QLocale &locale)
{
    const std::optional<CardFile> kept = readInitialisedCard(journal.folder(), dir);
    if (!kept)
        return std::nullopt;
    if (prompts.question(QStringLiteral("前回初期化したカードを戻しますか？"),
                         Prompts::Answer::No) != Prompts::Answer::Yes) {
        removeInitialisedCard(journal.folder(), dir, journal.files());
        return std::nullopt;
    }
    card = kept->card();
    return savedDateStatusOf(*kept, locale);
}

// Asks whether to save the card, else whether to initialise the card file, else says the file
// stays as it is, and carries out the choice. An initialise keeps the card file it replaces in
// stateFolder, and a save removes that copy.
void closeByChoice(const Card &card, Prompts &prompts, const QString &dir, const QLocale &locale,
                   FileSystem &files, const QString &stateFolder)
{
    if (prompts.question(QStringLiteral("INIFILEに保存しますか？")) == Prompts::Answer::Yes) {
        saveCardFile(card, dir, locale, files);
        removeInitialisedCard(stateFolder, dir, files);
        return;
    }
    // No is the default: one key press after a routine No must not wipe the card.
    if (prompts.question(QStringLiteral("INIFILEを初期化しますか？"), Prompts::Answer::No) ==
        Prompts::Answer::Yes) {
        // A card that could not be kept could not be given back: the initialise is abandoned
        // as a failed write is, the card file untouched.
        QString error;
        if (!keepInitialisedCard(stateFolder, dir, files, &error)) {
            qWarning("kivrel: cannot keep the card file before initialising it: %s",
                     qPrintable(error));
            throw AppError(QStringLiteral("%1 を初期化できません（初期化する前のカードを %2 に"
                                          "残せません）")
                               .arg(resolveCardFile(dir, CardFileWriteName), stateFolder));
        }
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
        savedDateStatus = savedDateStatusOf(file, locale);
    }
    if (journal && resumeInterruptedGame(card, prompts, *journal, dir))
        return savedDateStatus;
    if (!file.holdsCard()) {
        const auto restored =
            journal ? restoreInitialisedCard(card, prompts, *journal, dir, locale) : std::nullopt;
        if (restored)
            savedDateStatus = *restored;
        else
            runCardImport(card, prompts);
    }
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
    closeByChoice(card, prompts, dir, locale, journal ? journal->files() : systemFileSystem(),
                  journal ? journal->folder() : QString());
    if (journal) {
        journal->remove();
        journal->close();
    }
}
