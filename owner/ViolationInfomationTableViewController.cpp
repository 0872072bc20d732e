/*
 * Builds the framed card of a details row and fills it from the list of records held by the
 * controller. The list and the plate have to be set before the table asks for rows, because the
 * row methods read them directly. Once its view has loaded, the controller makes itself data
 * source and delegate and registers the prototype rows; each row is then dequeued, its texts come
 * from violation::detailTexts, and they are written through the outlets that setUp assigned.
 */
#include "owner/ViolationInfomationTableViewController.h"

#include "owner/ViolationRules.h"
#include "ui/Color.h"
#include "ui/Layer.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"

namespace {

struct Line {
    const char* caption;
    // A pointer to member, so that the one loop in setUp can assign a different outlet of the cell
    // for each line.
    std::weak_ptr<ui::Label> ViolationInfomationTableViewCell::*outlet;
    const char* name;
};
// The order here is the order on the card, from top to bottom. A new entry moves everything below
// it down by 22 points, so the row height in the header has to grow with it.
const Line kLines[] = {
    {"车牌号：", &ViolationInfomationTableViewCell::carNO, "carNO"},
    {"违章地点：", &ViolationInfomationTableViewCell::addressLabel, "addressLabel"},
    {"扣分：", &ViolationInfomationTableViewCell::dateLabele, "dateLabele"},
    {"罚款(元)：", &ViolationInfomationTableViewCell::trueMoney, "trueMoney"},
    {"滞纳金(元)：", &ViolationInfomationTableViewCell::deleyMoney, "deleyMoney"},
    {"代办费(元)：", &ViolationInfomationTableViewCell::ViolationMoney, "ViolationMoney"},
    {"处理状态：", &ViolationInfomationTableViewCell::ViolationState, "ViolationState"},
    {"违章时间：", &ViolationInfomationTableViewCell::state, "state"},
};
constexpr double kLineHeight = 22;
constexpr double kCaptionWidth = 90;

}  // namespace

void ViolationInfomationTableViewCell::setUp() {
    TableViewCell::setUp();
    setSelectionStyle(ui::CellSelectionStyle::None);
    // Created without a size: layoutSubviews derives it from the content view's bounds.
    auto frame = ui::View::create();
    frame->setName("cellView");
    contentView()->addSubview(frame);
    // The outlet is weak, so the superview has to keep the view alive once this local pointer is
    // gone.
    cellView = frame;
    double y = 8;
    for (const auto& line : kLines) {
        auto caption = ui::Label::create({10, y, kCaptionWidth, kLineHeight});
        caption->setFont(ui::Font::system(14));
        caption->setTextColor(ui::Color::darkGrayColor());
        caption->setText(line.caption);
        frame->addSubview(caption);
        auto value = ui::Label::create({10 + kCaptionWidth, y, 190, kLineHeight});
        value->setName(line.name);
        value->setFont(ui::Font::system(14));
        value->setAdjustsFontSizeToFitWidth(true);
        frame->addSubview(value);
        this->*line.outlet = value;
        y += kLineHeight;
    }
    // By now y is 8 + 8 * 22 = 184. The description box therefore runs from 206 to 246, which
    // leaves 8 points below it in the 254-point card of a 264-point row.
    auto caption = ui::Label::create({10, y, kCaptionWidth, kLineHeight});
    caption->setFont(ui::Font::system(14));
    caption->setTextColor(ui::Color::darkGrayColor());
    caption->setText("违章内容：");
    frame->addSubview(caption);
    auto text = ui::TextView::create({10, y + kLineHeight, 280, 40});
    text->setName("TV");
    text->setEditable(false);
    frame->addSubview(text);
    TV = text;
}

void ViolationInfomationTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    if (auto frame = cellView.lock()) {
        // In a row 320 points wide the card gets 300, so the value column, which ends at 10 + 90 +
        // 190 = 290, still fits.
        frame->setFrame({10, 5, bounds.width() - 20, bounds.height() - 10});
        frame->layer()->setBorderColor(ui::Color::blackColor());
        frame->layer()->setBorderWidth(2);
        frame->layer()->setCornerRadius(5);
        frame->setClipsToBounds(true);
    }
    if (auto text = TV.lock()) {
        text->layer()->setBorderColor(ui::Color::lightGrayColor());
        text->layer()->setBorderWidth(1);
    }
}

void ViolationInfomationTableViewController::loadView() {
    auto table = ui::TableView::create(ui::screen::bounds());
    table->setName("tableView");
    table->setSeparatorStyle(ui::SeparatorStyle::None);
    setView(table);
}

std::shared_ptr<ui::TableView> ViolationInfomationTableViewController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void ViolationInfomationTableViewController::viewDidLoad() {
    setTitle(violation::kDetailsTitle);
    auto table = tableView();
    auto self = this->self<ViolationInfomationTableViewController>();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // The qualifier matters: this class has a kSceneId of its own with another value. cellForRow
    // relies on these prototypes to get cells of its own type.
    table->usePrototypesOf(ui::SceneRegistry::named("Main"), violation::kSceneId);
    setbackbutton();
}

int ViolationInfomationTableViewController::numberOfRows(ui::TableView&, int) {
    // A value that is no array counts as no rows, so cellForRow is not asked to index it.
    return dataSoure.is_array() ? static_cast<int>(dataSoure.size()) : 0;
}

ui::TableViewCellPtr ViolationInfomationTableViewController::cellForRow(ui::TableView& table,
                                                                        const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<ViolationInfomationTableViewCell>(
        table.dequeueReusableCell(violation::kDetailsCellId));
    // A row that is missing or of another type becomes a plain, empty cell instead of a null one.
    if (!cell) return ui::TableViewCell::create(ui::CellStyle::Default, violation::kDetailsCellId);
    // The plate comes from the controller, as the records' texts do not include it.
    if (auto label = cell->carNO.lock()) label->setText(CarNo);
    const auto texts = violation::detailTexts(dataSoure.at(static_cast<size_t>(ip.row)));
    const std::pair<const std::optional<std::string>*, std::weak_ptr<ui::Label>*> labels[] = {
        {&texts.addressLabel, &cell->addressLabel},
        {&texts.dateLabele, &cell->dateLabele},
        {&texts.trueMoney, &cell->trueMoney},
        {&texts.deleyMoney, &cell->deleyMoney},
        {&texts.ViolationMoney, &cell->ViolationMoney},
        {&texts.ViolationState, &cell->ViolationState},
        {&texts.state, &cell->state},
    };
    // Writes only where the label is alive and the record had a value; an empty string still
    // counts as a value.
    for (const auto& [text, outlet] : labels)
        if (auto label = outlet->lock(); label && *text) label->setText(**text);
    if (auto tv = cell->TV.lock(); tv && texts.TV) tv->setText(*texts.TV);
    return cell;
}
