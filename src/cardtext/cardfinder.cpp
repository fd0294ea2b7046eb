#include "cardtext/cardfinder.h"

#include "card/card.h"
#include "card/cp932.h"
#include "card/rowformat.h"
#include "card/widthfold.h"
#include "cardfile/cardfile.h"
#include "cardtext/bytescan.h"
#include "cardtext/cardtextencoding.h"
#include "durable/apperror.h"
#include "durable/fileerror.h"
#include "durable/progressreport.h"
#include "durable/regularfile.h"

#include <algorithm>
#include <array>
#include <QFileInfo>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using Cells = std::array<std::string_view, Card::Size>;
// Splits one line into the nine cells of a row; nothing when it is no such row.
using Split = std::optional<Cells> (*)(std::string_view line, bool codePage932);

constexpr char Bar = '|';
constexpr char Tab = '\t';
constexpr char EndOfText = 26; // Ctrl-Z

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// The nine fields between the ten bars of a card-shaped line. In code page 932 a byte after a lead
// byte is the second half of its character, whatever its value; in UTF-8 no byte of a character
// is a bar.
std::optional<Cells> cardShapedFields(std::string_view line, bool codePage932)
{
    line = trimmed(line);
    if (line.size() < 10 || line.front() != Bar)
        return std::nullopt;
    Cells fields;
    std::size_t bars = 0;
    std::size_t fieldStart = 1;
    bool lastWasBar = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        lastWasBar = false;
        if (codePage932 && isLeadByte(line[i])) {
            ++i;
            continue;
        }
        if (line[i] != Bar)
            continue;
        lastWasBar = true;
        if (bars > 0) {
            if (bars > Card::Size)
                return std::nullopt;
            fields[bars - 1] = line.substr(fieldStart, i - fieldStart);
        }
        ++bars;
        fieldStart = i + 1;
    }
    if (bars != Card::Size + 1 || !lastWasBar)
        return std::nullopt;
    return fields;
}

// Nine cells between tabs; a tab after the last cell, as some programs copy a row, is allowed.
std::optional<Cells> tabCells(std::string_view line, bool)
{
    if (line.find(Tab) == std::string_view::npos)
        return std::nullopt;
    Cells cells;
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find(Tab, start);
        const std::string_view cell = line.substr(
            start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (count == Card::Size) {
            // A tenth cell that is empty and last is the trailing tab.
            if (tab != std::string_view::npos || !trimmed(cell).empty())
                return std::nullopt;
            break;
        }
        cells[count++] = cell;
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    if (count != Card::Size)
        return std::nullopt;
    return cells;
}

// Whether the line holds a bar, counted on characters as above.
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

// Nine cells between runs of blanks. Neither a blank nor a tab is ever the second byte of a code
// page 932 character, so the bytes are split as they stand. A line with bars is a card line cut
// by blanks, not a table row.
std::optional<Cells> blankCells(std::string_view line, bool codePage932)
{
    if (holdsBar(line, codePage932))
        return std::nullopt;
    Cells cells;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (count == Card::Size)
            return std::nullopt;
        cells[count++] = line.substr(start, i - start);
    }
    if (count != Card::Size)
        return std::nullopt;
    return cells;
}

// Calls each(line) for every line of text: lines end at CR, LF or CR LF, and Ctrl-Z ends the
// text.
template <typename Each> void forEachLine(std::string_view text, Each each)
{
    if (const std::size_t end = text.find(EndOfText); end != std::string_view::npos)
        text = text.substr(0, end);
    const char *const end = text.data() + text.size();
    const char *start = text.data();
    while (start != end) {
        // With the text cut at Ctrl-Z, only CR and LF stop the scan.
        const char *const stop = ByteScan::findSignificant(start, end, false);
        each(std::string_view(start, std::size_t(stop - start)));
        if (stop == end)
            return;
        start = stop + 1;
        if (*stop == '\r' && start != end && *start == '\n')
            ++start;
    }
}

// The first run of nine rows that split is found in, and whether more than one card's rows are
// there: a second such run, or a run of more than nine rows.
struct Rows {
    std::vector<std::string_view> lines; // the first nine, or empty
    bool several = false;
};

Rows findRows(std::string_view text, bool codePage932, Split split)
{
    Rows found;
    std::vector<std::string_view> run;
    int runs = 0;
    const auto endRun = [&] {
        if (run.size() >= std::size_t(Card::Size)) {
            if (++runs > 1 || run.size() > std::size_t(Card::Size))
                found.several = true;
            if (found.lines.empty())
                found.lines.assign(run.begin(), run.begin() + Card::Size);
        }
        run.clear();
    };
    forEachLine(text, [&](std::string_view line) {
        if (found.several)
            return;
        if (trimmed(line).empty())
            return; // blank lines between rows keep the run going
        if (split(line, codePage932))
            run.push_back(line);
        else
            endRun();
    });
    endRun();
    return found;
}

// A cell as the card holds it. A four-byte field of a card-shaped line stands as it is, as the
// card text rules cut it; any other becomes its trimmed text, right-aligned in four bytes. A text
// wider than the card file's four bytes is folded as the check folds what is typed ("１０0" is
// "100"); nothing where even that is wider.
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

// What the user is told of cells that do not fit, named as they came (code page 932).
QString refusalOf(const std::vector<std::string_view> &cells)
{
    constexpr std::size_t NamedAtMost = 5;
    QStringList names;
    for (std::size_t i = 0; i < std::min(cells.size(), NamedAtMost); ++i)
        names << fromCp932(cells[i]);
    if (cells.size() > NamedAtMost)
        names << QStringLiteral("…");
    return QStringLiteral("4 バイトに収まらないマスがあります: ") + names.join(u'、');
}

// The card of nine rows of the text, which split cuts into cells.
FoundCard cardOfRows(std::vector<std::string_view> rowLines, bool utf8, Split split,
                     FoundCard::Shape shape)
{
    std::vector<std::string> lines(rowLines.begin(), rowLines.end());
    if (utf8)
        convertUtf8CardLines(lines, std::string::npos);
    FoundCard found;
    found.shape = shape;
    found.text.cardLines = Card::Size;
    std::vector<std::string_view> tooWide;
    for (int row = 0; row < Card::Size; ++row) {
        // The converted line splits as the line did: a character the code page lacks becomes
        // "?", never a bar, a tab or a blank.
        const std::optional<Cells> cells = split(lines[std::size_t(row)], true);
        for (int column = 0; column < Card::Size; ++column) {
            if (!cells)
                continue;
            const std::string_view field = (*cells)[std::size_t(column)];
            const auto cell = cellOf(field, shape == FoundCard::Shape::Block);
            if (cell)
                found.text.card.setLoadedCell(column, row, *cell);
            else
                tooWide.push_back(trimmed(field));
        }
    }
    if (!tooWide.empty())
        found.refusal = refusalOf(tooWide);
    return found;
}

// Whether the card text rules' first nine lines holding a bar are nine card-shaped lines.
bool fallbackIsCardShaped(std::string_view text, bool utf8)
{
    int lines = 0;
    bool shaped = true;
    forEachLine(text, [&](std::string_view line) {
        if (lines == Card::Size || line.find(Bar) == std::string_view::npos)
            return;
        ++lines;
        shaped = shaped && cardShapedFields(line, !utf8).has_value();
    });
    return lines == Card::Size && shaped;
}

} // namespace

FoundCard findCardInText(QByteArrayView bytes)
{
    const std::string_view text(bytes.data(), std::size_t(bytes.size()));
    // The text is UTF-8 when it all reads as UTF-8 and needs it: a code page 932 text with
    // Japanese in it hardly ever does.
    const bool utf8 =
        ByteScan::holdsNonAscii(text.data(), text.data() + text.size()) && bytes.isValidUtf8();
    const Rows block = findRows(text, !utf8, cardShapedFields);
    if (!block.lines.empty()) {
        FoundCard found = cardOfRows(block.lines, utf8, cardShapedFields, FoundCard::Shape::Block);
        found.doubtful = found.doubtful || block.several;
        return found;
    }
    for (const Split split : {Split(tabCells), Split(blankCells)}) {
        const Rows table = findRows(text, !utf8, split);
        if (!table.lines.empty()) {
            FoundCard found = cardOfRows(table.lines, utf8, split, FoundCard::Shape::Table);
            // A header of nine cells makes a run of ten rows, whose first nine are no card.
            found.doubtful = found.doubtful || table.several;
            return found;
        }
    }
    FoundCard found;
    found.text = readCardText(bytes);
    if (found.found()) {
        found.shape = FoundCard::Shape::Fallback;
        found.doubtful = !fallbackIsCardShaped(text, utf8);
    }
    return found;
}

bool holdsCard(QByteArrayView text)
{
    return findCardInText(text).found();
}

std::optional<FoundCard> findCardInFile(const QString &path, ProgressReport *progress)
{
    RegularFile file(path);
    if (file.status() == RegularFile::Status::NotRegular)
        throw AppError(QStringLiteral("通常のファイルではないため読み込めません"));
    if (file.status() != RegularFile::Status::Open)
        throw AppError(openErrorMessage(file.error(), path));
    // A page of any size is searched in memory: only its first bytes, so that memory stays
    // bounded whatever the file holds.
    const qint64 size = std::min(file.size(), MaxSearchedBytes);
    QByteArray text(size, Qt::Uninitialized);
    constexpr qint64 BlockSize = 1024 * 1024;
    while (file.position() < size) {
        const qint64 got =
            file.read(text.data() + file.position(), std::min(BlockSize, size - file.position()));
        if (got < 0)
            throw AppError(fileErrorMessage(file.error()));
        if (got == 0)
            break;
        if (progress && !progress->advance(file.position(), size))
            return std::nullopt;
    }
    // A file cut short while it was read ends where its bytes ended.
    text.truncate(file.position());
    return findCardInText(text);
}

bool isCardFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.fileName().compare(QLatin1String(CardFileReadName), Qt::CaseInsensitive) == 0)
        return true;
    if (!info.fileName().endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        return false;
    RegularFile file(path);
    if (file.status() != RegularFile::Status::Open)
        return false;
    // A card file is small; its head is enough to find the section.
    std::string text(std::size_t(std::min<qint64>(file.size(), 1024 * 1024)), '\0');
    const qint64 got = file.read(text.data(), qint64(text.size()));
    if (got <= 0)
        return false;
    text.resize(std::size_t(got));
    bool found = false;
    forEachLine(text, [&](std::string_view line) {
        line = trimmed(line);
        found = found ||
                (line.size() == 9 &&
                 QByteArrayView(line.data(), 9).compare("[RowData]", Qt::CaseInsensitive) == 0);
    });
    return found;
}
