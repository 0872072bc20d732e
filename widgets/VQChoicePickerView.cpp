/*
 * Builds the list panel and the layout helpers the date panel also uses. The chosen kind selects a
 * list, which gives the wheel its row count and row views; selecting a row writes its title into
 * the result label. Confirming passes that label to the callback and then hides the panel, while
 * cancelling only hides it.
 */
#include "widgets/VQChoicePickerView.h"

#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace bottompanel {

// On a screen of 375 by 667 points this gives y 467, width 375 and height 200.
ui::Rect frame() {
    const auto screen = ui::screen::bounds();
    return {0, screen.height() - VQChoicePickerView::kHeight, screen.width(), VQChoicePickerView::kHeight};
}

ui::ViewPtr host() {
    auto window = ui::Application::shared().keyWindow();
    // Calling front() on an empty list is undefined, so a window without subviews counts as no
    // host.
    if (!window || window->subviews().empty()) return nullptr;
    return window->subviews().front();
}

ui::ButtonPtr makeButton(const std::string& title, const std::string& name, ui::Rect frame) {
    auto button = ui::Button::create(ui::Button::Type::System, frame);
    button->setTitle(title);
    button->setName(name);
    return button;
}

}  // namespace bottompanel

std::shared_ptr<VQChoicePickerView> VQChoicePickerView::create() {
    return ui::make<VQChoicePickerView>(bottompanel::frame());
}

const std::vector<std::vector<std::string>>& VQChoicePickerView::sourcAry() {
    // A list's position is its kind, so kind 3 is the two genders; reordering the lists would
    // change what callers get for a number.
    static const std::vector<std::vector<std::string>> lists{
        {"代办审车", "违章"},        {"每5000公里", "1/3/5/7/9万公里", "2/6万公里", "4/8万公里", "1万公里"},
        {"Velmo M7", "Velmo K10"},   {"男", "女"},
        {"Velmo", "KORVAN", "全部"}, {"小型汽车", "大型汽车", "挂车"},
    };
    return lists;
}

void VQChoicePickerView::setUp() {
    View::setUp();
    const double width = bounds().width();
    auto self = this->self<VQChoicePickerView>();
    setBackgroundColor(ui::Color::whiteColor());

    auto cancel = bottompanel::makeButton("取消", "dissmissBtn", {0, 0, 60, 40});
    cancel->addTarget(
        self, "dissmissBtnPress:",
        [](VQChoicePickerView& p, ui::Control& c) { p.dissmissBtnPress(static_cast<ui::Button&>(c)); },
        ui::ControlEvent::TouchUpInside);
    addSubview(cancel);
    auto finish = bottompanel::makeButton("确定", "finishBtn", {width - 60, 0, 60, 40});
    finish->addTarget(
        self, "finishBtnPress:",
        [](VQChoicePickerView& p, ui::Control& c) { p.finishBtnPress(static_cast<ui::Button&>(c)); },
        ui::ControlEvent::TouchUpInside);
    addSubview(finish);

    // The wheel fills the 160 points left below the 40-point button row.
    auto picker = ui::WheelPicker::create({0, 40, width, kHeight - 40});
    picker->setName("pickView");
    picker->setDataSource(self);
    picker->setDelegate(self);
    addSubview(picker);
    pickView_ = picker;
}

const std::vector<std::string>* VQChoicePickerView::list() const {
    // The range is checked before the cast to size_t, which would turn a negative kind into a huge
    // index.
    if (sourceKind_ < 0 || sourceKind_ >= static_cast<int>(sourcAry().size())) return nullptr;
    return &sourcAry()[static_cast<size_t>(sourceKind_)];
}

void VQChoicePickerView::setSourceKind(int kind) {
    sourceKind_ = kind;
    // Kind 4 sets the result to "Velmo". This also creates the label if needed; with neither this
    // call nor a wheel selection, confirming hands over a null label.
    if (auto rows = list(); rows && !rows->empty()) resultLabel()->setText(rows->front());
    if (auto picker = pickView()) picker->reloadAllComponents();
}

const ui::LabelPtr& VQChoicePickerView::resultLabel() {
    if (!resultLabel_) resultLabel_ = ui::Label::create({0, 0, 200, 30});
    return resultLabel_;
}

void VQChoicePickerView::show() {
    if (auto host = bottompanel::host()) {
        setFrame(bottompanel::frame());
        host->addSubview(shared_from_this());
    }
}

void VQChoicePickerView::hide() {
    setAlpha(0);
    removeFromSuperview();
}

void VQChoicePickerView::finishBtnPress(ui::Button& sender) {
    // Keeps the panel alive through hide() even if the callback or the removal drops the last
    // other reference.
    auto keep = shared_from_this();
    // Passes the field rather than calling resultLabel(), so confirming does not create a label.
    if (block_) block_(*this, sender, resultLabel_);
    hide();
}

void VQChoicePickerView::dissmissBtnPress(ui::Button& /*sender*/) {
    hide();
}

int VQChoicePickerView::numberOfRows(ui::WheelPicker&, int /*component*/) {
    auto rows = list();
    return rows ? static_cast<int>(rows->size()) : 0;
}

std::optional<std::string> VQChoicePickerView::titleForRow(ui::WheelPicker&, int row, int /*component*/) {
    auto rows = list();
    // A row outside the list has no title: viewForRow then shows empty text, and didSelectRow
    // leaves the result unchanged.
    if (!rows || row < 0 || row >= static_cast<int>(rows->size())) return std::nullopt;
    return (*rows)[static_cast<size_t>(row)];
}

ui::ViewPtr VQChoicePickerView::viewForRow(ui::WheelPicker& picker, int row, int component,
                                           ui::ViewPtr reusing) {
    // A reused view that is not a label is replaced. Styling and text are set again either way, so
    // nothing from the label's earlier row remains.
    auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
    if (!label) label = ui::Label::create({0, 0, bounds().width(), kRowHeight});
    label->setAdjustsFontSizeToFitWidth(true);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(ui::Color::blackColor());
    label->setFont(ui::Font::boldSystem(20));
    label->setText(titleForRow(picker, row, component).value_or(""));
    return label;
}

void VQChoicePickerView::didSelectRow(ui::WheelPicker& picker, int row, int component) {
    if (auto title = titleForRow(picker, row, component)) resultLabel()->setText(*title);
}
