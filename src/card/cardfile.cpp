#include "card/cardfile.h"

#include "card/apperror.h"
#include "card/card.h"
#include "card/cardimport.h"
#include "card/cp932.h"
#include "card/inidocument.h"
#include "card/windowinterface.h"

#include <cstdint>
#include <optional>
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
constexpr int FieldWidth = 4;

std::string rowKey(int row)
{
    return std::to_string(row);
}

// A card file that is missing or unreadable reads as an empty one: every read gives its default.
IniDocument readCardFile(const QString &path)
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

    IniDocument ini = readCardFile(path);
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

// The short date format's numeric fields: d, dd, M, MM, yy and yyyy between literal separators.
// Nothing when the format holds anything else (month names, quoted text), so the caller falls
// back to the locale's own parser.
std::optional<QDate> parseNumericDate(const QString &text, const QString &format)
{
    int day = -1, month = -1, year = -1;
    bool twoDigitYear = false;
    qsizetype t = 0;
    for (qsizetype f = 0; f < format.size();) {
        const QChar letter = format[f];
        if (letter.isLetter() || letter == u'\'') {
            qsizetype run = 1;
            while (f + run < format.size() && format[f + run] == letter)
                ++run;
            int *field = nullptr;
            if (letter == u'd' && run <= 2)
                field = &day;
            else if (letter == u'M' && run <= 2)
                field = &month;
            else if (letter == u'y' && (run == 2 || run == 4)) {
                field = &year;
                twoDigitYear = run == 2;
            } else
                return std::nullopt;
            const qsizetype maxDigits = letter == u'y' ? run : 2;
            qsizetype n = 0;
            while (n < maxDigits && t + n < text.size() && text[t + n].isDigit())
                ++n;
            if (n == 0 || (letter == u'y' && n != run))
                return std::nullopt;
            *field = text.mid(t, n).toInt();
            t += n;
            f += run;
        } else {
            if (t >= text.size() || text[t] != letter)
                return std::nullopt;
            ++t;
            ++f;
        }
    }
    if (t != text.size() || day < 0 || month < 0 || year < 0)
        return std::nullopt;
    if (twoDigitYear) {
        // The century that puts the year nearest to this one.
        const int thisYear = QDate::currentDate().year();
        year += 100 * ((thisYear - year + 50) / 100);
    }
    return QDate(year, month, day);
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

std::string rowText(const Card &card, int row)
{
    std::string text = "|";
    for (int column = 0; column < Card::Size; ++column) {
        const std::string &cell = card.cell(column, row);
        if (cell.size() < FieldWidth)
            text.append(FieldWidth - cell.size(), ' ');
        // A line end inside a cell (a lone LF from a card text file) would end the row's line in
        // the card file and move the rest of the row out of its key; it is written as a blank.
        for (const char c : cell)
            text += (c == '\r' || c == '\n') ? ' ' : c;
        text += '|';
    }
    return text;
}

std::string_view cellField(std::string_view rowText, int column)
{
    const std::size_t offset = std::size_t(5 * column + 1);
    if (offset >= rowText.size())
        return {};
    return rowText.substr(offset, FieldWidth);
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

QString formatSavedDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

QDate parseSavedDate(std::string_view text, const QLocale &locale)
{
    const QString value = fromCp932(text);
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    if (const auto date = parseNumericDate(value, format))
        return *date;
    return locale.toDate(value, format);
}

std::string statusText(const QDate &date, const QLocale &locale)
{
    return "Last Check Date " + toCp932(formatSavedDate(date, locale));
}

void loadCardAtStartup(Card &card, WindowInterface &window, const QString &dir,
                       const QLocale &locale)
{
    const IniDocument ini = readCardFile(resolveCardFile(dir, CardFileReadName));
    if (!readFlag(ini.readString(FlagSection, FlagKey, ""))) {
        runCardImport(card, window);
        return;
    }
    for (int row = 0; row < Card::Size; ++row) {
        const std::string text = ini.readString(RowSection, rowKey(row), MissingRow);
        for (int column = 0; column < Card::Size; ++column)
            card.setCell(column, row, std::string(cellField(text, column)));
    }
    QDate saved = parseSavedDate(ini.readString(DateSection, DateKey, ""), locale);
    if (!saved.isValid())
        saved = QDate::currentDate();
    window.setPanelText(WindowInterface::Panel::Checked, statusText(saved, locale));
}

void closeCardFile(const Card &card, WindowInterface &window, const QString &dir,
                   const QLocale &locale)
{
    using Kind = WindowInterface::DialogKind;
    using Buttons = WindowInterface::Buttons;
    using Answer = WindowInterface::Answer;

    if (window.messageDialog(Kind::Confirmation, QStringLiteral("INIFILEに保存しますか？"),
                             Buttons::YesNo) == Answer::Yes) {
        rewriteCardFile(dir, [&](IniDocument &ini) {
            for (int row = 0; row < Card::Size; ++row)
                ini.writeString(RowSection, rowKey(row), rowText(card, row));
            ini.writeString(FlagSection, FlagKey, "1");
            ini.writeString(DateSection, DateKey,
                            toCp932(formatSavedDate(QDate::currentDate(), locale)));
        });
        return;
    }
    if (window.messageDialog(Kind::Confirmation, QStringLiteral("INIFILEを初期化しますか？"),
                             Buttons::YesNo) == Answer::Yes) {
        rewriteCardFile(dir, [](IniDocument &ini) {
            ini.eraseSection(RowSection);
            ini.eraseSection(DateSection);
            ini.writeString(FlagSection, FlagKey, "0");
        });
        return;
    }
    window.messageDialog(Kind::Information, QStringLiteral("INIFILEを変更しません。"), Buttons::Ok);
}
