// XMLNode and XML: a tree of element and text nodes, the parser with the
// player's status codes, and serialisation with entities. A load never
// leaves the player: it answers onData(undefined) on a later frame, as a
// missing file does.
#include <algorithm>
#include <cmath>
#include <optional>

#include "../../text/TextEncoding.h"
#include "../Conversions.h"
#include "../Machine.h"
#include "Accessors.h"
#include "NoNetwork.h"
#include "XmlText.h"

namespace swf::avm1 {

namespace {

enum NodeType { Element = 1, Text = 3 };

// A node's tree state lives in a record object only the native code reaches,
// held in the node's primitive slot so the collector keeps it with the node.
const std::string kType = "type", kName = "name", kValue = "value", kParent = "parent",
                  kAttributes = "attributes", kChildNodes = "childNodes", kChildren = "children";

Object* recordOf(Object* node) {
    if (!node || !node->primitive.isObject()) return nullptr;
    Object* r = node->primitive.object;
    return r->findOwn(kChildren) ? r : nullptr;
}

Value field(Object* rec, const std::string& k) {
    Property* p = rec->findOwn(k);
    return p ? p->value : Value();
}

void setField(Object* rec, const std::string& k, const Value& v) {
    if (Property* p = rec->findOwn(k))
        p->value = v;
    else
        rec->addOwn(k, k, v);
}

struct Node {
    Machine* m;
    Object* obj;
    Object* rec;

    int type() const { return int(field(rec, kType).number); }
    Value name() const { return field(rec, kName); }
    Value value() const { return field(rec, kValue); }
    Object* parent() const {
        Value p = field(rec, kParent);
        return p.isObject() ? p.object : nullptr;
    }
    Object* attributes() const { return field(rec, kAttributes).object; }
    Object* children() const { return field(rec, kChildren).object; }
    std::vector<Value> childList() const { return m->arrayItems(children()); }
};

std::optional<Node> nodeOf(Machine& m, Object* obj) {
    Object* rec = recordOf(obj);
    if (!rec) return std::nullopt;
    return Node{&m, obj, rec};
}

// The public childNodes array follows the tree after every change to it.
void syncChildNodes(Machine& m, Object* rec) {
    Object* list = field(rec, kChildNodes).object;
    m.setArrayItems(list, m.arrayItems(field(rec, kChildren).object));
}

void initNode(Machine& m, Object* obj, int type, const Value& name, const Value& value) {
    Object* rec = m.newObject(nullptr);
    rec->addOwn(kType, kType, double(type));
    rec->addOwn(kName, kName, name);
    rec->addOwn(kValue, kValue, value);
    rec->addOwn(kParent, kParent, Value::null());
    rec->addOwn(kAttributes, kAttributes, m.newPlain());
    rec->addOwn(kChildNodes, kChildNodes, m.newArray());
    rec->addOwn(kChildren, kChildren, m.newArray());
    obj->primitive = Value(rec);
}

Object* newNode(Machine& m, Object* proto, int type, const Value& name, const Value& value) {
    Object* obj = m.newObject(proto);
    initNode(m, obj, type, name, value);
    return obj;
}

void detach(Machine& m, Object* child) {
    Object* rec = recordOf(child);
    if (!rec) return;
    Value p = field(rec, kParent);
    if (Object* parentRec = p.isObject() ? recordOf(p.object) : nullptr) {
        std::vector<Value> items = m.arrayItems(field(parentRec, kChildren).object);
        std::erase_if(items, [&](const Value& v) { return v.object == child; });
        m.setArrayItems(field(parentRec, kChildren).object, items);
        syncChildNodes(m, parentRec);
    }
    setField(rec, kParent, Value::null());
}

bool isAncestorOrSelf(Object* candidate, Object* node) {
    int guard = 0;
    for (Object* n = node; n && guard < 100000; ++guard) {
        if (n == candidate) return true;
        Object* rec = recordOf(n);
        Value p = rec ? field(rec, kParent) : Value();
        n = p.isObject() ? p.object : nullptr;
    }
    return false;
}

// Puts `child` into `parent` before `before` (at the end when null).
bool insertChild(Machine& m, Object* parent, Object* child, Object* before) {
    Object* parentRec = recordOf(parent);
    if (!parentRec || !recordOf(child) || isAncestorOrSelf(child, parent)) return false;
    if (before && before == child) return false;
    // A node already in a tree stays where it is; removeNode frees it first.
    if (Value p = field(recordOf(child), kParent); p.isObject()) return false;
    Object* list = field(parentRec, kChildren).object;
    std::vector<Value> items = m.arrayItems(list);
    auto at = items.end();
    if (before) {
        at = std::find_if(items.begin(), items.end(),
                          [&](const Value& v) { return v.object == before; });
        if (at == items.end()) return false;
    }
    items.insert(at, Value(child));
    m.setArrayItems(list, items);
    setField(recordOf(child), kParent, Value(parent));
    syncChildNodes(m, parentRec);
    return true;
}

Object* sibling(Machine& m, const Node& n, int step) {
    Object* parent = n.parent();
    Object* prec = recordOf(parent);
    if (!prec) return nullptr;
    std::vector<Value> items = m.arrayItems(field(prec, kChildren).object);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].object != n.obj) continue;
        const long j = long(i) + step;
        if (j < 0 || j >= long(items.size())) return nullptr;
        return items[size_t(j)].object;
    }
    return nullptr;
}

// Attributes in enumeration order, newest first: the parser stores them last
// to first, so a parsed element reads in document order.
std::vector<std::pair<std::string, Value>> attributeList(Machine& m, Object* attrs) {
    std::vector<std::pair<std::string, Value>> out;
    if (!attrs) return out;
    const auto& props = attrs->properties();
    for (auto p = props.rbegin(); p != props.rend(); ++p) {
        if (p->flags & propFlags::DontEnum) continue;
        out.emplace_back(p->name, m.get(attrs, p->name));
    }
    return out;
}

void serialise(Machine& m, Object* obj, std::string& out, int depth) {
    auto n = nodeOf(m, obj);
    if (!n || depth > 1000) return;
    if (n->type() != Element) {
        out += markupEscaped(m.toString(n->value()));
        return;
    }
    const Value name = n->name();
    const bool named = !name.isNullish();
    const std::vector<Value> kids = n->childList();
    if (named) {
        out += '<';
        out += m.toString(name);
        for (const auto& [k, v] : attributeList(m, n->attributes())) {
            out += ' ' + k + "=\"" + markupEscaped(m.toString(v)) + '"';
        }
        if (kids.empty()) {
            out += " />";
            return;
        }
        out += '>';
    }
    for (const Value& kid : kids) serialise(m, kid.object, out, depth + 1);
    if (named) out += "</" + m.toString(name) + '>';
}

Object* cloneTree(Machine& m, Object* proto, Object* obj, bool deep, int depth) {
    auto n = nodeOf(m, obj);
    if (!n) return nullptr;
    Object* copy = newNode(m, proto, n->type(), n->name(), n->value());
    Object* attrs = nodeOf(m, copy)->attributes();
    auto list = attributeList(m, n->attributes());
    for (auto a = list.rbegin(); a != list.rend(); ++a) m.set(attrs, a->first, a->second);
    if (deep && depth < 1000)
        for (const Value& kid : n->childList())
            if (Object* c = cloneTree(m, proto, kid.object, true, depth + 1))
                insertChild(m, copy, c, nullptr);
    return copy;
}

std::string prefixOf(const std::string& name) {
    size_t colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

// Any attribute named xmlns... declares the default namespace, as the player
// read them; xmlns:p declares prefix p.
bool declaresDefault(const std::string& attr) {
    return attr.rfind("xmlns", 0) == 0 && (attr.size() <= 6 || attr[5] != ':');
}

Value namespaceForPrefix(Machine& m, Object* obj, const std::string& prefix) {
    int guard = 0;
    for (auto n = nodeOf(m, obj); n && guard < 100000; n = nodeOf(m, n->parent()), ++guard) {
        if (n->type() != Element) continue;
        for (const auto& [k, v] : attributeList(m, n->attributes())) {
            if (prefix.empty() ? declaresDefault(k) : k == "xmlns:" + prefix) return v;
        }
    }
    return Value::null();
}

Value prefixForNamespace(Machine& m, Object* obj, const std::string& uri) {
    int guard = 0;
    for (auto n = nodeOf(m, obj); n && guard < 100000; n = nodeOf(m, n->parent()), ++guard) {
        for (const auto& [k, v] : attributeList(m, n->attributes())) {
            if (k.rfind("xmlns", 0) != 0 || m.toString(v) != uri) continue;
            return declaresDefault(k) ? std::string() : k.substr(6);
        }
    }
    return Value::null();
}

// Parses `source` into the document `doc`, replacing its children.
void parseInto(Machine& m, Object* doc, Object* nodeProto, const std::string& source) {
    auto d = nodeOf(m, doc);
    if (!d) return;
    for (const Value& kid : d->childList()) detach(m, kid.object);
    const bool ignoreWhite = m.toBoolean(m.get(doc, "ignoreWhite"));
    xml::ParseResult parsed = xml::parse(source, ignoreWhite);
    std::vector<Object*> open{doc};
    for (const xml::Event& e : parsed.events) {
        switch (e.kind) {
            case xml::Event::Open: {
                Object* el = newNode(m, nodeProto, Element, Value(e.text), Value::null());
                Object* attrs = nodeOf(m, el)->attributes();
                for (auto a = e.attributes.rbegin(); a != e.attributes.rend(); ++a)
                    m.set(attrs, a->first, Value(a->second));
                insertChild(m, open.back(), el, nullptr);
                if (!e.selfClosing) open.push_back(el);
                break;
            }
            case xml::Event::Close:
                if (open.size() > 1) open.pop_back();
                break;
            case xml::Event::Text:
                insertChild(m, open.back(),
                            newNode(m, nodeProto, Text, Value::null(), Value(e.text)), nullptr);
                break;
        }
    }
    if (!parsed.xmlDecl.empty()) m.set(doc, "xmlDecl", parsed.xmlDecl);
    if (!parsed.docTypeDecl.empty()) m.set(doc, "docTypeDecl", parsed.docTypeDecl);
    m.set(doc, "status", double(parsed.status));
    // Elements with an id attribute are reachable by it through idMap.
    Value idMap = m.get(doc, "idMap");
    if (!idMap.isObject()) {
        idMap = m.newPlain();
        m.defineOwn(doc, "idMap", idMap, propFlags::DontEnum);
    }
    std::vector<Object*> work{doc};
    while (!work.empty()) {
        Object* o = work.back();
        work.pop_back();
        auto n = nodeOf(m, o);
        if (!n) continue;
        if (o != doc && n->type() == Element && n->attributes()->findOwn(m.key("id")))
            m.set(idMap.object, m.toString(m.get(n->attributes(), "id")), o);
        for (const Value& kid : n->childList()) work.push_back(kid.object);
    }
}

NativeFunction nodeGetter(Value (*read)(Machine&, const Node&)) {
    return [read](Machine& m, Object* self, std::span<Value>) -> Value {
        auto n = nodeOf(m, self);
        return n ? read(m, *n) : Value();
    };
}

Value orNull(Object* o) { return o ? Value(o) : Value::null(); }

void installNodeProperties(Machine& m, Object* proto) {
    defineAccessor(m, proto, "attributes",
                   nodeGetter([](Machine&, const Node& n) { return Value(n.attributes()); }),
                   [](Machine& m, Object* self, std::span<Value> args) -> Value {
                       auto n = nodeOf(m, self);
                       if (n && !args.empty() && args[0].isObject())
                           setField(n->rec, kAttributes, args[0]);
                       return {};
                   });
    defineAccessor(m, proto, "childNodes",
                   nodeGetter([](Machine&, const Node& n) { return field(n.rec, kChildNodes); }));
    defineAccessor(m, proto, "firstChild", nodeGetter([](Machine&, const Node& n) {
                       auto kids = n.childList();
                       return kids.empty() ? Value::null() : kids.front();
                   }));
    defineAccessor(m, proto, "lastChild", nodeGetter([](Machine&, const Node& n) {
                       auto kids = n.childList();
                       return kids.empty() ? Value::null() : kids.back();
                   }));
    defineAccessor(m, proto, "nextSibling",
                   nodeGetter([](Machine& m, const Node& n) { return orNull(sibling(m, n, 1)); }));
    defineAccessor(m, proto, "previousSibling",
                   nodeGetter([](Machine& m, const Node& n) { return orNull(sibling(m, n, -1)); }));
    defineAccessor(m, proto, "parentNode",
                   nodeGetter([](Machine&, const Node& n) { return orNull(n.parent()); }));
    defineAccessor(m, proto, "nodeType",
                   nodeGetter([](Machine&, const Node& n) { return Value(double(n.type())); }));
    defineAccessor(
        m, proto, "nodeName", nodeGetter([](Machine&, const Node& n) { return n.name(); }),
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            auto n = nodeOf(m, self);
            if (n && !args.empty())
                setField(n->rec, kName,
                         args[0].isNullish() ? Value::null() : Value(m.toString(args[0])));
            return {};
        });
    defineAccessor(
        m, proto, "nodeValue", nodeGetter([](Machine&, const Node& n) { return n.value(); }),
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            auto n = nodeOf(m, self);
            if (n && !args.empty())
                setField(n->rec, kValue,
                         args[0].isNullish() ? Value::null() : Value(m.toString(args[0])));
            return {};
        });
    defineAccessor(m, proto, "prefix", nodeGetter([](Machine& m, const Node& n) -> Value {
                       if (n.name().isNullish()) return Value::null();
                       return prefixOf(m.toString(n.name()));
                   }));
    defineAccessor(m, proto, "localName", nodeGetter([](Machine& m, const Node& n) -> Value {
                       if (n.name().isNullish()) return Value::null();
                       std::string name = m.toString(n.name());
                       size_t colon = name.find(':');
                       return colon == std::string::npos ? name : name.substr(colon + 1);
                   }));
    defineAccessor(m, proto, "namespaceURI", nodeGetter([](Machine& m, const Node& n) -> Value {
                       if (n.name().isNullish()) return Value::null();
                       Value uri = namespaceForPrefix(m, n.obj, prefixOf(m.toString(n.name())));
                       return uri.isNull() ? Value(std::string()) : uri;
                   }));
}

void installNodeMethods(Machine& m, Object* proto, Object* nodeProto) {
    defineMethod(m, proto, "appendChild",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Value c = arg(args, 0);
                     if (c.isObject()) insertChild(m, self, c.object, nullptr);
                     return {};
                 });
    defineMethod(m, proto, "insertBefore",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Value c = arg(args, 0), before = arg(args, 1);
                     if (c.isObject() && before.isObject())
                         insertChild(m, self, c.object, before.object);
                     return {};
                 });
    defineMethod(m, proto, "removeNode", [](Machine& m, Object* self, std::span<Value>) -> Value {
        detach(m, self);
        return {};
    });
    defineMethod(m, proto, "cloneNode",
                 [nodeProto](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Object* copy = cloneTree(m, nodeProto, self, m.toBoolean(arg(args, 0)), 0);
                     return copy ? Value(copy) : Value();
                 });
    defineMethod(m, proto, "hasChildNodes",
                 [](Machine& m, Object* self, std::span<Value>) -> Value {
                     auto n = nodeOf(m, self);
                     return n && !n->childList().empty();
                 });
    defineMethod(m, proto, "getNamespaceForPrefix",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     if (args.empty()) return Value::null();
                     return namespaceForPrefix(m, self, m.toString(args[0]));
                 });
    defineMethod(m, proto, "getPrefixForNamespace",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     if (args.empty()) return Value::null();
                     return prefixForNamespace(m, self, m.toString(args[0]));
                 });
    defineMethod(m, proto, "toString", [](Machine& m, Object* self, std::span<Value>) -> Value {
        std::string out;
        // A document starts with its declarations.
        auto n = nodeOf(m, self);
        if (n && n->name().isNullish() && n->type() == Element) {
            for (const char* decl : {"xmlDecl", "docTypeDecl"}) {
                Value v = m.get(self, decl);
                if (!v.isNullish()) out += m.toString(v);
            }
        }
        serialise(m, self, out, 0);
        return out;
    });
}

}  // namespace

void installXml(Machine& m) {
    Object* nodeProto = m.newPlain();
    Object* nodeCtor = m.newFunction(
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (!self || self->kind != ObjectKind::Plain) return {};
            const int type = toInt32(m.toNumber(arg(args, 0)));
            Value text = arg(args, 1);
            Value s = text.isNullish() ? Value::null() : Value(m.toString(text));
            if (type == Element)
                initNode(m, self, Element, s, Value::null());
            else
                initNode(m, self, type, Value::null(), s);
            return {};
        },
        nodeProto);
    m.defineOwn(m.global, "XMLNode", nodeCtor, propFlags::DontEnum);
    installNodeProperties(m, nodeProto);
    installNodeMethods(m, nodeProto, nodeProto);

    Object* xmlProto = m.newObject(nodeProto);
    Object* xmlCtor = m.newFunction(
        [nodeProto](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (!self || self->kind != ObjectKind::Plain) return {};
            initNode(m, self, Element, Value::null(), Value::null());
            Value source = arg(args, 0);
            if (!source.isUndefined()) parseInto(m, self, nodeProto, m.toString(source));
            return {};
        },
        xmlProto);
    m.defineOwn(m.global, "XML", xmlCtor, propFlags::DontEnum);
    const uint16_t hidden = propFlags::DontEnum | propFlags::DontDelete;
    m.defineOwn(xmlProto, "contentType", std::string("application/x-www-form-urlencoded"), hidden);
    m.defineOwn(xmlProto, "docTypeDecl", Value(), hidden);
    m.defineOwn(xmlProto, "ignoreWhite", false, hidden);
    m.defineOwn(xmlProto, "loaded", Value(), hidden);
    m.defineOwn(xmlProto, "status", 0.0, hidden);
    m.defineOwn(xmlProto, "xmlDecl", Value(), hidden);
    defineMethod(m, xmlProto, "createElement",
                 [nodeProto](Machine& m, Object*, std::span<Value> args) -> Value {
                     Value n = arg(args, 0);
                     return newNode(m, nodeProto, Element,
                                    n.isNullish() ? Value::null() : Value(m.toString(n)),
                                    Value::null());
                 });
    defineMethod(m, xmlProto, "createTextNode",
                 [nodeProto](Machine& m, Object*, std::span<Value> args) -> Value {
                     Value v = arg(args, 0);
                     return newNode(m, nodeProto, Text, Value::null(),
                                    v.isNullish() ? Value::null() : Value(m.toString(v)));
                 });
    defineMethod(m, xmlProto, "parseXML",
                 [nodeProto](Machine& m, Object* self, std::span<Value> args) -> Value {
                     if (recordOf(self)) parseInto(m, self, nodeProto, m.toString(arg(args, 0)));
                     return {};
                 });
    installLoadMethods(m, xmlProto, "XML");
    // The default handlers: data arrives, is parsed, and onLoad hears of it.
    defineMethod(m, xmlProto, "onData",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Value src = arg(args, 0);
                     if (src.isUndefined()) {
                         Value a[1] = {false};
                         m.callMethod(Value(self), "onLoad", a);
                         return {};
                     }
                     Value s[1] = {src};
                     m.callMethod(Value(self), "parseXML", s);
                     m.set(self, "loaded", true);
                     Value a[1] = {true};
                     m.callMethod(Value(self), "onLoad", a);
                     return {};
                 });
    defineMethod(m, xmlProto, "onLoad",
                 [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
}

}  // namespace swf::avm1
