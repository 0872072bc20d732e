#pragma once
// A socket reply receiver that is not a page but answers for one: a helper that outlives the page
// to finish what the service did (a confirmed change), or one that reads nothing for a page that
// does not implement the reply interface. The forced logout of its request treats the request as
// the page's (its navigation stack back to the root) and, once the page is gone, as for any page
// that is gone.

#include <memory>

#include "connection/defaultScoketDelegate.h"
#include "ui/Page.h"

namespace widgets {

class ReplyForPage : public defaultScoketDelegate {
  public:
    // Nothing once the page is gone.
    virtual ui::PagePtr requestingPage() const = 0;
};

// For a request whose reply the page does not read. The page holds it, so it lives as the page.
class UnreadReply final : public ReplyForPage {
  public:
    explicit UnreadReply(std::weak_ptr<ui::Page> page) : page_(std::move(page)) {}
    ui::PagePtr requestingPage() const override { return page_.lock(); }
    void getData(const fnd::Bytes&, long, long, long) override {}
    void error(const net::SocketError&) override {}
    void readTimeOut() override {}
    void writeTimeOut() override {}

  private:
    std::weak_ptr<ui::Page> page_;
};

}  // namespace widgets
