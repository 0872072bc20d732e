#pragma once
// A block for a page queued on main that runs only if the page still lives by then: a reply
// handler must not keep a closed page alive nor touch one that is gone.
//
//     ui::dispatchMainForPage(*this, [body](MyPage& page) { page.show(body); });
//
// The block takes the page (P&) or, where it hands the page on, its shared pointer.

#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/RunLoop.h"
#include "ui/Page.h"

namespace ui {

template <class P, class F>
void dispatchMainForPage(P& page, F fn) {
    std::weak_ptr<P> weak = std::dynamic_pointer_cast<P>(static_cast<Page&>(page).shared_from_this());
    fnd::dispatchMain([weak = std::move(weak), fn = std::move(fn)]() mutable {
        auto alive = weak.lock();
        if (!alive) return;
        if constexpr (std::is_invocable_v<F&, const std::shared_ptr<P>&>)
            fn(alive);
        else
            fn(*alive);
    });
}

}  // namespace ui
