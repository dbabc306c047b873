#pragma once

#include "app/message.h"
#include "app/task.h"

#include <exception>
#include <new>
#include <string>

namespace vantory {

// The words for a failure caught at a task's edge: the exception's own, or "unknown failure".
std::string failure_text(std::exception_ptr failure);

// What `work` answers for `task` or, when it throws, the task's failure answer. This is the one
// place where a task's exception is caught, so none crosses into a thread's end or the event
// loop. Running out of memory is not a task's failure: as in Qt, it ends the program.
template <class Work> Message answer_of(const Task& task, const Work& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return *failure_answer(task, failure_text(std::current_exception()));
    }
}

} // namespace vantory
