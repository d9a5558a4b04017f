// The XML reader and writer behind XML.parseXML and XMLNode.toString.
#include "XmlText.h"

#include <cstdint>
#include <cstdlib>

#include "../../text/TextEncoding.h"

namespace swf::avm1::xml {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool allSpace(const std::string& s) {
    for (char c : s)
        if (!isSpace(c)) return false;
    return true;
}

bool startsWith(const std::string& s, size_t at, const char* prefix) {
    return s.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Reads one tag's name and attributes from after '<' up to its '>'.
bool readTag(const std::string& s, size_t& i, Event& e, int& status) {
    const size_t n = s.size();
    size_t start = i;
    while (i < n && !isSpace(s[i]) && s[i] != '>' && s[i] != '/') ++i;
    e.text = s.substr(start, i - start);
    if (e.text.empty()) {
        status = MalformedElement;
        return false;
    }
    for (;;) {
        while (i < n && isSpace(s[i])) ++i;
        if (i >= n) {
            status = MalformedElement;
            return false;
        }
        if (s[i] == '>') {
            ++i;
            return true;
        }
        if (s[i] == '/') {
            if (i + 1 < n && s[i + 1] == '>') {
                e.selfClosing = true;
                i += 2;
                return true;
            }
            status = MalformedElement;
            return false;
        }
        size_t nameStart = i;
        while (i < n && !isSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/') ++i;
        std::string name = s.substr(nameStart, i - nameStart);
        while (i < n && isSpace(s[i])) ++i;
        if (i >= n || s[i] != '=') {
            status = MalformedElement;
            return false;
        }
        ++i;
        while (i < n && isSpace(s[i])) ++i;
        if (i >= n || (s[i] != '"' && s[i] != '\'')) {
            status = MalformedElement;
            return false;
        }
        const char quote = s[i++];
        size_t end = s.find(quote, i);
        if (end == std::string::npos) {
            status = AttributeNotTerminated;
            return false;
        }
        std::string value = decodeEntities(s.substr(i, end - i));
        i = end + 1;
        // A repeated attribute keeps its first value.
        bool seen = false;
        for (auto& [k, v] : e.attributes) seen = seen || k == name;
        if (!seen) e.attributes.emplace_back(std::move(name), std::move(value));
    }
}

}  // namespace

std::string decodeEntities(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        size_t semi = s.find(';', i);
        if (semi == std::string::npos || semi - i > 10) {
            out += s[i];
            continue;
        }
        std::string name = s.substr(i + 1, semi - i - 1);
        static const std::pair<const char*, char> named[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        bool done = false;
        for (const auto& [k, c] : named) {
            if (name == k) {
                out += c;
                done = true;
            }
        }
        if (!done && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            char* end = nullptr;
            const char* digits = name.c_str() + (hex ? 2 : 1);
            unsigned long code = std::strtoul(digits, &end, hex ? 16 : 10);
            if (end && *end == 0 && end != digits && code > 0 && code <= 0x10FFFF) {
                appendUtf8(out, char32_t(code));
                done = true;
            }
        }
        if (!done) {
            out += s[i];
            continue;
        }
        i = semi;
    }
    return out;
}

ParseResult parse(const std::string& s, bool ignoreWhite) {
    ParseResult r;
    std::vector<std::string> open;
    const size_t n = s.size();
    size_t i = 0;
    auto fail = [&](int status) { r.status = status; };
    while (i < n && r.status == Ok) {
        if (s[i] != '<') {
            size_t end = s.find('<', i);
            if (end == std::string::npos) end = n;
            std::string raw = s.substr(i, end - i);
            i = end;
            if (ignoreWhite && allSpace(raw)) continue;
            r.events.push_back(Event{Event::Text, decodeEntities(raw), {}, false});
            continue;
        }
        if (startsWith(s, i, "<?")) {
            size_t end = s.find("?>", i + 2);
            if (end == std::string::npos) return fail(DeclarationNotTerminated), r;
            r.xmlDecl += s.substr(i, end + 2 - i);
            i = end + 2;
        } else if (startsWith(s, i, "<!--")) {
            size_t end = s.find("-->", i + 4);
            if (end == std::string::npos) return fail(CommentNotTerminated), r;
            i = end + 3;
        } else if (startsWith(s, i, "<![CDATA[")) {
            size_t end = s.find("]]>", i + 9);
            if (end == std::string::npos) return fail(CdataNotTerminated), r;
            r.events.push_back(Event{Event::Text, s.substr(i + 9, end - i - 9), {}, false});
            i = end + 3;
        } else if (startsWith(s, i, "<!")) {
            size_t end = s.find('>', i + 2);
            if (end == std::string::npos) return fail(DoctypeNotTerminated), r;
            r.docTypeDecl = s.substr(i, end + 1 - i);
            i = end + 1;
        } else if (startsWith(s, i, "</")) {
            size_t end = s.find('>', i + 2);
            if (end == std::string::npos) return fail(MalformedElement), r;
            std::string name = s.substr(i + 2, end - i - 2);
            while (!name.empty() && isSpace(name.back())) name.pop_back();
            i = end + 1;
            if (open.empty() || open.back() != name) return fail(MissingStartTag), r;
            open.pop_back();
            r.events.push_back(Event{Event::Close, name, {}, false});
        } else {
            ++i;
            Event e{Event::Open, {}, {}, false};
            if (!readTag(s, i, e, r.status)) return r;
            if (!e.selfClosing) open.push_back(e.text);
            r.events.push_back(std::move(e));
        }
    }
    if (r.status == Ok && !open.empty()) r.status = MissingEndTag;
    return r;
}

}  // namespace swf::avm1::xml
