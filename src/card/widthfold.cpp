#include "card/widthfold.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{

// The code page's bytes of U+FF01 to U+FF5E, in order: "！" to "～".
constexpr std::array<std::uint16_t, 94> FullWidthAscii = {
    0x8149, 0xFA57, 0x8194, 0x8190, 0x8193, 0x8195, 0xFA56, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143,
    0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257,
    0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262, 0x8263,
    0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E, 0x826F,
    0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279, 0x816D, 0x815F,
    0x816E, 0x814F, 0x8151, 0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, 0x8288,
    0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293, 0x8294,
    0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160};

constexpr std::uint16_t IdeographicSpace = 0x8140;

// Two-byte character -> its ASCII byte, 0 where it has none; the leads 0x81, 0x82 and 0xFA are
// the only ones that hold full-width ASCII.
struct AsciiOfFullWidth {
    std::array<std::array<char, 256>, 3> byLead{};

    static constexpr int leadIndex(unsigned char lead)
    {
        return lead == 0x81 ? 0 : lead == 0x82 ? 1 : 2;
    }
    static constexpr bool hasLead(unsigned char lead)
    {
        return lead == 0x81 || lead == 0x82 || lead == 0xFA;
    }

    constexpr AsciiOfFullWidth()
    {
        for (std::size_t i = 0; i < FullWidthAscii.size(); ++i) {
            const unsigned char lead = FullWidthAscii[i] >> 8;
            byLead[std::size_t(leadIndex(lead))][FullWidthAscii[i] & 0xFF] = char(0x21 + i);
        }
        byLead[0][IdeographicSpace & 0xFF] = ' ';
    }
};
constexpr AsciiOfFullWidth AsciiOf;

// Half-width katakana 0xA1 to 0xDF: the full-width character, and the joined character with a
// voiced (0xDE) and a semi-voiced (0xDF) sound mark, 0 where the code page has none.
struct HalfWidthKana {
    std::uint16_t plain;
    std::uint16_t voiced = 0;
    std::uint16_t semiVoiced = 0;
};
constexpr std::array<HalfWidthKana, 0xDF - 0xA1 + 1> FullWidthKana = {{
    {0x8142},                 // ｡ 。
    {0x8175},                 // ｢ 「
    {0x8176},                 // ｣ 」
    {0x8141},                 // ､ 、
    {0x8145},                 // ･ ・
    {0x8392},                 // ｦ ヲ
    {0x8340},                 // ｧ ァ
    {0x8342},                 // ｨ ィ
    {0x8344},                 // ｩ ゥ
    {0x8346},                 // ｪ ェ
    {0x8348},                 // ｫ ォ
    {0x8383},                 // ｬ ャ
    {0x8385},                 // ｭ ュ
    {0x8387},                 // ｮ ョ
    {0x8362},                 // ｯ ッ
    {0x815B},                 // ｰ ー
    {0x8341},                 // ｱ ア
    {0x8343},                 // ｲ イ
    {0x8345, 0x8394},         // ｳ ウ ヴ
    {0x8347},                 // ｴ エ
    {0x8349},                 // ｵ オ
    {0x834A, 0x834B},         // ｶ カ ガ
    {0x834C, 0x834D},         // ｷ キ ギ
    {0x834E, 0x834F},         // ｸ ク グ
    {0x8350, 0x8351},         // ｹ ケ ゲ
    {0x8352, 0x8353},         // ｺ コ ゴ
    {0x8354, 0x8355},         // ｻ サ ザ
    {0x8356, 0x8357},         // ｼ シ ジ
    {0x8358, 0x8359},         // ｽ ス ズ
    {0x835A, 0x835B},         // ｾ セ ゼ
    {0x835C, 0x835D},         // ｿ ソ ゾ
    {0x835E, 0x835F},         // ﾀ タ ダ
    {0x8360, 0x8361},         // ﾁ チ ヂ
    {0x8363, 0x8364},         // ﾂ ツ ヅ
    {0x8365, 0x8366},         // ﾃ テ デ
    {0x8367, 0x8368},         // ﾄ ト ド
    {0x8369},                 // ﾅ ナ
    {0x836A},                 // ﾆ ニ
    {0x836B},                 // ﾇ ヌ
    {0x836C},                 // ﾈ ネ
    {0x836D},                 // ﾉ ノ
    {0x836E, 0x836F, 0x8370}, // ﾊ ハ バ パ
    {0x8371, 0x8372, 0x8373}, // ﾋ ヒ ビ ピ
    {0x8374, 0x8375, 0x8376}, // ﾌ フ ブ プ
    {0x8377, 0x8378, 0x8379}, // ﾍ ヘ ベ ペ
    {0x837A, 0x837B, 0x837C}, // ﾎ ホ ボ ポ
    {0x837D},                 // ﾏ マ
    {0x837E},                 // ﾐ ミ
    {0x8380},                 // ﾑ ム
    {0x8381},                 // ﾒ メ
    {0x8382},                 // ﾓ モ
    {0x8384},                 // ﾔ ヤ
    {0x8386},                 // ﾕ ユ
    {0x8388},                 // ﾖ ヨ
    {0x8389},                 // ﾗ ラ
    {0x838A},                 // ﾘ リ
    {0x838B},                 // ﾙ ル
    {0x838C},                 // ﾚ レ
    {0x838D},                 // ﾛ ロ
    {0x838F},                 // ﾜ ワ
    {0x8393},                 // ﾝ ン
    {0x814A},                 // ﾞ ゛
    {0x814B},                 // ﾟ ゜
}};

constexpr unsigned char FirstHalfWidthKana = 0xA1;
constexpr unsigned char LastHalfWidthKana = 0xDF;
constexpr unsigned char VoicedMark = 0xDE;
constexpr unsigned char SemiVoicedMark = 0xDF;

void appendTwoBytes(std::string &out, std::uint16_t code)
{
    out += char(code >> 8);
    out += char(code & 0xFF);
}

} // namespace

bool isAsciiOnly(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void appendFolded(std::string &out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
        } else if (c >= FirstHalfWidthKana && c <= LastHalfWidthKana) {
            const HalfWidthKana &kana = FullWidthKana[c - FirstHalfWidthKana];
            const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
            const std::uint16_t joined = next == VoicedMark       ? kana.voiced
                                         : next == SemiVoicedMark ? kana.semiVoiced
                                                                  : 0;
            appendTwoBytes(out, joined ? joined : kana.plain);
            i += joined ? 2 : 1;
        } else if (characterLength(text, i) == 2) {
            const auto trail = static_cast<unsigned char>(text[i + 1]);
            const char ascii =
                AsciiOfFullWidth::hasLead(c)
                    ? AsciiOf.byLead[std::size_t(AsciiOfFullWidth::leadIndex(c))][trail]
                    : 0;
            if (ascii)
                out += ascii;
            else
                out.append(text.substr(i, 2));
            i += 2;
        } else {
            out += char(c);
            ++i;
        }
    }
}

std::string foldedWidth(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendFolded(out, text);
    return out;
}
