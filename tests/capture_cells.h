// A tmux pane's cells as capture-pane -p -e gives them: each character with
// the colours and attributes of the SGR sequences before it; and what a
// cell visibly shows, for comparing screens.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace qtest {

struct Look {
    char32_t ch = U' ';
    int fg = -1, bg = -1;
    bool bold = false, blink = false, reverse = false, underline = false;
};

// What a cell shows: a blank only its background (the foreground where it
// is reversed) and its underline; any other character all of it.
inline std::string visible(const Look& l) {
    char s[96];
    if (l.ch == U' ')
        std::snprintf(s, sizeof s, "blank on %d%s", l.reverse ? l.fg : l.bg,
                      l.underline ? (" underlined in " + std::to_string(l.fg)).c_str() : "");
    else
        std::snprintf(s, sizeof s, "U+%04X fg %d bg %d%s%s%s%s", static_cast<unsigned>(l.ch), l.fg, l.bg,
                      l.bold ? " bold" : "", l.blink ? " blink" : "", l.reverse ? " reverse" : "",
                      l.underline ? " underline" : "");
    return s;
}

// One UTF-8 character from s at i.
inline char32_t utf8_at(const std::string& s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t cp = c & (0x3F >> more);
    for (int k = 0; k < more && i < s.size(); k++) cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// capture-pane -p -e -N: each line's characters with the SGR sequences
// that tmux puts before them. Cells past a line's end are left blank.
inline std::vector<std::vector<Look>> parse_capture(const std::string& text, int rows, int cols) {
    std::vector<std::vector<Look>> screen(static_cast<size_t>(rows),
                                          std::vector<Look>(static_cast<size_t>(cols)));
    std::istringstream in(text);
    std::string line;
    Look pen;
    for (int r = 0; r < rows && std::getline(in, line); r++) {
        int c = 0;
        for (size_t i = 0; i < line.size();) {
            if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
                size_t end = line.find('m', i);
                if (end == std::string::npos) break;
                std::vector<int> ps;
                std::string p;
                for (size_t k = i + 2; k <= end; k++) {
                    if (k == end || line[k] == ';' || line[k] == ':') {
                        ps.push_back(p.empty() ? 0 : std::stoi(p));
                        p.clear();
                    } else {
                        p += line[k];
                    }
                }
                for (size_t k = 0; k < ps.size(); k++) {
                    const int v = ps[k];
                    if (v == 0)
                        pen = Look{};
                    else if (v == 1)
                        pen.bold = true;
                    else if (v == 22)
                        pen.bold = false;
                    else if (v == 4)
                        pen.underline = true;
                    else if (v == 24)
                        pen.underline = false;
                    else if (v == 5)
                        pen.blink = true;
                    else if (v == 25)
                        pen.blink = false;
                    else if (v == 7)
                        pen.reverse = true;
                    else if (v == 27)
                        pen.reverse = false;
                    else if (v >= 30 && v <= 37)
                        pen.fg = v - 30;
                    else if (v >= 90 && v <= 97)
                        pen.fg = v - 90 + 8;
                    else if (v == 39)
                        pen.fg = -1;
                    else if (v >= 40 && v <= 47)
                        pen.bg = v - 40;
                    else if (v >= 100 && v <= 107)
                        pen.bg = v - 100 + 8;
                    else if (v == 49)
                        pen.bg = -1;
                    else if ((v == 38 || v == 48) && k + 2 < ps.size() && ps[k + 1] == 5) {
                        (v == 38 ? pen.fg : pen.bg) = ps[k + 2];
                        k += 2;
                    }
                }
                i = end + 1;
                continue;
            }
            const char32_t ch = utf8_at(line, i);
            if (c < cols) {
                Look l = pen;
                l.ch = ch;
                screen[static_cast<size_t>(r)][static_cast<size_t>(c)] = l;
            }
            c++;
        }
    }
    return screen;
}

}  // namespace qtest
