#include "Toml.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Utf8.h"

namespace corpus {

TomlTable::TomlTable() = default;
TomlTable::TomlTable(const TomlTable&) = default;
TomlTable::TomlTable(TomlTable&&) noexcept = default;
TomlTable& TomlTable::operator=(const TomlTable&) = default;
TomlTable& TomlTable::operator=(TomlTable&&) noexcept = default;
TomlTable::~TomlTable() = default;

const TomlValue* TomlTable::find(std::string_view key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

TomlValue* TomlTable::find(std::string_view key) {
    for (auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

TomlValue& TomlTable::add(std::string key, TomlValue value) {
    entries_.emplace_back(std::move(key), std::move(value));
    return entries_.back().second;
}

namespace {

// Nested arrays and inline tables deeper than this are refused, so a hostile
// file cannot exhaust the stack.
constexpr int kMaxNesting = 64;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    TomlTable parseDocument() {
        TomlTable root;
        TomlTable* current = &root;
        for (;;) {
            skipBlankLines();
            if (atEnd()) break;
            if (peek() == '[') {
                bool arrayOfTables = peek(1) == '[';
                pos_ += arrayOfTables ? 2 : 1;
                std::vector<std::string> path = parseKey();
                expect(']');
                if (arrayOfTables) expect(']');
                current = arrayOfTables ? &appendTableTo(root, path) : &openTable(root, path);
            } else {
                std::vector<std::string> path = parseKey();
                skipSpaces();
                expect('=');
                skipSpaces();
                assign(*current, path, parseValue(0));
            }
            endLine();
        }
        return root;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek(size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    [[noreturn]] void fail(const std::string& what) const {
        int line = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
        throw TomlError("line " + std::to_string(line) + ": " + what);
    }

    void expect(char c) {
        skipSpaces();
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++pos_;
    }

    void skipSpaces() {
        while (peek() == ' ' || peek() == '\t') ++pos_;
    }
    void skipComment() {
        if (peek() == '#')
            while (!atEnd() && peek() != '\n') ++pos_;
    }
    // Spaces, comments and line breaks, as allowed inside arrays.
    void skipBlankLines() {
        for (;;) {
            skipSpaces();
            skipComment();
            if (peek() == '\n' || peek() == '\r')
                ++pos_;
            else
                return;
        }
    }
    void endLine() {
        skipSpaces();
        skipComment();
        if (peek() == '\r') ++pos_;
        if (!atEnd() && peek() != '\n') fail("unexpected text after the value");
    }

    static bool isBareKeyChar(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    }

    std::vector<std::string> parseKey() {
        std::vector<std::string> path;
        for (;;) {
            skipSpaces();
            if (peek() == '"' || peek() == '\'') {
                path.push_back(parseString());
            } else {
                size_t start = pos_;
                while (isBareKeyChar(peek())) ++pos_;
                if (pos_ == start) fail("expected a key");
                path.emplace_back(text_.substr(start, pos_ - start));
            }
            skipSpaces();
            if (peek() != '.') return path;
            ++pos_;
        }
    }

    uint32_t parseHex(int digits) {
        uint32_t cp = 0;
        for (int i = 0; i < digits; ++i) {
            char c = peek();
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) fail("bad unicode escape");
            cp = cp * 16 + uint32_t(d);
            ++pos_;
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail("bad unicode escape");
        return cp;
    }

    std::string parseString() {
        char quote = peek();
        if (peek(1) == quote && peek(2) == quote) fail("multi-line strings are not supported");
        ++pos_;
        std::string out;
        for (;;) {
            if (atEnd() || peek() == '\n') fail("unterminated string");
            char c = text_[pos_++];
            if (c == quote) return out;
            if (c != '\\' || quote == '\'') {
                out += c;
                continue;
            }
            char e = atEnd() ? '\0' : text_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'u':
                    tools::appendUtf8(out, parseHex(4));
                    break;
                case 'U':
                    tools::appendUtf8(out, parseHex(8));
                    break;
                default:
                    fail("bad escape in string");
            }
        }
    }

    TomlValue parseValue(int depth) {
        if (depth > kMaxNesting) fail("values nested too deeply");
        char c = peek();
        if (c == '"' || c == '\'') return {parseString()};
        if (c == '[') return parseArray(depth);
        if (c == '{') return parseInlineTable(depth);
        size_t start = pos_;
        while (!atEnd() && std::string_view(" \t\r\n,]}#").find(peek()) == std::string_view::npos)
            ++pos_;
        std::string_view word = text_.substr(start, pos_ - start);
        if (word.empty()) fail("expected a value");
        if (word == "true") return {true};
        if (word == "false") return {false};
        return parseNumber(word);
    }

    TomlValue parseNumber(std::string_view word) {
        std::string digits;
        for (char ch : word)
            if (ch != '_') digits += ch;
        bool negative = !digits.empty() && digits[0] == '-';
        std::string_view body = digits;
        if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
        if (body == "inf" || body == "nan") {
            double v = body == "inf" ? std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::quiet_NaN();
            return {negative ? -v : v};
        }
        if (body.empty() || !(body[0] >= '0' && body[0] <= '9')) fail("not a value: " + digits);
        int base = 10;
        if (body.size() > 2 && body[0] == '0' &&
            (body[1] == 'x' || body[1] == 'o' || body[1] == 'b')) {
            base = body[1] == 'x' ? 16 : body[1] == 'o' ? 8 : 2;
            body.remove_prefix(2);
        }
        if (base == 10 && body.find_first_of(".eE") != std::string_view::npos) {
            double v = 0;
            auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
            if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(v))
                fail("not a number: " + digits);
            return {negative ? -v : v};
        }
        int64_t v = 0;
        auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v, base);
        if (ec != std::errc() || end != body.data() + body.size())
            fail("not a number (dates are not supported): " + digits);
        return {negative ? -v : v};
    }

    TomlValue parseArray(int depth) {
        ++pos_;
        TomlArray items;
        for (;;) {
            skipBlankLines();
            if (peek() == ']') break;
            if (atEnd()) fail("unterminated array");
            items.push_back(parseValue(depth + 1));
            skipBlankLines();
            if (atEnd()) fail("unterminated array");
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() != ']') fail("expected ',' or ']' in array");
        }
        ++pos_;
        return {std::move(items)};
    }

    // Line breaks inside are tolerated (newer TOML allows them; some files use them).
    TomlValue parseInlineTable(int depth) {
        ++pos_;
        TomlTable table;
        for (;;) {
            skipBlankLines();
            if (peek() == '}') break;
            if (atEnd()) fail("unterminated inline table");
            std::vector<std::string> path = parseKey();
            expect('=');
            skipSpaces();
            assign(table, path, parseValue(depth + 1));
            skipBlankLines();
            if (atEnd()) fail("unterminated inline table");
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() != '}') fail("expected ',' or '}' in inline table");
        }
        ++pos_;
        return {std::move(table)};
    }

    // The table at `key` in `parent`, made when missing. For an array of
    // tables, its last table (as TOML says for [a.b] after [[a]]).
    TomlTable& childTable(TomlTable& parent, const std::string& key) {
        TomlValue* v = parent.find(key);
        if (!v) v = &parent.add(key, {TomlTable{}});
        if (auto* t = std::get_if<TomlTable>(&v->value)) return *t;
        if (auto* a = std::get_if<TomlArray>(&v->value))
            if (!a->empty())
                if (auto* t = std::get_if<TomlTable>(&a->back().value)) return *t;
        fail("'" + key + "' is already a value, not a table");
    }

    TomlTable& openTable(TomlTable& root, const std::vector<std::string>& path) {
        TomlTable* t = &root;
        for (const auto& key : path) t = &childTable(*t, key);
        return *t;
    }

    TomlTable& appendTableTo(TomlTable& root, const std::vector<std::string>& path) {
        TomlTable* parent = &root;
        for (size_t i = 0; i + 1 < path.size(); ++i) parent = &childTable(*parent, path[i]);
        TomlValue* v = parent->find(path.back());
        if (!v) v = &parent->add(path.back(), {TomlArray{}});
        auto* array = std::get_if<TomlArray>(&v->value);
        if (!array) fail("'" + path.back() + "' is not an array of tables");
        array->push_back({TomlTable{}});
        return std::get<TomlTable>(array->back().value);
    }

    void assign(TomlTable& table, const std::vector<std::string>& path, TomlValue value) {
        TomlTable* t = &table;
        for (size_t i = 0; i + 1 < path.size(); ++i) t = &childTable(*t, path[i]);
        if (t->find(path.back())) fail("'" + path.back() + "' is defined twice");
        t->add(path.back(), std::move(value));
    }
};

}  // namespace

TomlTable parseToml(std::string_view text) { return Parser(text).parseDocument(); }

}  // namespace corpus
