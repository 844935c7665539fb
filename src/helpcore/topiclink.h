// SPDX-License-Identifier: GPL-3.0-or-later
// Where a help link points: a topic of this archive or of another CHM file, and a place in it.
#pragma once
#include <QMetaType>
#include <QString>

#include <optional>

namespace vorundel {

struct TopicLink {
    QString chmFile; // another CHM file's name as the link gives it ("other.chm"), empty for this one
    QString path; // "/folder/topic.htm", not percent-encoded
    QString fragment; // "a" of "topic.htm#a", empty for the top of the page

    bool operator==(const TopicLink&) const = default;
};

// "x.htm#a" (relative to baseFolder, "/" or "/sub/"), "/x.htm", "ms-its:other.chm::/x.htm",
// "mk:@MSITStore:C:\\help\\other.chm::/x.htm", "its:…". Empty for web addresses and other schemes.
std::optional<TopicLink> parseTopicLink(const QString& link, const QString& baseFolder = QStringLiteral("/"));

// "/x.htm" + "a" -> "/x.htm#a"
QString topicString(const QString& path, const QString& fragment);

} // namespace vorundel

// Carried by the help window's list items and signals.
Q_DECLARE_METATYPE(vorundel::TopicLink)
