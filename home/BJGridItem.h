#pragma once
// One home tile: the entry's image and title on a MyButton, a corner badge, and in editing mode
// a shake and a delete button. Taps, long presses and deletions go to the delegate (the home
// page). The tile's image is the bundle image of its name, or the skin package's image while
// the skin latched for this run is above 1.0.

#include <memory>
#include <optional>
#include <string>

#include "ui/Button.h"
#include "ui/Gestures.h"
#include "ui/ImageView.h"
#include "widgets/MyButton.h"

class BJGridItem;

class BJGridItemDelegate {
  public:
    virtual ~BJGridItemDelegate() = default;
    virtual void gridItemDidClicked(BJGridItem& item) = 0;
    virtual void gridItemDidEnterEditingMode(BJGridItem& item) = 0;
    // `item` may be null (a removal asked for by position only).
    virtual void gridItemDidDeleted(BJGridItem* item, long index) = 0;
    virtual void gridItemDidMoved(BJGridItem& item, ui::Point location,
                                  ui::GestureRecognizer& recognizer) = 0;
    virtual void gridItemDidEndMoved(BJGridItem& item, ui::Point location,
                                     ui::GestureRecognizer& recognizer) = 0;
};

class BJGridItem : public ui::View {
  public:
    static constexpr const char* kShakeKey = "shakeAnimation";
    static constexpr double kShakeAngle = 0.03;
    static constexpr double kShakeDuration = 0.13;
    static constexpr double kRemoveDuration = 0.2;
    static constexpr const char* kDeleteImage = "删除_1.png";

    BJGridItem(std::optional<std::string> title, std::optional<std::string> imageName,
               std::optional<std::string> backgroundImageName, long index, bool removable, ui::Size size);
    // A tile of that size at (0, 0).
    static std::shared_ptr<BJGridItem> initWithTitle(std::optional<std::string> title,
                                                     std::optional<std::string> imageName,
                                                     std::optional<std::string> backgroundImageName,
                                                     long index, bool removable, ui::Size size);
    void setUp() override;

    ui::ImagePtr normalImage;
    ui::ImagePtr editingImage;
    std::string titleText;
    bool isEditing = false;
    bool isRemovable = false;
    std::shared_ptr<ui::Button> deleteButton;
    std::shared_ptr<MyButton> button;
    long index = 0;
    ui::Point point;
    std::weak_ptr<BJGridItemDelegate> delegate;
    std::shared_ptr<ui::ImageView> rightTopImageView;
    std::optional<std::string> menuName;

    void clickItem();
    void pressedLong(ui::GestureRecognizer& recognizer);
    void removeButtonClicked();
    void enableEditing();
    void disableEditing();
    // Disables the button (and only that).
    void closeButtonEnabled();
    // Fades and shrinks over 0.2 s, then leaves the superview. The toolkit's removal is not
    // virtual: the grid calls this one on the tile itself.
    void removeFromSuperview();
    // The skin package's image of a tile image name, or nothing.
    static std::optional<std::string> storeImagePath(const std::string& imageName);

  private:
    std::optional<std::string> imageName_;
    std::optional<std::string> backgroundImageName_;
    ui::Size size_;
};
