// SPDX-License-Identifier: GPL-3.0-or-later
// Strings in tests: QString from UTF-8 or a path, readable QString failures, and the message a call throws.
#pragma once
#include "platform/error.h"

#include <QString>

#include <filesystem>
#include <ostream>

// Readable failures: QString as text, not as a list of code units (found by gtest in QString's namespace).
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vorundel::test {

inline QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

inline QString q(const std::filesystem::path& p)
{
    return QString::fromStdString(p.string());
}

// The message of the Error f throws, or "<no error>".
template <class F> QString errorOf(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace vorundel::test
