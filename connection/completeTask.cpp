/*
 * Claims one points task by sending the user id and the task's two strings as a single socket
 * request.
 */
#include "connection/completeTask.h"

#include "connection/Messages.h"
#include "connection/defaultSocket.h"

void completeTask(const std::string& userId, const PointsTask& task,
                  std::weak_ptr<defaultScoketDelegate> delegate) {
    // The 0 is only a filler, since the header takes the stored counter.
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::completeTask, 0, {{"userId", userId}, {"taskId", task.taskId}, {"taskPoint", task.taskPoint}},
        std::move(delegate));
}
