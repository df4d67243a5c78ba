// PC key codes, the terminal input decoder and the key script parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Events written compactly: "K1C0D" a key, "P0@2,4" press of button 0 at
// row 2, column 4, "R" release, "M" move, "Z" resize, "S" shot.
std::string describe(const std::vector<InputEvent>& events) {
    // Events are joined by single spaces with none at either end, so an empty list gives an empty
    // string. The table uses that to expect input that is swallowed whole.
    std::string out;
    char buf[32];
    for (const auto& ev : events) {
        if (!out.empty()) out += ' ';
        switch (ev.kind) {
        // Four upper-case hex digits with leading zeros, so 0x011B prints as K011B and the strings
        // compare exactly.
        case INPUT_KEY: std::snprintf(buf, sizeof buf, "K%04X", ev.key); break;
        case INPUT_MOUSE_PRESS: std::snprintf(buf, sizeof buf, "P%d@%d,%d", ev.button, ev.row, ev.col); break;
        case INPUT_MOUSE_RELEASE:
            std::snprintf(buf, sizeof buf, "R%d@%d,%d", ev.button, ev.row, ev.col);
            break;
        case INPUT_MOUSE_MOVE: std::snprintf(buf, sizeof buf, "M@%d,%d", ev.row, ev.col); break;
        case INPUT_RESIZE: std::snprintf(buf, sizeof buf, "Z"); break;
        case INPUT_SHOT: std::snprintf(buf, sizeof buf, "S"); break;
        // An unexpected kind gets text of its own. Without this branch buf would still hold the
        // previous event, and a wrong kind could pass as a repeat.
        default: std::snprintf(buf, sizeof buf, "?%d", ev.kind); break;
        }
        out += buf;
    }
    return out;
}

// Drain the decoder; with `flush` resolve what is left as after the
// escape delay.
void drain(KeyDecoder& d, std::vector<InputEvent>& out, bool flush) {
    // Everything that is complete comes out first, without flushing. Only then may the second loop
    // settle an unfinished rest, which can yield several events, as two Escs do.
    InputEvent ev{};
    while (key_decoder_next(d, ev, false)) out.push_back(ev);
    if (flush)
        while (key_decoder_next(d, ev, true)) out.push_back(ev);
}

// All bytes are in the decoder before the first question, so it has to find the borders between
// sequences itself.
std::string decode_whole(const std::string& bytes) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    key_decoder_feed(d, bytes.data(), bytes.size());
    drain(d, out, true);
    return describe(out);
}

// The same bytes arriving one at a time, the decoder asked after each.
std::string decode_bytewise(const std::string& bytes) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    // Each feed points at the loop variable, which the next round overwrites, so the decoder has
    // to hold its own copy of an unfinished sequence.
    for (char c : bytes) {
        key_decoder_feed(d, &c, 1);
        // No flush between bytes: it would turn the Esc that starts an arrow key into a key press
        // and leave the rest to be typed. Only the drain after the loop flushes.
        drain(d, out, false);
    }
    drain(d, out, true);
    return describe(out);
}

// One input and the events it must give, in the notation of describe. The bytes are a std::string
// because one row builds its input by concatenation.
struct DecodeCase {
    const char* name;
    std::string bytes;
    const char* events;
};

// A key code has the scan code in its high byte and the character in its low byte: 'a' is 0x61 on
// key 1E, hence K1E61. Keys without a character have a low byte of 00, and code page letters a
// high byte of 00. A hex escape takes in every hex digit after it, so a digit or a letter A to F
// following one needs a literal of its own, as in alt-1. In the x10 row the three bytes after M
// belong to the report, and only c is typed.
const DecodeCase DECODE_CASES[] = {
    // Typed characters with their scan codes, and the control keys.
    {"letters", "aZ", "K1E61 K2C5A"},
    {"digits and signs", "1.-", "K0231 K342E K0C2D"},
    {"space", " ", "K3920"},
    {"enter as CR or LF", "\r\n", "K1C0D K1C0D"},
    {"backspace as DEL or ^H", "\x7F\x08", "K0E08 K0E08"},
    {"tab", "\t", "K0F09"},
    {"ctrl-c is a key", "\x03", "K2E03"},
    {"ctrl-z and ctrl-s are keys", "\x1A\x13", "K2C1A K1F13"},
    // Esc alone, Esc with a key as Alt.
    {"lone esc", "\x1B", "K011B"},
    {"two escs", "\x1B\x1B", "K011B K011B"},
    {"alt-p", "\x1Bp", "K1900"},
    {"alt-shift-p", "\x1BP", "K1900"},
    {"alt-1",
     "\x1B"
     "1",
     "K7800"},
    {"esc then a sign without alt code", "\x1B!", "K011B K0221"},
    {"esc then a nordic letter", "\x1B\xC3\xA5", "K011B K0086"},
    {"esc o alone is dropped", "\x1BO", ""},
    // Arrows in normal and application cursor mode.
    {"csi arrows", "\x1B[A\x1B[B\x1B[C\x1B[D", "K4800 K5000 K4D00 K4B00"},
    {"ss3 arrows", "\x1BOA\x1BOB\x1BOC\x1BOD", "K4800 K5000 K4D00 K4B00"},
    // Home and End in all their forms.
    {"home forms", "\x1B[H\x1B[1~\x1B[7~\x1BOH", "K4700 K4700 K4700 K4700"},
    {"end forms", "\x1B[F\x1B[4~\x1B[8~\x1BOF", "K4F00 K4F00 K4F00 K4F00"},
    {"pgup pgdn ins del", "\x1B[5~\x1B[6~\x1B[2~\x1B[3~", "K4900 K5100 K5200 K5300"},
    {"f1 forms", "\x1BOP\x1B[11~\x1B[[A", "K3B00 K3B00 K3B00"},
    {"f2 f10 f12", "\x1BOQ\x1B[21~\x1B[24~", "K3C00 K4400 K8600"},
    {"linux console f5", "\x1B[[E", "K3F00"},
    // Modifier forms give the plain key; none of their bytes is typed.
    {"ctrl-left", "\x1B[1;5D", "K4B00"},
    {"shift-up", "\x1B[1;2A", "K4800"},
    {"ctrl-del", "\x1B[3;5~", "K5300"},
    {"alt-pgdn", "\x1B[6;3~", "K5100"},
    {"ctrl-f1 csi", "\x1B[1;5P", "K3B00"},
    {"ctrl-f1 ss3", "\x1BO5P", "K3B00"},
    {"shift-tab", "\x1B[Z", "K0F00"},
    {"rxvt shifted and ctrl keys", "\x1B[a\x1BOd\x1B[2$\x1B[3^\x1B[5@", "K4800 K4B00 K5200 K5300 K4900"},
    // Sequences that are not keys are swallowed whole.
    {"bracketed paste marks", "\x1B[200~x\x1B[201~", "K2D78"},
    {"focus reports", "\x1B[I\x1B[O", ""},
    {"device attributes reply", "\x1B[?1;2c", ""},
    {"unknown final", "\x1B[99x", ""},
    {"unknown tilde", "\x1B[99~", ""},
    {"keypad five", "\x1B[E", ""},
    {"intermediate byte", "\x1B[1 q", ""},
    {"unknown ss3", "\x1BOz", ""},
    {"unknown then typing", "\x1B[42;7ja", "K1E61"},
    {"long parameters", "\x1B[" + std::string(300, '9') + "~b", "K3062"},
    {"x10 mouse report", "\x1B[M !!c", "K2E63"},
    {"broken off by a control byte", "\x1B[1\r", "K1C0D"},
    {"broken off by esc", "\x1B[1;\x1B[A", "K4800"},
    {"unfinished csi dropped", "\x1B[1;5", ""},
    {"esc bracket alone is dropped", "\x1B[", ""},
    // xterm SGR mouse reports: 1-based x;y to 0-based row/col.
    {"left press", "\x1B[<0;5;3M", "P0@2,4"},
    {"left release", "\x1B[<0;5;3m", "R0@2,4"},
    {"right press bottom right", "\x1B[<2;80;25M", "P2@24,79"},
    {"middle press", "\x1B[<1;1;1M", "P1@0,0"},
    {"motion without button", "\x1B[<35;10;12M", "M@11,9"},
    {"drag with left", "\x1B[<32;41;13M", "M@12,40"},
    {"press with ctrl", "\x1B[<16;3;4M", "P0@3,2"},
    {"wheel ignored", "\x1B[<64;5;5M\x1B[<65;5;5M", ""},
    {"malformed mouse", "\x1B[<0;5M\x1B[<0;0;0M", ""},
    {"mouse between keys", "a\x1B[<0;2;2Mb", "K1E61 P0@1,1 K3062"},
    // UTF-8 input arrives as code page 865 bytes.
    {"nordic lower", "åæø", "K0086 K0091 K009B"},
    {"nordic upper", "ÅÆØ", "K008F K0092 K009D"},
    {"other code page letters", "éü²", "K0082 K0081 K00FD"},
    {"characters the code page lacks", "€中😀x", "K2D78"},
    {"invalid utf-8", "\x80\xC3x\xFF", "K2D78"},
    {"overlong ascii", "\xC1\x9B\xE0\x80\x8D", ""},
    {"unfinished utf-8 dropped", "\xE2\x94", ""},
    {"lone utf-8 lead byte dropped", "\xC3", ""},
};

}  // namespace

// Every row must give the same events by both routes, so a result cannot depend on how the
// terminal's bytes were split into reads.
TEST(KeyDecoder, TableOfSequences) {
    for (const auto& c : DECODE_CASES) {
        EXPECT_EQ(decode_whole(c.bytes), c.events) << c.name;
        EXPECT_EQ(decode_bytewise(c.bytes), c.events) << c.name << " (fed byte by byte)";
    }
}

// An Esc may be the start of a longer sequence, so it is held back until a flush. Asking twice
// without one checks that the question itself neither consumes nor releases it.
TEST(KeyDecoder, LoneEscOnlyOnFlush) {
    KeyDecoder d;
    InputEvent ev{};
    key_decoder_feed(d, "\x1B", 1);
    EXPECT_FALSE(key_decoder_next(d, ev, false));
    EXPECT_FALSE(key_decoder_next(d, ev, false));
    ASSERT_TRUE(key_decoder_next(d, ev, true));
    EXPECT_EQ(ev.kind, INPUT_KEY);
    EXPECT_EQ(ev.key, KEY_CODE_ESC);
    EXPECT_FALSE(key_decoder_next(d, ev, true));
    EXPECT_TRUE(d.pending.empty());
}

TEST(KeyDecoder, SequenceSplitAcrossFeedsWaits) {
    KeyDecoder d;
    InputEvent ev{};
    // Five bytes: x, then Esc [ 1 ; without an end. The x must come out at once although what
    // follows it is incomplete.
    key_decoder_feed(d, "x\x1B[1;", 5);
    ASSERT_TRUE(key_decoder_next(d, ev, false));
    EXPECT_EQ(ev.key, 0x2D78);
    EXPECT_FALSE(key_decoder_next(d, ev, false));  // waits for the rest
    // This completes Esc [ 1 ; 5 C, Ctrl with the right arrow, which is reported as the plain
    // arrow.
    key_decoder_feed(d, "5C", 2);
    ASSERT_TRUE(key_decoder_next(d, ev, false));
    EXPECT_EQ(ev.key, KEY_CODE_RIGHT);
    // Half a UTF-8 character waits too.
    key_decoder_feed(d, "\xC3", 1);
    EXPECT_FALSE(key_decoder_next(d, ev, false));
    // C3 B8 together are ø, byte 9B in code page 865. It has no scan code, so the high byte is 00.
    key_decoder_feed(d, "\xB8", 1);
    ASSERT_TRUE(key_decoder_next(d, ev, false));
    EXPECT_EQ(ev.key, 0x009B);
}

TEST(KeyDecoder, EndlessSequenceDoesNotGrowWithoutBound) {
    KeyDecoder d;
    InputEvent ev{};
    key_decoder_feed(d, "\x1B[", 2);
    const std::string digits(1000, '1');
    for (int i = 0; i < 10; i++) {
        key_decoder_feed(d, digits.data(), digits.size());
        EXPECT_FALSE(key_decoder_next(d, ev, false));
    }
    // 10002 bytes have been fed by now. The decoder has to drop parameter bytes yet remember that
    // it is still inside a sequence.
    EXPECT_LE(d.pending.size(), 5000u);
    // Its end is still swallowed; what follows is typed.
    key_decoder_feed(d, "1Ax", 3);
    // The 1 is one more parameter and A the final byte, so x is the first typed key. Had the
    // decoder lost its place, the 1 or the A would appear here.
    ASSERT_TRUE(key_decoder_next(d, ev, false));
    EXPECT_EQ(ev.key, 0x2D78);
    EXPECT_FALSE(key_decoder_next(d, ev, true));
}

// Scan codes from the PC keyboard's BIOS key table.
TEST(PcKeys, ScanCodesOfTypedCharacters) {
    // Both characters of a key share its scan code: 1 and ! are 0x0231 and 0x0221. A control
    // character has the scan code of its letter, so 0x03 gives 2E, the C key.
    struct Case {
        uint8_t ch;
        uint16_t key;
    } cases[] = {
        {'a', 0x1E61},  {'A', 0x1E41},  {'z', 0x2C7A},  {'q', 0x1071},  {'p', 0x1970},  {'m', 0x326D},
        {'1', 0x0231},  {'0', 0x0B30},  {'!', 0x0221},  {')', 0x0B29},  {'-', 0x0C2D},  {'_', 0x0C5F},
        {'=', 0x0D3D},  {'+', 0x0D2B},  {'[', 0x1A5B},  {']', 0x1B5D},  {';', 0x273B},  {'\'', 0x2827},
        {'`', 0x2960},  {'\\', 0x2B5C}, {',', 0x332C},  {'.', 0x342E},  {'/', 0x352F},  {'?', 0x353F},
        {'<', 0x333C},  {'>', 0x343E},  {' ', 0x3920},  {'\r', 0x1C0D}, {0x1B, 0x011B}, {0x08, 0x0E08},
        {'\t', 0x0F09}, {0x03, 0x2E03}, {0x01, 0x1E01}, {0x86, 0x0086}, {0x9D, 0x009D}, {0xFD, 0x00FD},
    };
    // The cast prints the code as a number; a uint8_t would be streamed as a raw character.
    for (const auto& c : cases) EXPECT_EQ(pc_key_for_char(c.ch), c.key) << "char " << int(c.ch);
}

// Case is ignored and the low byte is 00. The digits run on from 0x7800 for 1 to 0x8000 for 9,
// with 0 after 9. A result of 0 means that there is no Alt code, as for signs and code page
// letters.
TEST(PcKeys, AltCodes) {
    EXPECT_EQ(pc_key_for_alt('p'), KEY_CODE_ALT_P);
    EXPECT_EQ(pc_key_for_alt('P'), KEY_CODE_ALT_P);
    EXPECT_EQ(pc_key_for_alt('a'), 0x1E00);
    EXPECT_EQ(pc_key_for_alt('x'), 0x2D00);
    EXPECT_EQ(pc_key_for_alt('1'), 0x7800);
    EXPECT_EQ(pc_key_for_alt('9'), 0x8000);
    EXPECT_EQ(pc_key_for_alt('0'), 0x8100);
    EXPECT_EQ(pc_key_for_alt('!'), 0);
    EXPECT_EQ(pc_key_for_alt(0x86), 0);
}

TEST(KeyScript, KeysAndTyping) {
    std::vector<InputEvent> ev;
    ASSERT_TRUE(parse_key_script("<Down><Down>12.5<Enter><Esc>", ev));
    EXPECT_EQ(describe(ev), "K5000 K5000 K0231 K0332 K342E K0635 K1C0D K011B");

    // Emptied before each script, so that the comparison sees the events of that script alone.
    ev.clear();
    ASSERT_TRUE(parse_key_script("<Up><Left><Right><Home><End><PgUp><PgDn><Ins><Del><F1>", ev));
    EXPECT_EQ(describe(ev), "K4800 K4B00 K4D00 K4700 K4F00 K4900 K5100 K5200 K5300 K3B00");

    ev.clear();
    // A < opens a token, so typing one takes <Lt>, while a > outside a token stands for itself.
    ASSERT_TRUE(parse_key_script("<Alt-P><Alt-x><Backspace><Tab><Space><Lt>a>", ev));
    EXPECT_EQ(describe(ev), "K1900 K2D00 K0E08 K0F09 K3920 K333C K1E61 K343E");

    ev.clear();
    ASSERT_TRUE(parse_key_script("æøåÆØÅ ²", ev));
    EXPECT_EQ(describe(ev), "K0091 K009B K0086 K0092 K009D K008F K3920 K00FD");
}

// Click and RClick each expand to a press and a release at the same place, with buttons 0 and 2.
// Coordinates are row, column and pass through unchanged, unlike the 1-based column;row of
// terminal reports. A space after the comma is accepted.
TEST(KeyScript, MouseAndSpecialTokens) {
    std::vector<InputEvent> ev;
    ASSERT_TRUE(
        parse_key_script("<Click 3,5><RClick 10, 20><Press 1,2><Move 4,5><Release 6,7><Shot><Resize>", ev));
    EXPECT_EQ(describe(ev), "P0@3,5 R0@3,5 P2@10,20 R2@10,20 P0@1,2 M@4,5 R0@6,7 S Z");
}

TEST(KeyScript, MalformedScripts) {
    // Unknown or unclosed tokens, coordinates that are missing, surplus, negative or not numbers,
    // and Alt with a key that has no code. The last two show that the parser refuses characters
    // the decoder would silently drop.
    const char* bad[] = {"<Bogus>",      "<Enter",  "a<",     "<Click 3>", "<Click a,b>", "<Click 3,4,5>",
                         "<Click -1,2>", "<Alt-!>", "<Alt->", "€",         "x\x80"};
    for (const char* s : bad) {
        std::vector<InputEvent> ev;
        EXPECT_FALSE(parse_key_script(s, ev)) << s;
    }
    std::vector<InputEvent> ev;
    // An empty script is valid and gives no events.
    EXPECT_TRUE(parse_key_script("", ev));
    EXPECT_TRUE(ev.empty());
}
