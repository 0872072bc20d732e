#pragma once
// One avatar of the avatar grid: the picture (view tag 1) and the pick mark over it (view tag 2).

#include "ui/CollectionView.h"
#include "ui/ImageView.h"

class SQCollectionCell : public ui::CollectionViewCell {
  public:
    static constexpr const char* kReuseId = "collectionCellID";
    static constexpr int kAvatarTag = 1;
    static constexpr int kMarkTag = 2;

    using ui::CollectionViewCell::CollectionViewCell;
    void setUp() override;
    std::shared_ptr<ui::ImageView> avatar() const;
    std::shared_ptr<ui::ImageView> mark() const;
};
