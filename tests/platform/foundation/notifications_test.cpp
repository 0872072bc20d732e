/*
 * Checks the notification centre: who receives a post, how long an observer lives, and on which
 * thread its handler runs. Each test first builds a TestRuntime, then registers handlers that
 * write to local variables, posts, and compares what arrived. A second source of evidence is the
 * centre's own record of posts, which holds the name, payload, thread and number of observers
 * reached, so even a post that nobody heard can be checked.
 */
#include "foundation/Notifications.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "support/TestRuntime.h"

namespace {

TEST(Notifications, NamesAreCaseSensitiveAndEveryObserverOfTheNameGetsThePost) {
    vtest::TestRuntime rt;
    auto& center = fnd::notifications();
    std::vector<std::string> got;
    // The returned handle has to be kept in a variable, because the observer goes away with it.
    auto dealer1 = center.addObserver("Keepup", [&](const fnd::Notification& n) {
        got.push_back("dealer1:" + n.object["name"].get<std::string>());
    });
    auto dealer2 = center.addObserver("Keepup", [&](const fnd::Notification&) { got.push_back("dealer2"); });
    auto slot = center.addObserver(
        "keepup", [&](const fnd::Notification& n) { got.push_back("slot:" + n.object.get<std::string>()); });

    center.post("Keepup", fnd::Value{{"name", "4S"}}, fnd::Value{{"k", 1}});
    center.post("keepup", "09:00");
    // No observer uses this spelling, so nothing is delivered, yet the post still enters the
    // record with a reach of 0.
    center.post("KEEPUP");
    EXPECT_EQ(got, (std::vector<std::string>{"dealer1:4S", "dealer2", "slot:09:00"}));

    const auto record = center.posted();
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0].notification.name, "Keepup");
    EXPECT_EQ(record[0].notification.object, (fnd::Value{{"name", "4S"}}));
    EXPECT_EQ(record[0].notification.userInfo, (fnd::Value{{"k", 1}}));
    EXPECT_EQ(record[0].observersReached, 2);
    EXPECT_TRUE(record[0].onMainThread);
    EXPECT_EQ(record[1].observersReached, 1);
    // The second post passed no userInfo, which shows up as a null value.
    EXPECT_TRUE(record[1].notification.userInfo.is_null());
    EXPECT_EQ(record[2].observersReached, 0);
    EXPECT_EQ(center.posted("keepup").size(), 1u);
    center.clearRecord();
    EXPECT_TRUE(center.posted().empty());
}

TEST(Notifications, ObserversGoAwayWithTheirHandleOrOwner) {
    vtest::TestRuntime rt;
    auto& center = fnd::notifications();
    int byHandle = 0, byOwner = 0, removedByName = 0, other = 0;
    auto handle = center.addObserver("RELOAD_DCM_DATA", [&](const fnd::Notification&) { ++byHandle; });
    auto page = std::make_shared<int>(0);
    // Here the owner decides the lifetime instead of a handle, so the result can be ignored: the
    // observer lasts as long as page does.
    center.addObserver(page, "RELOAD_DCM_DATA", [&](const fnd::Notification&) { ++byOwner; });
    center.addObserver(page, "singin", [&](const fnd::Notification&) { ++removedByName; });
    center.addObserver(page, "fromRescue", [&](const fnd::Notification&) { ++other; });

    center.post("RELOAD_DCM_DATA");
    // Removal takes the owner's address and one name. The same owner's "fromRescue" observer
    // stays, which the count of 1 below proves.
    center.removeObserver(page.get(), "singin");
    center.post("singin");
    center.post("fromRescue");
    EXPECT_EQ(removedByName, 0);
    EXPECT_EQ(other, 1);

    // Both ways of ending an observer are used before posting again, so the counts must stay at 1
    // from the first round.
    handle.reset();
    page.reset();
    center.post("RELOAD_DCM_DATA");
    center.post("fromRescue");
    EXPECT_EQ(byHandle, 1);
    EXPECT_EQ(byOwner, 1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(center.posted("RELOAD_DCM_DATA").back().observersReached, 0);
}

TEST(Notifications, DeliveryIsSynchronousOnThePostingThreadAndMayNest) {
    vtest::TestRuntime rt;
    auto& center = fnd::notifications();
    std::vector<std::string> got;
    auto outer = center.addObserver("disconected", [&](const fnd::Notification&) {
        got.push_back(fnd::isMainThread() ? "outer on main" : "outer off main");
        // A handler may post and observe without deadlocking the centre.
        center.post("ADD_MENU_BUTTON", "menu");
    });
    // Keeps the handles made inside the handler below, so that those observers outlive the call
    // that added them.
    std::vector<fnd::Observation> late;
    auto inner = center.addObserver("ADD_MENU_BUTTON", [&](const fnd::Notification& n) {
        got.push_back("inner " + n.object.get<std::string>());
        late.push_back(center.addObserver("DELETE_MENU_BUTTON", [](const fnd::Notification&) {}));
    });

    // The block is only queued here and runs off the main thread once runUntilIdle drains it. The
    // handlers therefore report "off main", although the test itself is on the main thread.
    fnd::dispatchBackground([&] { center.post("disconected"); });
    rt.runUntilIdle();
    EXPECT_EQ(got, (std::vector<std::string>{"outer off main", "inner menu"}));
    const auto record = center.posted();
    ASSERT_EQ(record.size(), 2u);
    // The outer post comes first in the record, although the nested one was made while its handler
    // was still running.
    EXPECT_EQ(record[0].notification.name, "disconected");
    EXPECT_FALSE(record[0].onMainThread);
    EXPECT_EQ(record[0].observersReached, 1);
    EXPECT_EQ(record[1].notification.name, "ADD_MENU_BUTTON");
}

}  // namespace
