#include "InputScript.h"

#include <algorithm>
#include <stdexcept>

#include "Json.h"

namespace tools {
namespace {

[[noreturn]] void refuse(size_t index, const std::string& why) {
    throw std::runtime_error("input event " + std::to_string(index + 1) + ": " + why);
}

// The first character of a UTF-8 string; 0 when empty or malformed.
char32_t firstCharacter(const std::string& text) {
    if (text.empty()) return 0;
    auto b = [&](size_t i) { return i < text.size() ? uint8_t(text[i]) : 0; };
    uint8_t lead = b(0);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0;
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    return cp;
}

struct NamedKey {
    const char* name;
    int code;
    char32_t character;
};

// Named keys, by the names the input files use (and their short forms).
// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {"Backspace", 8, 8}, {"Tab", 9, 9}, {"Enter", 13, 13}, {"Return", 13, 13},
    {"Shift", 16, 0}, {"LeftShift", 16, 0}, {"RightShift", 16, 0},
    {"Control", 17, 0}, {"LeftControl", 17, 0}, {"RightControl", 17, 0},
    {"Alt", 18, 0}, {"LeftAlt", 18, 0}, {"RightAlt", 18, 0}, {"Pause", 19, 0},
    {"CapsLock", 20, 0}, {"Escape", 27, 27}, {"Space", 32, ' '}, {"PageUp", 33, 0},
    {"PageDown", 34, 0}, {"End", 35, 0}, {"Home", 36, 0},
    {"Left", 37, 0}, {"ArrowLeft", 37, 0}, {"Up", 38, 0}, {"ArrowUp", 38, 0},
    {"Right", 39, 0}, {"ArrowRight", 39, 0}, {"Down", 40, 0}, {"ArrowDown", 40, 0},
    {"Insert", 45, 0}, {"Delete", 46, 127}, {"NumLock", 144, 0}, {"ScrollLock", 145, 0},
};
// clang-format on

// The key a typed character is on (a US layout), for {"Char": "x"} keys.
int keyCodeOfCharacter(char32_t c) {
    if (c >= 'a' && c <= 'z') return int(c - 'a') + 65;
    if (c >= 'A' && c <= 'Z') return int(c);
    if (c >= '0' && c <= '9') return int(c);
    switch (c) {
        case ' ':
            return 32;
        case ';':
        case ':':
            return 186;
        case '=':
        case '+':
            return 187;
        case ',':
        case '<':
            return 188;
        case '-':
        case '_':
            return 189;
        case '.':
        case '>':
            return 190;
        case '/':
        case '?':
            return 191;
        case '`':
        case '~':
            return 192;
        case '[':
        case '{':
            return 219;
        case '\\':
        case '|':
            return 220;
        case ']':
        case '}':
            return 221;
        case '\'':
        case '"':
            return 222;
        case '!':
            return 49;
        case '@':
            return 50;
        case '#':
            return 51;
        case '$':
            return 52;
        case '%':
            return 53;
        case '^':
            return 54;
        case '&':
            return 55;
        case '*':
            return 56;
        case '(':
            return 57;
        case ')':
            return 48;
        default:
            return 0;
    }
}

// Key code and character of a key as the input file names it; false when
// the name means nothing here.
bool readKey(const JsonValue& key, int& code, char32_t& character) {
    if (const std::string* name = key.asString()) {
        for (const NamedKey& k : kNamedKeys)
            if (*name == k.name) {
                code = k.code;
                character = k.character;
                return true;
            }
        if (name->size() >= 2 && (*name)[0] == 'F') {  // F1 to F12
            int n = 0;
            for (size_t i = 1; i < name->size(); ++i) {
                if ((*name)[i] < '0' || (*name)[i] > '9') return false;
                n = n * 10 + ((*name)[i] - '0');
            }
            if (n < 1 || n > 12) return false;
            code = 111 + n;
            character = 0;
            return true;
        }
        if (name->size() == 1 && keyCodeOfCharacter(char32_t((*name)[0])) != 0) {  // "A", "7"
            character = char32_t((*name)[0]);
            code = keyCodeOfCharacter(character);
            return true;
        }
        return false;
    }
    if (const JsonValue* typed = key.find("Char"); typed && typed->asString()) {
        character = firstCharacter(*typed->asString());
        code = keyCodeOfCharacter(character);
        return character != 0;
    }
    if (const JsonValue* pad = key.find("Numpad"); pad && pad->asString()) {
        const std::string& digit = *pad->asString();
        if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9') return false;
        code = 96 + (digit[0] - '0');
        character = char32_t(digit[0]);
        return true;
    }
    return false;
}

swf::MouseButton readButton(const JsonValue& event, size_t index) {
    const JsonValue* button = event.find("btn");
    if (!button) return swf::MouseButton::Left;
    const std::string* name = button->asString();
    if (name && *name == "Left") return swf::MouseButton::Left;
    if (name && *name == "Right") return swf::MouseButton::Right;
    if (name && *name == "Middle") return swf::MouseButton::Middle;
    refuse(index, "unknown mouse button");
}

void readPosition(const JsonValue& event, size_t index, PlayerInput& input) {
    const JsonValue* pos = event.find("pos");
    const JsonArray* xy = pos ? pos->asArray() : nullptr;
    if (!xy || xy->size() != 2 || !(*xy)[0].asNumber() || !(*xy)[1].asNumber())
        refuse(index, "needs \"pos\": [x, y]");
    input.x = *(*xy)[0].asNumber();
    input.y = *(*xy)[1].asNumber();
}

}  // namespace

InputScript readInputScript(std::string_view json) {
    JsonValue document = parseJson(json);
    const JsonArray* events = document.asArray();
    if (!events) throw std::runtime_error("input events must be a list");
    InputScript script;
    script.batches.emplace_back();
    auto skip = [&](const std::string& what) {
        if (std::find(script.skipped.begin(), script.skipped.end(), what) == script.skipped.end())
            script.skipped.push_back(what);
    };
    for (size_t i = 0; i < events->size(); ++i) {
        const JsonValue& event = (*events)[i];
        const JsonValue* typeValue = event.find("type");
        const std::string* type = typeValue ? typeValue->asString() : nullptr;
        if (!type) refuse(i, "needs a \"type\"");
        using Kind = PlayerInput::Kind;
        PlayerInput input;
        if (*type == "Wait") {
            script.batches.emplace_back();
            continue;
        } else if (*type == "MouseMove" || *type == "MouseDown" || *type == "MouseUp") {
            input.kind = *type == "MouseMove"   ? Kind::MouseMove
                         : *type == "MouseDown" ? Kind::MouseDown
                                                : Kind::MouseUp;
            readPosition(event, i, input);
            input.button = readButton(event, i);
        } else if (*type == "MouseWheel") {
            const JsonValue* lines = event.find("lines");
            if (!lines || !lines->asNumber()) refuse(i, "needs \"lines\"");
            input.kind = Kind::MouseWheel;
            input.lines = int(*lines->asNumber());
        } else if (*type == "KeyDown" || *type == "KeyUp") {
            const JsonValue* key = event.find("key");
            if (!key) refuse(i, "needs a \"key\"");
            input.kind = *type == "KeyDown" ? Kind::KeyDown : Kind::KeyUp;
            if (!readKey(*key, input.keyCode, input.character)) {
                const std::string* name = key->asString();
                skip("key " + (name ? *name : std::string("(unknown)")));
                continue;
            }
        } else if (*type == "FocusLost") {
            input.kind = Kind::FocusLost;
        } else if (*type == "TextInput") {
            const JsonValue* text = event.find("codepoint");
            if (!text || !text->asString()) refuse(i, "needs a \"codepoint\"");
            input.kind = Kind::Text;
            input.character = firstCharacter(*text->asString());
            if (input.character == 0) refuse(i, "needs a character");
        } else {
            skip(*type);
            continue;
        }
        script.batches.back().push_back(input);
    }
    return script;
}

void feedInput(swf::Player& player, const PlayerInput& input) {
    using Kind = PlayerInput::Kind;
    switch (input.kind) {
        case Kind::MouseMove:
            player.mouseMove(input.x, input.y);
            break;
        case Kind::MouseDown:
            player.mouseDown(input.x, input.y, input.button);
            break;
        case Kind::MouseUp:
            player.mouseUp(input.x, input.y, input.button);
            break;
        case Kind::MouseWheel:
            player.mouseWheel(input.lines);
            break;
        case Kind::KeyDown:
            player.keyDown(input.keyCode, input.character);
            break;
        case Kind::KeyUp:
            player.keyUp(input.keyCode, input.character);
            break;
        case Kind::Text:
            player.textInput(input.character);
            break;
        case Kind::FocusLost:
            player.windowFocusLost();
            break;
    }
}

}  // namespace tools
