#include "StyleSheetText.h"

#include <cctype>

namespace swf {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<std::vector<StyleRule>> rules() {
        std::vector<StyleRule> out;
        skipSpace();
        while (!atEnd()) {
            StyleRule rule;
            if (!selectors(rule) || !block(rule)) return std::nullopt;
            out.push_back(std::move(rule));
            skipSpace();
        }
        return out;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }
    void skipSpace() {
        while (!atEnd() && isSpace(peek())) ++pos_;
    }

    // "a, b {": the names up to and past the '{'.
    bool selectors(StyleRule& rule) {
        while (true) {
            skipSpace();
            size_t start = pos_;
            while (!atEnd() && !isSpace(peek()) && peek() != ',' && peek() != '{') ++pos_;
            if (pos_ == start) return false;
            rule.selectors.emplace_back(text_.substr(start, pos_ - start));
            skipSpace();
            if (atEnd()) return false;
            char c = text_[pos_++];
            if (c == '{') return true;
            if (c != ',') return false;
        }
    }

    // The declarations up to and past the '}', or to the end of the text.
    bool block(StyleRule& rule) {
        while (true) {
            skipSpace();
            if (atEnd()) return true;
            if (peek() == '}') {
                ++pos_;
                return true;
            }
            size_t start = pos_;
            while (!atEnd() && peek() != ':') ++pos_;
            if (atEnd()) return false;
            std::string_view name = text_.substr(start, pos_ - start);
            ++pos_;
            // White space may follow a name, but a name holds none.
            size_t named = name.size();
            while (named > 0 && isSpace(name[named - 1])) --named;
            for (size_t i = 0; i < named; ++i)
                if (isSpace(name[i])) return false;
            skipSpace();
            start = pos_;
            while (!atEnd() && peek() != ';' && peek() != '}') ++pos_;
            if (atEnd()) return false;
            std::string_view value = text_.substr(start, pos_ - start);
            if (!name.empty())
                rule.declarations.emplace_back(scriptPropertyName(name), std::string(value));
            if (text_[pos_++] == '}') return true;
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

std::optional<std::vector<StyleRule>> readStyleSheet(std::string_view css) {
    return Reader(css).rules();
}

std::string scriptPropertyName(std::string_view cssName) {
    std::string out;
    for (size_t i = 0; i < cssName.size(); ++i) {
        if (cssName[i] == '-' && i + 1 < cssName.size()) {
            out += char(std::toupper(static_cast<unsigned char>(cssName[++i])));
        } else if (cssName[i] != '-') {
            out += cssName[i];
        }
    }
    return out;
}

}  // namespace swf
