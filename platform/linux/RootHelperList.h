#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <sys/types.h>

// The list of operations halcyra-roothelper runs (platform/RootHelper.h), as root reads it.
// The list holds names found on disk and reaches root through the administrator prompt, so it
// is checked whole before anything is done: a word out of place, a name that is not a plain
// name, or a folder that is not absolute refuses the whole list. Pure; any thread.
namespace Platform::RootHelperList {

struct Op {
    QByteArray kind; // "remove", "trash" or "remove-emptied"
    QByteArray folder; // absolute
    QByteArray name; // a plain name: not empty, no "/", not "." or ".."
    QByteArray trash; // trash: the Trash folder, absolute
    QByteArray wanted; // trash: a plain name
    std::optional<uid_t> giveTo; // trash: the user who gets the moved item ("-": nobody)

    friend bool operator==(const Op&, const Op&) = default;
};

// The words of the list as the standard input carries them, each followed by a zero byte.
// Nothing when the input is empty or its last word is not ended.
[[nodiscard]] std::optional<QList<QByteArray>> splitInput(const QByteArray& input);

// The operations the words name, in order; nothing when any of them is malformed.
[[nodiscard]] std::optional<QList<Op>> parse(const QList<QByteArray>& words);

} // namespace Platform::RootHelperList
