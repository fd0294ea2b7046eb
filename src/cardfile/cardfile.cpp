#include "cardfile/cardfile.h"

#include "card/card.h"
#include "card/cp932.h"
#include "card/rowformat.h"
#include "cardfile/inidocument.h"
#include "cardfile/saveddate.h"
#include "durable/apperror.h"
#include "durable/durablefile.h"
#include "durable/progressreport.h"
#include "durable/regularfile.h"

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <functional>
#include <optional>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <span>

namespace
{

constexpr std::string_view RowSection = "RowData";
constexpr std::string_view FlagSection = "RegStatus";
constexpr std::string_view FlagKey = "registered";
constexpr std::string_view DateSection = "DateStatus";
constexpr std::string_view DateKey = "LastUpDate";
constexpr std::string_view MissingRow = "0000";
constexpr std::string_view NumbersSection = "Numbers";
// A card of another shape than 9 x 9 names it here; its rows still hold nine fields, those outside
// the shape blank, so that a reader that knows no shapes sees the same cells on a 9 x 9 card.
constexpr std::string_view ShapeSection = "CardShape";
constexpr std::string_view ShapeRowsKey = "Rows";
constexpr std::string_view ShapeColumnsKey = "Columns";
constexpr std::size_t ShapeRowsValue = 2 + 2 * Card::Size;

std::string rowKey(int row)
{
    return std::to_string(row);
}

// The keys a card file is read by: the flag, the date, the nine rows, the nine rows of numbers, the
// shape's rows and columns.
std::span<const IniDocument::Key> cardFileKeys()
{
    static constexpr std::string_view RowKeys[Card::Size] = {"0", "1", "2", "3", "4",
                                                             "5", "6", "7", "8"};
    static const std::vector<IniDocument::Key> keys = [] {
        std::vector<IniDocument::Key> all;
        all.reserve(ShapeRowsValue + 2);
        all.push_back({FlagSection, FlagKey});
        all.push_back({DateSection, DateKey});
        for (const std::string_view key : RowKeys)
            all.push_back({RowSection, key});
        for (const std::string_view key : RowKeys)
            all.push_back({NumbersSection, key});
        all.push_back({ShapeSection, ShapeRowsKey});
        all.push_back({ShapeSection, ShapeColumnsKey});
        return all;
    }();
    return keys;
}

// The whole text of the card file, or nothing when it is missing, no regular file, cannot be read
// or the user cancelled the read. Read into one buffer of the file's size, so a file of any shape
// costs its size and no more.
std::optional<std::string> readCardFileText(const QString &path, ProgressReport *progress)
{
    RegularFile file(path);
    if (file.status() != RegularFile::Status::Open)
        return std::nullopt;
    std::string text;
    try {
        text.resize(std::size_t(file.size()));
    } catch (const std::exception &) {
        // Larger than the memory there is: a file this program cannot have written.
        return std::nullopt;
    }
    constexpr qint64 BlockSize = 1024 * 1024;
    for (;;) {
        const qint64 got = file.read(text.data() + file.position(), BlockSize);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (progress && !progress->advance(file.position(), file.size()))
            return std::nullopt;
    }
    // A file cut short while it was read ends where its bytes ended.
    text.resize(std::size_t(file.position()));
    return text;
}

// path: the card file found, or the name a new one would have.
[[noreturn]] void throwCannotWrite(const QString &dir, const QString &path)
{
    QString message = QStringLiteral("%1 に書き込めません").arg(path);
    if (!QFileInfo(dir).isDir())
        message += QStringLiteral("（フォルダー %1 はもうありません）").arg(dir);
    else if (!canListFolder(dir))
        message += QStringLiteral("（フォルダー %1 を読み取れません）").arg(dir);
    throw AppError(message);
}

// Applies change to the card file's text and replaces the file in one step: the new text goes to
// a temporary file beside it, which is renamed over the card file only once it is complete and on
// the disk, so a failure at any point leaves the old file exactly as it was; the rename is flushed
// to the disk before this returns. Where there is a check, the bytes are read as they are written,
// as a start-up reads the file, and the check is given what they hold (and the path) before the
// rename; an AppError it throws keeps the old file and leaves this.
void rewriteCardFile(const QString &dir, FileSystem &files,
                     const std::function<void(IniDocument &)> &change,
                     const std::function<void(const CardFile &, const QString &)> &check = {})
{
    const QString path = resolveCardFile(dir, CardFileWriteName);
    // In a folder whose names cannot be listed the card file may be there under another case of
    // its name: a new file beside it would split the card in two.
    if (!canListFolder(dir))
        throwCannotWrite(dir, path);
    const QFileInfo info(path);
    // A dangling link would make a new file somewhere else; a file that cannot be read whole would
    // lose the lines that others keep in it; a FIFO, a device or a socket must stay what it is.
    if (info.isSymLink() && !info.exists())
        throwCannotWrite(dir, path);
    IniDocument ini;
    if (info.exists()) {
        auto text = readCardFileText(path, nullptr);
        if (!text)
            throwCannotWrite(dir, path);
        ini = IniDocument::fromText(std::move(*text));
    }
    change(ini);

    std::optional<AppError> refused;
    QString error;
    const bool written = writeFileDurably(
        path,
        [&](QIODevice &device) {
            if (!check)
                return ini.writeTo(device);
            IniDocument::ValueReader reader(cardFileKeys());
            if (!ini.writeTo(device, &reader))
                return false;
            try {
                check(CardFile::fromValues(reader.takeValues()), path);
            } catch (const AppError &refusal) {
                refused = refusal;
                return false;
            }
            return true;
        },
        files, &error);
    if (refused)
        throw *refused;
    if (!written)
        throwCannotWrite(dir, path);
}

// Digits of base 10 or 16 to one unsigned value; nothing when a byte is no digit or the value
// needs more than 32 bits.
std::optional<std::uint64_t> parseDigits(std::string_view digits, int base)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return value;
}

// A side of the shape section: one decimal digit from CardShape::MinSide to CardShape::MaxSide.
std::optional<int> readSide(const std::optional<std::string> &value)
{
    const std::string_view digit = value ? trimmed(*value) : std::string_view();
    if (digit.size() != 1)
        return std::nullopt;
    const int side = digit.front() - '0';
    if (side < CardShape::MinSide || side > CardShape::MaxSide)
        return std::nullopt;
    return side;
}

// Whether some marked cell inside the card's shape has its number kept: the cells outside are
// written blank, so their numbers are never written.
bool knowsNumberInShape(const Card &card)
{
    for (int column = 0; column < card.shape().columns; ++column)
        for (int row = 0; row < card.shape().rows; ++row)
            if (card.knownNumber(column, row))
                return true;
    return false;
}

// The first cell, row by row, where read holds another cell or kept text than saved; -1 where
// none does.
int firstCellDiffering(const Card &read, const Card &saved)
{
    for (int row = 0; row < Card::Size; ++row)
        for (int column = 0; column < Card::Size; ++column)
            if (read.cell(column, row) != saved.cell(column, row) ||
                read.keptText(column, row) != saved.keptText(column, row))
                return Card::index(column, row);
    return -1;
}

// The numbers row belongs to the stored row: every unmarked cell of the stored row is the same
// field in both.
bool rowKeepsNumbers(std::string_view storedRow, std::string_view numbersRow)
{
    for (int column = 0; column < Card::Size; ++column) {
        const std::string_view cell = cellField(storedRow, column);
        if (!isMarked(cell) && cellField(numbersRow, column) != cell)
            return false;
    }
    return true;
}

} // namespace

QString resolveCardFile(const QString &dir, const QString &name)
{
    const QDir folder(dir);
    // Compared here rather than through a name filter, which would build a regular expression
    // for every listing. Of several matches the first by name wins, the same for either name.
    QString match;
    for (const QString &entry : folder.entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (match.isNull() || entry < match))
            match = entry;
    return folder.filePath(match.isNull() ? name : match);
}

bool canListFolder(const QString &dir)
{
    // QDir lists an unreadable folder as an empty one; only opendir tells the two apart.
    DIR *folder = ::opendir(QFile::encodeName(dir).constData());
    if (!folder)
        return false;
    ::closedir(folder);
    return true;
}

bool readFlag(std::string_view value)
{
    bool negative = false;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    std::optional<std::uint64_t> number;
    if (value.starts_with('$'))
        number = parseDigits(value.substr(1), 16);
    else if (value.starts_with("0x") || value.starts_with("0X"))
        number = parseDigits(value.substr(2), 16);
    else if (const auto decimal = parseDigits(value, 10);
             decimal && *decimal <= (negative ? 0x80000000u : 0x7FFFFFFFu))
        number = decimal;
    return number && *number != 0;
}

CardFile CardFile::read(const QString &dir, ProgressReport *progress)
{
    return readFile(resolveCardFile(dir, CardFileReadName), progress);
}

CardFile CardFile::readFile(const QString &path, ProgressReport *progress)
{
    auto text = readCardFileText(path, progress);
    if (!text) {
        CardFile file;
        for (auto &row : file.m_rows)
            row = MissingRow;
        return file;
    }
    return fromText(std::move(*text));
}

CardFile CardFile::fromText(std::string_view text)
{
    return fromValues(IniDocument::readValues(text, cardFileKeys()));
}

CardFile CardFile::fromValues(std::vector<std::optional<std::string>> values)
{
    CardFile file;
    for (auto &row : file.m_rows)
        row = MissingRow;
    file.m_holdsCard = values[0] && readFlag(*values[0]);
    file.m_savedDate = values[1].value_or("");
    for (int row = 0; row < Card::Size; ++row)
        if (auto &value = values[std::size_t(row) + 2])
            file.m_rows[std::size_t(row)] = std::move(*value);
    for (int row = 0; row < Card::Size; ++row) {
        auto &numbers = values[std::size_t(row) + 2 + Card::Size];
        const std::string &stored = file.m_rows[std::size_t(row)];
        if (numbers && *numbers != stored && rowKeepsNumbers(stored, *numbers))
            file.m_numbers[std::size_t(row)] = std::move(numbers);
    }
    if (values.size() >= ShapeRowsValue + 2) {
        const std::optional<int> rows = readSide(values[ShapeRowsValue]);
        const std::optional<int> columns = readSide(values[ShapeRowsValue + 1]);
        if (rows && columns)
            file.m_shape = {*rows, *columns};
    }
    return file;
}

bool CardFile::holdsCard() const
{
    return m_holdsCard;
}

const std::string &CardFile::storedRowText(int row) const
{
    return m_rows[std::size_t(row)];
}

const std::string &CardFile::storedNumbersText(int row) const
{
    const auto &numbers = m_numbers[std::size_t(row)];
    return numbers ? *numbers : m_rows[std::size_t(row)];
}

Card CardFile::card() const
{
    Card card;
    card.setShape(cardShape());
    for (int row = 0; row < card.shape().rows; ++row)
        for (int column = 0; column < card.shape().columns; ++column) {
            card.setCell(column, row, std::string(cellField(m_rows[std::size_t(row)], column)));
            card.setKeptText(column, row, std::string(cellField(storedNumbersText(row), column)));
        }
    return card;
}

CardShape CardFile::cardShape() const
{
    // Text outside the shape: the file was saved as 9 x 9 since, by a program that knows no shapes.
    // Else the blank fields outside are no cells of the card: they stay empty, as an import leaves
    // them.
    for (int row = 0; row < Card::Size; ++row)
        for (int column = 0; column < Card::Size; ++column)
            if (!m_shape.contains(column, row) &&
                (!isEmptyCell(cellField(m_rows[std::size_t(row)], column)) ||
                 !isEmptyCell(cellField(storedNumbersText(row), column))))
                return CardShape();
    return m_shape;
}

CardShape CardFile::storedShape() const
{
    return m_shape;
}

std::string CardFile::savedDateText() const
{
    return m_savedDate;
}

std::string CardFile::ownValuesText() const
{
    // A read drops the blanks around a value and then a pair of equal quotation marks: a value
    // with a blank at either end, or one that itself begins and ends with such a mark (both only
    // read between marks), goes between a pair, so that the read gives it whole.
    const auto asWritten = [](const std::string &value) {
        const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
        if (!value.empty() && (isBlank(value.front()) || isBlank(value.back())))
            return '"' + value + '"';
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            return '"' + value + '"';
        return value;
    };
    std::array<std::string, Card::Size> keys, values;
    std::vector<IniDocument::KeyValue> pairs;
    pairs.reserve(Card::Size);
    for (int row = 0; row < Card::Size; ++row) {
        const auto r = std::size_t(row);
        keys[r] = rowKey(row);
        values[r] = asWritten(m_rows[r]);
        pairs.push_back({keys[r], values[r]});
    }
    IniDocument ini;
    ini.writeStrings(RowSection, pairs);
    if (std::any_of(m_numbers.begin(), m_numbers.end(),
                    [](const auto &numbers) { return numbers.has_value(); })) {
        for (int row = 0; row < Card::Size; ++row) {
            values[std::size_t(row)] = asWritten(storedNumbersText(row));
            pairs[std::size_t(row)].value = values[std::size_t(row)];
        }
        ini.writeStrings(NumbersSection, pairs);
    }
    const std::string rowsValue = std::to_string(m_shape.rows);
    const std::string columnsValue = std::to_string(m_shape.columns);
    if (!m_shape.isFull())
        ini.writeStrings(ShapeSection,
                         std::vector<IniDocument::KeyValue>{{ShapeRowsKey, rowsValue},
                                                            {ShapeColumnsKey, columnsValue}});
    ini.writeString(FlagSection, FlagKey, m_holdsCard ? "1" : "0");
    if (!m_savedDate.empty())
        ini.writeString(DateSection, DateKey, asWritten(m_savedDate));
    return ini.toText();
}

void saveCardFile(const Card &card, const QString &dir, const QLocale &locale, FileSystem &files)
{
    const std::string today = toCp932(formatSavedDate(QDate::currentDate(), locale));
    rewriteCardFile(
        dir, files, [&](IniDocument &ini) { writeCardValues(ini, card, today); },
        [&](const CardFile &readBack, const QString &path) {
            const QString fault = readBackFault(readBack, card);
            if (!fault.isEmpty())
                throw AppError(QStringLiteral("%1 に書き込めません（%2）").arg(path, fault));
        });
}

QString readBackFault(const CardFile &readBack, const Card &card)
{
    // A shape read back otherwise would also give other cells outside one of the two shapes: the
    // shape is what went wrong.
    const Card read = readBack.card();
    const CardShape shapeRead = read.shape();
    if (shapeRead != card.shape())
        return QStringLiteral("%1 行 %2 列のカードの形が、読み戻したときに %3 行 %4 列になります")
            .arg(card.shape().rows)
            .arg(card.shape().columns)
            .arg(shapeRead.rows)
            .arg(shapeRead.columns);
    int entry = firstCellDiffering(read, cardAsSaved(card));
    if (entry < 0 && !readBack.holdsCard())
        entry = 0;
    if (entry < 0)
        return {};
    const int column = entry / Card::Size;
    const int row = entry % Card::Size;
    const std::string &text = isMarked(card.cell(entry)) && !card.keptText(entry).empty()
                                  ? card.keptText(entry)
                                  : card.cell(entry);
    return QStringLiteral("%1 行 %2 列のマス「%3」を書くと、読み戻したときに違うマスになります")
        .arg(row + 1)
        .arg(column + 1)
        .arg(fromCp932(trimmed(text)));
}

Card cardAsSaved(const Card &card)
{
    // Outside the shape the fields are blank and read back empty, as a new Card's cells are.
    const CardShape shape = card.shape();
    Card saved;
    saved.setShape(shape);
    const bool numbersWritten = knowsNumberInShape(card);
    for (int row = 0; row < shape.rows; ++row) {
        bool rowKeepsNumbers = numbersWritten;
        for (int column = 0; column < shape.columns; ++column) {
            std::string cell = writtenField(card.cell(column, row));
            std::string kept = numbersWritten ? writtenField(card.keptText(column, row)) : cell;
            rowKeepsNumbers = rowKeepsNumbers && (isMarked(cell) || kept == cell);
            saved.setCell(column, row, std::move(cell));
            saved.setKeptText(column, row, std::move(kept));
        }
        if (!rowKeepsNumbers)
            for (int column = 0; column < shape.columns; ++column)
                saved.setKeptText(column, row, saved.cell(column, row));
    }
    return saved;
}

int firstCellNotReadBack(const CardFile &file, const Card &card)
{
    const int entry = firstCellDiffering(file.card(), cardAsSaved(card));
    return entry >= 0 ? entry : file.holdsCard() ? -1 : 0;
}

void writeCardValues(IniDocument &ini, const Card &card, std::string_view savedDate)
{
    // Outside its shape a card's cells are written blank, whatever they hold (rowText).
    std::vector<std::string> keys, rows;
    std::vector<IniDocument::KeyValue> pairs;
    keys.reserve(Card::Size);
    rows.reserve(Card::Size);
    pairs.reserve(Card::Size);
    for (int row = 0; row < Card::Size; ++row) {
        keys.push_back(rowKey(row));
        rows.push_back(rowText(card, row));
    }
    for (int row = 0; row < Card::Size; ++row)
        pairs.push_back({keys[std::size_t(row)], rows[std::size_t(row)]});
    ini.writeStrings(RowSection, pairs);
    ini.writeString(FlagSection, FlagKey, "1");
    ini.writeString(DateSection, DateKey, savedDate);
    if (card.shape().isFull()) {
        ini.eraseSection(ShapeSection);
    } else {
        const std::string rowsValue = std::to_string(card.shape().rows);
        const std::string columnsValue = std::to_string(card.shape().columns);
        ini.writeStrings(ShapeSection,
                         std::vector<IniDocument::KeyValue>{{ShapeRowsKey, rowsValue},
                                                            {ShapeColumnsKey, columnsValue}});
    }
    if (!knowsNumberInShape(card)) {
        ini.eraseSection(NumbersSection);
        return;
    }
    std::vector<std::string> numbers;
    numbers.reserve(Card::Size);
    for (int row = 0; row < Card::Size; ++row)
        numbers.push_back(keptRowText(card, row));
    for (int row = 0; row < Card::Size; ++row)
        pairs[std::size_t(row)].value = numbers[std::size_t(row)];
    ini.writeStrings(NumbersSection, pairs);
}

void initialiseCardFile(const QString &dir, FileSystem &files)
{
    rewriteCardFile(dir, files, [](IniDocument &ini) {
        ini.eraseSection(RowSection);
        ini.eraseSection(NumbersSection);
        ini.eraseSection(DateSection);
        ini.eraseSection(ShapeSection);
        ini.writeString(FlagSection, FlagKey, "0");
    });
}
