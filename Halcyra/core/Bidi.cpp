/*
 * Wraps texts in Unicode directional isolates for a right-to-left language and strips those marks
 * out again. name, figure and join change nothing unless the language is right to left, and they
 * skip a text that is already one whole isolate, so wrapping twice adds nothing. Code points are
 * walked with surrogate pairs joined, so a letter outside the basic plane is classed by its real
 * direction. isolatePaths wraps path-like words found by a regular expression. paragraph chooses a
 * layout direction from the same letter classes, plus isolate openers.
 */
#include "core/Bidi.h"

#include <QRegularExpression>

namespace Bidi {
namespace {

constexpr char16_t lri = 0x2066; // left-to-right isolate
constexpr char16_t rli = 0x2067; // right-to-left isolate
constexpr char16_t fsi = 0x2068; // first-strong isolate
constexpr char16_t pdi = 0x2069; // pop directional isolate

// True for LRI, RLI and FSI; PDI closes an isolate and is not counted.
bool opensIsolate(char32_t c)
{
    return c >= 0x2066 && c <= 0x2068;
}

// The code points of `text`, a lone surrogate as itself.
template <typename Visit> bool anyCodePoint(const QString& text, Visit visit)
{
    // A high surrogate without a following low one is visited as its own code unit.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        if (visit(c))
            return true;
    }
    return false;
}

bool holdsRightToLeftLetter(const QString& text)
{
    return anyCodePoint(text, [](char32_t c) {
        const QChar::Direction d = QChar::direction(c);
        return d == QChar::DirR || d == QChar::DirAL;
    });
}

// Whether the whole text is one isolate: it opens one and the matching close is its end.
bool isOneIsolate(const QString& text)
{
    // For example, FSI a PDI FSI b PDI starts and ends with isolate marks, but depth returns to
    // zero at index 2, so the check fails and the text is wrapped again.
    if (text.size() < 2 || !opensIsolate(text.front().unicode()) || text.back() != QChar(pdi))
        return false;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (opensIsolate(c))
            ++depth;
        else if (c == pdi && --depth == 0)
            return i == text.size() - 1;
    }
    // Reached when the openers never balance back to zero, such as with an unclosed inner isolate.
    return false;
}

QString wrapped(char16_t opener, const QString& text)
{
    QString out;
    // The two extra units are the opener and the closing PDI.
    out.reserve(text.size() + 2);
    out += QChar(opener);
    out += text;
    out += QChar(pdi);
    return out;
}

} // namespace

bool rightToLeft(Lang lang)
{
    return lang == Lang::ar;
}

QString name(const QString& text, Lang lang)
{
    if (!rightToLeft(lang) || text.isEmpty() || isOneIsolate(text))
        return text;
    return wrapped(fsi, text);
}

QString figure(const QString& text, Lang lang)
{
    if (!rightToLeft(lang) || text.isEmpty() || isOneIsolate(text))
        return text;
    // A right-to-left letter in the figure, such as an Arabic unit, makes it first-strong;
    // otherwise left-to-right.
    return wrapped(holdsRightToLeftLetter(text) ? fsi : lri, text);
}

QString join(const QStringList& parts, const QString& separator, Lang lang)
{
    if (!rightToLeft(lang) || parts.isEmpty())
        return parts.join(separator);
    QStringList isolated;
    isolated.reserve(parts.size());
    for (const QString& part : parts)
        isolated << name(part, lang);
    // Each part is first-strong inside, and the outer RLI sets the order of the parts right to
    // left.
    return wrapped(rli, isolated.join(separator));
}

QString isolatePaths(const QString& text)
{
    // A word that starts like a path ("~/", "/", ".") right after a space or a bracket, and
    // runs on over the letters, digits and separators a path is made of.
    static const QRegularExpression path(
        QStringLiteral("(?<![\\p{L}\\p{N}_~/.])(?:~?/\\.?|\\.)[A-Za-z][A-Za-z0-9._~/-]*"));
    QString out;
    qsizetype done = 0;
    auto matches = path.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QStringView word = QStringView(text).mid(match.capturedStart(), match.capturedLength());
        while (word.endsWith(u'.')) // the sentence's full stop is not part of the path
            word.chop(1);
        out += QStringView(text).mid(done, match.capturedStart() - done);
        out += wrapped(fsi, word.toString());
        // done moves only past the trimmed word, so trailing full stops are copied as plain text:
        // "See ~/Library/Logs." wraps "~/Library/Logs" and leaves the "." outside.
        done = match.capturedStart() + word.size();
    }
    // Every match keeps at least a leading mark and a letter, so done is still zero only when
    // nothing matched, and the text comes back as it was.
    if (done == 0)
        return text;
    out += QStringView(text).mid(done);
    return out;
}

QString plain(const QString& text)
{
    QString out = text;
    out.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        // Removes LRI through PDI, the left-to-right and right-to-left marks, and the Arabic
        // letter mark.
        return (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C;
    });
    return out;
}

Qt::LayoutDirection paragraph(const QString& text, Qt::LayoutDirection layout)
{
    // In a right-to-left interface, any right-to-left letter or isolate opener wins; otherwise
    // Qt's guess from the first strong character decides.
    if (layout == Qt::RightToLeft) {
        const bool rightToLeftContent = anyCodePoint(text, [](char32_t c) {
            const QChar::Direction d = QChar::direction(c);
            return d == QChar::DirR || d == QChar::DirAL || opensIsolate(c);
        });
        if (rightToLeftContent)
            return Qt::RightToLeft;
    }
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace Bidi
