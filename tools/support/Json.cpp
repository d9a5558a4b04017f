#include "Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "Utf8.h"

namespace tools {

JsonObject::JsonObject() = default;
JsonObject::JsonObject(const JsonObject&) = default;
JsonObject::JsonObject(JsonObject&&) noexcept = default;
JsonObject& JsonObject::operator=(const JsonObject&) = default;
JsonObject& JsonObject::operator=(JsonObject&&) noexcept = default;
JsonObject::~JsonObject() = default;

const JsonValue* JsonValue::find(std::string_view key) const {
    const JsonObject* object = asObject();
    if (!object) return nullptr;
    for (const auto& [name, value] : object->members)
        if (name == key) return &value;
    return nullptr;
}

namespace {

constexpr int kMaxNesting = 64;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    JsonValue parseDocument() {
        JsonValue v = parseValue(0);
        skipSpace();
        if (pos_ < text_.size()) fail("unexpected text after the value");
        return v;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;

    [[noreturn]] void fail(const std::string& why) const {
        int line = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
        throw JsonError("line " + std::to_string(line) + ": " + why);
    }

    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    void skipSpace() {
        while (pos_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos)
            ++pos_;
    }

    void expect(char c) {
        skipSpace();
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++pos_;
    }

    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    JsonValue parseValue(int depth) {
        if (depth > kMaxNesting) fail("values nested too deeply");
        skipSpace();
        char c = peek();
        if (c == '{') return parseObject(depth);
        if (c == '[') return parseArray(depth);
        if (c == '"') return {parseString()};
        if (literal("true")) return {true};
        if (literal("false")) return {false};
        if (literal("null")) return {nullptr};
        if (c == '-' || (c >= '0' && c <= '9')) return {parseNumber()};
        fail(pos_ < text_.size() ? "expected a value" : "unexpected end of text");
    }

    double parseNumber() {
        size_t start = pos_;
        while (pos_ < text_.size() &&
               std::string_view("+-.eE0123456789").find(text_[pos_]) != std::string_view::npos)
            ++pos_;
        double v = 0;
        auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, v);
        if (ec != std::errc() || end != text_.data() + pos_ || !std::isfinite(v))
            fail("bad number: " + std::string(text_.substr(start, pos_ - start)));
        return v;
    }

    uint32_t parseHex4() {
        uint32_t cp = 0;
        for (int i = 0; i < 4; ++i) {
            char c = peek();
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) fail("bad \\u escape");
            cp = cp * 16 + uint32_t(d);
            ++pos_;
        }
        return cp;
    }

    std::string parseString() {
        ++pos_;  // the opening quote
        std::string out;
        for (;;) {
            if (pos_ >= text_.size()) fail("unterminated string");
            char c = text_[pos_++];
            if (c == '"') return out;
            if (uint8_t(c) < 0x20) fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            char e = peek();
            ++pos_;
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t cp = parseHex4();
                    // A character beyond the first plane comes as a surrogate pair.
                    if (cp >= 0xD800 && cp <= 0xDBFF && literal("\\u")) {
                        uint32_t low = parseHex4();
                        if (low < 0xDC00 || low > 0xDFFF) fail("bad surrogate pair");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    if (cp >= 0xD800 && cp <= 0xDFFF) fail("lone surrogate");
                    tools::appendUtf8(out, cp);
                    break;
                }
                default:
                    fail("bad escape in string");
            }
        }
    }

    JsonValue parseArray(int depth) {
        ++pos_;
        JsonArray items;
        skipSpace();
        if (peek() == ']') {
            ++pos_;
            return {std::move(items)};
        }
        for (;;) {
            items.push_back(parseValue(depth + 1));
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            expect(']');
            return {std::move(items)};
        }
    }

    JsonValue parseObject(int depth) {
        ++pos_;
        JsonObject object;
        skipSpace();
        if (peek() == '}') {
            ++pos_;
            return {std::move(object)};
        }
        for (;;) {
            skipSpace();
            if (peek() != '"') fail("expected a member name");
            std::string key = parseString();
            expect(':');
            for (const auto& member : object.members)
                if (member.first == key) fail("member given twice: " + key);
            JsonValue v = parseValue(depth + 1);
            object.members.emplace_back(std::move(key), std::move(v));
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            expect('}');
            return {std::move(object)};
        }
    }
};

}  // namespace

JsonValue parseJson(std::string_view text) { return Parser(text).parseDocument(); }

}  // namespace tools
