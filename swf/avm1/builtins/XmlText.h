#pragma once
// XML text as the player read and wrote it: a flat list of open, close and
// text events with the status code of the first fault, and entity decoding
// (escaping is markupEscaped, shared with HTML text).
#include <string>
#include <utility>
#include <vector>

namespace swf::avm1::xml {

// The player's XML.status codes.
enum Status {
    Ok = 0,
    CdataNotTerminated = -2,
    DeclarationNotTerminated = -3,
    DoctypeNotTerminated = -4,
    CommentNotTerminated = -5,
    MalformedElement = -6,
    AttributeNotTerminated = -8,
    MissingEndTag = -9,
    MissingStartTag = -10,
};

struct Event {
    enum Kind { Open, Close, Text } kind = Text;
    std::string text;  // the element's name or the decoded text
    std::vector<std::pair<std::string, std::string>> attributes;
    bool selfClosing = false;
};

struct ParseResult {
    std::vector<Event> events;
    int status = Ok;
    std::string xmlDecl;      // "<?xml ... ?>" as written, when there is one
    std::string docTypeDecl;  // "<!DOCTYPE ...>" as written
};

// Text made only of white space is dropped when `ignoreWhite` is set.
ParseResult parse(const std::string& source, bool ignoreWhite);
std::string decodeEntities(const std::string& s);

}  // namespace swf::avm1::xml
