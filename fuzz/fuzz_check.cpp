// The check from an arbitrary entry text on an arbitrary card. The first byte chooses how the
// rest is read:
// - an ASCII entry with commas alone and no decoration on an ASCII card, against a plain reading
//   of the comma rules: the hits with the bytes they replaced, both panel texts, whether the card
//   changed, and the best line count with the lines that reach it;
// - an ASCII entry against the same entry typed with an input method (full-width characters,
//   "，", "、", "､", the ideographic space), whose outcome is the same;
// - any bytes: the check runs, the best lines hold, folding twice folds no more, and a number
//   taken out of a well-formed entry leaves exactly its other fields, in their order;
// - numbers written as a chat writes them ("【12】", "B-12", "12番です！", "㉑", separated by
//   "・", "；", "。" or nothing between brackets), on a card of numbers: the same hits as the bare
//   numbers between commas;
// - a card of a shape from 3 x 3 to 9 x 9, its blanks empty: the same hits as on a 9 x 9 card of
//   the same cells, but none on a blank or outside the shape, and the lines as a plain reading of
//   the shape's lines gives them.
#include "card/card.h"
#include "card/cp932.h"
#include "card/rowformat.h"
#include "card/widthfold.h"
#include "check/decoratednumber.h"
#include "check/drawcheck.h"
#include "check/entrybytes.h"
#include "check/entryfields.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <QString>
#include <QStringList>
#include <string>

namespace
{

// The count of the best line and the indices of the lines that reach it: columns 0 to 8, rows 9 to
// 17, the falling diagonal 18 and the rising one 19.
std::pair<int, std::vector<int>> naiveBestLines(const Card &card)
{
    std::vector<std::vector<std::pair<int, int>>> lines;
    for (int i = 0; i < 9; ++i) {
        std::vector<std::pair<int, int>> column, row;
        for (int k = 0; k < 9; ++k) {
            column.emplace_back(i, k);
            row.emplace_back(k, i);
        }
        lines.push_back(column);
        lines.push_back(row);
    }
    std::vector<std::pair<int, int>> down, up;
    for (int k = 0; k < 9; ++k) {
        down.emplace_back(k, k);
        up.emplace_back(k, 8 - k);
    }
    lines.push_back(down);
    lines.push_back(up);

    std::vector<int> counts;
    for (const auto &line : lines) {
        int count = 0;
        for (const auto &[column, row] : line)
            count += trimmed(card.cell(column, row)) == "**" ? 1 : 0;
        counts.push_back(count);
    }
    const int best = *std::max_element(counts.begin(), counts.end());
    std::vector<int> columns, rows, diagonals;
    for (int i = 0; i < 9; ++i) {
        if (counts[std::size_t(2 * i)] == best)
            columns.push_back(i);
        if (counts[std::size_t(2 * i + 1)] == best)
            rows.push_back(9 + i);
    }
    for (int i = 0; i < 2; ++i)
        if (counts[std::size_t(18 + i)] == best)
            diagonals.push_back(18 + i);
    std::vector<int> indices = columns;
    indices.insert(indices.end(), rows.begin(), rows.end());
    indices.insert(indices.end(), diagonals.begin(), diagonals.end());
    return {best, indices};
}

int indexOf(const CardLine &line)
{
    switch (line.kind) {
    case CardLine::Kind::Column:
        return line.index;
    case CardLine::Kind::Row:
        return 9 + line.index;
    case CardLine::Kind::Diagonal:
        break;
    }
    return 18 + line.index;
}

void checkBestLines(const Card &card, const CheckOutcome &outcome)
{
    const auto [best, bestLines] = naiveBestLines(card);
    if (bestLineCount(card) != best || outcome.lines.bestCount != best ||
        outcome.lines.isComplete() != (best == 9))
        std::abort();
    std::vector<int> reported;
    for (const CardLine &line : outcome.lines.bestLines)
        reported.push_back(indexOf(line));
    if (reported != bestLines)
        std::abort();
}

std::string asciiOnly(std::string text)
{
    for (char &c : text)
        c = char(static_cast<unsigned char>(c) & 0x7F);
    return text;
}

// No blank between two non-blank bytes of any comma-separated field, no line break and no ";":
// the entry splits at its commas alone. Without brackets, "#", "!" and the letters of BINGO, no
// field is a number decorated either.
bool readsAsCommasAlone(const std::string &entry)
{
    if (entry.find_first_of("\r\n;[]()#!BINGO") != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        const auto comma = entry.find(',', start);
        const std::string_view field = trimmed(std::string_view(entry).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start));
        for (const char c : field)
            if (static_cast<unsigned char>(c) <= ' ')
                return false;
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// The plain reading of the comma rules, on a copy of the card.
void checkAgainstCommaRules(Card card, const std::string &entry)
{
    Card expected = card;
    std::string checked = "checked ";
    std::string hits = "hit     ";
    std::vector<std::pair<int, int>> hitCells;
    std::vector<std::string> hitBefore;
    const std::string wrapped = "," + entry + ",";
    std::size_t start = 0;
    for (;;) {
        const auto comma = wrapped.find(',', start + 1);
        if (comma == std::string::npos)
            break;
        const std::string field = wrapped.substr(start + 1, comma - start - 1);
        checked += " " + field;
        for (int column = 0; column < 9; ++column)
            for (int row = 0; row < 9; ++row)
                if (trimmed(expected.cell(column, row)) == trimmed(field)) {
                    hitBefore.push_back(expected.cell(column, row));
                    expected.setCell(column, row, std::string(HitMarker));
                    hitCells.emplace_back(column, row);
                    hits += " " + field;
                }
        start = comma;
    }

    const Card before = card;
    const CheckOutcome outcome = runCheck(card, entry);

    for (int i = 0; i < Card::CellCount; ++i)
        if (card.cell(i) != expected.cell(i))
            std::abort();
    if (outcome.checkedText != checked || outcome.hitsText != hits)
        std::abort();
    if (outcome.cardChanged != (card != before))
        std::abort();
    if (outcome.hits.size() != hitCells.size())
        std::abort();
    for (std::size_t i = 0; i < hitCells.size(); ++i) {
        const CheckHit &hit = outcome.hits[i];
        if (hit.column != hitCells[i].first || hit.row != hitCells[i].second ||
            hit.before != hitBefore[i])
            std::abort();
    }
    checkBestLines(card, outcome);
}

// The ASCII entry typed with an input method, as its characters' code page bytes: each printable
// character full-width or not, each comma one of the four commas, each blank an ideographic space
// or not, as choices says.
std::string typedWide(const std::string &entry, FuzzedDataProvider &choices)
{
    // The code page bytes of each wide character, as the window converts it; the other bytes
    // stay as they are.
    static const auto bytesOf = [](char16_t c) { return toCp932(QString(QChar(c))); };
    static const std::array<std::string, 4> commas = {",", bytesOf(u'，'), bytesOf(u'、'),
                                                      bytesOf(u'､')};
    static const std::string ideographicSpace = bytesOf(u'\u3000');
    static const std::array<std::string, 94> fullWidth = [] {
        std::array<std::string, 94> bytes;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = bytesOf(char16_t(0xFF01 + i));
        return bytes;
    }();
    std::string typed;
    for (const char c : entry) {
        const int choice = choices.ConsumeIntegralInRange(0, 3);
        if (c == ',')
            typed += commas[std::size_t(choice)];
        else if (c == ' ' && choice % 2)
            typed += ideographicSpace;
        else if (c > ' ' && c < 0x7F && choice % 2)
            typed += fullWidth[std::size_t(c - 0x21)];
        else
            typed += c;
    }
    return typed;
}

void checkTypedWide(const Card &card, const std::string &entry, FuzzedDataProvider &choices)
{
    const std::string wide = typedWide(entry, choices);
    Card plainCard = card;
    Card wideCard = card;
    const CheckOutcome plain = runCheck(plainCard, entry);
    const CheckOutcome typed = runCheck(wideCard, wide);
    if (plainCard != wideCard || plain.checkedText != typed.checkedText ||
        plain.hitsText != typed.hitsText || plain.unreadableFields != typed.unreadableFields ||
        plain.hits.size() != typed.hits.size())
        std::abort();
    for (std::size_t i = 0; i < plain.hits.size(); ++i)
        if (plain.hits[i].column != typed.hits[i].column || plain.hits[i].row != typed.hits[i].row)
            std::abort();
}

// Every lead byte followed by a trail byte: an entry as the window gives it.
bool isWellFormed(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i))
        if (isLeadByte(static_cast<unsigned char>(text[i])) && characterLength(text, i) != 2)
            return false;
    return true;
}

void checkAnyBytes(Card card, const std::string &entry, const std::string &number)
{
    const Card before = card;
    const CheckOutcome outcome = runCheck(card, entry);
    if (outcome.cardChanged != (card != before))
        std::abort();
    for (const CheckHit &hit : outcome.hits)
        if (card.cell(hit.column, hit.row) != HitMarker)
            std::abort();
    for (const std::string &field : outcome.unreadableFields)
        if (field.empty() || outcome.checkedText.find(field) == std::string::npos)
            std::abort();
    checkBestLines(card, outcome);
    if (foldedWidth(foldedWidth(entry)) != foldedWidth(entry))
        std::abort();

    if (!isWellFormed(entry))
        return;
    const WholeCellTexts whole(before);
    std::string rest;
    std::size_t at = 0;
    for (const EntryEdit &edit : editsWithout(entry, number, whole)) {
        if (edit.begin < at || edit.end < edit.begin || edit.end > entry.size() ||
            (edit.end == edit.begin && edit.replacement.empty()))
            std::abort();
        rest += entry.substr(at, edit.begin - at);
        rest += edit.replacement;
        at = edit.end;
    }
    rest += entry.substr(at);
    const std::string wanted(trimmed(foldedWidth(number)));
    if (wanted.empty())
        return;
    // What is left reads as the fields that the check did not read as the number, in their order.
    const auto readsAsNumber = [&](const std::string &text) {
        return text == wanted || (!whole.contains(text) && readDecoratedNumber(text) == wanted);
    };
    const auto textsOf = [&](std::string_view text) {
        std::vector<std::string> texts;
        for (const EntryField &field : entryFields(text, whole))
            texts.emplace_back(
                trimmed(foldedWidth(text.substr(field.begin, field.end - field.begin))));
        return texts;
    };
    std::vector<std::string> expected = textsOf(entry);
    std::erase_if(expected, readsAsNumber);
    std::vector<std::string> left = textsOf(rest);
    if (expected.empty() && left == std::vector<std::string>{std::string()})
        left.clear(); // an empty entry is one empty field
    if (left != expected)
        std::abort();
}

// The number n as a host may write it, chosen by choice.
QString decorated(int n, FuzzedDataProvider &choices)
{
    QString number = QString::number(n);
    switch (choices.ConsumeIntegralInRange(0, 2)) {
    case 0:
        break;
    case 1: // full-width digits
        for (QChar &c : number)
            c = QChar(c.unicode() - u'0' + u'０');
        break;
    default: // circled, where there is one
        if (n >= 1 && n <= 20)
            number = QChar(char16_t(u'①' + n - 1));
        else if (n >= 21 && n <= 35)
            number = QChar(char16_t(u'㉑' + n - 21));
        else if (n >= 36 && n <= 50)
            number = QChar(char16_t(u'㊱' + n - 36));
    }
    static const QStringList forms = {
        "%1",     "【%1】",   "[%1]",   "［%1］", "(%1)",       "（%1）",         "「%1」",
        "『%1』", "｢%1｣",     "#%1",    "＃%1",   "No.%1",      "Ｎｏ．%1",       "№%1",
        "%1番",   "%1番です", "%1です", "%1！",   "%1!!",       "%1番です！",     "B-%1",
        "I－%1",  "N%1",      "Ｇ%1",   "O-%1",   "次は【%1】", "【B-%1番】です", "司会:【%1】!"};
    return forms[choices.ConsumeIntegralInRange<qsizetype>(0, forms.size() - 1)].arg(number);
}

bool startsWithOpening(const QString &text)
{
    return !text.isEmpty() && QStringLiteral("【[［(（「『｢").contains(text.front());
}

bool endsWithClosing(const QString &text)
{
    return !text.isEmpty() && QStringLiteral("】]］)）」』｣").contains(text.back());
}

void checkChatForms(Card card, FuzzedDataProvider &input)
{
    std::string bare;
    QString chat;
    QString last;
    static const QStringList separators = {",", "、", "・", "；", ";", "。", " ", "\n", " 、 "};
    const int count = input.ConsumeIntegralInRange(1, 24);
    for (int k = 0; k < count; ++k) {
        const int n = input.ConsumeIntegralInRange(0, 120);
        const QString written = decorated(n, input);
        if (k > 0) {
            bare += ',';
            // Nothing between a closing bracket and an opening one.
            if (!(endsWithClosing(last) && startsWithOpening(written) && input.ConsumeBool()))
                chat +=
                    separators[input.ConsumeIntegralInRange<qsizetype>(0, separators.size() - 1)];
        }
        bare += std::to_string(n);
        chat += written;
        last = written;
    }
    Card bareCard = card;
    const CheckOutcome plain = runCheck(bareCard, bare);
    const CheckOutcome read = runCheck(card, entryBytes(chat));
    if (card != bareCard || plain.hits.size() != read.hits.size() || !read.unreadableFields.empty())
        std::abort();
    for (std::size_t i = 0; i < plain.hits.size(); ++i)
        if (plain.hits[i].column != read.hits[i].column || plain.hits[i].row != read.hits[i].row)
            std::abort();
}

// The shape's lines, plainly: on a square its columns, its rows and its two diagonals, else its
// rows; each as the cells of it that hold text (on a card with none, and on 9 x 9, all of them),
// and none without one. In the order of linesOf().
std::vector<std::pair<CardLine, std::vector<int>>> plainLinesOf(const Card &card)
{
    const CardShape shape = card.shape();
    const bool square = shape.rows == shape.columns;
    // Only the cells that hold text, where the card is not 9 x 9 and any cell holds text.
    bool textOnly = false;
    for (int column = 0; column < shape.columns; ++column)
        for (int row = 0; row < shape.rows; ++row)
            textOnly = textOnly || (!shape.isFull() && !trimmed(card.cell(column, row)).empty());
    std::vector<std::pair<CardLine, std::vector<std::pair<int, int>>>> lines;
    for (int i = 0; square && i < shape.columns; ++i) {
        lines.push_back({{CardLine::Kind::Column, i}, {}});
        for (int k = 0; k < shape.rows; ++k)
            lines.back().second.emplace_back(i, k);
    }
    for (int i = 0; i < shape.rows; ++i) {
        lines.push_back({{CardLine::Kind::Row, i}, {}});
        for (int k = 0; k < shape.columns; ++k)
            lines.back().second.emplace_back(k, i);
    }
    for (int i = 0; square && i < 2; ++i) {
        lines.push_back({{CardLine::Kind::Diagonal, i}, {}});
        for (int k = 0; k < shape.columns; ++k)
            lines.back().second.emplace_back(k, i == 0 ? k : shape.rows - 1 - k);
    }
    std::vector<std::pair<CardLine, std::vector<int>>> numbered;
    for (const auto &[line, cells] : lines) {
        std::vector<int> indices;
        for (const auto &[column, row] : cells)
            if (!textOnly || !trimmed(card.cell(column, row)).empty())
                indices.push_back(Card::index(column, row));
        if (!indices.empty())
            numbered.push_back({line, indices});
    }
    return numbered;
}

void checkShaped(Card card, const std::string &entry)
{
    Card full = card;
    full.setShape(CardShape());
    const Card before = card;
    const CheckOutcome outcome = runCheck(card, entry);
    runCheck(full, entry);
    const auto lines = plainLinesOf(before);
    std::vector<bool> inLine(Card::CellCount, false);
    for (const auto &[line, cells] : lines)
        for (const int i : cells)
            inLine[std::size_t(i)] = true;
    // A cell of a line takes what it takes on 9 x 9; any other cell keeps its text.
    for (int i = 0; i < Card::CellCount; ++i)
        if (card.cell(i) != (inLine[std::size_t(i)] ? full.cell(i) : before.cell(i)))
            std::abort();
    if (outcome.cardChanged != (card != before) || card.shape() != before.shape())
        std::abort();
    for (const CheckHit &hit : outcome.hits)
        if (!inLine[std::size_t(Card::index(hit.column, hit.row))])
            std::abort();

    // The fewest cells missing on any line, and the lines that miss that few.
    int missing = Card::CellCount;
    int bestCount = 0;
    std::vector<CardLine> best;
    for (const auto &[line, cells] : lines) {
        const auto marked =
            int(std::ranges::count_if(cells, [&](int i) { return trimmed(card.cell(i)) == "**"; }));
        const int lineMissing = int(cells.size()) - marked;
        if (lineMissing < missing) {
            missing = lineMissing;
            bestCount = 0;
            best.clear();
        }
        if (lineMissing == missing) {
            bestCount = std::max(bestCount, marked);
            best.push_back(line);
        }
    }
    if (outcome.lines.missing != missing || outcome.lines.bestCount != bestCount ||
        outcome.lines.bestLines != best || outcome.lines.isComplete() != (missing == 0) ||
        outcome.lines.shape != before.shape())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // 0 to 3 as above, 4 to 7 a card of another shape (the last byte of each seed that came before
    // shapes reads as its mode of then).
    const int mode = input.ConsumeIntegralInRange(0, 7);
    Card card;
    if (mode >= 4) {
        // Cells of the shape, the empty ones its blanks; ASCII alone, or any bytes.
        card.setShape({input.ConsumeIntegralInRange(3, 9), input.ConsumeIntegralInRange(3, 9)});
        for (int i = 0; i < Card::CellCount; ++i) {
            if (!card.shape().contains(i / Card::Size, i % Card::Size))
                continue;
            std::string text = input.ConsumeRandomLengthString(8);
            card.setLoadedCell(i, mode < 6 ? asciiOnly(std::move(text)) : std::move(text));
        }
        const std::string entry = input.ConsumeRemainingBytesAsString();
        checkShaped(card, mode < 6 ? asciiOnly(entry) : entry);
        return 0;
    }
    if (mode == 3) {
        // Numbers, blank-padded or not, and marked cells: no cell's text is a number decorated.
        for (int i = 0; i < Card::CellCount; ++i) {
            const int n = input.ConsumeIntegralInRange(0, 130);
            card.setLoadedCell(i, n > 120               ? std::string(HitMarker)
                                  : input.ConsumeBool() ? paddedField(std::to_string(n))
                                                        : std::to_string(n));
        }
        checkChatForms(card, input);
        return 0;
    }
    for (int i = 0; i < Card::CellCount; ++i) {
        std::string text = input.ConsumeRandomLengthString(8);
        if (mode != 2)
            text = asciiOnly(text);
        // Every other cell as loaded, so that its text as loaded takes part.
        if (i % 2)
            card.setLoadedCell(i, std::move(text));
        else
            card.setCell(i, std::move(text));
    }
    switch (mode) {
    case 0: {
        const std::string entry = asciiOnly(input.ConsumeRemainingBytesAsString());
        if (readsAsCommasAlone(entry))
            checkAgainstCommaRules(card, entry);
        else
            checkAnyBytes(card, entry, {});
        break;
    }
    case 1: {
        const std::string entry = asciiOnly(input.ConsumeRandomLengthString(512));
        checkTypedWide(card, entry, input);
        break;
    }
    default: {
        const std::string number = input.ConsumeRandomLengthString(8);
        checkAnyBytes(card, input.ConsumeRemainingBytesAsString(), number);
    }
    }
    return 0;
}
