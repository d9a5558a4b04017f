#include "HtmlText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace swf {

namespace {

// The entity at html[at] ('&'): its character and length; length 0 when none.
std::pair<char32_t, size_t> entity(std::string_view html, size_t at) {
    size_t end = html.find(';', at);
    if (end == std::string_view::npos || end - at > 10) return {0, 0};
    std::string_view name = html.substr(at + 1, end - at - 1);
    struct Named {
        std::string_view name;
        char32_t code;
    };
    constexpr std::array kNamed = {Named{"lt", '<'},   Named{"gt", '>'},    Named{"amp", '&'},
                                   Named{"quot", '"'}, Named{"apos", '\''}, Named{"nbsp", 0xA0}};
    for (const Named& n : kNamed)
        if (name == n.name) return {n.code, end - at + 1};
    if (name.size() < 2 || name[0] != '#') return {0, 0};
    bool hex = name[1] == 'x' || name[1] == 'X';
    std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return {0, 0};
    uint32_t code = 0;
    for (char d : digits) {
        int v = std::isdigit(uint8_t(d))           ? d - '0'
                : hex && std::isxdigit(uint8_t(d)) ? std::tolower(uint8_t(d)) - 'a' + 10
                                                   : -1;
        if (v < 0) return {0, 0};
        code = std::min<uint32_t>(code * (hex ? 16 : 10) + uint32_t(v), 0x110000);
    }
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    return {char32_t(code), end - at + 1};
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(uint8_t(c)));
    return out;
}

struct Tag {
    std::string name;
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes;  // names in lower case

    const std::string* attribute(std::string_view n) const {
        for (const auto& [k, v] : attributes)
            if (k == n) return &v;
        return nullptr;
    }
};

Tag parseTag(std::string_view body) {
    Tag t;
    size_t i = 0;
    if (i < body.size() && body[i] == '/') {
        t.closing = true;
        ++i;
    }
    auto isName = [](char c) { return std::isalnum(uint8_t(c)) || c == '-' || c == '_'; };
    while (i < body.size() && isName(body[i])) t.name += char(std::tolower(uint8_t(body[i++])));
    while (i < body.size()) {
        while (i < body.size() && !isName(body[i])) ++i;
        std::string key;
        while (i < body.size() && isName(body[i])) key += char(std::tolower(uint8_t(body[i++])));
        if (key.empty()) break;
        while (i < body.size() && body[i] == ' ') ++i;
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            while (i < body.size() && body[i] == ' ') ++i;
            char quote = i < body.size() && (body[i] == '"' || body[i] == '\'') ? body[i++] : 0;
            while (i < body.size() && (quote ? body[i] != quote : body[i] != ' '))
                value += body[i++];
            if (quote && i < body.size()) ++i;
        }
        t.attributes.emplace_back(std::move(key), std::move(value));
    }
    return t;
}

// A size in pixels, or relative ("+2", "-1") to `current` (twips).
float fontSize(const std::string& value, float current) {
    if (value.empty()) return current;
    float v = std::strtof(value.c_str(), nullptr) * 20;
    float size = value[0] == '+' || value[0] == '-' ? current + v : v;
    return std::clamp(size, 20.0f, 127 * 20.0f);
}

bool parseColor(const std::string& value, Rgba& color) {
    if (value.size() != 7 || value[0] != '#') return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(value.c_str() + 1, &end, 16);
    if (*end) return false;
    color = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
    return true;
}

class Builder {
public:
    explicit Builder(const FieldFormat& base) {
        CharFormat f;
        f.embedded = base.embedded;
        f.face = base.face;
        f.bold = base.bold;
        f.italic = base.italic;
        f.size = base.size;
        f.color = base.color;
        chars_.push_back(f);
        ParagraphFormat p;
        p.align = base.align;
        p.leftMargin = base.leftMargin;
        p.rightMargin = base.rightMargin;
        p.indent = base.indent;
        p.leading = base.leading;
        paragraphs_.push_back(p);
        out_.paragraphs.push_back(p);
    }

    void character(char32_t c) {
        const CharFormat& f = chars_.back();
        if (out_.formats.empty() || !same(out_.formats.back(), f)) out_.formats.push_back(f);
        out_.text.push_back(c);
        out_.formatOf.push_back(uint32_t(out_.formats.size() - 1));
        paragraphOpen_ = true;
    }
    // Ends the paragraph; the next one takes the paragraph format in force.
    void lineBreak() {
        character('\r');
        out_.paragraphs.push_back(paragraphs_.back());
        paragraphOpen_ = false;
    }

    void tag(const Tag& t) {
        if (t.name == "br") return lineBreak();
        if (t.name == "p" || t.name == "li") {
            if (!t.closing && paragraphOpen_) lineBreak();
            if (t.closing) {
                if (paragraphs_.size() > 1) paragraphs_.pop_back();
                lineBreak();
                return;
            }
            ParagraphFormat p = paragraphs_.back();
            if (const std::string* a = t.attribute("align")) {
                std::string v = lower(*a);
                p.align = v == "right"     ? TextAlign::Right
                          : v == "center"  ? TextAlign::Center
                          : v == "justify" ? TextAlign::Justify
                                           : TextAlign::Left;
            }
            paragraphs_.push_back(p);
            out_.paragraphs.back() = p;
            if (t.name == "li") {
                character(0x2022);
                character(' ');
            }
            return;
        }
        if (t.name == "textformat") {
            if (t.closing) {
                if (paragraphs_.size() > 1) paragraphs_.pop_back();
                if (!paragraphOpen_) out_.paragraphs.back() = paragraphs_.back();
                return;
            }
            ParagraphFormat p = paragraphs_.back();
            auto number = [&](const char* name, float& field) {
                if (const std::string* a = t.attribute(name))
                    field = std::clamp(std::strtof(a->c_str(), nullptr) * 20, -2e5f, 2e5f);
            };
            number("leftmargin", p.leftMargin);
            number("rightmargin", p.rightMargin);
            number("indent", p.indent);
            number("leading", p.leading);
            paragraphs_.push_back(p);
            if (!paragraphOpen_) out_.paragraphs.back() = p;
            return;
        }
        bool styling =
            t.name == "b" || t.name == "i" || t.name == "u" || t.name == "font" || t.name == "a";
        if (!styling) return;  // unknown tags are ignored
        if (t.closing) {
            if (chars_.size() > 1) chars_.pop_back();
            return;
        }
        if (chars_.size() > 256) return;  // nesting a hostile movie piles up
        CharFormat f = chars_.back();
        if (t.name == "b") f.bold = true;
        if (t.name == "i") f.italic = true;
        if (t.name == "u") f.underline = true;
        if (t.name == "font") {
            if (const std::string* a = t.attribute("face")) {
                f.face = *a;
                f.embedded = nullptr;  // a named face is a device font
            }
            if (const std::string* a = t.attribute("size")) f.size = fontSize(*a, f.size);
            if (const std::string* a = t.attribute("color")) parseColor(*a, f.color);
        }
        chars_.push_back(f);
    }

    StyledText finish() {
        // A break at the very end shows no empty line.
        while (!out_.text.empty() && out_.text.back() == '\r') {
            out_.text.pop_back();
            out_.formatOf.pop_back();
            if (out_.paragraphs.size() > 1) out_.paragraphs.pop_back();
        }
        return std::move(out_);
    }

private:
    static bool same(const CharFormat& a, const CharFormat& b) {
        return a.embedded == b.embedded && a.face == b.face && a.bold == b.bold &&
               a.italic == b.italic && a.underline == b.underline && a.size == b.size &&
               a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
               a.color.a == b.color.a;
    }

    std::vector<CharFormat> chars_;
    std::vector<ParagraphFormat> paragraphs_;
    StyledText out_;
    bool paragraphOpen_ = false;
};

}  // namespace

StyledText parseHtml(std::string_view html, const FieldFormat& base) {
    Builder b(base);
    for (size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '&') {
            auto [code, length] = entity(html, i);
            if (length) {
                b.character(code);
                i += length;
                continue;
            }
        }
        if (c == '<') {
            size_t end = html.find('>', i);
            if (end == std::string_view::npos) break;  // an unclosed tag ends the text
            b.tag(parseTag(html.substr(i + 1, end - i - 1)));
            i = end + 1;
            continue;
        }
        // UTF-8 passes through character by character.
        std::u32string one = decodeUtf8(html.substr(i, 1));
        size_t length = 1;
        uint8_t lead = uint8_t(c);
        if (lead >= 0xC0) {
            length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            length = std::min(length, html.size() - i);
            one = decodeUtf8(html.substr(i, length));
            if (one.size() != 1) length = 1, one = U"\uFFFD";
        }
        if (c == '\n' || c == '\r') {
            b.lineBreak();
        } else {
            for (char32_t ch : one) b.character(ch);
        }
        i += length;
    }
    return b.finish();
}

std::string htmlToText(std::string_view html) {
    std::string out;
    for (char32_t c : parseHtml(html, FieldFormat{}).text) appendUtf8(out, c);
    return out;
}

}  // namespace swf
