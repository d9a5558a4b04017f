#pragma once
// The part of TOML the conformance tests' test.toml files use: tables,
// arrays of tables, dotted and quoted keys, strings, integers, floats,
// booleans, arrays and inline tables (which may span lines). Dates and
// multi-line strings are refused with an error.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace corpus {

struct TomlValue;

// Keys in the order they were written.
class TomlTable {
public:
    // Defined where TomlValue is complete: a table holds values that hold tables.
    TomlTable();
    TomlTable(const TomlTable&);
    TomlTable(TomlTable&&) noexcept;
    TomlTable& operator=(const TomlTable&);
    TomlTable& operator=(TomlTable&&) noexcept;
    ~TomlTable();

    const TomlValue* find(std::string_view key) const;
    TomlValue* find(std::string_view key);
    TomlValue& add(std::string key, TomlValue value);
    const std::vector<std::pair<std::string, TomlValue>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, TomlValue>> entries_;
};

using TomlArray = std::vector<TomlValue>;

struct TomlValue {
    std::variant<bool, int64_t, double, std::string, TomlArray, TomlTable> value;

    const int64_t* asInt() const { return std::get_if<int64_t>(&value); }
    const TomlTable* asTable() const { return std::get_if<TomlTable>(&value); }
    const TomlArray* asArray() const { return std::get_if<TomlArray>(&value); }
};

// A document that is not in the subset; what() starts with "line N: ".
class TomlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

TomlTable parseToml(std::string_view text);

}  // namespace corpus
