// The CSS a style sheet reads: selectors, declarations, the blocks the
// player accepts and the texts it refuses as a whole.
#include <gtest/gtest.h>

#include "swf/text/StyleSheetText.h"

namespace {

// Each rule written "selectors{name=value;...}" for comparison.
std::string describe(const std::vector<swf::StyleRule>& rules) {
    std::string out;
    for (const swf::StyleRule& r : rules) {
        for (size_t i = 0; i < r.selectors.size(); ++i) out += (i ? "," : "") + r.selectors[i];
        out += '{';
        for (const auto& [name, value] : r.declarations) out += name + '=' + value + ';';
        out += '}';
    }
    return out;
}

TEST(StyleSheetText, ReadsRulesAsThePlayerDoes) {
    struct Case {
        const char* css;
        const char* expected;  // null: refused
    };
    const Case cases[] = {
        {"one { color: red; }", "one{color=red;}"},
        {"a, b { kerning: 5 }", "a,b{kerning=5 ;}"},
        {"key{color:red}KEY{color:blue}", "key{color=red;}KEY{color=blue;}"},
        {"a}{}", "a}{}"},
        {"a{", "a{}"},
        {"a{:}", "a{}"},
        {"a{key:;", "a{key=;}"},
        {"a{name}b{:value}", "a{name}b{=value;}"},
        {"b{;;key: value;;other: value;}", "b{;;key=value;;other=value;}"},
        {"key {  property  :   test  value  }", "key{property  =test  value  ;}"},
        {"k{font-size: 1;this--one: 2;UPPER-CASE: 3}", "k{fontSize=1;this-one=2;UPPERCASE=3;}"},
        {"long key { kerning: 5 }", nullptr},
        {"{color:}", nullptr},
        {"name", nullptr},
        {"a{name}", nullptr},
        {"a{key:value", nullptr},
        {"a{:", nullptr},
        {"key {property with space: value; }", nullptr},
        {"one { color: blue; }; this isn't valid!", nullptr},
    };
    for (const Case& c : cases) {
        auto rules = swf::readStyleSheet(c.css);
        if (!c.expected) {
            EXPECT_FALSE(rules) << c.css;
            continue;
        }
        ASSERT_TRUE(rules) << c.css;
        EXPECT_EQ(describe(*rules), c.expected) << c.css;
    }
}

}  // namespace
