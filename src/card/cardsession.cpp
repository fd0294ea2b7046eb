#include "card/cardsession.h"

#include "card/card.h"
#include "card/cardfile.h"
#include "card/cardimport.h"
#include "card/cardjournal.h"
#include "card/rowformat.h"
#include "card/saveddate.h"
#include "card/windowinterface.h"

#include <QDate>

namespace
{

// A journal left by a run that did not close, whose card differs from the one the card file
// gives: Yes puts the journal's card in play; any other answer deletes the journal.
bool resumeInterruptedGame(Card &card, WindowInterface &window, CardJournal &journal,
                           const QString &dir)
{
    if (!journal.open(journaledCardFile(dir)))
        return false;
    std::optional<Card> interrupted = journal.read();
    if (!interrupted || *interrupted == card)
        return false;
    if (window.messageDialog(
            WindowInterface::DialogKind::Confirmation,
            QStringLiteral("前回は正しく終了しませんでした。続きから再開しますか？"),
            WindowInterface::Buttons::YesNo) != WindowInterface::Answer::Yes) {
        journal.remove();
        return false;
    }
    card = std::move(*interrupted);
    return true;
}

// Asks whether to save the card, else whether to initialise the card file, else says the file
// stays as it is, and carries out the choice.
void closeByChoice(const Card &card, WindowInterface &window, const QString &dir,
                   const QLocale &locale, FileSystem &files)
{
    using Kind = WindowInterface::DialogKind;
    using Buttons = WindowInterface::Buttons;
    using Answer = WindowInterface::Answer;

    if (window.messageDialog(Kind::Confirmation, QStringLiteral("INIFILEに保存しますか？"),
                             Buttons::YesNo) == Answer::Yes) {
        saveCardFile(card, dir, locale, files);
        return;
    }
    if (window.messageDialog(Kind::Confirmation, QStringLiteral("INIFILEを初期化しますか？"),
                             Buttons::YesNo) == Answer::Yes) {
        initialiseCardFile(dir, files);
        return;
    }
    window.messageDialog(Kind::Information, QStringLiteral("INIFILEを変更しません。"), Buttons::Ok);
}

} // namespace

void loadCardAtStartup(Card &card, WindowInterface &window, const QString &dir,
                       const QLocale &locale, CardJournal *journal)
{
    const CardFile file = [&] {
        const auto progress = window.startProgress(
            QStringLiteral("%1 を読み込んでいます…").arg(resolveCardFile(dir, CardFileReadName)));
        return CardFile::read(dir, progress.get());
    }();
    if (file.holdsCard()) {
        for (int row = 0; row < Card::Size; ++row) {
            const std::string text = file.storedRowText(row);
            for (int column = 0; column < Card::Size; ++column)
                card.setCell(column, row, std::string(cellField(text, column)));
        }
        QDate saved = parseSavedDate(file.savedDateText(), locale);
        if (!saved.isValid())
            saved = QDate::currentDate();
        window.setPanelText(WindowInterface::Panel::Checked, statusText(saved, locale));
    }
    if (journal && resumeInterruptedGame(card, window, *journal, dir))
        return;
    if (!file.holdsCard())
        runCardImport(card, window);
    if (journal)
        journal->write(card);
}

void closeCardFile(const Card &card, WindowInterface &window, const QString &dir,
                   const QLocale &locale, CardJournal *journal)
{
    // Not reached when the card file cannot be written: the window stays open, and the journal
    // with it.
    closeByChoice(card, window, dir, locale, journal ? journal->files() : systemFileSystem());
    if (journal) {
        journal->remove();
        journal->close();
    }
}
