#pragma once
// The wheel picker: components of rows, each row a title or a view the receiver gives (with
// reuse), a row height, and a selected row per component. Only the rows near the selection are
// shown (as many as fit the height); a row view that scrolls away is offered again for reuse.
// Selecting in code calls nothing; the driver picks as a finger would and the receiver hears it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class WheelPicker;

class WheelPickerDataSource {
  public:
    virtual ~WheelPickerDataSource() = default;
    virtual int numberOfComponents(WheelPicker&) { return 1; }
    virtual int numberOfRows(WheelPicker&, int component) = 0;
};

class WheelPickerDelegate {
  public:
    virtual ~WheelPickerDelegate() = default;
    virtual std::optional<std::string> titleForRow(WheelPicker&, int /*row*/, int /*component*/) {
        return std::nullopt;
    }
    // A view for the row; `reusing` is a view that left the wheel, or nothing.
    virtual ViewPtr viewForRow(WheelPicker&, int /*row*/, int /*component*/, ViewPtr /*reusing*/) {
        return nullptr;
    }
    virtual std::optional<double> rowHeight(WheelPicker&, int /*component*/) { return std::nullopt; }
    virtual std::optional<double> widthForComponent(WheelPicker&, int /*component*/) { return std::nullopt; }
    virtual void didSelectRow(WheelPicker&, int /*row*/, int /*component*/) {}
};

class WheelPicker : public View {
  public:
    static constexpr double kDefaultRowHeight = 32;
    static constexpr double kDefaultHeight = 216;

    explicit WheelPicker(Rect frame = {});
    static std::shared_ptr<WheelPicker> create(Rect frame = {}) { return make<WheelPicker>(frame); }

    std::shared_ptr<WheelPickerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<WheelPickerDataSource>& ds);
    std::shared_ptr<WheelPickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<WheelPickerDelegate>& d);

    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfComponents();
    int numberOfRows(int component);
    double rowHeight(int component);
    // Clamped to the rows; no receiver call.
    void selectRow(int row, int component, bool animated = false);
    // -1 when the component has no rows.
    int selectedRow(int component);
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool s) { showsSelectionIndicator_ = s; }

    // The title of a row: the receiver's title, else the text of its row view.
    std::string titleForRow(int row, int component);
    // The view shown for a row; nothing when the row is not on the wheel.
    ViewPtr viewForRow(int row, int component);
    // A finger turns the wheel to the row (clamped) and lets go: did-select. False when the
    // component has no rows.
    bool pickRowByUser(int row, int component);

    void layoutSubviews() override;
    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    struct Component {
        int rows = 0;
        int selected = 0;
        std::map<int, ViewPtr> shown;
        std::vector<ViewPtr> pool;
    };
    void ensureLoaded();
    void loadComponent(int c);
    void showRows(int c);

    std::weak_ptr<WheelPickerDataSource> dataSource_;
    std::weak_ptr<WheelPickerDelegate> delegate_;
    std::vector<Component> components_;
    bool dirty_ = true;
    bool showsSelectionIndicator_ = false;
};

using WheelPickerPtr = std::shared_ptr<WheelPicker>;

}  // namespace ui
