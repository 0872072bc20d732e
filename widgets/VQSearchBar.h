#pragma once
// A search bar restyled for looking up a city: white tint, a white rounded field with the
// prompt "输入要查找的城市", grey typed text, its own magnifier icon and a light-grey backing.
// The styling is applied on every layout pass; the backing view is put in once and only
// follows the bar's size afterwards.

#include <memory>

#include "ui/SearchBar.h"

class VQSearchBar : public ui::SearchBar {
  public:
    static constexpr const char* kPrompt = "输入要查找的城市";

    explicit VQSearchBar(ui::Rect frame = {}) : ui::SearchBar(frame) {}
    static std::shared_ptr<VQSearchBar> create(ui::Rect frame = {}) { return ui::make<VQSearchBar>(frame); }
    void setUp() override;
    void layoutSubviews() override;

    ui::ViewPtr backingView() const { return backing_.lock(); }

  private:
    std::weak_ptr<ui::View> backing_;
};
