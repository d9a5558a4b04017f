#include "HtmlText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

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

// A size in whole points, or relative ("+2", "-1") to `current`; nothing
// when no digits lead it.
std::optional<double> fontSize(const std::string& value, double current) {
    size_t i = value.empty() || (value[0] != '+' && value[0] != '-') ? 0 : 1;
    if (i >= value.size() || !std::isdigit(uint8_t(value[i]))) return std::nullopt;
    double v = 0;
    for (; i < value.size() && std::isdigit(uint8_t(value[i])); ++i)
        v = std::min(v * 10 + (value[i] - '0'), 1e6);
    if (value[0] == '-') return std::max(1.0, current - v);
    return std::clamp(value[0] == '+' ? current + v : v, 1.0, 127.0);
}

std::optional<uint32_t> parseColor(const std::string& value) {
    if (value.size() != 7 || value[0] != '#') return std::nullopt;
    char* end = nullptr;
    unsigned long v = std::strtoul(value.c_str() + 1, &end, 16);
    if (*end) return std::nullopt;
    return uint32_t(v);
}

bool isBreak(char32_t c) { return c == '\r' || c == '\n'; }

bool isWhite(char32_t c) { return c == ' ' || c == '\t' || isBreak(c); }

void takeParagraphAttributes(TextFormat& f, const TextFormat& paragraph) {
    f.align = paragraph.align, f.bullet = paragraph.bullet;
    f.leftMargin = paragraph.leftMargin, f.rightMargin = paragraph.rightMargin;
    f.indent = paragraph.indent, f.blockIndent = paragraph.blockIndent;
    f.leading = paragraph.leading, f.tabStops = paragraph.tabStops;
}

class Reader {
public:
    Reader(const TextFormat& base, HtmlReading how) : how_(how) { stack_.push_back(base); }

    void character(char32_t c) {
        if (how_.condenseWhite && isWhite(c)) {
            if (pendingSpace_ || (afterBreak_ && !how_.beforeVersion8)) return;
            c = ' ';
            pendingSpace_ = true;
        } else {
            pendingSpace_ = false;
        }
        write(c);
    }
    // A line break in the text itself ends a paragraph in every field.
    void textBreak() {
        if (how_.condenseWhite) return character(' ');
        write('\r');
    }

    void tag(const Tag& t) {
        // Before version 8 white space condenses only within the text between two tags.
        if (how_.beforeVersion8) pendingSpace_ = false;
        const std::string& n = t.name;
        if (n == "br") {
            if (how_.multiline && !t.closing) tagBreak();
            return;
        }
        if (n == "p" || n == "li") {
            if (n == "p" && t.closing) {
                // Paragraphs do not nest: the open one ends; tags opened in it stay open.
                auto open = std::find(names_.begin(), names_.end(), "p");
                if (open == names_.end()) return;
                if (how_.multiline) paragraphEnd();
                size_t at = size_t(open - names_.begin());
                names_.erase(open);
                stack_.erase(stack_.begin() + ptrdiff_t(at) + 1);
                topIndex_.reset();
                return;
            }
            if (t.closing) {
                if (how_.multiline) tagBreak();
                pop(n);
                return;
            }
            if (n == "p" && std::find(names_.begin(), names_.end(), "p") != names_.end()) return;
            if (n == "li" && how_.multiline && paragraphOpen_) tagBreak();
            TextFormat f = stack_.back();
            if (n == "li") f.bullet = true;
            // A paragraph is left aligned unless it says otherwise.
            if (n == "p") f.align = TextAlign::Left;
            if (const std::string* a = t.attribute("align"))
                if (auto align = alignFromName(*a)) f.align = align;
            push(n, f);
            return;
        }
        bool known =
            n == "b" || n == "i" || n == "u" || n == "font" || n == "a" || n == "textformat";
        if (!known) return;
        if (t.closing) return pop(n);
        TextFormat f = stack_.back();
        if (n == "b") f.bold = true;
        if (n == "i") f.italic = true;
        if (n == "u") f.underline = true;
        auto number = [&](const char* name, std::optional<double>& field) {
            if (const std::string* a = t.attribute(name))
                field = std::clamp(std::trunc(std::strtod(a->c_str(), nullptr)), -1e4, 1e4);
        };
        if (n == "font") {
            if (const std::string* a = t.attribute("face")) f.font = *a;
            if (const std::string* a = t.attribute("size"))
                if (auto size = fontSize(*a, f.size.value_or(12))) f.size = size;
            if (const std::string* a = t.attribute("color"))
                if (auto c = parseColor(*a)) f.color = c;
            if (!how_.beforeVersion8) {
                if (const std::string* a = t.attribute("letterspacing"))
                    f.letterSpacing = std::strtod(a->c_str(), nullptr);
                if (const std::string* a = t.attribute("kerning"))
                    f.kerning = std::strtol(a->c_str(), nullptr, 10) != 0;
            }
        }
        if (n == "a") {
            if (const std::string* a = t.attribute("href")) f.url = *a;
            if (const std::string* a = t.attribute("target")) f.target = *a;
        }
        if (n == "textformat") {
            number("leftmargin", f.leftMargin);
            number("rightmargin", f.rightMargin);
            number("indent", f.indent);
            number("blockindent", f.blockIndent);
            number("leading", f.leading);
            if (const std::string* a = t.attribute("tabstops")) {
                std::vector<double> stops;
                for (size_t at = 0; at < a->size();) {
                    size_t comma = std::min(a->find(',', at), a->size());
                    stops.push_back(
                        std::trunc(std::strtod(a->substr(at, comma - at).c_str(), nullptr)));
                    at = comma + 1;
                }
                f.tabStops = std::move(stops);
            }
        }
        push(n, f);
    }

    FormattedText finish() {
        // Each paragraph takes the paragraph attributes of its first character.
        size_t start = 0;
        while (start < out_.text.size()) {
            size_t end = start;
            while (end < out_.text.size() && !isBreak(out_.text[end])) ++end;
            TextFormat paragraph = out_.formats[out_.formatOf[start]];
            uint32_t from = UINT32_MAX, to = 0;  // the last format changed, for runs
            for (size_t i = start + 1; i <= end && i < out_.text.size(); ++i) {
                if (out_.formatOf[i] != from) {
                    from = out_.formatOf[i];
                    TextFormat f = out_.formats[from];
                    takeParagraphAttributes(f, paragraph);
                    to = formatIndex(f);
                }
                out_.formatOf[i] = to;
            }
            start = end + 1;
        }
        return std::move(out_);
    }

private:
    void write(char32_t c) {
        if (!topIndex_) topIndex_ = formatIndex(stack_.back());
        out_.text.push_back(c);
        out_.formatOf.push_back(*topIndex_);
        paragraphOpen_ = !isBreak(c);
        afterBreak_ = isBreak(c);
    }
    void tagBreak() {
        write('\r');
        pendingSpace_ = false;
    }
    // The break ending a p takes the character attributes of the last FONT
    // closed, wherever it was, else the field's own.
    void paragraphEnd() {
        TextFormat f = lastClosedFont_ ? *lastClosedFont_ : stack_.front();
        takeParagraphAttributes(f, stack_.back());
        out_.text.push_back('\r');
        out_.formatOf.push_back(formatIndex(f));
        paragraphOpen_ = pendingSpace_ = false;
        afterBreak_ = true;
    }
    void push(const std::string& name, const TextFormat& f) {
        if (stack_.size() > 256) return;  // nesting a hostile movie piles up
        stack_.push_back(f);
        topIndex_.reset();
        names_.push_back(name);
    }
    // A closing tag ends the innermost open tag when it names it, else nothing.
    void pop(const std::string& name) {
        if (names_.empty() || names_.back() != name) return;
        if (name == "font") lastClosedFont_ = stack_.back();
        names_.pop_back();
        stack_.pop_back();
        topIndex_.reset();
    }
    // The recent formats are shared; looking further back would make
    // markup with thousands of distinct tags slow.
    uint32_t formatIndex(const TextFormat& f) {
        size_t stop = out_.formats.size() > 64 ? out_.formats.size() - 64 : 0;
        for (size_t i = out_.formats.size(); i-- > stop;)
            if (out_.formats[i] == f) return uint32_t(i);
        out_.formats.push_back(f);
        return uint32_t(out_.formats.size() - 1);
    }

    HtmlReading how_;
    std::vector<TextFormat> stack_;  // the base, then one for each open tag
    std::vector<std::string> names_;
    FormattedText out_;
    bool paragraphOpen_ = false, afterBreak_ = true, pendingSpace_ = false;
    std::optional<TextFormat> lastClosedFont_;
    std::optional<uint32_t> topIndex_;  // of the innermost format, once written
};

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(uint8_t(c)));
    return s;
}

// The FONT attributes of a format, in the order the tag lists them.
struct FontAttributes {
    std::string face;
    double size = 12;
    uint32_t color = 0;
    double letterSpacing = 0;
    bool kerning = false;

    explicit FontAttributes(const TextFormat& f)
        : face(f.font.value_or("")),
          size(f.size.value_or(12)),
          color(f.color.value_or(0)),
          letterSpacing(f.letterSpacing.value_or(0)),
          kerning(f.kerning.value_or(false)) {}
    bool operator==(const FontAttributes&) const = default;

    // The attributes that differ from `outer` (all of them with no outer tag).
    std::string tag(const FontAttributes* outer) const {
        std::string out = "<FONT";
        if (!outer || outer->face != face) out += " FACE=\"" + face + "\"";
        if (!outer || outer->size != size) out += " SIZE=\"" + number(size) + "\"";
        if (!outer || outer->color != color) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%06X", color & 0xFFFFFF);
            out += std::string(" COLOR=\"#") + hex + "\"";
        }
        if (!outer || outer->letterSpacing != letterSpacing)
            out += " LETTERSPACING=\"" + number(letterSpacing) + "\"";
        if (!outer || outer->kerning != kerning)
            out += std::string(" KERNING=\"") + (kerning ? "1" : "0") + "\"";
        return out + ">";
    }
};

std::string textFormatTag(const TextFormat& f) {
    std::string attributes;
    auto attribute = [&](const char* name, const std::optional<double>& v) {
        if (v.value_or(0)) attributes += std::string(" ") + name + "=\"" + number(*v) + "\"";
    };
    attribute("LEFTMARGIN", f.leftMargin);
    attribute("RIGHTMARGIN", f.rightMargin);
    attribute("INDENT", f.indent);
    attribute("LEADING", f.leading);
    attribute("BLOCKINDENT", f.blockIndent);
    if (f.tabStops && !f.tabStops->empty()) {
        attributes += " TABSTOPS=\"";
        for (size_t i = 0; i < f.tabStops->size(); ++i)
            attributes += (i ? "," : "") + number((*f.tabStops)[i]);
        attributes += "\"";
    }
    return attributes.empty() ? "" : "<TEXTFORMAT" + attributes + ">";
}

// One paragraph, [start, end) its text and `end` its break (if any), whose
// format still opens and closes tags though it shows no text.
void writeParagraph(std::string& out, const FormattedText& t, size_t start, size_t end) {
    const TextFormat& pf = t.formats[t.formatOf[start]];
    std::string block = textFormatTag(pf);
    bool bullet = pf.bullet.value_or(false);
    out += block;
    out += bullet ? "<LI>"
                  : "<P ALIGN=\"" + upper(alignName(pf.align.value_or(TextAlign::Left))) + "\">";
    std::vector<FontAttributes> fonts;  // the open FONT tags, outermost first
    size_t last = std::min(end + 1, t.text.size());
    for (size_t run = start; run < last;) {
        size_t runEnd = run + 1;
        while (runEnd < last && t.formatOf[runEnd] == t.formatOf[run]) ++runEnd;
        const TextFormat& f = t.formats[t.formatOf[run]];
        FontAttributes font(f);
        // Back out to the innermost open tag that says the same, else open one inside.
        size_t same = fonts.size();
        while (same > 0 && !(fonts[same - 1] == font)) --same;
        if (same > 0) {
            for (size_t k = fonts.size(); k > same; --k) out += "</FONT>";
            fonts.erase(fonts.begin() + ptrdiff_t(same), fonts.end());
        } else {
            out += font.tag(fonts.empty() ? nullptr : &fonts.back());
            fonts.push_back(font);
        }
        std::string url = f.url.value_or("");
        if (!url.empty())
            out += "<A HREF=\"" + url + "\" TARGET=\"" + f.target.value_or("") + "\">";
        bool bold = f.bold.value_or(false), italic = f.italic.value_or(false),
             underline = f.underline.value_or(false);
        if (bold) out += "<B>";
        if (italic) out += "<I>";
        if (underline) out += "<U>";
        size_t textEnd = std::min(runEnd, end);
        if (textEnd > run)
            appendMarkupEscaped(out,
                                encodeUtf8(std::u32string_view(t.text).substr(run, textEnd - run)));
        if (underline) out += "</U>";
        if (italic) out += "</I>";
        if (bold) out += "</B>";
        if (!url.empty()) out += "</A>";
        run = runEnd;
    }
    for (size_t k = 0; k < fonts.size(); ++k) out += "</FONT>";
    out += bullet ? "</LI>" : "</P>";
    if (!block.empty()) out += "</TEXTFORMAT>";
}

// A field's own format as a text format.
TextFormat textFormatOf(const FieldFormat& base) {
    TextFormat f = defaultTextFormat();
    f.font = base.face;
    f.size = base.size / 20;
    f.color = uint32_t(base.color.r) << 16 | uint32_t(base.color.g) << 8 | base.color.b;
    f.bold = base.bold;
    f.italic = base.italic;
    f.align = base.align;
    f.leftMargin = base.leftMargin / 20;
    f.rightMargin = base.rightMargin / 20;
    f.indent = base.indent / 20;
    f.leading = base.leading / 20;
    return f;
}

}  // namespace

FormattedText readHtml(std::string_view html, const TextFormat& base, HtmlReading how) {
    Reader r(base, how);
    // The text between two tags, passed on whole (or dropped when blank).
    std::u32string segment;
    std::vector<bool> fromEntity;  // for each character of the segment
    bool blank = true;
    auto flush = [&] {
        if (!(how.beforeVersion8 && blank))
            for (size_t k = 0; k < segment.size(); ++k)
                isBreak(segment[k]) && !fromEntity[k] ? r.textBreak() : r.character(segment[k]);
        segment.clear();
        fromEntity.clear();
        blank = true;
    };
    for (size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '&') {
            auto [code, length] = entity(html, i);
            if (length) {
                segment.push_back(code);
                fromEntity.push_back(true);
                blank = false;
                i += length;
                continue;
            }
        }
        if (c == '<') {
            size_t end = html.find('>', i);
            if (end == std::string_view::npos) break;  // an unclosed tag ends the text
            flush();
            r.tag(parseTag(html.substr(i + 1, end - i - 1)));
            i = end + 1;
            continue;
        }
        // UTF-8 passes through character by character.
        size_t length = 1;
        char32_t one = uint8_t(c);
        uint8_t lead = uint8_t(c);
        if (lead >= 0x80) {
            length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            length = std::min(length, html.size() - i);
            std::u32string decoded = decodeUtf8(html.substr(i, length));
            if (decoded.size() != 1) length = 1, decoded = U"\uFFFD";
            one = decoded[0];
        }
        segment.push_back(one);
        fromEntity.push_back(false);
        blank = blank && isWhite(one);
        i += length;
    }
    flush();
    return r.finish();
}

std::string writeHtml(const FormattedText& t) {
    std::string out;
    size_t start = 0;
    while (start < t.text.size()) {
        size_t end = start;
        while (end < t.text.size() && !isBreak(t.text[end])) ++end;
        writeParagraph(out, t, start, end);
        start = end + 1;  // an empty paragraph after the last break is not written
    }
    return out;
}

StyledText parseHtml(std::string_view html, const FieldFormat& base) {
    FormattedText t = readHtml(html, textFormatOf(base));
    StyledText out;
    out.text = std::move(t.text);
    for (const TextFormat& f : t.formats) {
        CharFormat c = charFormatOf(f);
        if (f.font == base.face) c.embedded = base.embedded;  // a named face is a device font
        out.formats.push_back(std::move(c));
    }
    out.formatOf = std::move(t.formatOf);
    out.paragraphs.push_back(
        paragraphFormatOf(t.formats.empty() ? textFormatOf(base) : t.formats[out.formatOf[0]]));
    for (size_t i = 0; i < out.text.size(); ++i)
        if (isBreak(out.text[i]))
            out.paragraphs.push_back(
                paragraphFormatOf(t.formats[out.formatOf[std::min(i + 1, out.text.size() - 1)]]));
    return out;
}

std::string htmlToText(std::string_view html) {
    return encodeUtf8(readHtml(html, defaultTextFormat()).text);
}

}  // namespace swf
