/*
 * Supplies the spacing, remark box and submit footer of the booking forms' table, building the two
 * views when the table first asks for them and returning the same ones afterwards. Until then
 * remarkTextView, remarkField and submitBtn are null.
 */
#include "dealer/BookingFormPage.h"

#include "dealer/DealerViews.h"

std::optional<double> BookingFormPage::heightForHeader(ui::TableView&, int section) {
    return section == 0 ? 20 : 100;
}

std::optional<double> BookingFormPage::heightForFooter(ui::TableView&, int section) {
    return section == 0 ? 20 : 50;
}

ui::ViewPtr BookingFormPage::viewForHeader(ui::TableView&, int section) {
    if (section != 1) return nullptr;
    if (remarkTextView) return remarkTextView;
    auto box = dealerviews::remarkBox(
        texts_.remarkPrompt, std::static_pointer_cast<ui::TextViewDelegate>(self<BookingFormPage>()));
    remarkTextView = box.text;
    remarkField = box.prompt;
    return remarkTextView;
}

ui::ViewPtr BookingFormPage::viewForFooter(ui::TableView&, int section) {
    if (section != 1) return nullptr;
    if (footer_) return footer_;
    auto footer = dealerviews::submitFooter(texts_.submitName, texts_.submitTitle);
    submitBtn = footer.button;
    // Runs once per page, because the cached footer returns earlier. The call reaches the derived
    // page's precontractClick through virtual dispatch.
    submitBtn->addTarget(self<BookingFormPage>(), "precontractClick", &BookingFormPage::precontractClick,
                         ui::ControlEvent::TouchUpInside);
    footer_ = footer.view;
    return footer_;
}
