// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a window's control by its objectName, as tests and accessibility tools see the window.
#pragma once
#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace vorundel::test {

// The one T below window named name. A name missing or given twice throws, which the test reports
// as a failure naming the control, instead of going on with a null pointer.
template <typename T> T* control(const QObject& window, const char* name)
{
    const QList<T*> found = window.findChildren<T*>(QString::fromUtf8(name));
    if (found.size() != 1)
        throw std::runtime_error((found.isEmpty() ? std::string("no ") : std::to_string(found.size()) + " of ")
            + T::staticMetaObject.className() + " named \"" + name + "\" in " + window.objectName().toStdString());
    return found.first();
}

} // namespace vorundel::test
