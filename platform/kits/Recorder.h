#pragma once
// What every kit stand-in shares: the record of calls (arguments in order), the desk where a
// request waits for its answer, the kit error, and the record of pages a kit presents.

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "foundation/Value.h"

namespace kits {

// One call into a kit: the operation and its arguments in the order they were given.
struct Call {
    std::string op;
    fnd::Value args = fnd::Value::array();
};

// The calls made into one kit, in order. Safe from any thread.
class CallRecord {
  public:
    void add(std::string op, fnd::Value args = fnd::Value::array());
    std::vector<Call> all() const;
    std::vector<Call> named(const std::string& op) const;
    // Operation names only, in order (handy for order checks).
    std::vector<std::string> ops() const;
    size_t count(const std::string& op) const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// An error a kit reports: a code and a short text.
struct KitError {
    int code = 0;
    std::string message;
};

// A page or sheet a kit puts on screen. Until the toolkit presents kit pages, presenting one
// is this record; the host may also watch presentations through a hook.
struct Presentation {
    std::string kit;    // "navigation", "share", "mail", "sms", "imagePicker"
    std::string page;   // what is shown ("guidance", "shareSheet", ...)
    fnd::Value fields;  // what the page was given
    const void* presenter = nullptr;
    bool animated = true;
};
void recordPresentation(Presentation p);
std::vector<Presentation> presentations();
std::vector<Presentation> presentations(const std::string& kit);
void setPresentationHook(std::function<void(const Presentation&)> hook);

// One kind of request that a kit answers later, always on the main loop. When the responder
// (the host's default answers, or a test's) gives an answer, it is delivered at once; otherwise
// the request waits until a test answers it.
template <class Request, class Answer>
class AnswerDesk {
  public:
    using Deliver = std::function<void(const Answer&)>;
    using Responder = std::function<std::optional<Answer>(const Request&)>;

    void setResponder(Responder responder) {
        std::lock_guard lock(mutex_);
        responder_ = std::move(responder);
    }

    void submit(Request request, Deliver deliver) {
        Responder responder;
        {
            std::lock_guard lock(mutex_);
            responder = responder_;
        }
        if (responder) {
            if (auto answer = responder(request)) {
                fnd::dispatchMain([deliver = std::move(deliver), a = std::move(*answer)] { deliver(a); });
                return;
            }
        }
        std::lock_guard lock(mutex_);
        pending_.push_back({std::move(request), std::move(deliver)});
    }

    std::vector<Request> pending() const {
        std::lock_guard lock(mutex_);
        std::vector<Request> out;
        for (const auto& p : pending_) out.push_back(p.request);
        return out;
    }
    size_t pendingCount() const {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }

    // Answers the oldest waiting request (that matches, when a filter is given) on the main
    // loop. False when none waits.
    bool answer(const Answer& answer, const std::function<bool(const Request&)>& which = {}) {
        Deliver deliver;
        {
            std::lock_guard lock(mutex_);
            auto it = pending_.begin();
            while (it != pending_.end() && which && !which(it->request)) ++it;
            if (it == pending_.end()) return false;
            deliver = std::move(it->deliver);
            pending_.erase(it);
        }
        fnd::dispatchMain([deliver = std::move(deliver), answer] { deliver(answer); });
        return true;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        pending_.clear();
        responder_ = nullptr;
    }

  private:
    struct Pending {
        Request request;
        Deliver deliver;
    };
    mutable std::mutex mutex_;
    Responder responder_;
    std::deque<Pending> pending_;
};

}  // namespace kits
