#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vantory {

// A failure as the user reads it: the system's description, or one of the program's own texts.
struct Error {
    std::string text;

    friend bool operator==(const Error&, const Error&) = default;
};

// Either a value or an Error. Errors from the environment travel as values, never as exceptions.
template <class T> class Result {
public:
    // Implicit, so that a function returns a value or an Error as it is.
    // NOLINTBEGIN(google-explicit-constructor)
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    // Anything the value can be made of, so a Result<FileList> takes the entries it holds. The
    // constraint keeps it from hiding the copy and move constructors, which the check misses.
    template <class U>
    requires(std::is_constructible_v<T, U> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, Error> &&
             !std::is_same_v<std::remove_cvref_t<U>, Result>)
        Result(U&& value) // NOLINT(bugprone-forwarding-reference-overload)
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}
    // NOLINTEND(google-explicit-constructor)

    bool ok() const { return state_.index() == 0; }
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const std::string& error() const { return std::get<1>(state_).text; }

    friend bool operator==(const Result&, const Result&) = default;

private:
    std::variant<T, Error> state_;
};

// Success with no value, or an Error.
template <> class Result<void> {
public:
    Result() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): as above
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    const std::string& error() const { return error_.text; }

    friend bool operator==(const Result&, const Result&) = default;

private:
    Error error_;
    bool failed_ = false;
};

} // namespace vantory
