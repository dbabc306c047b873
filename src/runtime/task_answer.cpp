/*
 * Rethrows the stored exception to learn its type, since an exception_ptr cannot be inspected
 * directly.
 */
#include "runtime/task_answer.h"

namespace vantory {

std::string failure_text(std::exception_ptr failure) {
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

} // namespace vantory
