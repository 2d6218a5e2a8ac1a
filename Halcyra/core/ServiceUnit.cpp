#include "core/ServiceUnit.h"

#include <QList>
#include <QStringView>

namespace ServiceUnit {
namespace {

// The logical lines: trimmed, comments and blank lines left out, continued lines joined (the
// "\" becomes a blank, as systemd reads it).
QList<QString> logicalLines(const QString& text)
{
    QList<QString> lines;
    QString pending;
    bool continued = false;
    for (const QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.isEmpty() && !continued)
            continue;
        pending += line;
        continued = pending.endsWith(u'\\');
        if (continued) {
            pending.back() = u' ';
            continue;
        }
        lines << pending;
        pending.clear();
    }
    if (!pending.isEmpty())
        lines << pending.trimmed();
    return lines;
}

// A backslash escape of systemd's words: the common C escapes, anything else as itself.
QChar unescaped(QChar c)
{
    switch (c.unicode()) {
    case u'n':
        return u'\n';
    case u't':
        return u'\t';
    case u'r':
        return u'\r';
    default:
        return c;
    }
}

// The first word of a command line, its quotes and escapes undone.
QString firstWord(QStringView line)
{
    QString word;
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size()) {
            word += unescaped(line.at(++i));
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                word += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c.isSpace()) {
            break;
        } else {
            word += c;
        }
    }
    return word;
}

} // namespace

std::optional<QString> program(const QByteArray& text)
{
    std::optional<QString> first; // the first word of the first command since the last reset
    bool inService = false;
    for (const QString& line : logicalLines(QString::fromUtf8(text))) {
        if (line.startsWith(u'[')) {
            inService = line == QLatin1String("[Service]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inService || equals < 0 || QStringView(line).left(equals).trimmed() != QLatin1String("ExecStart"))
            continue;
        QStringView value = QStringView(line).mid(equals + 1).trimmed();
        if (value.isEmpty()) {
            first.reset();
            continue;
        }
        if (first)
            continue;
        // "-" ignores the exit status, "@" passes the second word as argv[0], "+", "!" and
        // "!!" change the privileges, ":" turns off the expansion of variables.
        while (!value.isEmpty() && QStringView(u"-@+!:").contains(value.front()))
            value = value.mid(1);
        first = firstWord(value);
    }
    return first && !first->isEmpty() ? first : std::nullopt;
}

} // namespace ServiceUnit
