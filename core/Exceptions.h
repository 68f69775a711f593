#pragma once
// The framework's exception hierarchy. Every failure the program reports is one of these;
// its Message() is the text the user reads in the error box.
#include <stdexcept>
#include <string>

namespace sondrel {

class Exception : public std::exception {
public:
    explicit Exception(std::string reason) : Reason_(std::move(reason)) { Compose(); }

    // The whole text: "FILE: reason" once a file is named, the bare reason before.
    const std::string& Message() const noexcept { return Message_; }
    const std::string& Reason() const noexcept { return Reason_; }
    const std::string& FileName() const noexcept { return FileName_; }

    // Lets a caller that knows which file was being worked on name it in the message,
    // then rethrow the same object, so its type (and what it means) is kept.
    void SetFileName(std::string fileName) {
        FileName_ = std::move(fileName);
        Compose();
    }

    const char* what() const noexcept override { return Message_.c_str(); }

private:
    void Compose() { Message_ = FileName_.empty() ? Reason_ : FileName_ + ": " + Reason_; }

    std::string Reason_;
    std::string FileName_;
    std::string Message_;
};

// Opening, reading or positioning a stream.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
// The path names something other than a regular file (a FIFO, a device, a socket, a directory).
class ENotRegularFile : public EFOpenError {
public:
    using EFOpenError::EFOpenError;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// The user stopped the work before it ended: not a failure, and never shown as one.
class ECancelled : public Exception {
public:
    using Exception::Exception;
};

// Arithmetic: the floating-point failures and the integer one are told apart by type.
class EMathError : public Exception {
public:
    using Exception::Exception;
};
class EZeroDivide : public EMathError {  // floating-point division by zero
public:
    using EMathError::EMathError;
};
class EInvalidOp : public EMathError {  // invalid floating-point operation (0 / 0)
public:
    using EMathError::EMathError;
};
class EIntError : public Exception {
public:
    using Exception::Exception;
};
class EDivByZero : public EIntError {  // integer division by zero
public:
    using EIntError::EIntError;
};

}  // namespace sondrel
