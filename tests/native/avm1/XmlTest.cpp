// XML: parse and serialise round trips, the status of broken documents, the
// tree operations, and loads that never leave the player.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptFixture.h"

namespace {

using avm1_tests::ScriptMovie;
using swf::avm1::Machine;
using swf::avm1::Object;
using swf::avm1::Value;
using testing_support::ActionBuilder;

// Runs the global XML constructor, sets ignoreWhite before parseXML so that it is in force while
// the text is read, and returns the document itself. What parseXML returns is dropped, so a broken
// document shows only in the status member that callers read.
Value parsed(Machine& m, const std::string& text, bool ignoreWhite = false) {
    Value xml = m.construct(m.get(m.global, "XML"), {});
    m.setMember(xml, "ignoreWhite", ignoreWhite);
    std::vector<Value> args{Value(text)};
    m.callMethod(xml, "parseXML", args);
    return xml;
}

TEST(Xml, ParseAndSerialiseRoundTrips) {
    ScriptMovie movie(8, {});
    Machine& m = movie.machine();
    struct Case {
        const char* in;
        bool ignoreWhite;
        const char* out;
    };
    // The expected texts show what is normalised: single quotes become double and an empty element
    // gains a space before its slash. ignoreWhite drops text that is only white space, yet " x "
    // keeps its spaces. &#65; comes back as a plain A, CDATA comes back as escaped text, and
    // comments vanish, while the declaration and doctype return as written.
    for (const Case& c : {
             Case{"<a x=\"1\" y='2'><b/>t</a>", false, "<a x=\"1\" y=\"2\"><b />t</a>"},
             Case{"<r>  <f> x </f> </r>", true, "<r><f> x </f></r>"},
             Case{"<r>  <f/></r>", false, "<r>  <f /></r>"},
             Case{"<t>&lt;&amp;&#65;&quot;</t>", false, "<t>&lt;&amp;A&quot;</t>"},
             Case{"<t><![CDATA[<raw>]]><!-- gone --></t>", false, "<t>&lt;raw&gt;</t>"},
             Case{"<?xml version=\"1.0\"?><!DOCTYPE x><x/>", false,
                  "<?xml version=\"1.0\"?><!DOCTYPE x><x />"},
         }) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(m.toString(parsed(m, c.in, c.ignoreWhite)), c.out);
        EXPECT_EQ(m.toNumber(m.getMember(parsed(m, c.in, c.ignoreWhite), "status")), 0);
    }
}

TEST(Xml, BrokenDocumentsReportTheirStatus) {
    ScriptMovie movie(8, {});
    Machine& m = movie.machine();
    struct Case {
        const char* in;
        int status;
    };
    // Each input breaks in a different construct, so each status has one cause. The CDATA case
    // also leaves its a element open, yet must give -2 and not the -9 of an unclosed element.
    for (const Case& c : {Case{"<a><![CDATA[x</a>", -2}, Case{"<?xml ", -3}, Case{"<!DOCTYPE", -4},
                          Case{"<!-- x", -5}, Case{"<a x=1/>", -6}, Case{"<a x=\"1/>", -8},
                          Case{"<a><b></b>", -9}, Case{"</a>", -10}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(m.toNumber(m.getMember(parsed(m, c.in), "status")), c.status);
    }
}

TEST(Xml, TreeOperationsKeepLinksConsistent) {
    ScriptMovie movie(8, {});
    Machine& m = movie.machine();
    Value doc = parsed(m, "<r><a/><c/></r>");
    Value root = m.getMember(doc, "firstChild");
    Value a = m.getMember(root, "firstChild"), c = m.getMember(root, "lastChild");
    std::vector<Value> name{Value("b")};
    Value b = m.callMethod(doc, "createElement", name);
    // The new node comes first, then the child it goes in front of.
    std::vector<Value> insert{b, c};
    m.callMethod(root, "insertBefore", insert);
    EXPECT_EQ(m.toString(doc), "<r><a /><b /><c /></r>");
    // These compare object pointers, not text: a link must lead to the very same script object,
    // not to an equal copy.
    EXPECT_EQ(m.getMember(a, "nextSibling").object, b.object);
    EXPECT_EQ(m.getMember(c, "previousSibling").object, b.object);
    EXPECT_EQ(m.getMember(b, "parentNode").object, root.object);
    EXPECT_EQ(m.toNumber(m.getMember(m.getMember(root, "childNodes"), "length")), 3);
    // A node still in the tree is not moved; once removed it may go elsewhere.
    std::vector<Value> append{a};
    m.callMethod(b, "appendChild", append);
    EXPECT_EQ(m.toString(doc), "<r><a /><b /><c /></r>");
    m.callMethod(a, "removeNode", {});
    // The removed node loses its parent but stays usable, so the same argument list that had no
    // effect above now moves it under b.
    EXPECT_TRUE(m.getMember(a, "parentNode").isNull());
    m.callMethod(b, "appendChild", append);
    EXPECT_EQ(m.toString(doc), "<r><b><a /></b><c /></r>");
    // A node cannot go inside itself.
    std::vector<Value> self{root};
    // By now a sits under b, which sits under root, so this append would close a loop two levels
    // down.
    m.callMethod(a, "appendChild", self);
    EXPECT_EQ(m.toString(doc), "<r><b><a /></b><c /></r>");
    std::vector<Value> deep{Value(true)};
    // Passing true copies the whole subtree; without an argument only the element itself is
    // copied.
    EXPECT_EQ(m.toString(m.callMethod(root, "cloneNode", deep)), "<r><b><a /></b><c /></r>");
    EXPECT_EQ(m.toString(m.callMethod(root, "cloneNode", {})), "<r />");
}

TEST(Xml, NamespacesResolveThroughAncestors) {
    ScriptMovie movie(8, {});
    Machine& m = movie.machine();
    // Both namespaces are declared on the outer element alone. b finds urn:p through its prefix,
    // while c has no prefix and takes the default urn:d.
    Value doc = parsed(m, "<p:a xmlns:p=\"urn:p\" xmlns=\"urn:d\"><p:b/><c/></p:a>");
    Value a = m.getMember(doc, "firstChild");
    Value b = m.getMember(a, "firstChild"), c = m.getMember(a, "lastChild");
    EXPECT_EQ(m.toString(m.getMember(b, "namespaceURI")), "urn:p");
    EXPECT_EQ(m.toString(m.getMember(b, "localName")), "b");
    EXPECT_EQ(m.toString(m.getMember(c, "namespaceURI")), "urn:d");
    std::vector<Value> uri{Value("urn:p")};
    // The reverse lookup also climbs: c declares nothing itself, so the prefix comes from its
    // parent.
    EXPECT_EQ(m.toString(m.callMethod(c, "getPrefixForNamespace", uri)), "p");
}

TEST(NothingLeaves, XmlLoadsFailOnALaterFrame) {
    ScriptMovie movie(8, {ActionBuilder(), ActionBuilder()});
    Machine& m = movie.machine();
    Value xml = m.construct(m.get(m.global, "XML"), {});
    std::vector<std::string> heard;
    // The handler notes its first argument as text, which is how the outcome of a load is told to
    // the script.
    m.setMember(xml, "onLoad",
                Value(m.newFunction([&heard](Machine& m, Object*, std::span<Value> args) -> Value {
                    heard.push_back(m.toString(swf::avm1::arg(args, 0)));
                    return {};
                })));
    // sendAndLoad reports to the target object, not to the sender. Sharing one handler puts both
    // outcomes in the same list.
    Value target = m.construct(m.get(m.global, "XML"), {});
    m.setMember(target, "onLoad", m.getMember(xml, "onLoad"));
    std::vector<Value> load{Value("http://example.com/data.xml")};
    // The call answers true even though the load will fail; the failure arrives only through
    // onLoad.
    EXPECT_TRUE(m.toBoolean(m.callMethod(xml, "load", load)));
    std::vector<Value> sendAndLoad{Value("file:///etc/passwd"), target};
    EXPECT_TRUE(m.toBoolean(m.callMethod(xml, "sendAndLoad", sendAndLoad)));
    std::vector<Value> send{Value("http://example.com/post")};
    m.callMethod(xml, "send", send);
    EXPECT_TRUE(heard.empty());  // never within the call
    EXPECT_EQ(m.toNumber(m.callMethod(xml, "getBytesLoaded", {})), 0);
    for (int frame = 1; frame <= 3; ++frame) {
        movie.stage().setTime(frame * 83000);  // the player's clock moves between frames
        movie.tick();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"false", "false"}));
    // Three requests are refused but only two are heard, because send has no object waiting for a
    // reply. The find must return 0, so only messages that begin with the word count.
    EXPECT_EQ(std::count_if(m.diagnostics.begin(), m.diagnostics.end(),
                            [](const std::string& d) { return d.find("refused") == 0; }),
              3);
    EXPECT_TRUE(movie.traced().empty());
}

}  // namespace
