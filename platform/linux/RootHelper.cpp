#include "platform/RootHelper.h"

#include "platform/PathCodec.h"

#include <QCoreApplication>

#include <cstdlib>
#include <sys/stat.h>

// The words of the command line and of the output that the program (RootHelperMain.cpp) reads
// and writes.
namespace Platform {
namespace {

// A folder or file nobody but root can change: owned by root, and not writable by group or
// others unless it is a sticky folder (whose entries only their owners may replace).
bool onlyRootChanges(const QByteArray& path, bool isLeaf)
{
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0 || st.st_uid != 0)
        return false;
    if (isLeaf)
        return S_ISREG(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    return S_ISDIR(st.st_mode) && ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX));
}

// `path` (every link resolved) when root alone controls it and every folder above it.
bool rootControls(const QByteArray& path)
{
    if (path.isEmpty() || !onlyRootChanges(path, true))
        return false;
    for (qsizetype slash = path.lastIndexOf('/'); slash > 0; slash = path.lastIndexOf('/', slash - 1)) {
        if (!onlyRootChanges(path.left(slash), false))
            return false;
    }
    return onlyRootChanges("/", false);
}

} // namespace

RootOp RootOp::remove(const QString& folder, const QString& name)
{
    return { Kind::Remove, folder, name, {}, {}, std::nullopt };
}

RootOp RootOp::moveToTrash(
    const QString& folder, const QString& name, const QString& trash, const QString& wanted, std::optional<uint> giveTo)
{
    return { Kind::Trash, folder, name, trash, wanted, giveTo };
}

RootOp RootOp::removeEmptied(const QString& folder, const QString& name)
{
    return { Kind::RemoveEmptied, folder, name, {}, {}, std::nullopt };
}

std::optional<QString> rootHelperProgramAmong(const QStringList& candidates)
{
    for (const QString& program : candidates) {
        struct stat st { };
        if (::stat(encodePath(program).constData(), &st) != 0)
            continue;
        char* real = ::realpath(encodePath(program).constData(), nullptr);
        const QByteArray resolved = real ? QByteArray(real) : QByteArray();
        std::free(real);
        if (!rootControls(resolved))
            return std::nullopt;
        return decodePath(resolved);
    }
    return std::nullopt;
}

std::optional<QString> rootHelperProgram()
{
    // Looked for once: an installed app keeps it beside itself, a build tree where this build
    // made it.
    static const std::optional<QString> found = [] {
        QStringList candidates;
        if (QCoreApplication::instance())
            candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/halcyra-roothelper");
        candidates << QStringLiteral(HALCYRA_ROOTHELPER);
        return rootHelperProgramAmong(candidates);
    }();
    return found;
}

QStringList rootHelperArguments(const QList<RootOp>& ops)
{
    QStringList arguments;
    for (const RootOp& op : ops) {
        switch (op.kind) {
        case RootOp::Kind::Remove:
            arguments << QStringLiteral("remove") << op.folder << op.name;
            break;
        case RootOp::Kind::Trash:
            arguments << QStringLiteral("trash") << op.folder << op.name << op.trash << op.wanted
                      << (op.giveTo ? QString::number(*op.giveTo) : QStringLiteral("-"));
            break;
        case RootOp::Kind::RemoveEmptied:
            arguments << QStringLiteral("remove-emptied") << op.folder << op.name;
            break;
        }
    }
    return arguments;
}

QByteArray rootHelperInput(const QList<RootOp>& ops)
{
    QByteArray input;
    for (const QString& argument : rootHelperArguments(ops))
        input += encodePath(argument) + '\0';
    return input;
}

QList<RootResult> rootHelperResults(const QString& output, qsizetype count)
{
    // "root-op <index> done [<name, percent-encoded>]" or "root-op <index> failed <errno>".
    QList<RootResult> results(count);
    for (const QString& line : output.split(u'\n')) {
        const QStringList words = line.split(u' ');
        if (words.size() < 3 || words[0] != QLatin1String("root-op"))
            continue;
        bool ok = false;
        const qsizetype index = words[1].toLongLong(&ok);
        if (!ok || index < 0 || index >= count)
            continue;
        RootResult& result = results[index];
        if (words[2] == QLatin1String("done")) {
            result.done = true;
            if (words.size() > 3)
                result.trashName = decodePath(QByteArray::fromPercentEncoding(words[3].toLatin1()));
        } else if (words[2] == QLatin1String("failed") && words.size() > 3) {
            result.error = words[3].toInt();
        }
    }
    return results;
}

} // namespace Platform
