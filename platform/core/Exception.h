#pragma once

#include <exception>
#include <string>

namespace platform {

// Base of every failure the program reports. The error box shows Message(); tools print
// ClassName() beside it, so each class names itself the way the program refers to it.
class Exception : public std::exception {
public:
    explicit Exception(std::string message, int helpContext = 0)
        : message_(std::move(message)), helpContext_(helpContext) {}

    const std::string& Message() const noexcept { return message_; }
    int HelpContext() const noexcept { return helpContext_; }
    const char* what() const noexcept override { return message_.c_str(); }
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    std::string message_;
    int helpContext_;
};

// Name and Base are class names, which cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define PLATFORM_EXCEPTION(Name, Base)                                    \
    class Name : public Base {                                            \
    public:                                                               \
        using Base::Base;                                                 \
        const char* ClassName() const noexcept override { return #Name; } \
    }
// NOLINTEND(bugprone-macro-parentheses)

PLATFORM_EXCEPTION(EConvertError, Exception);
PLATFORM_EXCEPTION(EListError, Exception);
PLATFORM_EXCEPTION(EOutOfResources, Exception);
PLATFORM_EXCEPTION(EInOutError, Exception);
PLATFORM_EXCEPTION(EStreamError, Exception);
PLATFORM_EXCEPTION(EReadError, EStreamError);
PLATFORM_EXCEPTION(EFOpenError, EStreamError);
PLATFORM_EXCEPTION(EMathError, Exception);
PLATFORM_EXCEPTION(EZeroDivide, EMathError);
PLATFORM_EXCEPTION(EInvalidOp, EMathError);

}  // namespace platform
