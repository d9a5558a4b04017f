#pragma once
// A script value: undefined, null, boolean, number (double), string or a
// reference to a script object owned by the machine's heap.
#include <cstdint>
#include <string>

namespace swf::avm1 {

class Object;

struct Value {
    enum class Type : uint8_t { Undefined, Null, Boolean, Number, String, Object };

    Type type = Type::Undefined;
    bool boolean = false;
    double number = 0;
    std::string string;
    Object* object = nullptr;

    Value() = default;
    Value(bool b) : type(Type::Boolean), boolean(b) {}
    Value(double d) : type(Type::Number), number(d) {}
    Value(int i) : type(Type::Number), number(i) {}
    Value(std::string s) : type(Type::String), string(std::move(s)) {}
    Value(const char* s) : type(Type::String), string(s) {}
    Value(Object* o) : type(o ? Type::Object : Type::Null), object(o) {}
    static Value null() {
        Value v;
        v.type = Type::Null;
        return v;
    }

    bool isUndefined() const { return type == Type::Undefined; }
    bool isNull() const { return type == Type::Null; }
    bool isNullish() const { return type == Type::Undefined || type == Type::Null; }
    bool isNumber() const { return type == Type::Number; }
    bool isString() const { return type == Type::String; }
    bool isObject() const { return type == Type::Object; }
};

}  // namespace swf::avm1
