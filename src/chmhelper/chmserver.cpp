// SPDX-License-Identifier: GPL-3.0-or-later
#include "chmhelper/chmserver.h"

#include "chmhelper/chmprotocol.h"
#include "platform/confinement.h"
#include "platform/helperchannel.h"
#include "platform/posixfile.h"
#include "platform/resourcelimits.h"

#include <chm_lib.h>

#include <cstdlib>
#include <vector>

namespace vorundel {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

int collectPath(chmFile*, chmUnitInfo* unit, void* context)
{
    const QByteArray path(unit->path);
    if (!path.isEmpty() && !path.endsWith('/'))
        chmprotocol::appendPath(*static_cast<QByteArray*>(context), path);
    return CHM_ENUMERATOR_CONTINUE;
}

bool resolveObject(chmFile* file, const QByteArray& name, chmUnitInfo& unit)
{
    return !name.endsWith('/') && chm_resolve_object(file, name.constData(), &unit) == CHM_RESOLVE_SUCCESS
        && !QByteArray(unit.path).endsWith('/');
}

QByteArray answer(chmFile* file, char op, const QByteArray& name)
{
    const QByteArray missing(1, chmprotocol::kMissing);
    chmUnitInfo unit {};
    if (!resolveObject(file, name, unit))
        return missing;
    if (op == chmprotocol::kResolve)
        return chmprotocol::kFound + QByteArray(unit.path);
    if (op != chmprotocol::kRead || unit.length > LONGUINT64(chmprotocol::kLargestObject))
        return missing;
    QByteArray bytes(static_cast<qsizetype>(unit.length) + 1, Qt::Uninitialized);
    bytes[0] = chmprotocol::kFound;
    LONGUINT64 done = 0;
    while (done < unit.length) {
        const LONGINT64 got
            = chm_retrieve_object(file, &unit, reinterpret_cast<unsigned char*>(bytes.data()) + 1 + done, done,
                static_cast<LONGINT64>(unit.length - done));
        if (got <= 0)
            return missing;
        done += static_cast<LONGUINT64>(got);
    }
    return bytes;
}

// chmlib opens a path: the archive the reader passed, through its descriptor's name in /proc.
// The passed descriptor is closed then; chmlib's own is the one the process keeps.
chmFile* openPassedArchive()
{
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(chmprotocol::kArchiveFd);
    chmFile* file = chm_open(path.constData());
    FileDescriptor(chmprotocol::kArchiveFd).close();
    return file;
}

} // namespace

int runChmHelper(int argc, char** argv, const ChmHelperHooks& hooks)
{
    if (argc != 2)
        return 2;
    bool isNumber = false;
    const pid_t reader = pid_t(QByteArray(argv[1]).toLongLong(&isNumber));
    // The reader that started it ended already, or a helper stuck in chmlib would outlive it.
    if (!isNumber || !dieWithParent(reader))
        return 0;
    forbidCoreDumps();
    // AddressSanitizer reserves terabytes of shadow address space, which a cap would refuse.
    if (!kSanitized)
        helperside::limitMemory(qsizetype(1) << 30);
    Confinement confinement;
    if (hooks.confine) {
        // Before chmlib reads a byte of the archive: every descriptor but the socket and the
        // archive closed (standard error stays only for a sanitizer's reports), no new privileges,
        // the network left (where user namespaces are allowed), no path but the archive's file
        // (where the kernel has Landlock) and no system call answering does not need, but opens.
        std::vector<int> kept = { 0, chmprotocol::kArchiveFd };
        if (kSanitized)
            kept.push_back(2);
        if (!forbidNewPrivileges() || !confinement.prepareForAnswering(kSanitized, chmprotocol::kArchiveFd))
            return 4;
        leaveNetwork();
        if (!confinement.apply(kept))
            return 4;
    }
    if (hooks.opening)
        hooks.opening();
    chmFile* file = openPassedArchive();
    // From here the process ends with _Exit: nothing is left to write or free, and a sanitizer's
    // leak check could not run under the filter. No more opens, before chmlib reads the directory.
    if (hooks.confine && !confinement.closeOpens())
        std::_Exit(4);
    if (!file) {
        helperside::send(QByteArray(1, chmprotocol::kNotOpened));
        std::_Exit(0);
    }
    QByteArray listing(1, chmprotocol::kOpened);
    chm_enumerate(file, CHM_ENUMERATE_ALL, collectPath, &listing);
    if (!helperside::send(listing))
        std::_Exit(0);
    while (const std::optional<QByteArray> request = helperside::receive()) {
        if (request->isEmpty())
            break;
        std::optional<QByteArray> reply = hooks.answer ? hooks.answer(*request) : std::nullopt;
        if (!reply)
            reply = answer(file, request->at(0), request->mid(1));
        if (!helperside::send(*reply))
            break;
    }
    std::_Exit(0);
}

} // namespace vorundel
