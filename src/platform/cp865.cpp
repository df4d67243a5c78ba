// Code page 865, the Nordic PC code page: the same glyphs as code page 437
// except ø at 0x9B, Ø at 0x9D and ¤ at 0xAF. Bytes 0x00-0x1F and 0x7F carry
// the glyphs the PC text screen shows for them; 0x00 shows as a blank.
#include <algorithm>
#include <array>
#include <utility>

#include "platform/platform.h"

namespace {

// clang-format off
constexpr char32_t CP865[256] = {
    // 0x00
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•',
    U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    // 0x10
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨',
    U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'',
    U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    // 0x30
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7',
    U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    // 0x40
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G',
    U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    // 0x50
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W',
    U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    // 0x60
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g',
    U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    // 0x70
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w',
    U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',
    U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    // 0x90
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù',
    U'ÿ', U'Ö', U'Ü', U'ø', U'£', U'Ø', U'₧', U'ƒ',
    // 0xA0
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º',
    U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'¤',
    // 0xB0
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖',
    U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    // 0xC0
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟',
    U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    // 0xD0
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫',
    U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ',
    U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    // 0xF0
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on

// Look-alike code points typed or pasted for glyphs of the table.
constexpr std::pair<char32_t, uint8_t> ALIASES[] = {
    {U'β', 0xE1},       // beta, shown by the sharp s
    {U'μ', 0xE6},       // Greek mu, shown by the micro sign
    {U'\u2126', 0xEA},  // ohm sign
    {U'∑', 0xE4},       // n-ary summation
    {U'∈', 0xEE},       // element of
    {U'ϕ', 0xED},       // phi symbol
    {U'∅', 0xED},       // empty set
};

using ReverseEntry = std::pair<char32_t, uint8_t>;

// Code points above ASCII sorted for lookup: the table's glyphs (the
// glyphs of 0x00-0x1F and 0x7F included) and the look-alikes.
const std::vector<ReverseEntry>& reverse_table() {
    static const std::vector<ReverseEntry> table = [] {
        std::vector<ReverseEntry> t;
        for (int b = 0; b < 256; b++)
            if (CP865[b] >= 0x80) t.emplace_back(CP865[b], static_cast<uint8_t>(b));
        for (const auto& a : ALIASES) t.push_back(a);
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t cp865_to_unicode(uint8_t byte) { return CP865[byte]; }

int unicode_to_cp865(char32_t cp) {
    // ASCII (controls and DEL included) is the code page's own first half.
    if (cp < 0x80) return static_cast<int>(cp);
    const auto& t = reverse_table();
    auto it = std::lower_bound(t.begin(), t.end(), ReverseEntry{cp, 0});
    if (it != t.end() && it->first == cp) return it->second;
    return -1;
}

int utf8_decode(const char* s, size_t n, char32_t& cp) {
    if (n == 0) return 0;
    const uint8_t b = static_cast<uint8_t>(s[0]);
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int len;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
    } else {
        return -1;  // stray continuation byte or invalid lead byte
    }
    for (int k = 1; k < len; k++) {
        if (static_cast<size_t>(k) >= n) return 0;
        const uint8_t c = static_cast<uint8_t>(s[k]);
        if ((c & 0xC0) != 0x80) return -k;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid.
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -len;
    return len;
}

std::string utf8_to_cp865(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        char32_t cp = 0;
        const int len = utf8_decode(utf8.data() + i, n - i, cp);
        if (len <= 0) {
            out += '?';  // invalid or truncated: skip what cannot be read
            i += len < 0 ? static_cast<size_t>(-len) : n - i;
            continue;
        }
        i += static_cast<size_t>(len);
        const int byte = unicode_to_cp865(cp);
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

std::string cp865_to_utf8(const std::string& cp865, bool keep_controls) {
    std::string out;
    out.reserve(cp865.size());
    for (char c : cp865) {
        const uint8_t b = static_cast<uint8_t>(c);
        if (b < 0x80 && (b >= 0x20 || keep_controls) && b != 0x7F)
            out += c;
        else
            append_utf8(out, CP865[b]);
    }
    return out;
}
