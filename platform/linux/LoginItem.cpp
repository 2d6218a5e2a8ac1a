#include "platform/LoginItem.h"

#include "platform/PathCodec.h"
#include "platform/SystemPaths.h"
#include "platform/UniqueFd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Platform::LoginItem {
namespace {

// An entry much larger than the few lines this module writes is nobody's autostart entry.
constexpr qint64 largestEntry = 1 << 20;

QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return homePath() + QStringLiteral("/.config");
}

// Characters that make the Exec key's reader split or expand an argument unless it is quoted.
bool reserved(QChar c)
{
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

bool validKey(QStringView key)
{
    // Key, or Key[locale] (whose locale part is not checked further).
    const qsizetype bracket = key.indexOf(u'[');
    const QStringView name = bracket < 0 ? key : key.left(bracket);
    if (name.isEmpty() || (bracket >= 0 && !key.endsWith(u']')))
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-')
            return false;
    }
    return true;
}

// Writes `text` beside the entry under a name of its own, then renames it over the entry: the
// entry is replaced whole, in one step, and whatever stood there (a link included, which a
// write through the name would follow into its target) is only unlinked.
std::optional<QString> replaceEntry(int dir, const QByteArray& name, const QByteArray& text)
{
    QByteArray temporary;
    UniqueFd file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporary = '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        file.reset(::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!file.valid() && errno != EEXIST)
            break;
    }
    if (!file.valid())
        return qt_error_string(errno);
    const bool written = writeAll(file.get(), text) && ::fsync(file.get()) == 0;
    int error = written ? 0 : errno;
    file.reset();
    if (written && ::renameat(dir, temporary.constData(), dir, name.constData()) != 0)
        error = errno;
    if (error == 0)
        return std::nullopt;
    ::unlinkat(dir, temporary.constData(), 0);
    return qt_error_string(error);
}

} // namespace

QString entryPath()
{
    return configHome() + QStringLiteral("/autostart/Halcyra.desktop");
}

QString execValue(const QString& program)
{
    QString argument;
    const bool quoted = std::any_of(program.cbegin(), program.cend(), reserved);
    for (const QChar c : program) {
        if (c == u'%')
            argument += QStringLiteral("%%");
        else if (quoted && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            argument += QStringLiteral("\\") + c;
        else
            argument += c;
    }
    if (quoted)
        argument = u'"' + argument + u'"';
    // The string escapes, which a reader undoes before it reads the quoting.
    QString value;
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case u'\\':
            value += QStringLiteral("\\\\");
            break;
        case u'\n':
            value += QStringLiteral("\\n");
            break;
        case u'\t':
            value += QStringLiteral("\\t");
            break;
        case u'\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QByteArray entryText(const QString& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Halcyra\n"
           "Exec="
        + execValue(program).toUtf8()
        + "\n"
          "Terminal=false\n";
}

bool readsAsEnabled(const QByteArray& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError())
        return false;
    QString group;
    bool hidden = false;
    for (QStringView line : QStringView(decoded).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return false;
            const QString name = line.mid(1, line.size() - 2).toString();
            // The first group must be the entry's own.
            if (group.isEmpty() && name != QLatin1String("Desktop Entry"))
                return false;
            group = name;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (group.isEmpty() || equals < 0 || !validKey(line.left(equals).trimmed()))
            return false;
        if (group == QLatin1String("Desktop Entry") && line.left(equals).trimmed() == QLatin1String("Hidden"))
            hidden = line.mid(equals + 1).trimmed() == QLatin1String("true");
    }
    return !group.isEmpty() && !hidden;
}

bool enabled()
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestEntry)
        return false;
    return readsAsEnabled(file.read(largestEntry));
}

std::optional<QString> setEnabled(bool on, const QString& program)
{
    const QString path = entryPath();
    if (!on) {
        // The entry itself, also when it is a link: what it points at is not the app's.
        if (::unlink(encodePath(path).constData()) != 0 && errno != ENOENT)
            return qt_error_string(errno);
        return std::nullopt;
    }
    // The folder may be missing; when it cannot be made, opening it says why.
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    const UniqueFd dir(::open(encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return qt_error_string(errno);
    return replaceEntry(dir.get(), encodePath(QFileInfo(path).fileName()), entryText(program));
}

std::optional<QString> setEnabled(bool on)
{
    return setEnabled(on, QCoreApplication::applicationFilePath());
}

} // namespace Platform::LoginItem
