// Code page 865 table and the UTF-8 conversions at the terminal edge.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/platform.h"

namespace {

// Decode one UTF-8 text into code points (test helper, valid input only).
std::u32string code_points(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t b = static_cast<uint8_t>(s[i]);
        int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < len; k++) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
        out += cp;
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace

// The upper half as Python's "cp865" codec gives it:
// bytes(range(0x80, 0x100)).decode("cp865").
TEST(Cp865, UpperHalfMatchesPythonCodec) {
    const std::u32string expected = code_points("ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø₧ƒ"
                                                "áíóúñÑªº¿⌐¬½¼¡«¤░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
                                                "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
                                                "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0");
    ASSERT_EQ(expected.size(), 128u);
    for (int b = 0x80; b < 0x100; b++)
        EXPECT_EQ(cp865_to_unicode(static_cast<uint8_t>(b)), expected[b - 0x80]) << "byte " << b;
}

TEST(Cp865, ControlBytesShowPcGlyphs) {
    const std::u32string expected = code_points(" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
    ASSERT_EQ(expected.size(), 32u);
    for (int b = 0; b < 0x20; b++)
        EXPECT_EQ(cp865_to_unicode(static_cast<uint8_t>(b)), expected[b]) << "byte " << b;
    EXPECT_EQ(cp865_to_unicode(0x7F), U'⌂');
    for (int b = 0x20; b < 0x7F; b++) EXPECT_EQ(cp865_to_unicode(static_cast<uint8_t>(b)), char32_t(b));
}

// The bytes the program's own texts rely on: the Nordic letters, the
// superscript two, the middle dot and the frame characters of the border
// styles.
TEST(Cp865, BytesTheProgramUses) {
    struct Case {
        uint8_t byte;
        char32_t cp;
    } cases[] = {
        {0x86, U'å'}, {0x8F, U'Å'}, {0x91, U'æ'}, {0x92, U'Æ'}, {0x9B, U'ø'}, {0x9D, U'Ø'}, {0xAF, U'¤'},
        {0xFD, U'²'}, {0xFA, U'·'}, {0xDA, U'┌'}, {0xC4, U'─'}, {0xBF, U'┐'}, {0xB3, U'│'}, {0xC0, U'└'},
        {0xD9, U'┘'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xBB, U'╗'}, {0xBA, U'║'}, {0xC8, U'╚'}, {0xBC, U'╝'},
        {0xD6, U'╓'}, {0xB7, U'╖'}, {0xD3, U'╙'}, {0xBD, U'╜'}, {0xD5, U'╒'}, {0xB8, U'╕'}, {0xD4, U'╘'},
        {0xBE, U'╛'}, {0xDC, U'▄'}, {0xDD, U'▌'}, {0xDE, U'▐'}, {0xDF, U'▀'}, {0xC3, U'├'}, {0xB4, U'┤'},
        {0xC2, U'┬'}, {0xC1, U'┴'}, {0xC5, U'┼'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp865_to_unicode(c.byte), c.cp) << "byte " << int(c.byte);
        EXPECT_EQ(unicode_to_cp865(c.cp), c.byte) << "byte " << int(c.byte);
    }
}

// Every byte but 0x00 (shown as a blank, like 0x20) has a code point of its
// own, and that code point leads back to the byte.
TEST(Cp865, RoundTripOfEveryByte) {
    std::set<char32_t> seen;
    for (int b = 1; b < 256; b++) {
        const char32_t cp = cp865_to_unicode(static_cast<uint8_t>(b));
        EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " repeats a code point";
        EXPECT_EQ(unicode_to_cp865(cp), b) << "byte " << b;
    }
    EXPECT_EQ(cp865_to_unicode(0x00), U' ');
    EXPECT_EQ(unicode_to_cp865(U'\0'), 0);
    // ASCII controls stay themselves on the way in.
    EXPECT_EQ(unicode_to_cp865(U'\n'), '\n');
    EXPECT_EQ(unicode_to_cp865(U'\x7F'), 0x7F);
}

TEST(Cp865, CodePointsOutsideTheCodePage) {
    for (char32_t cp : {U'€', U'¢', U'¥', U'»', U'ő', U'中', U'\U0001F600'})
        EXPECT_EQ(unicode_to_cp865(cp), -1);
    // Look-alikes of the table's glyphs.
    EXPECT_EQ(unicode_to_cp865(U'μ'), 0xE6);
    EXPECT_EQ(unicode_to_cp865(U'β'), 0xE1);
}

TEST(Cp865, Utf8ToCp865) {
    EXPECT_EQ(utf8_to_cp865("Blåbær og Øl"),
              "Bl\x86"
              "b\x91r og \x9Dl");
    EXPECT_EQ(utf8_to_cp865("x² ± 1·5"),
              "x\xFD \xF1 1\xFA"
              "5");
    EXPECT_EQ(utf8_to_cp865("╔═╗"), "\xC9\xCD\xBB");
    EXPECT_EQ(utf8_to_cp865("a\tb\r\n"), "a\tb\r\n");
    // Characters the code page lacks and broken UTF-8 become '?'.
    EXPECT_EQ(utf8_to_cp865("5 €"), "5 ?");
    EXPECT_EQ(utf8_to_cp865("a\xC3"), "a?");        // truncated
    EXPECT_EQ(utf8_to_cp865("\x80z"), "?z");        // stray continuation
    EXPECT_EQ(utf8_to_cp865("\xC0\xAF"), "??");     // invalid lead byte
    EXPECT_EQ(utf8_to_cp865("\xE0\x80\xAF"), "?");  // overlong '/'
    EXPECT_EQ(utf8_to_cp865("\xED\xA0\x80"), "?");  // surrogate
    EXPECT_EQ(utf8_to_cp865(""), "");
}

TEST(Cp865, Cp865ToUtf8) {
    EXPECT_EQ(cp865_to_utf8("Bl\x86"
                            "b\x91r \x9D"),
              "Blåbær Ø");
    EXPECT_EQ(cp865_to_utf8("a\r\nb\x01"), "a\r\nb\x01");
    EXPECT_EQ(cp865_to_utf8("a\r\nb\x01", false), "a♪◙b☺");
    EXPECT_EQ(cp865_to_utf8(std::string("\0\x7F", 2), false), " ⌂");
    EXPECT_EQ(cp865_to_utf8(std::string("\0", 1), true), std::string("\0", 1));
    // Every byte from 0x20 up survives the way out and back.
    std::string all;
    for (int b = 0x20; b < 256; b++) all += static_cast<char>(b);
    EXPECT_EQ(utf8_to_cp865(cp865_to_utf8(all)), all);
}
