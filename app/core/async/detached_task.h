#pragma once

// Starting an operation "without waiting": the task runs on by itself, and a
// failure it raises is still caught and logged instead of vanishing with the
// dropped task.

#include <QCoroTask>
#include <QString>

class DetachedTask
{
public:
    DetachedTask() = delete;

    // Runs `task` to its end without anyone awaiting it; `what` names it in the log.
    static void start(QCoro::Task<void> task, QString what);
};
