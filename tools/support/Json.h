#pragma once
// A small JSON reader for the files the tools read (a test's input events):
// objects, arrays, strings, numbers, true, false and null.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tools {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;

// Members in written order. Its special members are defined where JsonValue
// is complete: an object holds values that hold objects.
struct JsonObject {
    JsonObject();
    JsonObject(const JsonObject&);
    JsonObject(JsonObject&&) noexcept;
    JsonObject& operator=(const JsonObject&);
    JsonObject& operator=(JsonObject&&) noexcept;
    ~JsonObject();

    std::vector<std::pair<std::string, JsonValue>> members;
};

struct JsonValue {
    std::variant<std::nullptr_t, bool, double, std::string, JsonArray, JsonObject> value;

    const std::string* asString() const { return std::get_if<std::string>(&value); }
    const double* asNumber() const { return std::get_if<double>(&value); }
    const JsonArray* asArray() const { return std::get_if<JsonArray>(&value); }
    const JsonObject* asObject() const { return std::get_if<JsonObject>(&value); }
    // A member of an object; null when this is no object or has no such key.
    const JsonValue* find(std::string_view key) const;
};

// Text that is not JSON; what() starts with "line N: ".
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

JsonValue parseJson(std::string_view text);

}  // namespace tools
