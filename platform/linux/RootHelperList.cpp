/*
 * Checks the word list that the root helper receives. splitInput cuts input ended by zero bytes
 * into words, and parse groups those words into operations, refusing the whole list on any
 * malformed word.
 */
#include "platform/linux/RootHelperList.h"

namespace Platform::RootHelperList {
namespace {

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

} // namespace

std::optional<QList<QByteArray>> splitInput(const QByteArray& input)
{
    if (input.isEmpty() || !input.endsWith('\0'))
        return std::nullopt;
    // For example "a\0b\0" loses its final zero and splits into "a" and "b". An empty word left by
    // "\0\0" later fails in parse.
    return input.chopped(1).split('\0');
}

std::optional<QList<Op>> parse(const QList<QByteArray>& words)
{
    QList<Op> ops;
    for (qsizetype i = 0; i < words.size();) {
        Op op;
        op.kind = words[i];
        // Counts the words that follow the kind. For example "remove /a b" has three words: i=0,
        // needed=2, and index 2 exists, so the next operation starts at i=3.
        const int needed = op.kind == "trash" ? 5 : (op.kind == "remove" || op.kind == "remove-emptied") ? 2 : -1;
        if (needed < 0 || i + needed >= words.size())
            return std::nullopt;
        op.folder = words[i + 1];
        op.name = words[i + 2];
        if (op.kind == "trash") {
            op.trash = words[i + 3];
            op.wanted = words[i + 4];
            const QByteArray user = words[i + 5];
            // "-" means nobody gets the item and is accepted. Any other word must parse as an
            // unsigned number.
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

} // namespace Platform::RootHelperList
