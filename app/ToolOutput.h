#pragma once
// The command-line tools' standard output: written in one piece, and a
// failure to write it (a full disk, a closed descriptor) said on standard
// error rather than only in the exit status.

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string_view>

// Writes text to out and flushes it. When that fails, writes one line
// "program: cannot write the output: <reason>" to err and returns false.
inline bool WriteToolOutput(std::ostream& out, std::string_view text, std::ostream& err, std::string_view program)
{
    // The reason is the errno of the write that failed; cleared first so
    // that an older one is not taken for it.
    errno = 0;
    out << text;
    out.flush();
    if (out) {
        return true;
    }
    const int error = errno;
    err << program << ": cannot write the output: " << (error != 0 ? std::strerror(error) : "the stream failed")
        << '\n';
    err.flush();
    return false;
}
