// SPDX-License-Identifier: GPL-3.0-or-later
// vorundel-index: checks, dumps and rewrites an index file the way the reader reads and writes it.
#include "index/outline.h"
#include "index/records.h"
#include "platform/codepage.h"
#include "platform/collectionlock.h"
#include "platform/error.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace vorundel;

namespace {

// The command functions return these values and main passes them on unchanged as the exit status,
// so a script can tell a bad file from a bad command line. The numbers are also promised in the
// usage and help texts; change both together.
constexpr int kOk = 0;
constexpr int kFailed = 1; // a load or write error
constexpr int kUsage = 2;

const char* const kUsageText = "Usage: vorundel-index COMMAND [--help] [--from CODEPAGE] FILE...\n"
                               "\n"
                               "Commands:\n"
                               "  check FILE          load and split FILE as the reader does; print the counts\n"
                               "  dump FILE           print every node as one JSON object per line\n"
                               "  rewrite FILE [OUT]  load, split, join and write FILE as the reader does at exit\n"
                               "\n"
                               "--from CODEPAGE reads a FILE without a byte-order mark in that code page (any\n"
                               "iconv name, e.g. CP950, GBK) instead of the reader's choice: the locale's when\n"
                               "every byte decodes in it, else CP950.\n"
                               "\n"
                               "Exit status: 0 done, 1 load or write error (the reader's message on stderr),\n"
                               "2 usage error. \"vorundel-index COMMAND --help\" describes one command.\n";

const char* const kCheckHelp = "Usage: vorundel-index check [--from CODEPAGE] FILE\n"
                               "\n"
                               "Loads the index FILE and splits its lines into display texts and records, as the\n"
                               "reader does at start-up, and prints \"N nodes, H headings, M notes\"; for a file\n"
                               "without a byte-order mark a second line names the code page it was read in, and\n"
                               "says when some bytes did not decode in it (the reader then never writes it).\n"
                               "On a load error prints the reader's message on stderr and exits with 1.\n";

const char* const kDumpHelp
    = "Usage: vorundel-index dump [--from CODEPAGE] FILE\n"
      "\n"
      "Loads and splits the index FILE as \"check\" does and prints one JSON object per node and line,\n"
      "with the keys index, depth, data (the node data: its index for a note, -1 for a heading),\n"
      "text (the display text), record (the note record, inherited for a heading), and image, x, y\n"
      "(the parsed record). Strings are UTF-8.\n"
      "After a level error the nodes read so far are printed, then the message on stderr, exit 1.\n";

const char* const kRewriteHelp
    = "Usage: vorundel-index rewrite [--from CODEPAGE] FILE [OUT]\n"
      "\n"
      "Loads and splits the index FILE, joins display texts and records back into lines, and writes\n"
      "the result as the reader writes its index at exit: UTF-16LE with a byte-order mark, one TAB\n"
      "per level, CR LF after every line, every line with \"=\" and its record (headings included).\n"
      "With OUT the result goes to OUT (created or replaced). Without it, FILE itself is replaced,\n"
      "but only when it is writable: a read-only or vanished FILE is left alone (exit 1).\n"
      "After a load error nothing is written (exit 1), nor when some bytes of a file without a\n"
      "byte-order mark do not decode (name its code page with --from). Writing replaces the file\n"
      "atomically. UTF-16LE holds every character, so this converts a file from its code page.\n"
      "While a reader window has the file to be written open, nothing is written (exit 1).\n";

void printError(const QString& message)
{
    // The message is written by its length and not used as a format string, so a percent sign in a
    // quoted path comes out as it stands.
    const QByteArray bytes = message.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

// Returns the exit status so that callers can report and leave in one statement. The text is only
// read during the call, which is why main may pass the c_str() of a temporary string.
int usageError(const char* what)
{
    std::fprintf(stderr, "vorundel-index: %s\n\n%s", what, kUsageText);
    return kUsage;
}

// Loads and splits; after a load error the partial tree is split too, so it can be shown.
// Returns the load error's message, empty when the load completed.
QString loadIndex(const QString& path, const char* codeset, Outline& tree, Records& records)
{
    QString message;
    try {
        // A null codeset means no --from was given and leaves the choice of code page to the
        // loader.
        tree.LoadFromFile(path, codeset);
    } catch (const Error& e) {
        // The error becomes a return value here, so callers tell success from failure only by
        // whether this string is empty.
        message = e.message();
    }
    // Runs after a failed load as well: dump looks up a record for each node in the partial tree,
    // so the two must match in length.
    SplitRecords(tree, records);
    return message;
}

// A JSON string in UTF-8; control characters and lone surrogates as \uXXXX.
void appendJsonString(std::string& out, std::u16string_view s)
{
    static const char hex[] = "0123456789abcdef";
    auto escape = [&out](char16_t c) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(c >> shift) & 0xF];
    };
    out += '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            // JSON does not allow these raw inside a string. Escaping line feeds also keeps dump's
            // promise of one object per line.
            escape(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1])) {
            // A valid pair is one character and must be encoded as one: D83D DE00 gives U+1F600,
            // four bytes of UTF-8. Encoding the halves separately would give invalid UTF-8.
            appendUtf8(out, QChar::surrogateToUcs4(c, s[i + 1]));
            // Skips the low half, which would otherwise come round again as a lone surrogate.
            ++i;
        } else if (QChar::isSurrogate(c)) {
            // Reached by a high half at the end of the text or without a low half after it, and by
            // a low half with no high half before it. UTF-8 has no form for these, so the escape
            // keeps the code unit visible.
            escape(c);
        } else {
            appendUtf8(out, c);
        }
    }
    out += '"';
}

int check(const QString& path, const char* codeset)
{
    Outline tree;
    Records records;
    // A partial tree is dropped here, so counts are printed only for a file that loaded to its
    // end.
    if (const QString message = loadIndex(path, codeset, tree, records); !message.isEmpty()) {
        printError(message);
        return kFailed;
    }
    int headings = 0;
    for (int i = 0; i < tree.count(); ++i)
        headings += tree.data(i) == -1;
    std::printf("%d nodes, %d headings, %d notes\n", tree.count(), headings, tree.count() - headings);
    // A non-empty name means the file was read in a narrow code page; with an empty one, loss can
    // only be reported against a UTF-8 mark. Undecoded bytes are only mentioned here and the
    // status stays 0, whereas rewrite refuses such a file.
    if (!tree.narrowCodesetRead().empty())
        std::printf("narrow text read as %s%s\n", tree.narrowCodesetRead().c_str(),
            tree.decodedWithoutLoss() ? "" : ", with bytes that do not decode in it (name the code page with --from)");
    else if (!tree.decodedWithoutLoss())
        std::printf("marked as UTF-8, with bytes that are not UTF-8\n");
    return kOk;
}

int dump(const QString& path, const char* codeset)
{
    Outline tree;
    Records records;
    // The message of a level error comes after the nodes read so far.
    const QString message = loadIndex(path, codeset, tree, records);

    std::string out;
    out.reserve(1 << 20);
    for (int i = 0; i < tree.count(); ++i) {
        const Tplaceholder place = ParseRecord(records[i]);
        out += "{\"index\":" + std::to_string(i) + ",\"depth\":" + std::to_string(tree.depth(i))
            + ",\"data\":" + std::to_string(tree.data(i)) + ",\"text\":";
        appendJsonString(out, tree.text(i));
        out += ",\"record\":";
        appendJsonString(out, records[i]);
        out += ",\"image\":";
        appendJsonString(out, place.image);
        out += ",\"x\":" + std::to_string(place.x) + ",\"y\":" + std::to_string(place.y) + "}\n";
        // Output goes out in pieces of about 1 MiB, so memory does not grow with the whole dump.
        // The test comes after a complete object, so a piece ends at a line end and may exceed the
        // limit by part of one object.
        if (out.size() >= (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // stdout is buffered and stderr is not; without the flush the error could appear ahead of the
    // last nodes when both go to the same place.
    std::fflush(stdout);
    if (message.isEmpty())
        return kOk;
    printError(message);
    return kFailed;
}

int rewrite(const QString& path, const char* codeset, const std::optional<QString>& outPath)
{
    // The reader writes its index at exit: rewriting under it would lose one side's work.
    const QString target = outPath ? *outPath : path;
    // The lock is asked for on the file to be written, not the one read, so with OUT given a
    // reader holding only FILE does not stop the command. It is taken before loading and stays in
    // scope until the function returns, covering the save.
    const CollectionLock lock(target, CollectionLock::Create::No);
    if (lock.state() == CollectionLock::State::HeldElsewhere) {
        printError(
            QStringLiteral("Not written: \"%1\" is open in a reader window; close the reader first.").arg(target));
        return kFailed;
    }
    Outline tree;
    Records records;
    if (const QString message = loadIndex(path, codeset, tree, records); !message.isEmpty()) {
        printError(message);
        return kFailed;
    }
    if (!tree.decodedWithoutLoss()) {
        // Written out, the characters that did not decode would be gone.
        if (tree.narrowCodesetRead().empty())
            printError(
                QStringLiteral("Not written: \"%1\" is marked as UTF-8 but holds bytes that are not UTF-8.").arg(path));
        else
            printError(QStringLiteral("Not written: \"%1\" does not decode in %2; name its code page with --from.")
                           .arg(path, QString::fromStdString(tree.narrowCodesetRead())));
        return kFailed;
    }
    // Must come before either save: splitting left the display texts without their records, and
    // saving them like that would lose the records.
    JoinRecords(tree, records);
    try {
        // The in-place path has an outcome of its own: SaveIndex returns false for a file that is
        // read-only or gone, while other failures on both paths arrive as an Error.
        if (outPath) {
            tree.SaveToFile(*outPath);
        } else if (!SaveIndex(tree, path)) {
            printError(QStringLiteral("Not written: \"%1\" is read-only or gone.").arg(path));
            return kFailed;
        }
    } catch (const Error& e) {
        printError(e.message());
        return kFailed;
    }
    return kOk;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usageError("no command given");
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsageText, stdout);
        return kOk;
    }
    // This choice is also the test for a known command: null means unknown. A new command needs an
    // entry here and a branch at the end of main, where anything not matched is run as rewrite.
    const char* help = command == "check" ? kCheckHelp
        : command == "dump"               ? kDumpHelp
        : command == "rewrite"            ? kRewriteHelp
                                          : nullptr;
    if (!help)
        return usageError(("unknown command \"" + std::string(command) + "\"").c_str());

    std::vector<QString> files;
    std::optional<std::string> codeset;
    bool optionsEnd = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Acts as soon as it is reached, before the files are counted or opened, so "rewrite FILE
        // --help" changes nothing.
        if (!optionsEnd && (arg == "--help" || arg == "-h")) {
            std::fputs(help, stdout);
            return kOk;
        }
        if (!optionsEnd && (arg == "--from" || arg.starts_with("--from="))) {
            if (arg == "--from" && i + 1 == argc)
                return usageError("--from needs a CODEPAGE");
            // The separate form steps i onto the value so that it is not taken for a FILE; the
            // joined form cuts the seven characters of "--from=", leaving "GBK" from "--from=GBK".
            // If the option is repeated, the last one counts.
            codeset = arg == "--from" ? std::string(argv[++i]) : std::string(arg.substr(7));
            // Checked before any file is touched; "--from=" with nothing after it ends here too.
            if (codeset->empty() || !codesetKnown(codeset->c_str()))
                return usageError(("unknown code page \"" + *codeset + "\"").c_str());
        } else if (!optionsEnd && arg == "--") {
            // Later arguments are taken as file names even when they begin with a dash.
            optionsEnd = true;
        } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
            // A single "-" has length 1 and so passes this test; it is taken as a file name.
            return usageError(("unknown option \"" + std::string(arg) + "\"").c_str());
        } else {
            files.push_back(QFile::decodeName(argv[i]));
        }
    }
    const std::size_t most = command == "rewrite" ? 2 : 1;
    if (files.empty())
        return usageError("no FILE given");
    if (files.size() > most)
        return usageError("too many arguments");

    // Points into codeset, which lives until main returns and so outlasts the command that uses
    // it.
    const char* const from = codeset ? codeset->c_str() : nullptr;
    if (command == "check")
        return check(files[0], from);
    if (command == "dump")
        return dump(files[0], from);
    return rewrite(files[0], from, files.size() > 1 ? std::optional(files[1]) : std::nullopt);
}
