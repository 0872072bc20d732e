/*
 * Builds the views of one row once, in setUp, and afterwards changes only the two label texts. The
 * layout is a chain from left to right: the picture is fixed to the frame, the line hangs on the
 * picture, the name on the line and the phone on the name. setDataDictionary writes to labels that
 * addSubviews creates, so setUp has to run before it.
 */
#include "owner/VQRescueCellView.h"

#include "ui/Color.h"
#include "ui/Constraints.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

void VQRescueCellView::setUp() {
    TableViewCell::setUp();
    // The views come before the constraints, because defineLayout dereferences what addSubviews
    // creates.
    addSubviews();
    defineLayout();
}

void VQRescueCellView::addSubviews() {
    // The frame leaves 10 points on each side: on a screen 320 wide it is 300 wide, from x 10 to
    // 310.
    superView = ui::View::create({10, 5, ui::screen::bounds().width() - 20, 75});
    superView->setName("superView");
    superView->layer()->setBorderColor(ui::Color::lightGrayColor());
    superView->layer()->setBorderWidth(1);
    contentView()->addSubview(superView);

    call = ui::ImageView::create();
    call->setName("call");
    call->setContentMode(ui::ContentMode::AspectFit);
    call->setImage(ui::Image::named(kCallImage));
    superView->addSubview(call);
    partLine = ui::View::create();
    partLine->setName("partLine");
    partLine->layer()->setBorderColor(ui::Color::lightGrayColor());
    partLine->layer()->setBorderWidth(1);
    superView->addSubview(partLine);
    // Loops over the addresses of the members, so that create() fills name and phone themselves
    // and not copies.
    for (auto* label : {&name, &phone}) {
        *label = ui::Label::create();
        (*label)->setFont(ui::Font::system(17));
        (*label)->setTextColor(ui::Color::blackColor());
        superView->addSubview(*label);
    }
    name->setName("name");
    phone->setName("phone");
}

void VQRescueCellView::defineLayout() {
    call->makeConstraints([](ui::ConstraintMaker& make) {
        make.width().height().equalTo(30);
        make.top().equalTo(20);
        make.left().equalTo(20);
    });
    auto picture = call;
    partLine->makeConstraints([&](ui::ConstraintMaker& make) {
        // The line starts 20 + 30 + 20 = 70 points into the frame and has the frame's full height
        // of 75.
        make.width().equalTo(1);
        make.height().equalTo(75);
        make.top().equalTo(0);
        make.left().equalTo(ui::rightOf(picture)).offset(20);
    });
    auto line = partLine;
    name->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(220);
        make.height().equalTo(30);
        make.top().equalTo(5);
        make.left().equalTo(ui::rightOf(line)).offset(10);
    });
    auto top = name;
    phone->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(220);
        make.height().equalTo(30);
        // The name covers 5 to 35 and the phone 40 to 70, so both fit in the frame's 75 points.
        make.top().equalTo(ui::bottomOf(top)).offset(5);
        make.left().equalTo(ui::leftOf(top));
    });
}

void VQRescueCellView::setDataDictionary(const fnd::Value& dic) {
    dataDictionary = dic;
    name->setText(fnd::stringMember(dic, "name"));
    phone->setText(fnd::stringMember(dic, "phone"));
}
