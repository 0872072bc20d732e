/*
 * Supplies the skin latch the home tiles share, preferring the application delegate's and
 * otherwise a plain in-memory one.
 */
#include "widgets/TileSkinLatch.h"

#include "foundation/Runtime.h"
#include "ui/Application.h"

namespace {

class RuntimeLatch : public TileSkinLatch {
  public:
    bool isFirstInitButtonImageSet() const override { return set_; }
    void setFirstInitButtonImage(bool set) override { set_ = set; }
    const std::string& skinString() const override { return skin_; }
    void setSkinString(std::string skin) override { skin_ = std::move(skin); }

  private:
    bool set_ = false;
    std::string skin_;
};

}  // namespace

TileSkinLatch& TileSkinLatch::current() {
    // The delegate is looked up on each call and wins over the runtime's latch; nothing here
    // copies values between them.
    if (auto latch = ui::Application::shared().delegateAs<TileSkinLatch>()) return *latch;
    return fnd::Runtime::current().attached<RuntimeLatch>();
}
