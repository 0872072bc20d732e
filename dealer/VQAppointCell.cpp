/*
 * Builds a form row from a title label and a text field side by side, then fills both from one row
 * item. setUp() creates and constrains the views and must come before setDataDictionary(), as both
 * pointers are null until then.
 */
#include "dealer/VQAppointCell.h"

#include "ui/Color.h"
#include "ui/Constraints.h"
#include "ui/Font.h"

void VQAppointCell::setUp() {
    TableViewCell::setUp();
    addSubviews();
    defineLayout();
}

void VQAppointCell::addSubviews() {
    appointNameLab = ui::Label::create();
    appointNameLab->setName("appointNameLab");
    appointNameLab->setFont(ui::Font::system(17));
    appointNameLab->setTextColor(ui::Color::blackColor());
    appointField = ui::TextField::create();
    appointField->setName("appointField");
    appointField->setBorderStyle(ui::TextBorderStyle::None);
    appointField->setEnabled(false);
    contentView()->addSubview(appointNameLab);
    contentView()->addSubview(appointField);
}

void VQAppointCell::defineLayout() {
    appointNameLab->makeConstraints([](ui::ConstraintMaker& make) {
        make.width().equalTo(110);
        make.height().equalTo(34);
        make.top().equalTo(5);
        make.left().equalTo(10);
    });
    // The field hangs on the label's right edge: 10 + 110 + 10 puts it at x 130, and it ends at
    // 330. Widening the label pushes the field along.
    appointField->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(200);
        make.height().equalTo(34);
        make.top().equalTo(5);
        make.left().equalTo(ui::rightOf(appointNameLab)).offset(10);
    });
}

void VQAppointCell::setDataDictionary(fnd::Value item) {
    dataDictionary_ = std::move(item);
    // Read from the stored copy, since the parameter has been moved from by now.
    appointNameLab->setText(fnd::stringMember(dataDictionary_, "appointName"));
    appointField->setText(fnd::stringMember(dataDictionary_, "appointContent"));
}
