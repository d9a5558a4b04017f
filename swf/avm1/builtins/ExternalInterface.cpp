// flash.external.ExternalInterface: calls between the movie and the page or
// program that hosts it. A screen saver has no such container, so it is not
// available, calls reach nothing and callbacks are refused; the text helpers
// the class keeps for its message format work as they do in the player.
#include "../../text/TextEncoding.h"
#include "../Machine.h"
#include "Accessors.h"
#include "NoNetwork.h"

namespace swf::avm1 {

namespace {

// The helpers answer null for no text at all.
Value textOrNull(std::string s) { return s.empty() ? Value::null() : Value(std::move(s)); }

// Only the five entities, spelled exactly, are read back.
std::string escapeXml(const std::string& s) { return swf::markupEscaped(s); }

std::string unescapeXml(const std::string& s) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool matched = false;
        for (const auto& [entity, c] : entities) {
            if (s.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                out += c;
                i += std::char_traits<char>::length(entity);
                matched = true;
                break;
            }
        }
        if (!matched) out += s[i++];
    }
    return out;
}

std::string jsQuote(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out;
}

std::string toXml(Machine& m, const Value& v, int depth);

std::string arrayToXml(Machine& m, const Value& v, int depth) {
    std::string out = "<array>";
    const double length = m.toNumber(m.getMember(v, "length"));
    for (uint32_t i = 0; i < length && depth < 64; ++i) {
        out += "<property id=\"" + std::to_string(i) + "\">" +
               toXml(m, m.getMember(v, std::to_string(i)), depth + 1) + "</property>";
    }
    return out + "</array>";
}

// The first argument is the method's name, so the list starts after it.
std::string argumentsToXml(Machine& m, const Value& v, int depth) {
    std::string out = "<arguments>";
    const double length = m.toNumber(m.getMember(v, "length"));
    for (uint32_t i = 1; i < length && depth < 64; ++i)
        out += toXml(m, m.getMember(v, std::to_string(i)), depth + 1);
    return out + "</arguments>";
}

std::string objectToXml(Machine& m, const Value& v, int depth) {
    std::string out = "<object>";
    if (v.isObject() && depth < 64) {
        for (const std::string& name : m.enumerate(v.object)) {
            out += "<property id=\"" + name + "\">" + toXml(m, m.get(v.object, name), depth + 1) +
                   "</property>";
        }
    }
    return out + "</object>";
}

std::string toXml(Machine& m, const Value& v, int depth) {
    switch (v.type) {
        case Value::Type::Undefined:
            return "<undefined/>";
        case Value::Type::Null:
            return "<null/>";
        case Value::Type::Boolean:
            return v.boolean ? "<true/>" : "<false/>";
        case Value::Type::Number:
            return "<number>" + m.toString(v) + "</number>";
        case Value::Type::String: {
            Value text = textOrNull(escapeXml(v.string));
            return "<string>" + m.toString(text) + "</string>";
        }
        case Value::Type::Object:
            if (v.object->callable()) return "<null/>";
            if (v.object->kind == ObjectKind::Array) return arrayToXml(m, v, depth);
            return objectToXml(m, v, depth);
    }
    return "<null/>";
}

using TextHelper = std::string (*)(const std::string&);

void defineTextHelper(Machine& m, Object* on, const std::string& name, TextHelper helper) {
    defineMethod(m, on, name, [helper](Machine& m, Object*, std::span<Value> args) -> Value {
        if (args.empty()) return Value::null();
        return textOrNull(helper(m.toString(args[0])));
    });
}

using XmlWriter = std::string (*)(Machine&, const Value&, int);

void defineXmlWriter(Machine& m, Object* on, const std::string& name, XmlWriter writer) {
    defineMethod(m, on, name, [writer](Machine& m, Object*, std::span<Value> args) -> Value {
        return writer(m, arg(args, 0), 0);
    });
}

}  // namespace

void installExternalInterface(Machine& m) {
    Object* external = packageObject(m, "flash.external");
    Object* cls = defineClass(m, external, "ExternalInterface", m.newPlain(),
                              [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    m.defineOwn(cls, "available", false, propFlags::DontEnum | propFlags::ReadOnly);
    defineMethod(m, cls, "addCallback", [](Machine& m, Object*, std::span<Value> args) -> Value {
        refuseRequest(m, "ExternalInterface.addCallback " + m.toString(arg(args, 0)));
        return false;
    });
    defineMethod(m, cls, "call", [](Machine& m, Object*, std::span<Value> args) -> Value {
        refuseRequest(m, "ExternalInterface.call " + m.toString(arg(args, 0)));
        return Value::null();
    });
    defineTextHelper(m, cls, "_escapeXML", escapeXml);
    defineTextHelper(m, cls, "_unescapeXML", unescapeXml);
    defineTextHelper(m, cls, "_jsQuoteString", jsQuote);
    defineXmlWriter(m, cls, "_toXML", toXml);
    defineXmlWriter(m, cls, "_arrayToXML", arrayToXml);
    defineXmlWriter(m, cls, "_argumentsToXML", argumentsToXml);
    defineXmlWriter(m, cls, "_objectToXML", objectToXml);
}

}  // namespace swf::avm1
