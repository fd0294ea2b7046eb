// Any bytes as a card journal: the reader never crashes, reads nothing past what it was given,
// and a card it accepts is written and read back as the same card.
#include "card/card.h"
#include "journal/journalformat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString cardFilePath = QStringLiteral("/home/player/bingo/QUORVEL.ini");
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Card> card = decodeJournal(bytes, cardFilePath);
    if (!card)
        return 0;
    const std::optional<Card> again =
        decodeJournal(encodeJournal(cardFilePath, *card), cardFilePath);
    if (!again || *again != *card || !again->sameKeptTexts(*card))
        std::abort();
    // A journal is kept for one card file only.
    if (decodeJournal(bytes, cardFilePath + QStringLiteral("x")))
        std::abort();
    return 0;
}
