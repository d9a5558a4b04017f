/*
 * Turns the TOML text of a test into a description: how long to run, which images to compare, what
 * the player would need and how loosely to match numbers. The entry point parses the text and
 * hands each section to a helper. Missing keys leave defaults in place, while wrong types or
 * ranges mostly throw a TomlError naming the key; the player options are read more leniently.
 */
#include "TestDescription.h"

namespace corpus {
namespace {

// Falls back only when the key is missing; a value that is present but wrong throws. Both bounds
// are allowed, and they are checked on the 64-bit value before it is narrowed. A tolerance of 256
// gives "tolerance must be an integer from 0 to 255".
int readInt(const TomlTable& table, std::string_view key, int fallback, int min, int max) {
    const TomlValue* v = table.find(key);
    if (!v) return fallback;
    const int64_t* n = v->asInt();
    if (!n || *n < min || *n > max)
        throw TomlError(std::string(key) + " must be an integer from " + std::to_string(min) +
                        " to " + std::to_string(max));
    return int(*n);
}

// Either key may stand alone: with only max_outliers = 5, up to five pixels may differ and the
// tolerance is 0.
ImageCheck readCheck(const TomlTable& table) {
    return {readInt(table, "tolerance", 0, 0, 255), readInt(table, "max_outliers", 0, 0, 1 << 30)};
}

ImageComparison readComparison(const std::string& name, const TomlTable& table) {
    ImageComparison c;
    c.name = name;
    // Set only when the key is there, so a missing trigger is not turned into 0.
    if (table.find("trigger")) c.trigger = readInt(table, "trigger", 0, 0, 1 << 20);
    // Checks are either written in the comparison's own table or listed in
    // [[...checks]] tables; a comparison with neither is one exact check.
    if (table.find("tolerance") || table.find("max_outliers")) c.checks.push_back(readCheck(table));
    // Listed checks are added after the one from the comparison's own table, not in place of it: a
    // tolerance there plus two listed tables makes three checks.
    if (const TomlValue* list = table.find("checks")) {
        const TomlArray* array = list->asArray();
        if (!array) throw TomlError("checks of " + name + " must be an array of tables");
        for (const TomlValue& item : *array) {
            const TomlTable* check = item.asTable();
            if (!check) throw TomlError("checks of " + name + " must be an array of tables");
            c.checks.push_back(readCheck(*check));
        }
    }
    // An empty checks array ends up here too, so a comparison is never left without a check.
    if (c.checks.empty()) c.checks.push_back({});
    return c;
}

// player_options that ask for something the engine does not offer here.
std::vector<std::string> unmetNeeds(const TomlTable& options) {
    std::vector<std::string> needs;
    for (const char* key : {"with_video", "with_default_font", "use_network"}) {
        const TomlValue* v = options.find(key);
        // A key counts as a need when it is true or when its value is not a boolean, such as a
        // table of settings. Only false or a missing key means nothing is asked for.
        const bool* on = v ? std::get_if<bool>(&v->value) : nullptr;
        if (v && (!on || *on)) needs.emplace_back(key);
    }
    return needs;
}

Approximations readApproximations(const TomlTable& table) {
    Approximations a;
    if (const TomlValue* epsilon = table.find("epsilon")) {
        // TOML keeps 1 and 1.0 as different types, so both are accepted.
        if (const double* d = std::get_if<double>(&epsilon->value))
            a.epsilon = *d;
        else if (const int64_t* n = epsilon->asInt())
            a.epsilon = double(*n);
        else
            throw TomlError("approximations.epsilon must be a number");
        // Written as a negated test so that nan, which TOML allows, is refused as well: every
        // comparison with it is false.
        if (!(a.epsilon >= 0)) throw TomlError("approximations.epsilon must not be negative");
    }
    if (const TomlValue* bare = table.find("bare_numbers")) {
        const bool* on = std::get_if<bool>(&bare->value);
        if (!on) throw TomlError("approximations.bare_numbers must be true or false");
        a.bareNumbers = *on;
    }
    // The patterns are stored as plain text in file order; they are not checked for valid syntax
    // here.
    if (const TomlValue* patterns = table.find("number_patterns")) {
        const TomlArray* list = patterns->asArray();
        if (!list) throw TomlError("approximations.number_patterns must be an array of strings");
        for (const TomlValue& p : *list) {
            const std::string* text = std::get_if<std::string>(&p.value);
            if (!text)
                throw TomlError("approximations.number_patterns must be an array of strings");
            a.numberPatterns.push_back(*text);
        }
    }
    return a;
}

}  // namespace

TestDescription describeTest(std::string_view tomlText) {
    TomlTable root = parseToml(tomlText);
    TestDescription test;
    constexpr int kMaxFrames = 1 << 20;
    // Ticks win when both keys are present, and num_frames is then not even read. The flag tells
    // the caller which unit the number is in.
    if (root.find("num_ticks")) {
        test.frames = readInt(root, "num_ticks", 1, 0, kMaxFrames);
        test.countsTicks = true;
    } else {
        test.frames = readInt(root, "num_frames", 1, 0, kMaxFrames);
    }
    if (const TomlValue* images = root.find("image_comparisons")) {
        const TomlTable* table = images->asTable();
        if (!table) throw TomlError("image_comparisons must be a table");
        // The key of each entry becomes the comparison's name: [image_comparisons.output] is read
        // as "output".
        for (const auto& [name, value] : table->entries()) {
            const TomlTable* comparison = value.asTable();
            if (!comparison) throw TomlError("image_comparisons." + name + " must be a table");
            test.images.push_back(readComparison(name, *comparison));
        }
    }
    if (const TomlValue* options = root.find("player_options")) {
        // A value that is not a table is passed over here, whereas image_comparisons and
        // approximations throw.
        if (const TomlTable* table = options->asTable()) {
            test.playerNeeds = unmetNeeds(*table);
            // The quality is taken only if with_renderer is a table and its quality is a string.
            // At any other shape the default stays and no error is raised.
            if (const TomlValue* renderer = table->find("with_renderer"))
                if (const TomlTable* r = renderer->asTable())
                    if (const TomlValue* q = r->find("quality"))
                        if (auto* text = std::get_if<std::string>(&q->value)) test.quality = *text;
        }
    }
    if (const TomlValue* approximations = root.find("approximations")) {
        const TomlTable* table = approximations->asTable();
        if (!table) throw TomlError("approximations must be a table");
        test.approximations = readApproximations(*table);
    }
    return test;
}

}  // namespace corpus
