// SPDX-License-Identifier: GPL-3.0-or-later
// The one exception type: a failure carrying the message the user is shown.
#pragma once
#include <QString>

#include <functional>
#include <stdexcept>

namespace vorundel {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// The system's text for errno (strerror), as the messages quote it.
QString systemErrorText(int errnum);

// Runs step; an exception leaving it is handed to tell as the user's message. False when it threw.
bool runTelling(const std::function<void()>& step, const std::function<void(const QString&)>& tell);

} // namespace vorundel
