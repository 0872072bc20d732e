// XML to nested dictionaries: repeated elements become lists, characters gather under "text"
// until an element ends, and documents with a DTD or broken markup give nothing and an error.
#include <gtest/gtest.h>

#include "VQ.IOS.SDK/VQXMLReader.h"
#include "foundation/Value.h"

namespace {

// Feeds XML to VQXMLReader and compares the dictionaries with values written as JSON, which json()
// parses and dereferences, so the expected text must itself be valid. A readable document gives a
// dictionary and leaves the caller's error string alone; a refused one gives nothing and fills it.
// The tests go through the static calls for strings and data, and through one instance used twice.
fnd::Value json(std::string_view text) {
    return *fnd::parseJson(text);
}

TEST(XmlReader, DocumentsBecomeNestedDictionaries) {
    struct Case {
        const char* name;
        const char* xml;
        const char* expected;
    };
    // A single child stays a dictionary, a second of the same name turns it into a list, and a
    // third is appended. Characters wait until an element ends: in the x/y case the x is still
    // waiting when b closes, so b gets "xy" and a has no text.
    const Case cases[] = {
        {"repeated elements become a list", "<a><b>1</b><b>2</b></a>",
         R"({"a":{"b":[{"text":"1"},{"text":"2"}]}})"},
        {"a third joins the list", "<a><b>1</b><b>2</b><b k=\"v\"/></a>",
         R"({"a":{"b":[{"text":"1"},{"text":"2"},{"k":"v"}]}})"},
        {"characters before a child go to the child", "<a>x<b>y</b></a>", R"({"a":{"b":{"text":"xy"}}})"},
        {"attributes and text", R"(<car vin="VMA1" color="红">赛车</car>)",
         R"({"car":{"vin":"VMA1","color":"红","text":"赛车"}})"},
        {"escapes are decoded", "<a>&lt;&amp;&gt;&#x4E0A;</a>", R"({"a":{"text":"<&>上"}})"},
        {"empty element", "<a/>", R"({"a":{}})"},
        {"nested lists keep their places", "<r><i><n>1</n><n>2</n></i><i><n>3</n></i></r>",
         R"({"r":{"i":[{"n":[{"text":"1"},{"text":"2"}]},{"n":{"text":"3"}}]}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker value, so that any write to the error on success, even of an empty string,
        // would show.
        std::string error = "untouched";
        auto dict = VQXMLReader::dictionaryForXMLString(c.xml, &error);
        ASSERT_TRUE(dict);
        EXPECT_EQ(*dict, json(c.expected));
        EXPECT_EQ(error, "untouched");
    }
}

TEST(XmlReader, WhiteSpaceBetweenElementsIsText) {
    auto dict = VQXMLReader::dictionaryForXMLData("<a>\n  <b>1</b>\n</a>");
    ASSERT_TRUE(dict);
    // The first line break and blanks went to b with its text; what follows b stays with a.
    EXPECT_EQ((*dict)["a"]["b"]["text"], "\n  1");
    // White space is kept as it stands, not trimmed or dropped between elements.
    EXPECT_EQ((*dict)["a"]["text"], "\n");
}

TEST(XmlReader, BrokenOrDangerousDocumentsGiveNothing) {
    struct Case {
        const char* name;
        std::string xml;
    };
    // The entity documents are well formed, and the external DTD one doesn't even use its DTD, so
    // the DOCTYPE itself has to be enough for refusal.
    const Case cases[] = {
        {"unclosed", "<a><b></a>"},
        {"truncated", "<a><b>1</b"},
        {"empty", ""},
        {"not xml", "{\"a\":1}"},
        {"internal entity", "<!DOCTYPE a [<!ENTITY x \"boom\">]><a>&x;</a>"},
        {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"},
        {"external DTD", "<!DOCTYPE a SYSTEM \"http://127.0.0.1/a.dtd\"><a/>"},
        {"undeclared entity", "<a>&x;</a>"},
        {"invalid UTF-8", "<a>\xff\xfe</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty for each case, so a message from the case before can't satisfy the check.
        std::string error;
        EXPECT_FALSE(VQXMLReader::dictionaryForXMLData(c.xml, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(VQXMLReader::dictionaryForXMLData(c.xml));  // no place for the error: still safe
    }
}

TEST(XmlReader, OneInstanceServesOneParseAfterAnother) {
    std::string error;
    // The reader writes to this string in later parses, so the string has to live as long as the
    // reader does.
    auto reader = VQXMLReader::initWithError(&error);
    EXPECT_FALSE(reader.objectWithData("<a>"));
    EXPECT_FALSE(error.empty());
    // The failed parse stopped with a still open. Nothing of it may remain, so the new result
    // holds b alone at the top.
    auto dict = reader.objectWithData("<b>2</b>");
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, json(R"({"b":{"text":"2"}})"));
}

}  // namespace
