#pragma once
// The points tasks a user completes in the app, and the one message that claims them (103/7).
// The service decides whether the points are granted; the senders do not read the reply unless
// they pass a delegate.

#include <memory>
#include <string>

class defaultScoketDelegate;

struct PointsTask {
    const char* taskId;
    const char* taskPoint;
};

namespace tasks {
inline constexpr PointsTask kSignIn{"1001", "10"};
inline constexpr PointsTask kShare{"1002", "20"};
inline constexpr PointsTask kUpdate{"1004", "20"};
}  // namespace tasks

// Sends 103/7 {"userId", "taskId", "taskPoint"}; the reply goes to the delegate when one is given.
void completeTask(const std::string& userId, const PointsTask& task,
                  std::weak_ptr<defaultScoketDelegate> delegate = {});
