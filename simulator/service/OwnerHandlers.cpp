// The owner pages' messages over the world's "violations" (by plate: the car's VIN and engine
// number and its violation records), "rescue" (by VIN: the rescue phone records), "tasks" (the
// task table) and "points" (a ledger per user id: total, the day of the last sign-in, the tasks
// done, the history newest first; and the ranking) sections. 103/5, 103/6, 103/7 and 103/8 share
// the ledger; a claim is also kept in "taskClaims". The message centre reads "messages" (one
// record per message, with its user id and whether it was read); feedback goes to "feedback".

#include "connection/Messages.h"
#include "foundation/Dates.h"
#include "foundation/Text.h"
#include "service/Handlers.h"
#include "service/MemberPages.h"

namespace sim {

namespace {

bool sameTail(const std::string& typed, const std::string& known) {
    return !typed.empty() &&
           fnd::toUpper(fnd::utf16Suffix(typed, 6)) == fnd::toUpper(fnd::utf16Suffix(known, 6));
}

// 108/1: a known plate whose VIN and engine tails match gets its records; other tails an empty
// list; an unknown plate the service's "no information" code.
SocketReply queryViolations(Request& r) {
    const std::string plate = r.text("carNo");
    if (plate.empty()) return refuse("1", "车牌号不能为空");
    const fnd::Value& car = fnd::member(fnd::member(r.data, "violations"), plate);
    if (!car.is_object())
        return replyBody({{"errCode", "1"}, {"errDesc", "暂无该车辆的违章信息"}, {"code", -100}});
    const bool match = sameTail(r.text("vin"), fnd::stringMember(car, "vin")) &&
                       sameTail(r.text("engine"), fnd::stringMember(car, "engineNo"));
    const fnd::Value& list = fnd::member(car, "listInfo");
    return ok({{"listInfo", match && list.is_array() ? list : fnd::Value::array()}});
}

// "20010049": the rescue numbers of a VIN; none ("#" or an unknown VIN) is a text result.
fnd::Value queryRescuePhones(HttpCall& c) {
    const fnd::Value& records = fnd::member(fnd::member(c.data, "rescue"), c.parameter("VIN"));
    if (!records.is_array() || records.empty())
        return fnd::Value{
            {"error", msg::kHttpNoData}, {"errormessage", "暂无救援电话"}, {"result", "暂无救援电话"}};
    return httpOk(records);
}

constexpr const char* kSignIn = "1001";

std::string today() {
    return fnd::formatDate(World::now(), "yyyy-MM-dd");
}

// The user the request speaks for: its "userId", else the signed-in account's.
std::string userOf(const Request& r) {
    const std::string id = r.text("userId");
    return id.empty() ? r.userId() : id;
}

// The user's ledger, made empty on first use.
fnd::Value& ledger(Request& r, const std::string& userId) {
    fnd::Value& ledgers = r.data["points"]["ledgers"];
    if (!ledgers.contains(userId))
        ledgers[userId] = {{"total", "0"}, {"done", fnd::Value::array()}, {"history", fnd::Value::array()}};
    return ledgers[userId];
}

bool isDone(const fnd::Value& book, const std::string& taskId) {
    if (taskId == kSignIn) return fnd::stringMember(book, "signInDay") == today();
    for (const auto& id : fnd::member(book, "done"))
        if (fnd::textOf(id) == taskId) return true;
    return false;
}

// The task record of an id: the task table, else the launch data's points (older worlds).
fnd::Value taskOf(const Request& r, const std::string& taskId) {
    for (const auto& task : fnd::member(r.data, "tasks"))
        if (fnd::stringMember(task, "taskId") == taskId) return task;
    const std::string worth =
        fnd::stringMember(fnd::member(fnd::member(r.data, "launch"), "taskPoints"), taskId);
    if (worth.empty()) return nullptr;
    return {{"taskId", taskId}, {"taskName", taskId}, {"taskPoint", worth}};
}

// 103/5: "typeFlag" "1" the point total, else the task list with each task's state.
SocketReply queryTasks(Request& r) {
    const std::string userId = userOf(r);
    if (userId.empty()) return refuse("1", "用户不存在");
    fnd::Value& book = ledger(r, userId);
    if (r.text("typeFlag") == "1") return ok({{"userPoint", fnd::stringMember(book, "total")}});
    fnd::Value list = fnd::Value::array();
    for (const auto& task : fnd::member(r.data, "tasks")) {
        fnd::Value row = task;
        row["isComplete"] = isDone(book, fnd::stringMember(task, "taskId")) ? "1" : "0";
        list.push_back(row);
    }
    return ok({{"listInfo", list}});
}

// 103/6: one page of the history, newest first.
SocketReply queryPointDetails(Request& r) {
    const std::string userId = userOf(r);
    if (userId.empty()) return refuse("1", "用户不存在");
    const int page = fnd::intValue(r.text("pageNum"));
    const int rows = fnd::intValue(r.text("pageRows"));
    if (page < 1 || rows < 1) return refuse("1", "参数错误");
    const fnd::Value& history = fnd::member(ledger(r, userId), "history");
    fnd::Value list = fnd::Value::array();
    const size_t from = static_cast<size_t>(page - 1) * static_cast<size_t>(rows);
    for (size_t i = from; i < history.size() && i < from + static_cast<size_t>(rows); ++i)
        list.push_back(history[i]);
    return ok({{"listInfo", list}});
}

// 103/7: a completed task credits the ledger; a point value that is not the task's, or a second
// sign-in the same day, is refused.
SocketReply completeTask(Request& r) {
    const std::string userId = r.text("userId");
    if (userId.empty()) return refuse("1", "用户不存在");
    const std::string taskId = r.text("taskId");
    const fnd::Value task = taskOf(r, taskId);
    if (task.is_null()) return refuse("1", "任务不存在");
    const std::string worth = fnd::stringMember(task, "taskPoint");
    if (r.text("taskPoint") != worth) return refuse("1", "积分不符");
    fnd::Value& book = ledger(r, userId);
    if (taskId == kSignIn && isDone(book, kSignIn)) return refuse("1", "今日已签到");
    book["total"] = std::to_string(fnd::intValue(fnd::stringMember(book, "total")) + fnd::intValue(worth));
    book["history"].insert(book["history"].begin(),
                           fnd::Value{{"taskName", fnd::stringMember(task, "taskName")},
                                      {"taskTime", fnd::formatDate(World::now(), "yyyy-MM-dd HH:mm:ss")},
                                      {"taskPoint", worth}});
    if (taskId == kSignIn)
        book["signInDay"] = today();
    else if (!isDone(book, taskId))
        book["done"].push_back(taskId);
    r.data["taskClaims"].push_back(r.body);
    return ok();
}

// 103/8: the ranking, with each ranked user's total from the ledger, and the user's own place.
SocketReply queryPointRanking(Request& r) {
    const std::string userId = userOf(r);
    fnd::Value list = fnd::Value::array();
    std::string own;
    for (const auto& entry : fnd::member(fnd::member(r.data, "points"), "ranking")) {
        fnd::Value row = entry;
        const std::string id = fnd::stringMember(entry, "userId");
        const fnd::Value& book = fnd::member(fnd::member(fnd::member(r.data, "points"), "ledgers"), id);
        if (!id.empty() && book.is_object()) row["userPoint"] = fnd::stringMember(book, "total");
        if (!id.empty() && id == userId) own = std::to_string(list.size() + 1);
        row.erase("userId");
        list.push_back(row);
    }
    return ok({{"rankNum", own}, {"listInfo", list}});
}

// 103/11: per kind the newest of the user's messages ("messages", newest first) with the count
// of those not read (a message list page served marks its messages read); kinds without
// messages are left out.
SocketReply queryMessageSummary(Request& r) {
    const std::string userId = userOf(r);
    if (userId.empty()) return refuse("1", "用户不存在");
    fnd::Value byKind = fnd::Value::object();
    for (const auto& m : fnd::member(r.data, "messages")) {
        if (fnd::stringMember(m, "userId") != userId) continue;
        const std::string kind = fnd::stringMember(m, "msgType");
        if (!byKind.contains(kind)) {
            byKind[kind] = m;
            byKind[kind].erase("userId");
            byKind[kind].erase("read");
            byKind[kind]["unreadNum"] = 0;
        }
        if (!messageRead(r.data, userId, m))
            byKind[kind]["unreadNum"] = fnd::intValue(byKind[kind]["unreadNum"]) + 1;
    }
    fnd::Value list = fnd::Value::array();
    for (auto& [kind, summary] : byKind.items()) {
        summary["unreadNum"] = std::to_string(fnd::intValue(summary["unreadNum"]));
        list.push_back(summary);
    }
    return ok({{"listInfo", list}});
}

// 104/5: the feedback is kept in "feedback"; an empty opinion is refused.
SocketReply submitFeedback(Request& r) {
    if (r.text("backOpinion").empty()) return refuse("1", "意见不能为空");
    fnd::Value kept = r.body;
    kept["time"] = fnd::formatDate(World::now(), "yyyy-MM-dd HH:mm:ss");
    r.data["feedback"].push_back(kept);
    return ok();
}

}  // namespace

void installOwnerHandlers(Handlers& table) {
    table.on(msg::queryViolations, queryViolations);
    table.onHttp(msg::queryRescuePhones, queryRescuePhones);
    table.on(msg::queryTasks, queryTasks);
    table.on(msg::queryPointDetails, queryPointDetails);
    table.on(msg::completeTask, completeTask);
    table.on(msg::queryPointRanking, queryPointRanking);
    table.on(msg::queryMessageSummary, queryMessageSummary);
    table.on(msg::submitFeedback, submitFeedback);
}

}  // namespace sim
