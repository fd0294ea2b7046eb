// The search for a card in a page from arbitrary bytes: whole rows of a card from 3 x 3 to 9 x 9,
// nothing outside its shape, where it finds card-shaped lines or a table (what a paste into the
// entry takes as a card when it is card-shaped lines or 9 x 9), else, where every bar byte is a
// bar, the card text import's card; and the page read from a file, held in memory, gives the same.
#include "card/card.h"
#include "cardtext/cardfinder.h"
#include "cardtext/cardimport.h"
#include "memoryfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <QByteArrayView>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    writeCardTextFile(text);
    const QByteArrayView bytes(text.data(), qsizetype(text.size()));
    // The card text import's reading of the same bytes, read where a check needs it.
    std::optional<CardText> imported;
    const auto fromImport = [&]() -> const CardText & {
        if (!imported)
            imported = readCardText(bytes);
        return *imported;
    };
    const FoundCard found = findCardInText(bytes);
    // The last resort counts bars on code page 932 characters; in ASCII and UTF-8 every bar byte
    // is a bar, and it takes the import's lines.
    const bool barsAreBytes =
        std::ranges::none_of(text, [](char c) { return static_cast<unsigned char>(c) > 127; }) ||
        bytes.isValidUtf8();
    if (found.doubtful != (found.doubts != FoundCard::Doubts()))
        std::abort();
    switch (found.shape) {
    case FoundCard::Shape::None:
        if (found.found() || found.doubtful || (barsAreBytes && fromImport().cardLines != 0))
            std::abort();
        break;
    case FoundCard::Shape::Fallback:
        if (found.text.cardLines < 1 || found.text.cardLines > fromImport().cardLines)
            std::abort();
        if (barsAreBytes && (found.text.cardLines != fromImport().cardLines ||
                             found.text.card != fromImport().card))
            std::abort();
        if (holdsCardForEntry(found))
            std::abort();
        break;
    case FoundCard::Shape::Block:
    case FoundCard::Shape::Table: {
        // A card of any shape from 3 x 3 to 9 x 9, its rows the lines it came from, its cells
        // outside its shape empty; the entry takes it when it is card-shaped lines or 9 x 9.
        const CardShape shape = found.text.card.shape();
        if (!shape.isValid() || found.text.cardLines != shape.rows ||
            holdsCardForEntry(found) != (found.shape == FoundCard::Shape::Block || shape.isFull()))
            std::abort();
        if (!shape.isFull() && (found.doubts & FoundCard::Doubt::NotNineByNine) &&
            shape.rows != Card::Size)
            std::abort(); // only a run longer than nine rows is doubted for its length
        for (int column = 0; column < Card::Size; ++column)
            for (int row = 0; row < Card::Size; ++row)
                if (!shape.contains(column, row) && !found.text.card.cell(column, row).empty())
                    std::abort();
        break;
    }
    }
    if (found.shape != FoundCard::Shape::Block && found.shape != FoundCard::Shape::Table &&
        !found.text.card.shape().isFull())
        std::abort();
    for (int i = 0; i < Card::CellCount; ++i)
        if (found.text.card.keptText(i) != found.text.card.cell(i))
            std::abort();
    const std::optional<FoundCard> fromFile = findCardInFile(cardTextFile().path);
    if (!fromFile || fromFile->shape != found.shape || fromFile->doubtful != found.doubtful ||
        fromFile->text.card != found.text.card)
        std::abort();
    return 0;
}
