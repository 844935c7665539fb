// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-chm: reads one CHM file with chmlib for the reader, so that a damaged file that makes
// chmlib crash ends this process and not the reader.
#include "chmhelper/chmprotocol.h"
#include "platform/helperchannel.h"

#include <QFile>

#include <chm_lib.h>

namespace {

using namespace vorundel;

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

} // namespace

int main(int argc, char** argv)
{
    // AddressSanitizer reserves terabytes of shadow address space, which a cap would refuse.
    if (!kSanitized)
        helperside::limitMemory(qsizetype(1) << 30);
    if (argc != 2)
        return 2;
    chmFile* file = chm_open(argv[1]);
    if (!file) {
        helperside::send(QByteArray(1, chmprotocol::kNotOpened));
        return 0;
    }
    QByteArray listing(1, chmprotocol::kOpened);
    chm_enumerate(file, CHM_ENUMERATE_ALL, collectPath, &listing);
    if (!helperside::send(listing))
        return 0;
    while (const std::optional<QByteArray> request = helperside::receive()) {
        if (request->isEmpty())
            break;
        if (!helperside::send(answer(file, request->at(0), request->mid(1))))
            break;
    }
    chm_close(file);
    return 0;
}
