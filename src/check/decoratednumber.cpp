#include "check/decoratednumber.h"

#include "card/widthfold.h"

#include <algorithm>
#include <array>

namespace
{

// Code page 932 bytes of the decoration.
constexpr std::string_view Ban = "\x94\xd4";          // 番
constexpr std::string_view Desu = "\x82\xc5\x82\xb7"; // です
constexpr std::string_view NumeroSign = "\x87\x82";   // №
constexpr unsigned char CircledLead = 0x87;           // ① is 87 40, ⑳ is 87 53
constexpr unsigned char FirstCircledTrail = 0x40;
constexpr unsigned char LastCircledTrail = 0x53;

struct Brackets {
    std::string_view open;
    std::string_view close;
};
// Full-width [] and () fold to these; 「」 also stand for the half-width ones.
constexpr std::array<Brackets, 5> BracketPairs = {{
    {"[", "]"},
    {"(", ")"},
    {"\x81\x75", "\x81\x76"}, // 「」
    {"\x81\x77", "\x81\x78"}, // 『』
    {"\x81\x79", "\x81\x7a"}, // 【】
}};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number 1 to 20 of the circled number at text[i], 0 if there is none.
int circledAt(std::string_view text, std::size_t i)
{
    if (i + 1 >= text.size() || static_cast<unsigned char>(text[i]) != CircledLead)
        return 0;
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    return trail >= FirstCircledTrail && trail <= LastCircledTrail ? trail - FirstCircledTrail + 1
                                                                   : 0;
}

bool skip(std::string_view &text, std::string_view prefix)
{
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Whether text is a tail: "番", "です" and "!", each optional, in this order.
bool isTail(std::string_view text)
{
    skip(text, Ban);
    skip(text, Desu);
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '!'; });
}

// mark, number and tail.
std::optional<std::string> readCore(std::string_view text)
{
    if (!skip(text, "#") && !skip(text, "No.") && !skip(text, NumeroSign) && !text.empty() &&
        std::string_view("BINGO").find(text.front()) != std::string_view::npos) {
        text.remove_prefix(1);
        skip(text, "-");
    }
    std::string number;
    if (const int circled = circledAt(text, 0)) {
        number = std::to_string(circled);
        text.remove_prefix(2);
    } else {
        const auto digits =
            std::size_t(std::find_if(text.begin(), text.end(), [](char c) { return !isDigit(c); }) -
                        text.begin());
        if (digits == 0)
            return std::nullopt;
        number = text.substr(0, digits);
        text.remove_prefix(digits);
    }
    if (!isTail(text))
        return std::nullopt;
    return number;
}

} // namespace

std::optional<std::string> readDecoratedNumber(std::string_view text)
{
    if (auto number = readCore(text))
        return number;
    // Words up to the first opening bracket, on character boundaries: a second byte may look like
    // "[" or a letter.
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i)) {
        if (isDigit(text[i]) || circledAt(text, i))
            return std::nullopt;
        const std::string_view rest = text.substr(i);
        const auto pair = std::find_if(BracketPairs.begin(), BracketPairs.end(),
                                       [&](const Brackets &b) { return rest.starts_with(b.open); });
        if (pair == BracketPairs.end())
            continue;
        const std::string_view inside = rest.substr(pair->open.size());
        // The first closing bracket of the pair on a character boundary ends it.
        for (std::size_t j = 0; j < inside.size(); j += characterLength(inside, j))
            if (inside.substr(j).starts_with(pair->close))
                return isTail(inside.substr(j + pair->close.size())) ? readCore(inside.substr(0, j))
                                                                     : std::nullopt;
        return std::nullopt;
    }
    return std::nullopt;
}

bool holdsDigit(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i))
        if (isDigit(text[i]) || circledAt(text, i))
            return true;
    return false;
}

bool isBareNumber(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}
