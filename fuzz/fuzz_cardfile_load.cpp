// The card file from arbitrary bytes: its values as the start-up reads them, then a save and a
// second read, all from memory: the read never fails, the copy of its own values that an
// initialise keeps reads back as the same values and shape, and the save gives back every cell it
// read and the card's shape.
// The first input of a run that holds a card, and the first that holds none, also take the real
// files' road (the start-up load of a card file on the disk, the save at close, the load again),
// so the file layer stays in: a flushed save takes far longer than all the rest. An input run on
// its own is the first of its kind, so what it finds on either road shows again.
// (A card cut from the same bytes and saved is fuzz_cardfile_save's.)
#include "card/card.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "cardfile/inidocument.h"
#include "cardfile/saveddate.h"
#include "cardfilefuzzing.h"
#include "fakeprompts.h"
#include "session/cardsession.h"

#include <cstdint>
#include <cstdlib>
#include <QFile>
#include <string>

namespace
{

// A card file's saved date as the start-up load takes it: today where it reads as no date.
QDate savedDateOf(const CardFile &file, const QLocale &locale)
{
    const QDate saved = parseSavedDate(file.savedDateText(), locale);
    return saved.isValid() ? saved : QDate::currentDate();
}

// The first status panel's text as the start-up load gives it for a card file's saved date.
std::string savedDateStatus(const CardFile &file, const QLocale &locale)
{
    return statusText(savedDateOf(file, locale), locale);
}

// A cell as a save and a read give it back: padded to the card file's field, and empty outside
// the card's shape.
std::string cellAsReadBack(const Card &card, int index)
{
    const bool inside = card.shape().contains(index / Card::Size, index % Card::Size);
    return inside ? paddedField(card.cell(index)) : std::string();
}

// Whether the text holds a card.
bool readSaveAndReadAgain(const std::string &text, const QLocale &locale, const Today &today)
{
    const CardFile file = CardFile::fromText(text);
    // The copy an initialise keeps holds the same values.
    const CardFile copy = CardFile::fromText(file.ownValuesText());
    if (copy.holdsCard() != file.holdsCard() || copy.savedDateText() != file.savedDateText() ||
        copy.cardShape() != file.cardShape())
        std::abort();
    for (int row = 0; row < Card::Size; ++row)
        if (copy.storedRowText(row) != file.storedRowText(row) ||
            copy.storedNumbersText(row) != file.storedNumbersText(row))
            std::abort();
    if (!file.holdsCard()) {
        // No card: the start-up offers the import and writes nothing.
        return false;
    }
    const Card loaded = file.card();
    for (int i = 0; i < Card::CellCount; ++i)
        if (loaded.cell(i).size() > 4)
            std::abort();
    (void)savedDateStatus(file, locale);

    IniDocument saved = IniDocument::fromText(text);
    writeCardValues(saved, loaded, today.savedDate);
    const CardFile again = CardFile::fromText(saved.toText());
    if (!again.holdsCard())
        std::abort();
    const Card reloaded = again.card();
    if (reloaded.shape() != loaded.shape())
        std::abort();
    for (int i = 0; i < Card::CellCount; ++i)
        if (reloaded.cell(i) != cellAsReadBack(loaded, i))
            std::abort();
    // The date written reads back as today's, which the status panel then shows.
    if (savedDateOf(again, locale) != today.date)
        std::abort();
    return true;
}

// The same through the real files: the start-up load, the save at close, the load again.
void loadSaveAndLoadAgain(const std::uint8_t *data, std::size_t size, const QLocale &locale)
{
    const QString dir = workDir().path();
    QFile::remove(resolveCardFile(dir, CardFileWriteName));
    writeCardFile(dir + "/Quorvel.ini", data, size);

    Card loaded;
    FakePrompts starting; // cancels the file-open dialog if the card import is offered
    loadCardAtStartup(loaded, starting, dir, locale);
    if (starting.fileDialogs() != 0) {
        // No card: every cell stays empty and nothing was written.
        for (int i = 0; i < Card::CellCount; ++i)
            if (!loaded.cell(i).empty())
                std::abort();
        return;
    }
    for (int i = 0; i < Card::CellCount; ++i)
        if (loaded.cell(i).size() > 4)
            std::abort();

    FakePrompts closing;
    closing.setAnswers({Prompts::Answer::Yes});
    closeCardFile(loaded, closing, dir, locale);

    Card reloaded;
    FakePrompts again;
    const std::string savedDate = loadCardAtStartup(reloaded, again, dir, locale);
    if (again.fileDialogs() != 0 || reloaded.shape() != loaded.shape())
        std::abort();
    for (int i = 0; i < Card::CellCount; ++i)
        if (reloaded.cell(i) != cellAsReadBack(loaded, i))
            std::abort();
    if (savedDate != statusText(QDate::currentDate(), locale))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto [locale, day] = inputLocale(size);
    const std::string text(reinterpret_cast<const char *>(data), size);
    const bool holdsCard = readSaveAndReadAgain(text, locale, day);
    static bool filesTaken[2] = {false, false};
    if (bool &taken = filesTaken[holdsCard]; !taken) {
        taken = true;
        loadSaveAndLoadAgain(data, size, locale);
    }
    return 0;
}
