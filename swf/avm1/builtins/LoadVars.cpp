// LoadVars: variables sent and loaded as URL-encoded text. Loads and sends
// never leave the player (they fail as a missing file does, through the
// shared load methods); encoding and decoding the text work as usual.
#include <cctype>

#include "../Machine.h"
#include "Accessors.h"
#include "NoNetwork.h"
#include "UrlEscape.h"

namespace swf::avm1 {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string urlDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 &&
                   hexDigit(s[i + 2]) >= 0) {
            out += char(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

void installLoadVars(Machine& m) {
    Object* proto = m.newPlain();
    defineClass(m, m.global, "LoadVars", proto,
                [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    const uint16_t hidden = propFlags::DontEnum | propFlags::DontDelete;
    m.defineOwn(proto, "contentType", std::string("application/x-www-form-urlencoded"), hidden);
    m.defineOwn(proto, "loaded", Value(), hidden);
    installLoadMethods(m, proto, "LoadVars");
    defineMethod(m, proto, "toString", [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (!self) return {};
        std::string out;
        for (const std::string& name : m.enumerate(self)) {
            if (!out.empty()) out += '&';
            out += urlEscape(name) + '=' + urlEscape(m.toString(m.get(self, name)));
        }
        return out;
    });
    defineMethod(m, proto, "decode", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self || args.empty()) return {};
        const std::string text = m.toString(args[0]);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('&', start);
            if (end == std::string::npos) end = text.size();
            const std::string pair = text.substr(start, end - start);
            const size_t eq = pair.find('=');
            if (eq != std::string::npos && eq > 0)
                m.set(self, urlDecode(pair.substr(0, eq)), urlDecode(pair.substr(eq + 1)));
            start = end + 1;
        }
        return {};
    });
    // The default handlers: data arrives, is decoded, and onLoad hears of it.
    defineMethod(m, proto, "onData", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        Value src = arg(args, 0);
        if (src.isUndefined()) {
            Value failed[1] = {false};
            m.callMethod(Value(self), "onLoad", failed);
            return {};
        }
        Value text[1] = {src};
        m.callMethod(Value(self), "decode", text);
        m.set(self, "loaded", true);
        Value loaded[1] = {true};
        m.callMethod(Value(self), "onLoad", loaded);
        return {};
    });
    defineMethod(m, proto, "onLoad",
                 [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
}

}  // namespace swf::avm1
