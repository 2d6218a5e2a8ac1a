// halcyra-roothelper: root's file work for the app, run through the administrator prompt. It
// reads a list of operations from its arguments, or from its standard input when its only
// argument is "-" (see platform/RootHelper.h), pins every folder they name before anything
// else, then does each operation relative to the pinned folders and writes one result line per
// operation. Exit status 0 once the list has run, whatever the
// results; 2 for a malformed list, of which nothing is done. Once nobody reads its results (the
// app has quit), a removal under way stops at its next entry, as does any later one.
#include "platform/FileTree.h"
#include "platform/UniqueFd.h"
#include "platform/linux/RootHelperList.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

using Op = Platform::RootHelperList::Op;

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

// Whether nobody reads the results any more: the app that asked has quit, and the prompt's
// command ended with it. A removal under way then stops at its next entry rather than go on
// for no one (the app may not signal root's process). Looked at once every so many entries;
// once gone, gone.
class Asker {
public:
    bool gone()
    {
        if (!m_gone && m_asked++ % lookEvery == 0) {
            pollfd out { STDOUT_FILENO, 0, 0 };
            m_gone = ::poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP)) != 0;
        }
        return m_gone;
    }

private:
    static constexpr unsigned lookEvery = 256;
    unsigned m_asked = 0;
    bool m_gone = false;
};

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
    return Platform::RootHelperList::splitInput(input);
}

int main(int argc, char** argv)
{
    const auto words = wordsOf(argc, argv);
    const auto ops = words ? Platform::RootHelperList::parse(*words) : std::nullopt;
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
    Asker asker;
    const auto askerGone = [&asker] { return asker.gone(); };
    for (qsizetype i = 0; i < ops->size(); ++i) {
        const Op& op = ops->at(i);
        QByteArray taken;
        const int from = pinned.value(op.folder);
        const int trash = op.kind == "trash" ? pinned.value(op.trash) : 0;
        int error = from < 0 ? -from : trash < 0 ? -trash : 0;
        if (!error) {
            if (op.kind == "remove")
                error = Platform::removeTreeAt(from, op.name, askerGone);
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
