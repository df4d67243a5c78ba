// PC key codes for typed characters, the decoder that turns terminal input
// bytes into key and mouse events, and the readable key scripts of the tests.
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr uint8_t ESC = 0x1B;

// Scan codes of the US PC keyboard, by ASCII character (shifted characters
// share the scan code of their key); 0 where no key types the character.
// clang-format off
constexpr uint8_t SCAN_FOR_ASCII[128] = {
    // 0x00-0x1F: Ctrl with the key of the matching letter or sign
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ^@ ^A-^G
    0x0E, 0x0F, 0x1C, 0x25, 0x26, 0x1C, 0x31, 0x18,  // BS Tab ^J(Ctrl-Enter) ^K ^L Enter ^N ^O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // ^P-^W
    0x2D, 0x15, 0x2C, 0x01, 0x2B, 0x1B, 0x07, 0x0C,  // ^X ^Y ^Z Esc ^\ ^] ^^ ^_
    // 0x20-0x2F:   ! " # $ % & ' ( ) * + , - . /
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    // 0x30-0x3F: 0-9 : ; < = > ?
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    // 0x40-0x5F: @ A-Z [ \ ] ^ _
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    // 0x60-0x7F: ` a-z { | } ~ DEL (Ctrl-Backspace)
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,
};
// clang-format on

constexpr uint16_t F_KEYS[12] = {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000,
                                 0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600};

constexpr uint16_t KEY_SHIFT_TAB = 0x0F00;

InputEvent key_event(uint16_t key) { return InputEvent{INPUT_KEY, key, 0, 0, 0}; }

InputEvent mouse_event(InputKind kind, int button, int row, int col) {
    return InputEvent{kind, 0, button, row, col};
}

// The key of a "CSI n ~" sequence (VT220 and xterm editing and function keys).
uint16_t tilde_key(int n) {
    switch (n) {
    case 1:
    case 7: return KEY_CODE_HOME;
    case 2: return KEY_CODE_INS;
    case 3: return KEY_CODE_DEL;
    case 4:
    case 8: return KEY_CODE_END;
    case 5: return KEY_CODE_PGUP;
    case 6: return KEY_CODE_PGDN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return F_KEYS[n - 11];
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return F_KEYS[n - 12];
    case 23:
    case 24: return F_KEYS[n - 13];
    default: return 0;
    }
}

// The key of a final letter shared by CSI and SS3 forms (arrows, Home, End,
// F1-F4 as SS3 P-S and xterm's CSI 1;m P-S).
uint16_t letter_key(uint8_t final) {
    switch (final) {
    case 'A': return KEY_CODE_UP;
    case 'B': return KEY_CODE_DOWN;
    case 'C': return KEY_CODE_RIGHT;
    case 'D': return KEY_CODE_LEFT;
    case 'H': return KEY_CODE_HOME;
    case 'F': return KEY_CODE_END;
    case 'P': return F_KEYS[0];
    case 'Q': return F_KEYS[1];
    case 'R': return F_KEYS[2];
    case 'S': return F_KEYS[3];
    default: return 0;
    }
}

// The application keypad's SS3 forms: the characters of its keys.
uint16_t keypad_key(uint8_t final) {
    if (final == 'M') return KEY_CODE_ENTER;
    if (final >= 'p' && final <= 'y') return pc_key_for_char(static_cast<uint8_t>('0' + final - 'p'));
    switch (final) {
    case 'j': return pc_key_for_char('*');
    case 'k': return pc_key_for_char('+');
    case 'l': return pc_key_for_char(',');
    case 'm': return pc_key_for_char('-');
    case 'n': return pc_key_for_char('.');
    case 'o': return pc_key_for_char('/');
    case 'X': return pc_key_for_char('=');
    default: return 0;
    }
}

enum class Step {
    incomplete,  // more bytes are needed to tell what this is
    swallowed,   // `used` bytes consumed, no event
    event,       // `used` bytes consumed giving `ev`
};

struct Decoded {
    Step step;
    size_t used;
    InputEvent ev;
};

Decoded incomplete() { return Decoded{Step::incomplete, 0, {}}; }
Decoded swallow(size_t used) { return Decoded{Step::swallowed, used, {}}; }
Decoded emit(size_t used, const InputEvent& ev) { return Decoded{Step::event, used, ev}; }

// An unfinished sequence longer than this is garbage and is dropped.
constexpr size_t MAX_PENDING_SEQUENCE = 4096;

// Numeric parameters of a control sequence, saturating so that long digit
// runs cannot overflow.
struct Params {
    int value[8];
    int count;
};

Params parse_params(const std::string& s, size_t from, size_t to) {
    Params p{};
    p.count = 1;
    for (size_t i = from; i < to; i++) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            int& v = p.value[p.count - 1];
            if (v < 100000) v = v * 10 + (c - '0');
        } else if (c == ';' || c == ':') {
            if (p.count < 8) p.count++;
        }
    }
    return p;
}

// An xterm SGR mouse report: "CSI < b ; x ; y M" (press or motion) or
// "... m" (release), with 1-based x and y.
Decoded sgr_mouse(const std::string& s, size_t params_from, size_t final_at) {
    const size_t used = final_at + 1;
    const Params p = parse_params(s, params_from, final_at);
    if (p.count != 3) return swallow(used);
    const int b = p.value[0];
    const int col = p.value[1] - 1;
    const int row = p.value[2] - 1;
    if (row < 0 || col < 0) return swallow(used);
    if (b & (64 | 128)) return swallow(used);  // wheel and extra buttons
    const int button = b & 3;
    if (b & 32) return emit(used, mouse_event(INPUT_MOUSE_MOVE, button, row, col));
    if (button == 3) return swallow(used);
    const InputKind kind = s[final_at] == 'M' ? INPUT_MOUSE_PRESS : INPUT_MOUSE_RELEASE;
    return emit(used, mouse_event(kind, button, row, col));
}

// A sequence that starts "ESC [". Parameter bytes 0x30-0x3F, intermediate
// bytes 0x20-0x2F, then one final byte 0x40-0x7E.
Decoded decode_csi(const std::string& s) {
    const size_t n = s.size();
    if (n < 3) return incomplete();
    // Linux console function keys: ESC [ [ A to ESC [ [ E.
    if (s[2] == '[') {
        if (n < 4) return incomplete();
        const uint8_t c = static_cast<uint8_t>(s[3]);
        if (c >= 'A' && c <= 'E') return emit(4, key_event(F_KEYS[c - 'A']));
        return swallow(c >= 0x20 && c < 0x7F ? 4 : 3);
    }
    // X10 mouse report: ESC [ M and three raw bytes. The release does not
    // tell which button, so these reports are dropped whole; the terminal
    // is asked for SGR reports instead.
    if (s[2] == 'M') {
        if (n < 6) return incomplete();
        return swallow(6);
    }
    size_t i = 2;
    bool digits_only = true;
    while (i < n) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        if (c >= 0x40 && c <= 0x7E) break;
        // rxvt ends its shifted editing keys with '$' (ESC [ 2 $).
        if (c == '$' && digits_only && i > 2) break;
        if (c < 0x20 || c > 0x3F) return swallow(i);  // broken off
        if (c < '0' || c > '9') digits_only = false;
        i++;
    }
    if (i >= n) return incomplete();
    const uint8_t final = static_cast<uint8_t>(s[i]);
    const size_t used = i + 1;
    const char lead = s[2];
    if (lead == '<') {
        if (final == 'M' || final == 'm') return sgr_mouse(s, 3, i);
        return swallow(used);
    }
    if (lead == '?' || lead == '>' || lead == '=') return swallow(used);  // replies, not keys
    for (size_t k = 2; k < i; k++)
        if (static_cast<uint8_t>(s[k]) < 0x30) return swallow(used);  // intermediates: not a key
    const Params p = parse_params(s, 2, i);
    // Modifier forms (ESC [ 1 ; 5 D, ESC [ 5 ; 3 ~, rxvt's ESC [ 5 ^ and
    // ESC [ a) give the plain key.
    uint16_t key = 0;
    if (final == '~' || final == '^' || final == '@' || final == '$') {
        key = tilde_key(p.value[0]);
    } else if (final >= 'a' && final <= 'd' && i == 2) {
        key = letter_key(static_cast<uint8_t>(final - 'a' + 'A'));
    } else if (final == 'Z') {
        key = KEY_SHIFT_TAB;
    } else if (p.value[0] <= 1) {
        key = letter_key(final);
    }
    if (key == 0) return swallow(used);
    return emit(used, key_event(key));
}

// A sequence that starts "ESC O": optional parameters (old xterm modifier
// forms such as ESC O 5 P), then one final byte.
Decoded decode_ss3(const std::string& s) {
    const size_t n = s.size();
    size_t i = 2;
    while (i < n) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        if (c >= 0x40 && c <= 0x7E) break;
        if (c < 0x30 || c > 0x3F) return swallow(i);
        i++;
    }
    if (i >= n) return incomplete();
    const uint8_t final = static_cast<uint8_t>(s[i]);
    uint16_t key = letter_key(final);
    if (key == 0 && final >= 'a' && final <= 'd')  // rxvt's Ctrl with an arrow
        key = letter_key(static_cast<uint8_t>(final - 'a' + 'A'));
    if (key == 0) key = keypad_key(final);
    if (key == 0) return swallow(i + 1);
    return emit(i + 1, key_event(key));
}

// A UTF-8 character: the code page byte as a key without scan code, or
// nothing when the code page lacks it.
Decoded decode_utf8(const std::string& s) {
    char32_t cp = 0;
    const int len = utf8_decode(s.data(), s.size(), cp);
    if (len == 0) return incomplete();
    if (len < 0) return swallow(static_cast<size_t>(-len));
    const int byte = unicode_to_cp865(cp);
    if (byte < 0) return swallow(static_cast<size_t>(len));
    return emit(static_cast<size_t>(len), key_event(static_cast<uint16_t>(byte)));
}

// One plain byte: the control keys the terminal sends, or a typed ASCII
// character with its scan code.
InputEvent ascii_event(uint8_t c) {
    switch (c) {
    case '\r':
    case '\n': return key_event(KEY_CODE_ENTER);
    case 0x7F:
    case 0x08: return key_event(KEY_CODE_BACKSPACE);
    default: return key_event(pc_key_for_char(c));
    }
}

Decoded decode_one(const std::string& s) {
    const uint8_t b = static_cast<uint8_t>(s[0]);
    if (b >= 0x80) return decode_utf8(s);
    if (b != ESC) return emit(1, ascii_event(b));
    if (s.size() < 2) return incomplete();
    const uint8_t c = static_cast<uint8_t>(s[1]);
    if (c == '[') return decode_csi(s);
    if (c == 'O') return decode_ss3(s);
    // Esc followed at once by a key is that key with Alt.
    if (c < 0x80) {
        const uint16_t alt = pc_key_for_alt(c);
        if (alt != 0) return emit(2, key_event(alt));
    }
    // Anything else after Esc (another Esc, a sign without an Alt code, a
    // UTF-8 character): the Esc key by itself, the rest decoded after it.
    return emit(1, key_event(KEY_CODE_ESC));
}

}  // namespace

uint16_t pc_key_for_char(uint8_t ch) {
    if (ch >= 0x80) return ch;
    return static_cast<uint16_t>(SCAN_FOR_ASCII[ch] << 8 | ch);
}

uint16_t pc_key_for_alt(uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z') return static_cast<uint16_t>(SCAN_FOR_ASCII[ch] << 8);
    if (ch >= '1' && ch <= '9') return static_cast<uint16_t>((0x78 + ch - '1') << 8);
    switch (ch) {
    case '0': return 0x8100;
    case '-': return 0x8200;
    case '=': return 0x8300;
    case '[': return 0x1A00;
    case ']': return 0x1B00;
    case ';': return 0x2700;
    case '\'': return 0x2800;
    case '`': return 0x2900;
    case '\\': return 0x2B00;
    case ',': return 0x3300;
    case '.': return 0x3400;
    case '/': return 0x3500;
    case '\r': return 0x1C00;  // Alt-Enter
    case 0x7F:
    case 0x08: return 0x0E00;  // Alt-Backspace
    case '\t': return 0xA500;  // Alt-Tab
    default: return 0;
    }
}

void key_decoder_feed(KeyDecoder& d, const char* bytes, size_t n) { d.pending.append(bytes, n); }

bool key_decoder_next(KeyDecoder& d, InputEvent& ev, bool flush) {
    while (!d.pending.empty()) {
        const Decoded r = decode_one(d.pending);
        if (r.step == Step::incomplete) {
            if (!flush) {
                // Garbage: forget its bytes, but stay inside a control
                // sequence (an intermediate byte marks it as no key), so
                // that the rest of it is still swallowed.
                if (d.pending.size() > MAX_PENDING_SEQUENCE)
                    d.pending = d.pending.compare(0, 2, "\x1B[") == 0 ? "\x1B[ " : "";
                return false;
            }
            // Nothing more came: a lone Esc is the Esc key; other
            // fragments ("ESC [ 1 ;", half a UTF-8 character) are dropped.
            const bool lone_esc = d.pending.size() == 1 && static_cast<uint8_t>(d.pending[0]) == ESC;
            d.pending.clear();
            if (!lone_esc) return false;
            ev = key_event(KEY_CODE_ESC);
            return true;
        }
        d.pending.erase(0, r.used);
        if (r.step == Step::event) {
            ev = r.ev;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- key scripts

namespace {

struct NamedKey {
    const char* name;
    uint16_t key;
};

constexpr NamedKey SCRIPT_KEYS[] = {
    {"Enter", KEY_CODE_ENTER},
    {"Esc", KEY_CODE_ESC},
    {"Up", KEY_CODE_UP},
    {"Down", KEY_CODE_DOWN},
    {"Left", KEY_CODE_LEFT},
    {"Right", KEY_CODE_RIGHT},
    {"Home", KEY_CODE_HOME},
    {"End", KEY_CODE_END},
    {"PgUp", KEY_CODE_PGUP},
    {"PgDn", KEY_CODE_PGDN},
    {"Ins", KEY_CODE_INS},
    {"Del", KEY_CODE_DEL},
    {"Backspace", KEY_CODE_BACKSPACE},
    {"Tab", KEY_CODE_TAB},
    {"Space", 0x3920},
    {"Lt", 0x333C},
    {"F1", 0x3B00},
    {"F2", 0x3C00},
    {"F3", 0x3D00},
    {"F4", 0x3E00},
    {"F5", 0x3F00},
    {"F6", 0x4000},
    {"F7", 0x4100},
    {"F8", 0x4200},
    {"F9", 0x4300},
    {"F10", 0x4400},
};

// "r,c" with optional blanks: two non-negative numbers.
bool parse_position(const std::string& text, int& row, int& col) {
    size_t i = 0;
    int* out[2] = {&row, &col};
    for (int k = 0; k < 2; k++) {
        while (i < text.size() && text[i] == ' ') i++;
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        int v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (v > 100000) return false;
            v = v * 10 + (text[i] - '0');
            i++;
        }
        *out[k] = v;
        while (i < text.size() && text[i] == ' ') i++;
        if (k == 0) {
            if (i >= text.size() || text[i] != ',') return false;
            i++;
        }
    }
    return i == text.size();
}

bool parse_token(const std::string& tok, std::vector<InputEvent>& out) {
    for (const auto& k : SCRIPT_KEYS) {
        if (tok == k.name) {
            out.push_back(key_event(k.key));
            return true;
        }
    }
    if (tok == "Shot" || tok == "Resize") {
        out.push_back(InputEvent{tok == "Shot" ? INPUT_SHOT : INPUT_RESIZE, 0, 0, 0, 0});
        return true;
    }
    if (tok.size() == 5 && tok.compare(0, 4, "Alt-") == 0) {
        const uint16_t key = pc_key_for_alt(static_cast<uint8_t>(tok[4]));
        if (key == 0) return false;
        out.push_back(key_event(key));
        return true;
    }
    const size_t blank = tok.find(' ');
    if (blank == std::string::npos) return false;
    const std::string name = tok.substr(0, blank);
    int row, col;
    if (!parse_position(tok.substr(blank + 1), row, col)) return false;
    if (name == "Click" || name == "RClick") {
        const int button = name == "Click" ? 0 : 2;
        out.push_back(mouse_event(INPUT_MOUSE_PRESS, button, row, col));
        out.push_back(mouse_event(INPUT_MOUSE_RELEASE, button, row, col));
    } else if (name == "Press") {
        out.push_back(mouse_event(INPUT_MOUSE_PRESS, 0, row, col));
    } else if (name == "Release") {
        out.push_back(mouse_event(INPUT_MOUSE_RELEASE, 0, row, col));
    } else if (name == "Move") {
        out.push_back(mouse_event(INPUT_MOUSE_MOVE, 0, row, col));
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool parse_key_script(const std::string& script, std::vector<InputEvent>& out) {
    size_t i = 0;
    while (i < script.size()) {
        if (script[i] == '<') {
            const size_t close = script.find('>', i + 1);
            if (close == std::string::npos) return false;
            if (!parse_token(script.substr(i + 1, close - i - 1), out)) return false;
            i = close + 1;
            continue;
        }
        // One UTF-8 character, typed as its code page byte.
        size_t len = 1;
        const uint8_t b = static_cast<uint8_t>(script[i]);
        if (b >= 0xC0) {
            while (i + len < script.size() && (static_cast<uint8_t>(script[i + len]) & 0xC0) == 0x80) len++;
        }
        const std::string cp = utf8_to_cp865(script.substr(i, len));
        if (cp.size() != 1 || (cp[0] == '?' && script[i] != '?')) return false;
        out.push_back(key_event(pc_key_for_char(static_cast<uint8_t>(cp[0]))));
        i += len;
    }
    return true;
}
