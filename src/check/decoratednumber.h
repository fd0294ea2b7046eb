#pragma once

#include <optional>
#include <string>
#include <string_view>

// A drawn number as a host writes it in a chat, read from a field's folded, trimmed text (code
// page 932 bytes, see widthfold.h): one number with decoration from a closed list.
//   field  = core | words open core close tail
//   core   = [mark] number tail
//   mark   = "#" | "No." | "№" | column ["-"]        column: one of B I N G O
//   number = ASCII digits | one of "①" to "⑳"
//   tail   = ["番"] ["です"] {"!"}
//   open, close: the pairs [] () 「」 『』 【】; words: anything without a digit or a circled
//   number, also nothing.
// Nothing else reads: times ("20:01"), dates ("12/17"), ranges ("1-9"), ordinals and counters
// ("第3回", "3人") are no number.

// The number's digits ("12" for "【12】", "B-12" and "⑫"), or nothing where text is no number.
// A bare number reads as itself.
std::optional<std::string> readDecoratedNumber(std::string_view text);

// Whether folded text holds an ASCII digit or a circled number "①" to "⑳".
bool holdsDigit(std::string_view text);

// Whether text is ASCII digits alone, at least one.
bool isBareNumber(std::string_view text);
