/*
 * Builds the cell's two image views in setUp and finds them again by tag, so the cell keeps no
 * pointers to them.
 */
#include "account/SQCollectionCell.h"

void SQCollectionCell::setUp() {
    CollectionViewCell::setUp();
    auto picture = ui::ImageView::create({5, 5, 90, 90});
    picture->setTag(kAvatarTag);
    contentView()->addSubview(picture);
    // Spans 70 to 95 both ways, the lower right corner of the picture's 5 to 95; added second, it
    // lies on top.
    auto pick = ui::ImageView::create({70, 70, 25, 25});
    pick->setTag(kMarkTag);
    contentView()->addSubview(pick);
}

std::shared_ptr<ui::ImageView> SQCollectionCell::avatar() const {
    return std::dynamic_pointer_cast<ui::ImageView>(contentView()->viewWithTag(kAvatarTag));
}

std::shared_ptr<ui::ImageView> SQCollectionCell::mark() const {
    return std::dynamic_pointer_cast<ui::ImageView>(contentView()->viewWithTag(kMarkTag));
}
