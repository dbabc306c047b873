#pragma once

#include "app/message.h"
#include "app/task.h"

#include <exception>
#include <new>
#include <string>

namespace vantory {

// The what() of a caught exception, or "unknown failure".
std::string failure_text(std::exception_ptr failure);

// What `work` answers for `task`, or the task's failure answer when it throws, so no exception
// leaves a worker thread. std::bad_alloc is rethrown: running out of memory ends the program.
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
