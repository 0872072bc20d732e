#pragma once
// Collection views with a vertical flow layout: items of a fixed (or per-item) size placed in
// lines left to right within the section insets; full lines spread their spare width between
// the items, the last line keeps the minimum spacing. As with tables, cells are asked only for
// the items inside the viewport and are reused by identifier.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/SceneRegistry.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class CollectionView;

class CollectionViewCell : public View {
  public:
    explicit CollectionViewCell(std::string reuseIdentifier = {}, Rect frame = {});
    static std::shared_ptr<CollectionViewCell> create(std::string reuseIdentifier = {}, Rect frame = {}) {
        return make<CollectionViewCell>(std::move(reuseIdentifier), frame);
    }
    void setUp() override;
    void layoutSubviews() override;
    virtual void prepareForReuse();
    virtual void setSelected(bool s);
    virtual void setHighlighted(bool h) { highlighted_ = h; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const ViewPtr& contentView() const { return contentView_; }
    bool isSelected() const { return selected_; }
    bool isHighlighted() const { return highlighted_; }
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr v);
    const ViewPtr& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(ViewPtr v);
    std::string describeExtra() const override;

  private:
    std::string reuseIdentifier_;
    ViewPtr contentView_, backgroundView_, selectedBackgroundView_;
    bool selected_ = false, highlighted_ = false;
};

using CollectionViewCellPtr = std::shared_ptr<CollectionViewCell>;

struct FlowLayout {
    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
};

class CollectionViewDataSource {
  public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView&) { return 1; }
    virtual int numberOfItems(CollectionView&, int section) = 0;
    virtual CollectionViewCellPtr cellForItem(CollectionView&, const IndexPath&) = 0;
};

class CollectionViewDelegate : public virtual ScrollViewDelegate {
  public:
    virtual bool shouldSelectItem(CollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItem(CollectionView&, const IndexPath&) {}
    virtual void didDeselectItem(CollectionView&, const IndexPath&) {}
    virtual void willDisplayCell(CollectionView&, const CollectionViewCellPtr&, const IndexPath&) {}
    // Flow-layout questions; nothing: the layout's value.
    virtual std::optional<Size> sizeForItem(CollectionView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<EdgeInsets> insetForSection(CollectionView&, int) { return std::nullopt; }
};

class CollectionView : public ScrollView {
  public:
    using CellFactory = std::function<CollectionViewCellPtr(const std::string& identifier)>;

    explicit CollectionView(Rect frame = {}, FlowLayout layout = {});
    static std::shared_ptr<CollectionView> create(Rect frame = {}, FlowLayout layout = {}) {
        return make<CollectionView>(frame, layout);
    }

    const FlowLayout& layout() const { return layout_; }
    void setLayout(FlowLayout l);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<CollectionViewDataSource>& ds);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CollectionViewDelegate>& d);

    void registerCell(const std::string& identifier, CellFactory factory);
    template <class T>
    void registerClass(const std::string& identifier) {
        registerCell(identifier, [](const std::string& id) { return make<T>(id); });
    }
    // The prototype cells of a scene: identifiers registered on the table come first, then the
    // scene's prototypes (made and woken by the registry).
    void usePrototypesOf(SceneRegistryPtr registry, std::string sceneId) {
        prototypeRegistry_ = std::move(registry);
        prototypeScene_ = std::move(sceneId);
    }
    // A pooled cell (prepared for reuse), else a new registered one, else nothing.
    CollectionViewCellPtr dequeueReusableCell(const std::string& identifier, const IndexPath& ip = {});

    void reloadData();
    int reloadCount() const { return reloadCount_; }
    int numberOfSections();
    int numberOfItems(int section);
    Rect frameForItem(const IndexPath& ip);
    std::vector<CollectionViewCellPtr> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    CollectionViewCellPtr cellForItem(const IndexPath& ip);
    std::optional<IndexPath> indexPathForCell(const View& cell);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool a) { allowsMultiple_ = a; }
    // In code: no receiver calls.
    void selectItem(const IndexPath& ip, bool animated);
    void deselectItem(const IndexPath& ip, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    // A finger's tap: should-select, the old item deselected (did-deselect), did-select; a tap
    // on a selected item of a multiple-selection view deselects it.
    bool selectItemByUser(const IndexPath& ip);

    void layoutSubviews() override;
    std::string describeExtra() const override;

  protected:
    void contentOffsetChanged() override;

  private:
    void ensureLoaded();
    void computeFrames();
    void tile();
    bool valid(const IndexPath& ip) const;

    FlowLayout layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::map<std::string, CellFactory> factories_;
    SceneRegistryPtr prototypeRegistry_;
    std::string prototypeScene_;
    std::map<std::string, std::vector<CollectionViewCellPtr>> pool_;
    std::map<IndexPath, CollectionViewCellPtr> visible_;
    std::map<IndexPath, Rect> frames_;
    std::vector<int> counts_;
    std::set<IndexPath> selected_;
    int reloadCount_ = 0;
    bool dirty_ = true, tiling_ = false;
    bool allowsSelection_ = true, allowsMultiple_ = false;
};

using CollectionViewPtr = std::shared_ptr<CollectionView>;

}  // namespace ui
