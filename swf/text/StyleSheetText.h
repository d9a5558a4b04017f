#pragma once
// The CSS text a style sheet reads (StyleSheet.parseCSS): rules of one or
// more selectors, each with a block of "name: value" declarations. The
// reading is the player's, not a browser's: a selector is any run of
// characters but white space, ',' and '{'; a declaration's name runs to its
// ':' and its value to the next ';' or '}'; a block may be left open at the
// end. Anything else makes the whole text unreadable.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace swf {

struct StyleRule {
    std::vector<std::string> selectors;
    // In the order written; names as scripts see them ("font-size" reads
    // as "fontSize"), values as written after the ':' (leading white space
    // dropped).
    std::vector<std::pair<std::string, std::string>> declarations;
};

// The rules of `css` in order, or nothing when it cannot be read.
std::optional<std::vector<StyleRule>> readStyleSheet(std::string_view css);

// A CSS property name as a script property: each '-' dropped and the
// character after it made upper case.
std::string scriptPropertyName(std::string_view cssName);

}  // namespace swf
