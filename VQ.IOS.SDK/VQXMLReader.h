#pragma once
// XML to nested dictionaries: each element becomes a dictionary of its attributes, stored in
// its parent under its name (a list once the name repeats), with its gathered characters under
// "text". Documents with a DTD are refused, so no entity is declared, expanded or fetched.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

class VQXMLReader {
  public:
    // The root holder (the document's root element under its name), or nothing when the bytes
    // do not parse; the reason goes to *error when one is given.
    static std::optional<fnd::Value> dictionaryForXMLData(std::string_view data,
                                                          std::string* error = nullptr);
    static std::optional<fnd::Value> dictionaryForXMLString(const std::string& text,
                                                            std::string* error = nullptr);

    // The instance side of the same work; one parse at a time.
    explicit VQXMLReader(std::string* error = nullptr) : errorPointer_(error) {}
    static VQXMLReader initWithError(std::string* error) { return VQXMLReader(error); }
    std::optional<fnd::Value> objectWithData(std::string_view data);

    // Parser callbacks.
    void didStartElement(const std::string& name, fnd::Value attributes);
    void didEndElement();
    void foundCharacters(std::string_view characters);
    void parseErrorOccurred(const std::string& error);

  private:
    // Paths of keys and list positions from the root holder down to each open element; a
    // stack of pointers would dangle once a parent's list grows.
    struct Step {
        std::string key;
        std::optional<size_t> index;
    };
    fnd::Value& top();

    std::string* errorPointer_;
    fnd::Value root_ = fnd::Value::object();
    std::vector<Step> dictionaryStack_;
    std::string textInProgress_;
    bool failed_ = false;
};
