// SPDX-License-Identifier: GPL-3.0-or-later
#include "readme.h"

#include <algorithm>

namespace demo {

// Works on a copy of the template and replaces every occurrence of each mark; a mark the template
// lacks is simply skipped. The figures are computed from the collection on each call, so they
// follow its content.
QString readmeHtml(const QString& templateText, const Collection& c)
{
    const auto headings = std::count_if(c.entries.begin(), c.entries.end(), [](const Entry& e) { return e.heading; });
    QString html = templateText;
    html.replace(QStringLiteral("@HEADING_COUNT@"), QString::number(headings));
    html.replace(QStringLiteral("@NOTE_COUNT@"), QString::number(c.noteCount()));
    html.replace(QStringLiteral("@PAGE_COUNT@"), QString::number(c.pages.size()));
    html.replace(QStringLiteral("@REFERENCE_COUNT@"), QString::number(allReferences(c).size()));
    return html;
}

} // namespace demo
