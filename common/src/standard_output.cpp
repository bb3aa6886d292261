/*
 * Gathers output in a fixed buffer and writes it straight to descriptor 1 whenever overflow or
 * sync calls drain. The first failure stays in error_, after which drain writes nothing more, and
 * flushFailure puts it into words. Outside Windows, prepareStandardStreams must run before the
 * first write.
 */
#include "common/standard_output.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>

#include <csignal>
#endif

namespace talvane::common {

bool StandardOutputBuffer::drain() {
    const char* next = pbase();
    while (next < pptr() && error_ == 0) {
#ifdef _WIN32
        const int written = _write(1, next, static_cast<unsigned>(pptr() - next));
#else
        const ssize_t written = ::write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
#endif
        if (written > 0) {
            // A write may take only part: after 1000 of 4096 bytes the loop goes on with the other
            // 3096.
            next += written;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            // A write of 0 bytes sets no errno, so EIO stands for it and ends the loop.
            error_ = written < 0 ? errno : EIO;
        }
    }
    // Emptied after a failure too: the unwritten bytes are dropped, not tried again.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int StandardOutputBuffer::sync() {
    return drain() ? 0 : -1;
}

void prepareStandardStreams() {
#ifndef _WIN32
    // A reader that went away (| head -c0) makes writes fail with EPIPE, which
    // is reported, instead of ending the program mid-edit with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

std::optional<std::string> flushFailure(std::ostream& out) {
    out.flush();
    if (out.good()) {
        return std::nullopt;
    }
    const auto* buffer = dynamic_cast<const StandardOutputBuffer*>(out.rdbuf());
    if (buffer != nullptr && buffer->error() != 0) {
        return std::generic_category().message(buffer->error());
    }
    return std::string("write failed");
}

}  // namespace talvane::common
