/*
 * Drives an expat parser over the bytes and builds nested dictionaries from its events. The C
 * callbacks reach the reader through a Context; each start tag adds a dictionary and a step to
 * dictionaryStack_, and each end tag stores the gathered text and drops the step. top() follows
 * these steps from root_ to the open element. A parse error, a DTD or an entity declaration ends
 * the parse with no result.
 */
#include "VQ.IOS.SDK/VQXMLReader.h"

#include <expat.h>

#include <climits>
#include <memory>

namespace {

struct ParserDeleter {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

struct Context {
    VQXMLReader* reader;
    XML_Parser parser;
    std::string refused;  // why the document was stopped, when it was
};

void stop(Context& ctx, std::string why) {
    // Keeps the first reason. XML_FALSE makes the stop final, so XML_Parse then reports an error,
    // whose own message would only say that parsing was aborted.
    if (ctx.refused.empty()) ctx.refused = std::move(why);
    XML_StopParser(ctx.parser, XML_FALSE);
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& ctx = *static_cast<Context*>(data);
    fnd::Value attrs = fnd::Value::object();
    // Expat passes names and values in turn, ended by a null: "id", "7", null becomes {"id": "7"}.
    for (size_t i = 0; attributes[i] && attributes[i + 1]; i += 2) attrs[attributes[i]] = attributes[i + 1];
    ctx.reader->didStartElement(name, std::move(attrs));
}

void XMLCALL onEnd(void* data, const XML_Char*) {
    static_cast<Context*>(data)->reader->didEndElement();
}

void XMLCALL onCharacters(void* data, const XML_Char* s, int len) {
    // `s` has no terminating zero, so the length is needed; one run of text may come in several
    // calls, which is why the reader appends.
    static_cast<Context*>(data)->reader->foundCharacters(std::string_view(s, static_cast<size_t>(len)));
}

void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    stop(*static_cast<Context*>(data), "a document type declaration is not accepted");
}

void XMLCALL onEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                          const XML_Char*, const XML_Char*, const XML_Char*) {
    stop(*static_cast<Context*>(data), "an entity declaration is not accepted");
}

}  // namespace

std::optional<fnd::Value> VQXMLReader::dictionaryForXMLData(std::string_view data, std::string* error) {
    VQXMLReader reader(error);
    return reader.objectWithData(data);
}

std::optional<fnd::Value> VQXMLReader::dictionaryForXMLString(const std::string& text, std::string* error) {
    return dictionaryForXMLData(text, error);
}

std::optional<fnd::Value> VQXMLReader::objectWithData(std::string_view data) {
    // Clears what an earlier parse left, so one reader can be used again even after a failure.
    root_ = fnd::Value::object();
    dictionaryStack_.clear();
    textInProgress_.clear();
    failed_ = false;

    // The encoding given here overrides the one the document declares.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser) {
        parseErrorOccurred("the parser could not be made");
        return std::nullopt;
    }
    Context ctx{this, parser.get(), {}};
    XML_SetUserData(parser.get(), &ctx);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onCharacters);
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);
    XML_SetEntityDeclHandler(parser.get(), onEntityDecl);
    // No external entity is ever read, and no parameter entity either.
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    // Fed in pieces an int can count.
    bool ok = true;
    size_t offset = 0;
    // The body runs at least once, so empty input still reaches XML_Parse as a last piece and
    // fails as a document without a root. With a 32-bit int, 3,000,000,000 bytes go in as three
    // pieces, the first two of 1,073,741,823 bytes.
    do {
        const size_t n = std::min(data.size() - offset, static_cast<size_t>(INT_MAX / 2));
        const bool last = offset + n == data.size();
        ok = XML_Parse(parser.get(), data.data() + offset, static_cast<int>(n), last) == XML_STATUS_OK;
        offset += n;
    } while (ok && offset < data.size());

    if (!ok || !ctx.refused.empty()) {
        std::string why =
            !ctx.refused.empty() ? ctx.refused : XML_ErrorString(XML_GetErrorCode(parser.get()));
        parseErrorOccurred("line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " + why);
    }
    if (failed_) return std::nullopt;
    return root_;
}

fnd::Value& VQXMLReader::top() {
    fnd::Value* v = &root_;
    // For the second <b> inside <a>, the steps are "a" without an index and "b" with index 1,
    // which leads to root_["a"]["b"][1].
    for (const auto& step : dictionaryStack_) {
        v = &(*v)[step.key];
        if (step.index) v = &(*v)[*step.index];
    }
    return *v;
}

void VQXMLReader::didStartElement(const std::string& name, fnd::Value attributes) {
    fnd::Value& parent = top();
    Step step{name, std::nullopt};
    if (!parent.contains(name)) {
        parent[name] = std::move(attributes);
    } else if (parent[name].is_array()) {
        // The size before the append is the position of the new entry: a third <b> gets index 2.
        step.index = parent[name].size();
        parent[name].push_back(std::move(attributes));
    } else {
        // A second element of the name: both go into a list. The "text" of a parent shares
        // the key space, so whatever stands there is listed the same way.
        fnd::Value list = fnd::Value::array({std::move(parent[name]), std::move(attributes)});
        parent[name] = std::move(list);
        step.index = 1;
    }
    dictionaryStack_.push_back(std::move(step));
}

void VQXMLReader::didEndElement() {
    // The text is stored before the step is dropped, while top() still leads to the closing
    // element. With nothing gathered, no "text" key is written.
    if (!textInProgress_.empty()) {
        top()["text"] = textInProgress_;
        textInProgress_.clear();
    }
    if (!dictionaryStack_.empty()) dictionaryStack_.pop_back();
}

void VQXMLReader::foundCharacters(std::string_view characters) {
    textInProgress_.append(characters);
}

void VQXMLReader::parseErrorOccurred(const std::string& error) {
    failed_ = true;
    // The caller's text is written only on failure, so a success leaves it as it was.
    if (errorPointer_) *errorPointer_ = error;
}
