/*
 * Restyles the search bar's inner text field and keeps a coloured view behind it. Each layout pass
 * lets the base class go first, then finds the field, styles it and fits the backing to the
 * bounds.
 */
#include "widgets/VQSearchBar.h"

#include "ui/ImageView.h"

void VQSearchBar::setUp() {
    SearchBar::setUp();
    setTintColor(ui::Color::whiteColor());
}

void VQSearchBar::layoutSubviews() {
    SearchBar::layoutSubviews();
    ui::TextFieldPtr field;
    // Searches the direct subviews and one level below. The last text field found is the one
    // styled; with none, only the backing is handled.
    for (const auto& sub : subviews()) {
        if (auto f = std::dynamic_pointer_cast<ui::TextField>(sub)) field = f;
        for (const auto& inner : sub->subviews())
            if (auto f = std::dynamic_pointer_cast<ui::TextField>(inner)) field = f;
    }
    if (field) {
        field->setPlaceholder(kPrompt);
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->setBackgroundColor(ui::Color::whiteColor());
        field->setPlaceholderColor(ui::Color::lightGrayColor());
        field->setTextColor(ui::Color::rgb255(195, 195, 195));
        // The name marks an icon already put in, so repeated layout passes do not create another.
        if (!field->leftView() || field->leftView()->name() != "searchIcon") {
            auto icon = ui::ImageView::create({0, 0, 16, 16});
            icon->setName("searchIcon");
            icon->setImage(ui::Image::named("搜索"));
            field->setLeftView(icon);
        }
    }
    auto backing = backing_.lock();
    if (!backing) {
        backing = ui::View::create(bounds());
        backing->setName("searchBacking");
        backing->setBackgroundColor(ui::Color::rgb255(249, 249, 249));
        // Over the bar's own background, beneath the field.
        insertSubview(backing, 1);
        backing_ = backing;
    } else {
        backing->setFrame(bounds());
    }
}
