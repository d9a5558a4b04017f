// The classes that would reach outside the player: every load, send,
// dialog and foreign channel is refused and answers as a failure on a later
// frame, while what stays inside the player (encoding helpers, menus,
// connections between this player's own objects) works.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptFixture.h"

namespace {

using avm1_tests::ScriptMovie;
using swf::avm1::Machine;
using swf::avm1::Object;
using swf::avm1::Value;

Value make(Machine& m, const std::string& className) {
    Value ctor = m.get(m.global, className);
    if (!ctor.isObject())
        ctor = m.getMember(m.getMember(m.get(m.global, "flash"), "net"), className);
    return m.construct(ctor, {});
}

// A native handler that records "name(args...)" when called.
Value recorder(Machine& m, std::vector<std::string>& log, const std::string& name) {
    return m.newFunction([&log, name](Machine& m, Object*, std::span<Value> args) -> Value {
        std::string line = name + "(";
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) line += ",";
            line += args[i].isObject() && !m.getMember(args[i], "level").isUndefined()
                        ? m.toString(m.getMember(args[i], "level"))
                    : m.typeOf(args[i]) == "object" ? "object"
                                                    : m.toString(args[i]);
        }
        log.push_back(line + ")");
        return {};
    });
}

void playFrames(ScriptMovie& movie, int count) {
    for (int i = 0; i < count; ++i) {
        // The player's clock moves between frames.
        movie.stage().setTime(movie.machine().timeMs() * 1000 + 83000);
        movie.tick();
    }
}

size_t refusals(Machine& m) {
    return std::count_if(m.diagnostics.begin(), m.diagnostics.end(), [](const std::string& d) {
        return d.find("refused") != std::string::npos;
    });
}

TEST(OutsideClasses, RequestsAreRefusedAndAnswerAsFailures) {
    struct Case {
        const char* className;
        const char* method;
        std::vector<Value> args;
        const char* handler;  // where the failure is heard
        bool refused;         // a request was attempted (dialogs are only cancelled)
        const char* heard;
    };
    const std::vector<Case> cases = {
        {"LoadVars", "load", {Value("http://example.com/v.txt")}, "onLoad", true, "onLoad(false)"},
        {"LoadVars", "send", {Value("http://example.com/form")}, "onLoad", true, ""},
        {"FileReference",
         "download",
         {Value("http://example.com/f.zip"), Value("f.zip")},
         "onCancel",
         true,
         "onCancel(object)"},
        {"FileReference", "browse", {}, "onCancel", false, "onCancel(object)"},
        {"FileReferenceList", "browse", {}, "onCancel", false, "onCancel(object)"},
        {"LocalConnection",
         "send",
         {Value("elsewhere"), Value("hello")},
         "onStatus",
         false,
         "onStatus(error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        ScriptMovie movie(8, {});
        Machine& m = movie.machine();
        std::vector<std::string> log;
        Value obj = make(m, c.className);
        ASSERT_TRUE(obj.isObject());
        // The file classes tell their listeners; the others call their own handlers.
        Value hearer = obj;
        if (std::string(c.className).starts_with("FileReference")) {
            hearer = Value(m.newPlain());
            std::vector<Value> listener{hearer};
            m.callMethod(obj, "addListener", listener);
        }
        m.setMember(hearer, c.handler, recorder(m, log, c.handler));
        std::vector<Value> args = c.args;
        EXPECT_TRUE(m.toBoolean(m.callMethod(obj, c.method, args)));
        EXPECT_TRUE(log.empty()) << "answered before the script went on";
        EXPECT_EQ(refusals(m), c.refused ? 1u : 0u);
        playFrames(movie, 3);
        if (*c.heard)
            EXPECT_EQ(log, std::vector<std::string>{c.heard});
        else
            EXPECT_TRUE(log.empty());
    }
}

TEST(OutsideClasses, NothingSelectedIsNothingToUpload) {
    ScriptMovie movie(8, {});
    Machine& m = movie.machine();
    Value file = make(m, "FileReference");
    std::vector<Value> args{Value("http://example.com/up")};
    EXPECT_FALSE(m.toBoolean(m.callMethod(file, "upload", args)));
    Value job = make(m, "PrintJob");
    EXPECT_FALSE(m.toBoolean(m.callMethod(job, "start", {})));
}

TEST(OutsideClasses, ConnectionsWithinThePlayerTalk) {
    ScriptMovie movie(8, {});
    Machine& m = movie.machine();
    std::vector<std::string> log;
    Value receiver = make(m, "LocalConnection"), other = make(m, "LocalConnection"),
          sender = make(m, "LocalConnection");
    m.setMember(receiver, "greet", recorder(m, log, "greet"));
    m.setMember(sender, "onStatus", recorder(m, log, "onStatus"));
    std::vector<Value> channel{Value("channel")};
    EXPECT_TRUE(m.toBoolean(m.callMethod(receiver, "connect", channel)));
    EXPECT_FALSE(m.toBoolean(m.callMethod(other, "connect", channel)));
    std::vector<Value> message{Value("channel"), Value("greet"), Value("hi"), Value(2.0)};
    EXPECT_TRUE(m.toBoolean(m.callMethod(sender, "send", message)));
    playFrames(movie, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"greet(hi,2)", "onStatus(status)"}));

    // Once closed, the channel is free and its messages go unanswered.
    log.clear();
    m.callMethod(receiver, "close", {});
    EXPECT_TRUE(m.toBoolean(m.callMethod(other, "connect", channel)));
    m.callMethod(other, "close", {});
    EXPECT_TRUE(m.toBoolean(m.callMethod(sender, "send", message)));
    playFrames(movie, 2);
    EXPECT_EQ(log, std::vector<std::string>{"onStatus(error)"});
    EXPECT_EQ(refusals(m), 0u);
}

TEST(OutsideClasses, LoadVarsDecodesWhatItEncodes) {
    ScriptMovie movie(8, {});
    Machine& m = movie.machine();
    struct Case {
        const char* text;
        const char* name;
        const char* value;
    };
    for (const Case& c : {
             Case{"a=1&b=two", "b", "two"},
             Case{"x=a+b%26c", "x", "a b&c"},
             Case{"k%20y=%3D&=lost", "k y", "="},
             Case{"bad%2=%zz", "bad%2", "%zz"},
         }) {
        SCOPED_TRACE(c.text);
        Value vars = make(m, "LoadVars");
        std::vector<Value> text{Value(c.text)};
        m.callMethod(vars, "decode", text);
        EXPECT_EQ(m.toString(m.getMember(vars, c.name)), c.value);
        Value copy = make(m, "LoadVars");
        std::vector<Value> encoded{m.callMethod(vars, "toString", {})};
        m.callMethod(copy, "decode", encoded);
        EXPECT_EQ(m.toString(m.getMember(copy, c.name)), c.value);
    }
}

TEST(OutsideClasses, ExternalInterfaceTextHelpers) {
    ScriptMovie movie(8, {});
    Machine& m = movie.machine();
    Value cls = m.getMember(m.getMember(m.get(m.global, "flash"), "external"), "ExternalInterface");
    EXPECT_FALSE(m.toBoolean(m.getMember(cls, "available")));
    struct Case {
        const char* helper;
        const char* in;
        const char* out;  // nullptr: null
    };
    for (const Case& c : {
             Case{"_escapeXML", "<a href='x'>&</a>", "&lt;a href=&apos;x&apos;&gt;&amp;&lt;/a&gt;"},
             Case{"_escapeXML", "", nullptr},
             Case{"_unescapeXML", "&amp;lt;&LT;&quot;", "&lt;&LT;\""},
             Case{"_jsQuoteString", "say \"hi\" \\", "say \\\"hi\\\" \\"},
             Case{"_toXML", "a<b", "<string>a&lt;b</string>"},
         }) {
        SCOPED_TRACE(std::string(c.helper) + " " + c.in);
        std::vector<Value> args{Value(c.in)};
        Value out = m.callMethod(cls, c.helper, args);
        if (c.out)
            EXPECT_EQ(m.toString(out), c.out);
        else
            EXPECT_TRUE(out.isNull());
    }
    std::vector<Value> call{Value("window.close")};
    EXPECT_TRUE(m.callMethod(cls, "call", call).isNull());
    EXPECT_EQ(refusals(m), 1u);
}

}  // namespace
