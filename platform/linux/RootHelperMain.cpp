// halcyra-roothelper: root's file work for the app, run through the administrator prompt. It
// reads a list of operations from its arguments, or from its standard input when its only
// argument is "-" (see platform/RootHelper.h), pins every folder they name before anything
// else, then does each operation relative to the pinned folders and writes one result line per
// operation. Exit status 0 once the list has run, whatever the
// results; 2 for a malformed list, of which nothing is done.
#include "platform/FileTree.h"
#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

struct Op {
    QByteArray kind;
    QByteArray folder;
    QByteArray name;
    QByteArray trash;
    QByteArray wanted;
    std::optional<uid_t> giveTo;
};

bool isPlainName(const QByteArray& name)
{
    return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
}

std::optional<uid_t> userOf(const QByteArray& text)
{
    bool ok = false;
    const uint uid = text.toUInt(&ok);
    return ok ? std::optional<uid_t>(uid) : std::nullopt;
}

std::optional<QList<Op>> parse(const QList<QByteArray>& words)
{
    QList<Op> ops;
    for (qsizetype i = 0; i < words.size();) {
        Op op;
        op.kind = words[i];
        const int needed = op.kind == "trash" ? 5 : (op.kind == "remove" || op.kind == "remove-emptied") ? 2 : -1;
        if (needed < 0 || i + needed >= words.size())
            return std::nullopt;
        op.folder = words[i + 1];
        op.name = words[i + 2];
        if (op.kind == "trash") {
            op.trash = words[i + 3];
            op.wanted = words[i + 4];
            const QByteArray user = words[i + 5];
            op.giveTo = userOf(user);
            if (!isPlainName(op.wanted) || !op.trash.startsWith('/') || (user != "-" && !op.giveTo))
                return std::nullopt;
        }
        if (!isPlainName(op.name) || !op.folder.startsWith('/'))
            return std::nullopt;
        ops.append(op);
        i += needed + 1;
    }
    return ops;
}

int moveToTrash(const Op& op, int from, int trash, QByteArray& taken)
{
    struct stat st { };
    if (::fstatat(from, op.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    for (int attempt = 1; attempt < 10000; ++attempt) {
        taken = attempt == 1 ? op.wanted : op.wanted + '.' + QByteArray::number(attempt);
        if (Platform::renameNoReplaceAt(from, op.name, trash, taken))
            break;
        if (errno != EEXIST)
            return errno;
        taken.clear();
    }
    if (taken.isEmpty())
        return EEXIST;
    if (op.giveTo) {
        // Only the item the move took, as it was looked at before: whatever stands under its
        // new name by now is given nothing.
        if (const int error = Platform::giveTreeAt(trash, taken, *op.giveTo, { st.st_dev, st.st_ino }))
            std::fprintf(
                stderr, "halcyra-roothelper: not all of the moved item was given back: %s\n", std::strerror(error));
    }
    return 0;
}

int removeEmptied(const Op& op, int from)
{
    const Platform::UniqueFd folder(
        ::openat(from, op.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return errno;
    // Only as files: a folder of that name is something the user keeps.
    ::unlinkat(folder.get(), ".DS_Store", 0);
    ::unlinkat(folder.get(), ".localized", 0);
    return ::unlinkat(from, op.name.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

} // namespace

// The words of the list: the arguments, or, when the only argument is "-", the standard input,
// each word ended by a zero byte. The input carries a list of any length, which one argument
// could not (the kernel takes at most 128 KiB in one).
std::optional<QList<QByteArray>> wordsOf(int argc, char** argv)
{
    QList<QByteArray> words;
    if (argc != 2 || std::strcmp(argv[1], "-") != 0) {
        for (int i = 1; i < argc; ++i)
            words.append(QByteArray(argv[i]));
        return words;
    }
    QByteArray input;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        input.append(buffer, n);
    }
    if (input.isEmpty() || !input.endsWith('\0'))
        return std::nullopt;
    input.chop(1);
    return input.split('\0');
}

int main(int argc, char** argv)
{
    const auto words = wordsOf(argc, argv);
    const auto ops = words ? parse(*words) : std::nullopt;
    if (!ops) {
        std::fputs("halcyra-roothelper: malformed list of operations; nothing was done\n", stderr);
        return 2;
    }
    // Every folder is pinned once, before the first operation changes anything.
    std::vector<Platform::UniqueFd> owned;
    QHash<QByteArray, int> pinned; // folder → descriptor, or −errno when it could not be pinned
    for (const Op& op : *ops) {
        for (const QByteArray& folder : { op.folder, op.trash }) {
            if (folder.isEmpty() || pinned.contains(folder))
                continue;
            Platform::UniqueFd fd = Platform::openPinnedFolder(folder);
            pinned.insert(folder, fd.valid() ? fd.get() : -errno);
            owned.push_back(std::move(fd));
        }
    }
    for (qsizetype i = 0; i < ops->size(); ++i) {
        const Op& op = ops->at(i);
        QByteArray taken;
        const int from = pinned.value(op.folder);
        const int trash = op.kind == "trash" ? pinned.value(op.trash) : 0;
        int error = from < 0 ? -from : trash < 0 ? -trash : 0;
        if (!error) {
            if (op.kind == "remove")
                error = Platform::removeTreeAt(from, op.name);
            else if (op.kind == "trash")
                error = moveToTrash(op, from, trash, taken);
            else
                error = removeEmptied(op, from);
        }
        if (error) {
            std::fprintf(stderr, "halcyra-roothelper: %s/%s: %s\n", op.folder.constData(), op.name.constData(),
                std::strerror(error));
            std::printf("root-op %lld failed %d\n", qint64(i), error);
        } else {
            std::printf("root-op %lld done%s%s\n", qint64(i), taken.isEmpty() ? "" : " ",
                taken.toPercentEncoding().constData());
        }
        std::fflush(stdout);
    }
    return 0;
}
