// Feeds arbitrary bytes to halcyra-roothelper's reader of its list of operations, as root gets
// them on its standard input: split into words and checked, never run. A list that is accepted
// names only plain names in absolute folders, word for word. And the same bytes, cut into the
// fields of operations the way the app fills them from names found on disk, must reach root as
// exactly those operations, or, when a name is not a plain name, not at all.
#include "platform/PathCodec.h"
#include "platform/RootHelper.h"
#include "platform/linux/RootHelperList.h"
#include "support/FuzzSupport.h"

#include <cstdint>

using namespace Platform;

namespace {

bool isPlainName(const QByteArray& name)
{
    return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
}

void checkAccepted(const QList<RootHelperList::Op>& ops, const QList<QByteArray>& words)
{
    qsizetype used = 0;
    for (const RootHelperList::Op& op : ops) {
        const bool trash = op.kind == "trash";
        if (!trash && op.kind != "remove" && op.kind != "remove-emptied")
            FuzzSupport::fail("an operation of an unknown kind was accepted");
        if (!op.folder.startsWith('/') || !isPlainName(op.name))
            FuzzSupport::fail("an operation on a path other than a plain name in an absolute folder was accepted");
        if (trash && (!op.trash.startsWith('/') || !isPlainName(op.wanted)))
            FuzzSupport::fail("a move into the Trash under a name other than a plain name was accepted");
        if (!trash && (!op.trash.isEmpty() || !op.wanted.isEmpty() || op.giveTo))
            FuzzSupport::fail("an operation took words that belong to a move into the Trash");
        used += trash ? 6 : 3;
    }
    if (used != words.size())
        FuzzSupport::fail("an accepted list has words that no operation took");
}

// The bytes as the app's operations: fields cut at each 0x01 byte, five to an operation
// (folder, name, Trash folder, name wanted, user), its kind chosen by the first byte. Names on
// disk never hold a zero byte, so none does here.
QList<RootOp> opsFrom(QByteArray bytes)
{
    bytes.replace('\0', "");
    const QList<QByteArray> fields = bytes.split('\x01');
    QList<RootOp> ops;
    for (qsizetype i = 0; i + 5 <= fields.size(); i += 5) {
        const QString folder = decodePath('/' + fields[i]);
        const QString name = decodePath(fields[i + 1]);
        const uchar choice = fields[i].isEmpty() ? 0 : uchar(fields[i][0]);
        if (choice % 3 == 0) {
            ops.append(RootOp::remove(folder, name));
        } else if (choice % 3 == 1) {
            ops.append(RootOp::removeEmptied(folder, name));
        } else {
            const std::optional<uint> user
                = fields[i + 4].isEmpty() ? std::nullopt : std::optional<uint>(uint(fields[i + 4].size() * 977));
            ops.append(
                RootOp::moveToTrash(folder, name, decodePath('/' + fields[i + 2]), decodePath(fields[i + 3]), user));
        }
    }
    return ops;
}

void checkSent(const QList<RootOp>& sent)
{
    const auto words = RootHelperList::splitInput(rootHelperInput(sent));
    const auto read = words ? RootHelperList::parse(*words) : std::nullopt;
    bool plain = true;
    for (const RootOp& op : sent) {
        plain = plain && isPlainName(encodePath(op.name))
            && (op.kind != RootOp::Kind::Trash || isPlainName(encodePath(op.wanted)));
    }
    if (sent.isEmpty()) {
        if (words)
            FuzzSupport::fail("an empty list of operations reached root as some words");
        return;
    }
    if (!plain) {
        if (read)
            FuzzSupport::fail("an operation on a name that is not a plain name was accepted");
        return;
    }
    if (!read || read->size() != sent.size())
        FuzzSupport::fail("the app's operations did not reach root as they were sent");
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const RootOp& op = sent[i];
        const RootHelperList::Op& got = read->at(i);
        const bool trash = op.kind == RootOp::Kind::Trash;
        const QByteArray kind = trash ? "trash" : op.kind == RootOp::Kind::Remove ? "remove" : "remove-emptied";
        if (got.kind != kind || got.folder != encodePath(op.folder) || got.name != encodePath(op.name)
            || got.trash != (trash ? encodePath(op.trash) : QByteArray())
            || got.wanted != (trash ? encodePath(op.wanted) : QByteArray())
            || got.giveTo != (op.giveTo ? std::optional<uid_t>(*op.giveTo) : std::nullopt))
            FuzzSupport::fail("an operation reached root other than it was sent");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto words = RootHelperList::splitInput(bytes)) {
        if (const auto ops = RootHelperList::parse(*words))
            checkAccepted(*ops, *words);
    }
    checkSent(opsFrom(bytes));
    return 0;
}
