#pragma once

#include <QString>

// The parts of an absolute path, taken from its text alone (nothing is asked of the disk).
namespace PathNames {

// What follows the last "/": the item's own name.
inline QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The folder holding the item: everything before the last "/", or "/" for an item
// directly in the root folder.
inline QString parent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// What follows the last "." of a name, as written; "" when there is none, and for a
// name whose only "." leads it (".zshrc").
inline QString extension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

// The name without its extension and the "." before it.
inline QString withoutExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? name : name.left(dot);
}

} // namespace PathNames
