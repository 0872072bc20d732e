#pragma once
// The base of pages and views: a block or a peer that keeps one (strongly or not) takes it as its
// own class through self<T>() / weakSelf<T>().

#include <memory>

namespace ui {

template <class Base>
class SharedSelf : public std::enable_shared_from_this<Base> {
  protected:
    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(this->shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakSelf() {
        return self<T>();
    }
};

}  // namespace ui
