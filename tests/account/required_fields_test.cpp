// The account forms' required fields: which are missing, and every empty one marked at once.

#include <gtest/gtest.h>

#include "account/RequiredFields.h"
#include "support/TestRuntime.h"
#include "ui/Color.h"

namespace {

// A text without a value stands for a field that no longer exists. It is not reported, whereas an
// empty text is.
TEST(RequiredFields, EveryEmptyTextIsMissingInOrderAndAGoneFieldNever) {
    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> texts;
        std::vector<size_t> missing;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"all filled", {"a", "b", "c"}, {}},
        {"all empty", {"", "", ""}, {0, 1, 2}},
        {"first and last", {"", "x", ""}, {0, 2}},
        {"a blank is not empty", {" ", ""}, {1}},
        {"a gone field is skipped", {std::nullopt, "", std::nullopt}, {1}},
    };
    // The result holds positions in the input list, so skipped entries still count: for gone,
    // empty, gone it is 1 and not 0.
    for (const auto& c : cases) EXPECT_EQ(accountforms::missingFields(c.texts), c.missing) << c.name;
}

TEST(RequiredFields, MarksEachEmptyFieldWithItsOwnPromptAndLeavesTheOthers) {
    vtest::TestRuntime rt;
    auto filled = ui::TextField::create({0, 0, 100, 30});
    filled->setText("13912345678");
    filled->setPlaceholder("手机号码");
    auto first = ui::TextField::create({0, 0, 100, 30});
    auto second = ui::TextField::create({0, 0, 100, 30});
    // No shared pointer is kept here, so the weak one has expired by the next statement and stands
    // for a field that is gone.
    std::weak_ptr<ui::TextField> gone = ui::TextField::create({0, 0, 100, 30});
    const accountforms::Required required[] = {
        {filled, "phone empty"}, {first, "first empty"}, {gone, "gone empty"}, {second, "second empty"}};

    // One call marks both empty fields, and the return value says that at least one was missing.
    EXPECT_TRUE(accountforms::markMissing(required));
    EXPECT_EQ(filled->placeholder(), "手机号码");
    EXPECT_FALSE(filled->placeholderColor());
    for (const auto& [field, prompt] : {std::pair{first, "first empty"}, std::pair{second, "second empty"}}) {
        EXPECT_EQ(field->placeholder(), prompt);
        EXPECT_EQ(field->placeholderColor(), ui::Color::redColor());
    }

    // With both filled, the gone field is the only one left without a text. The result is false,
    // so a gone field can't block a submit.
    first->setText("a");
    second->setText("b");
    EXPECT_FALSE(accountforms::markMissing(required));
}

}  // namespace
