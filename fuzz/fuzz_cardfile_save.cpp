// A card cut from arbitrary bytes, with cells and kept texts of up to six bytes, saved into the
// same bytes where they hold a card file with a card, else into an empty one: the save's own
// read-back passes exactly where every field it writes is four bytes, and a card it passes reads
// back as itself; one it fails is never written.
// The first card that saves and the first that is refused also take the real files' road (the
// save at close over a card file on the disk, then the load), so the file layer stays in.
#include "card/card.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "cardfile/inidocument.h"
#include "cardfilefuzzing.h"
#include "durable/apperror.h"
#include "fakeprompts.h"
#include "session/cardsession.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <QFile>
#include <string>
#include <string_view>

namespace
{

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
    const auto [locale, day] = inputLocale(size);
    const std::string text(reinterpret_cast<const char *>(data), size);
    const bool holdsCard = CardFile::fromText(text).holdsCard();
    const Card cut = cardCutFrom(text);
    const bool saved = saveProvesItself(holdsCard ? text : std::string(), cut, day);
    static bool cutTaken[2] = {false, false};
    if (bool &taken = cutTaken[saved]; !taken) {
        taken = true;
        saveAndLoad(cut, locale);
    }
    return 0;
}
