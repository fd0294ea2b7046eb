// The card file from arbitrary bytes: its values as the start-up reads them, then a save and a
// second read, all from memory: the read never fails, the copy of its own values that an
// initialise keeps reads back as the same values and shape, and the save gives back every cell it
// read and the card's shape.
// Then a card cut from the same bytes, with cells and kept texts of up to six bytes: the save's
// own read-back passes exactly where every field it writes is four bytes, and a card it passes
// reads back as itself; one it fails is never written.
// The first input of a run that holds a card, and the first that holds none, also take the real
// files' road (the start-up load of a card file on the disk, the save at close, the load again),
// and so do the first card cut from bytes that saves and the first that is refused, so the file
// layer stays in: a flushed save takes far longer than all the rest. An input run on its own is
// the first of its kind, so what it finds on either road shows again.
#include "card/card.h"
#include "card/cp932.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "cardfile/inidocument.h"
#include "cardfile/saveddate.h"
#include "durable/apperror.h"
#include "fakeprompts.h"
#include "session/cardsession.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <string_view>

namespace
{

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

void writeCardFile(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}

// Today's date, and its text as a save writes it in a locale: the same for every input run in that
// locale, so worked out again only when the day changes.
struct Today {
    QDate date;
    std::string savedDate;
};

const Today &today(const QLocale &locale, Today &day)
{
    if (const QDate now = QDate::currentDate(); day.date != now)
        day = {now, toCp932(formatSavedDate(now, locale))};
    return day;
}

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

// A card cut from bytes: for each cell a byte of flags, then its text as a length (0 to 6) and as
// many bytes; flag 1 marks it (its kept text stays the text), flag 2 gives it a kept text of its
// own, cut the same way. Where the bytes run out the rest stays empty. Flag 4 of the first cell
// gives the card the shape of the next byte: 3 to 9 rows in its low bits, 3 to 9 columns in its
// high; the cells outside it may hold text all the same, which the save writes blank.
Card cardCutFrom(std::string_view bytes)
{
    std::size_t at = 0;
    const auto nextByte = [&]() -> unsigned {
        return at < bytes.size() ? std::uint8_t(bytes[at++]) : 0;
    };
    const auto nextText = [&] {
        const std::size_t length = std::min<std::size_t>(nextByte() % 7, bytes.size() - at);
        const std::string text(bytes.substr(at, length));
        at += length;
        return text;
    };
    Card card;
    if (!bytes.empty() && (std::uint8_t(bytes.front()) & 4)) {
        const unsigned sides = at + 1 < bytes.size() ? std::uint8_t(bytes[at + 1]) : 0;
        card.setShape({int(sides % 16 % 7) + 3, int(sides / 16 % 7) + 3});
    }
    for (int i = 0; i < Card::CellCount && at < bytes.size(); ++i) {
        const unsigned flags = nextByte();
        if (i == 0 && (flags & 4))
            nextByte();
        card.setLoadedCell(i, nextText());
        if (flags & 1)
            card.setCell(i, std::string(HitMarker));
        if (flags & 2)
            card.setKeptText(i, nextText());
    }
    return card;
}

bool sameCells(const Card &a, const Card &b)
{
    return a == b && a.sameKeptTexts(b);
}

// Whether every field of a card as the save writes it is the card file's four bytes; outside its
// shape, where the save writes blanks, every cell is empty.
bool fitsTheCardFile(const Card &saved)
{
    for (int i = 0; i < Card::CellCount; ++i) {
        const std::size_t size = saved.shape().contains(i / Card::Size, i % Card::Size) ? 4 : 0;
        if (saved.cell(i).size() != size || saved.keptText(i).size() != size)
            return false;
    }
    return true;
}

// The save's read-back in memory, on the text of a card file: whether it let the card through.
bool saveProvesItself(const std::string &text, const Card &card, const Today &today)
{
    IniDocument ini = IniDocument::fromText(text);
    writeCardValues(ini, card, today.savedDate);
    const CardFile readBack = CardFile::fromText(ini.toText());
    const Card saved = cardAsSaved(card);
    const bool passed = readBackFault(readBack, card).isEmpty();
    if (passed != fitsTheCardFile(saved))
        std::abort();
    if (passed && (!readBack.holdsCard() || !sameCells(readBack.card(), saved)))
        std::abort();
    return passed;
}

// The same through the real files: a save that goes through reads back as cardAsSaved(card); one
// that is refused leaves the old file byte for byte.
void saveAndLoad(const Card &card, const QLocale &locale)
{
    const QString dir = workDir().path();
    QFile::remove(resolveCardFile(dir, CardFileWriteName));
    const QByteArray before = "[Other]\r\nkey=value\r\n";
    writeCardFile(dir + "/QUORVEL.ini", reinterpret_cast<const std::uint8_t *>(before.data()),
                  std::size_t(before.size()));
    FakePrompts closing;
    closing.setAnswers({Prompts::Answer::Yes});
    bool refused = false;
    try {
        closeCardFile(card, closing, dir, locale);
    } catch (const AppError &) {
        refused = true;
    }
    if (refused != !fitsTheCardFile(cardAsSaved(card)))
        std::abort();
    if (refused) {
        QFile file(dir + "/QUORVEL.ini");
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != before)
            std::abort();
        return;
    }
    const CardFile again = CardFile::read(dir);
    if (!again.holdsCard() || !sameCells(again.card(), cardAsSaved(card)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QLocale locales[] = {QLocale("ja_JP"), QLocale("en_US"), QLocale("de_DE")};
    static Today days[std::size(locales)];
    const QLocale &locale = locales[size % 3];
    const Today &day = today(locale, days[size % 3]);

    const std::string text(reinterpret_cast<const char *>(data), size);
    const bool holdsCard = readSaveAndReadAgain(text, locale, day);
    static bool filesTaken[2] = {false, false};
    if (bool &taken = filesTaken[holdsCard]; !taken) {
        taken = true;
        loadSaveAndLoadAgain(data, size, locale);
    }

    const Card cut = cardCutFrom(text);
    const bool saved = saveProvesItself(holdsCard ? text : std::string(), cut, day);
    static bool cutTaken[2] = {false, false};
    if (bool &taken = cutTaken[saved]; !taken) {
        taken = true;
        saveAndLoad(cut, locale);
    }
    return 0;
}
