// Cutting a row of a card in a text into its cells, and reading a cell: FREE, a number, a header.
#include "cardtext/rowcells.h"

#include "card/cp932.h"
#include "card/rowformat.h"
#include "card/widthfold.h"

#include <QByteArrayView>
#include <QStringList>

namespace CardSearch
{

namespace
{

constexpr char Tab = '\t';

std::optional<ShapedCells> withinSides(const ShapedCells &found)
{
    if (found.count < CardShape::MinSide || found.count > CardShape::MaxSide)
        return std::nullopt;
    return found;
}

// The nine cells of a row of a 9 x 9 card, as split cuts the line.
template <ShapedSplit split> std::optional<Cells> nineOf(std::string_view line, bool codePage932)
{
    const std::optional<ShapedCells> found = split(line, codePage932);
    if (!found || found->count != Card::Size)
        return std::nullopt;
    return found->cells;
}

// The form of a cell, which a header's cells do not share with the rows below it: its trimmed
// text with each run of digits written "9", of ASCII letters "a" and of other characters beyond
// ASCII "K"; signs stand as they are. "12" and "7" are "9", "1-9" is "9-9", "Col1" is "a9".
std::string formOf(std::string_view cell)
{
    std::string form;
    for (const char c : trimmed(cell)) {
        const auto b = static_cast<unsigned char>(c);
        const char kind = b >= '0' && b <= '9'                               ? '9'
                          : (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ? 'a'
                          : b >= 0x80                                        ? 'K'
                                                                             : c;
        if (form.empty() || form.back() != kind || (kind != '9' && kind != 'a' && kind != 'K'))
            form += kind;
    }
    return form;
}

// Cells that say nothing of the rows' form: empty ones and the free square.
bool isFormless(std::string_view cell)
{
    cell = trimmed(cell);
    return cell.empty() || cell == "FREE" || cell == "**";
}

} // namespace

bool holdsBar(std::string_view line, bool codePage932)
{
    // Most lines hold no bar byte at all, which memchr tells at once.
    if (line.find(Bar) == std::string_view::npos)
        return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (codePage932 && isLeadByte(line[i]))
            ++i;
        else if (line[i] == Bar)
            return true;
    }
    return false;
}

std::optional<ShapedCells> shapedBarFields(std::string_view line, bool codePage932)
{
    line = trimmed(line);
    if (line.size() < 2 || line.front() != Bar || line.back() != Bar)
        return std::nullopt;
    ShapedCells found;
    std::size_t fieldStart = 1;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (codePage932 && isLeadByte(line[i])) {
            ++i;
            continue;
        }
        if (line[i] != Bar)
            continue;
        if (found.count == Card::Size)
            return std::nullopt;
        found.cells[std::size_t(found.count++)] = line.substr(fieldStart, i - fieldStart);
        fieldStart = i + 1;
    }
    // The last bar must close the line, not be the second byte of a character.
    if (fieldStart != line.size())
        return std::nullopt;
    return withinSides(found);
}

std::optional<ShapedCells> shapedTabCells(std::string_view line, bool)
{
    if (line.find(Tab) == std::string_view::npos)
        return std::nullopt;
    ShapedCells found;
    std::size_t start = 0;
    for (;;) {
        if (found.count == Card::Size + 1)
            return std::nullopt;
        const std::size_t tab = line.find(Tab, start);
        const std::string_view cell = line.substr(
            start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (found.count == Card::Size) {
            if (tab != std::string_view::npos || !trimmed(cell).empty())
                return std::nullopt;
            break;
        }
        found.cells[std::size_t(found.count++)] = cell;
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return withinSides(found);
}

std::optional<ShapedCells> shapedBlankCells(std::string_view line, bool codePage932)
{
    if (holdsBar(line, codePage932))
        return std::nullopt;
    ShapedCells found;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (found.count == Card::Size)
            return std::nullopt;
        found.cells[std::size_t(found.count++)] = line.substr(start, i - start);
    }
    return withinSides(found);
}

const Split cardShapedFields = nineOf<shapedBarFields>;
const Split tabCells = nineOf<shapedTabCells>;
const Split blankCells = nineOf<shapedBlankCells>;

bool isHeaderAbove(const Cells &header, std::span<const Cells> rows)
{
    // The header's few forms are kept, not the rows' many: this is asked of every run of a page.
    FixedList<std::string, Card::Size> forms;
    for (const std::string_view cell : header)
        if (!isFormless(cell))
            forms.push_back(formOf(cell));
    if (forms.empty())
        return false;
    for (const Cells &row : rows)
        for (const std::string_view cell : row)
            if (!isFormless(cell) &&
                std::find(forms.begin(), forms.end(), formOf(cell)) != forms.end())
                return false;
    return true;
}

bool isDelimiterRow(const Cells &cells, int count)
{
    return std::all_of(cells.begin(), cells.begin() + count, [](std::string_view cell) {
        cell = trimmed(cell);
        if (!cell.empty() && cell.front() == ':')
            cell.remove_prefix(1);
        if (!cell.empty() && cell.back() == ':')
            cell.remove_suffix(1);
        return !cell.empty() &&
               std::all_of(cell.begin(), cell.end(), [](char c) { return c == '-'; });
    });
}

std::optional<std::string> cellOf(std::string_view field, bool keepFourBytes)
{
    if (keepFourBytes && field.size() == std::size_t(FieldWidth))
        return std::string(field == "FREE" ? HitMarker : field);
    std::string_view text = trimmed(field);
    std::string folded;
    if (text.size() > std::size_t(FieldWidth)) {
        folded = foldedWidth(text);
        text = trimmed(folded);
        if (text.size() > std::size_t(FieldWidth))
            return std::nullopt;
    }
    if (text == "FREE")
        return std::string(HitMarker);
    return paddedField(text);
}

void CardCellLoader::load(int column, int row, std::string_view field,
                          const std::optional<std::string> &cell)
{
    if (cell)
        m_card.setLoadedCell(column, row, *cell);
    else
        m_tooWide.push_back(trimmed(field));
}

QString CardCellLoader::refusal() const
{
    if (m_tooWide.empty())
        return {};
    constexpr std::size_t NamedAtMost = 5;
    QStringList names;
    for (std::size_t i = 0; i < std::min(m_tooWide.size(), NamedAtMost); ++i)
        names << fromCp932(m_tooWide[i]);
    if (m_tooWide.size() > NamedAtMost)
        names << QStringLiteral("…");
    return QStringLiteral("4 バイトに収まらないマスがあります: ") + names.join(u'、');
}

std::string foldedUpper(std::string_view cell)
{
    cell = trimmed(cell);
    std::string text(isAsciiOnly(cell) ? cell : std::string_view(trimmed(foldedWidth(cell))));
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

bool isFreeText(std::string_view cell)
{
    return foldedUpper(cell) == "FREE";
}

std::optional<int> numberOfFolded(const std::string &text)
{
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(text);
}

std::optional<int> numberIn(std::string_view cell)
{
    return numberOfFolded(foldedUpper(cell));
}

bool mayBeCardLike(std::string_view cell)
{
    cell = trimmed(cell);
    if (cell.empty() || cell == "**" ||
        (cell.size() <= 4 &&
         std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; })))
        return true;
    if (cell.size() == 4 &&
        QByteArrayView(cell.data(), 4).compare("FREE", Qt::CaseInsensitive) == 0)
        return true;
    return !isAsciiOnly(cell);
}

bool isColumnLabels(const std::vector<std::string_view> &header)
{
    return std::all_of(header.begin(), header.end(), [](std::string_view cell) {
        const std::string text = foldedUpper(cell);
        if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z')
            return true;
        const std::string form = formOf(text);
        return form == "9-9" || form == "9~9" || form == "9K9";
    });
}

bool isBingoHeader(const std::vector<std::string_view> &header)
{
    static constexpr std::array<std::string_view, 5> Letters{"B", "I", "N", "G", "O"};
    if (header.size() != Letters.size())
        return false;
    for (std::size_t i = 0; i < Letters.size(); ++i)
        if (foldedUpper(header[i]) != Letters[i])
            return false;
    return true;
}

} // namespace CardSearch
