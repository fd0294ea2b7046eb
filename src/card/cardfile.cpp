#include "card/cardfile.h"

#include "card/apperror.h"
#include "card/card.h"
#include "card/cp932.h"
#include "card/rowformat.h"
#include "card/saveddate.h"

#include <cstdint>
#include <optional>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

constexpr std::string_view RowSection = "RowData";
constexpr std::string_view FlagSection = "RegStatus";
constexpr std::string_view FlagKey = "registered";
constexpr std::string_view DateSection = "DateStatus";
constexpr std::string_view DateKey = "LastUpDate";
constexpr std::string_view MissingRow = "0000";

std::string rowKey(int row)
{
    return std::to_string(row);
}

// A card file that is missing or unreadable reads as an empty one: every read gives its default.
IniDocument readIni(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return IniDocument::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

[[noreturn]] void throwCannotWrite(const QString &dir)
{
    throw AppError(
        QStringLiteral("%1 に書き込めません").arg(QDir(dir).filePath(CardFileWriteName)));
}

// Applies change to the card file's text and replaces the file in one step: the new text goes to
// a temporary file beside it, which is renamed over the card file only once it is complete, so a
// failure at any point leaves the old file exactly as it was.
template <typename Change> void rewriteCardFile(const QString &dir, Change change)
{
    const QString path = resolveCardFile(dir, CardFileWriteName);
    const QFileInfo info(path);
    // A dangling link would make a new file somewhere else; an unreadable file would lose the
    // lines that others keep in it.
    if ((info.isSymLink() && !info.exists()) || (info.exists() && !info.isReadable()))
        throwCannotWrite(dir);

    IniDocument ini = readIni(path);
    change(ini);
    const QByteArray bytes = ini.toBytes();

    // Unbuffered, because a buffered QSaveFile commits a file that a full disk cut short; written
    // straight through, a short write shows in the count and the old file is kept.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throwCannotWrite(dir);
    }
    if (!file.commit())
        throwCannotWrite(dir);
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

} // namespace

QString resolveCardFile(const QString &dir, const QString &name)
{
    const QDir folder(dir);
    // Name filters match without regard to case; sorting picks the same file for either name.
    const QStringList matches = folder.entryList(
        {name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return folder.filePath(matches.isEmpty() ? name : matches.first());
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

CardFile::CardFile(IniDocument ini) : m_ini(std::move(ini)) {}

CardFile CardFile::read(const QString &dir)
{
    return CardFile(readIni(resolveCardFile(dir, CardFileReadName)));
}

bool CardFile::holdsCard() const
{
    return readFlag(m_ini.readString(FlagSection, FlagKey, ""));
}

std::string CardFile::storedRowText(int row) const
{
    return m_ini.readString(RowSection, rowKey(row), MissingRow);
}

std::string CardFile::savedDateText() const
{
    return m_ini.readString(DateSection, DateKey, "");
}

void saveCardFile(const Card &card, const QString &dir, const QLocale &locale)
{
    rewriteCardFile(dir, [&](IniDocument &ini) {
        for (int row = 0; row < Card::Size; ++row)
            ini.writeString(RowSection, rowKey(row), rowText(card, row));
        ini.writeString(FlagSection, FlagKey, "1");
        ini.writeString(DateSection, DateKey,
                        toCp932(formatSavedDate(QDate::currentDate(), locale)));
    });
}

void initialiseCardFile(const QString &dir)
{
    rewriteCardFile(dir, [](IniDocument &ini) {
        ini.eraseSection(RowSection);
        ini.eraseSection(DateSection);
        ini.writeString(FlagSection, FlagKey, "0");
    });
}
