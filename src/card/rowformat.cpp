#include "card/rowformat.h"

#include "card/card.h"

std::string paddedField(std::string_view cellText)
{
    std::string field;
    if (cellText.size() < std::size_t(FieldWidth))
        field.assign(std::size_t(FieldWidth) - cellText.size(), ' ');
    field += cellText;
    return field;
}

namespace
{

// Appends cellText as a row text writes it.
void appendWrittenField(std::string &text, std::string_view cellText)
{
    const std::size_t start = text.size();
    if (cellText.size() < std::size_t(FieldWidth))
        text.append(std::size_t(FieldWidth) - cellText.size(), ' ');
    text += cellText;
    // A line end inside a cell (a lone LF from a card text file) would end the row's line in the
    // card file and move the rest of the row out of its key; it is written as a blank. Looked for
    // with memchr: nearly no cell holds one.
    if (cellText.find('\r') == std::string_view::npos &&
        cellText.find('\n') == std::string_view::npos)
        return;
    for (auto c = text.begin() + std::ptrdiff_t(start); c != text.end(); ++c)
        if (*c == '\r' || *c == '\n')
            *c = ' ';
}

template <typename CellText> std::string rowTextOf(CellText cellText)
{
    std::string text;
    text.reserve(1 + Card::Size * (FieldWidth + 1));
    text += '|';
    for (int column = 0; column < Card::Size; ++column) {
        appendWrittenField(text, cellText(column));
        text += '|';
    }
    return text;
}

} // namespace

std::string writtenField(std::string_view cellText)
{
    std::string field;
    appendWrittenField(field, cellText);
    return field;
}

std::string rowText(const Card &card, int row)
{
    return rowTextOf([&](int column) -> std::string_view {
        return card.shape().contains(column, row) ? card.cell(column, row) : std::string_view();
    });
}

std::string keptRowText(const Card &card, int row)
{
    return rowTextOf([&](int column) -> std::string_view {
        return card.shape().contains(column, row) ? card.keptText(column, row) : std::string_view();
    });
}

std::string_view cellField(std::string_view rowText, int column)
{
    const std::size_t offset = std::size_t(5 * column + 1);
    if (offset >= rowText.size())
        return {};
    return rowText.substr(offset, std::size_t(FieldWidth));
}
