// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/documentcommand.h"

#include "links/references.h"
#include "platform/casefoldpath.h"
#include "platform/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace vorundel {

QString DocumentCommand::commandLine() const
{
    switch (kind) {
    case Kind::HelpTopic: return QStringLiteral("hh ") + target + QStringLiteral("::/") + topic;
    case Kind::Start: break;
    }
    return QStringLiteral("cmd /c start ") + target;
}

bool DocumentCommand::isWebAddress() const
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return kind == Kind::Start && scheme.match(target).hasMatch();
}

QString DocumentCommand::resolvedTarget(const QString& programFolder) const
{
    if (isWebAddress())
        return target;
    // Always absolute, so a stored name can never be read as an option of the opener; and as the
    // name lies on disk, found in any case like Windows does, since the opener is case-sensitive.
    return QDir::cleanPath(resolveCasePath(QDir(programFolder).absolutePath(), target));
}

DocumentCommand volumeCommand(int buttonTag)
{
    return { DocumentCommand::Kind::Start, QString::asprintf("pdf\\zemorin%d.pdf", buttonTag + 1), {} };
}

DocumentCommand readmeCommand()
{
    return { DocumentCommand::Kind::Start, QStringLiteral("readme.html"), {} };
}

DocumentCommand pagePdfCommand(const QString& imageName)
{
    // The page PDF lies in "pdf\" itself, named like the image with ".pdf" for its last four characters.
    const QString stem = imageName.size() > 4 ? imageName.left(imageName.size() - 4) : QString();
    return { DocumentCommand::Kind::Start, QStringLiteral("pdf\\") + stem + QStringLiteral(".pdf"), {} };
}

DocumentCommand helpTopicCommand(const QString& chmFile, std::int32_t tag)
{
    const CanonReference ref = referenceFromTag(tag);
    const QString topic = QString::asprintf("T25%.04d", ref.page) + QChar(ref.columnLetter()) + QStringLiteral(".htm");
    return { DocumentCommand::Kind::HelpTopic, chmFile, topic };
}

DocumentCommand searchServiceCommand(const QString& serviceAddress, std::int32_t tag)
{
    // The address comes from the collection's settings file: any other scheme (file:, a desktop
    // entry, a program's own URL handler) would have the desktop's opener act on the user's files.
    static const QRegularExpression web(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    if (!web.match(serviceAddress).hasMatch())
        throw Error(QCoreApplication::translate("DocumentCommand",
            "The search service address \"%1\" (setting \"service\" in section \"taisho\" "
            "of the settings file) is not an http: or https: address; it is not opened.")
                        .arg(serviceAddress));
    const CanonReference ref = referenceFromTag(tag);
    return { DocumentCommand::Kind::Start,
        serviceAddress + QString::asprintf("/ardexon/taishorefer.csp?taisho_link=25%.04d%.02d", ref.page, ref.column),
        {} };
}

std::optional<CanonReference> canonPlaceOfTopic(const QString& topic)
{
    QStringView name(topic);
    if (const qsizetype hash = name.indexOf(QLatin1Char('#')); hash >= 0)
        name = name.left(hash);
    if (name.startsWith(QLatin1Char('/')))
        name = name.mid(1);
    if (name.size() != 12 || !name.startsWith(QLatin1String("T25"), Qt::CaseInsensitive)
        || !name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return std::nullopt;
    int page = 0;
    for (qsizetype i = 3; i < 7; ++i) {
        const char16_t c = name[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        page = page * 10 + (c - u'0');
    }
    const char16_t letter = name[7].toLower().unicode();
    if (letter < u'a' || letter > u'c')
        return std::nullopt;
    return CanonReference { page, letter - u'a' + 1 };
}

} // namespace vorundel
