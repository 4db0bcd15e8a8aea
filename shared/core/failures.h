// SPDX-License-Identifier: GPL-2.0-or-later
// The failure kinds that reach the user, each carrying the message text the error box shows.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tovrin {

// A step that fails throws one of these; the shell reports it at the event boundary.
// The message is UTF-8 text: it names files as the host does.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The silent kind: it unwinds like any failure, but nothing is shown for it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

class EFOpenError : public Exception {
public:
    using Exception::Exception;
    // "Cannot open file "<full path>". <system error text>"
    static EFOpenError forFile(std::string_view name, int errnum);
};

class EFCreateError : public Exception {
public:
    using Exception::Exception;
    // "Cannot create file "<full path>". <system error text>"
    static EFCreateError forFile(std::string_view name, int errnum);
};

class EWriteError : public Exception {
public:
    EWriteError();
};

class EReadError : public Exception {
public:
    EReadError();
};

class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class EJPEG : public Exception {
public:
    using Exception::Exception;
};

class EMCIDeviceError : public Exception {
public:
    using Exception::Exception;
};

class EOutOfMemory : public Exception {
public:
    EOutOfMemory();
};

}  // namespace tovrin
