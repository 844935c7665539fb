// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that open outside documents, as values that can also print their command line.
#pragma once
#include <QString>

#include <cstdint>
#include <optional>

namespace vorundel {

struct CanonReference;

struct DocumentCommand {
    enum class Kind {
        Start, // "cmd /c start X": open a file or web address with the associated program
        HelpTopic, // "hh F::/T": a topic of a compiled HTML Help file
    };
    Kind kind = Kind::Start;
    QString target; // Start: the file (stored with "\") or web address; HelpTopic: the CHM file
    QString topic; // HelpTopic only: "T250057a.htm"

    // The Windows command line, e.g. "cmd /c start pdf\zemorin1.pdf".
    QString commandLine() const;
    bool isWebAddress() const; // "scheme://..." rather than a file
    // What to hand to the opener: a web address as it stands, a file (or the CHM file) as one absolute
    // path under programFolder, its "\" separators turned into folders, each found in any case.
    QString resolvedTarget(const QString& programFolder) const;
    bool operator==(const DocumentCommand&) const = default;
};

constexpr const char* kDefaultServiceAddress = "http://127.0.0.1:8080";

DocumentCommand volumeCommand(int buttonTag); // "cmd /c start pdf\zemorin%d.pdf", tag + 1
DocumentCommand readmeCommand(); // "cmd /c start readme.html"
DocumentCommand pagePdfCommand(const QString& imageName); // "cmd /c start pdf\" + stem + ".pdf"
DocumentCommand helpTopicCommand(const QString& chmFile, std::int32_t tag); // "hh F::/T25%.04d%s.htm"
// Only an http: or https: serviceAddress; another throws Error naming the setting it came from.
DocumentCommand searchServiceCommand(const QString& serviceAddress, std::int32_t tag);

// The canon place of a help topic named as helpTopicCommand names it: "T25" + four-digit page +
// a, b or c + ".htm", with or without a leading "/" and a "#place", in any case. Nothing for
// every other name.
std::optional<CanonReference> canonPlaceOfTopic(const QString& topic);

} // namespace vorundel
