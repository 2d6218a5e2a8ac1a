/*
 * Maps file names between the system's bytes and QString without loss. Valid UTF-8 decodes as
 * usual; each byte that starts no valid sequence becomes the lone low surrogate U+DC00 plus that
 * byte, and encodePath turns it back into the byte. Bytes below 0x80 are always valid, so escapes
 * fall in U+DC80…U+DCFF, and valid UTF-8 never decodes to a lone surrogate, so no real character
 * is taken for one. Both directions first scan for any escape and use Qt's plain conversion when
 * there is none.
 */
#include "platform/PathCodec.h"

namespace Platform {
namespace {

constexpr char16_t escapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at `p`, or 0 when the byte there starts none.
qsizetype validSequence(const unsigned char* p, const unsigned char* end)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    // Checks the end first, so a sequence cut short by the end of the name counts as invalid.
    auto cont = [&](qsizetype i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    // 0xC0 and 0xC1 are left out, as they could only start overlong two-byte forms.
    if (b >= 0xC2 && b <= 0xDF)
        return cont(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        if (b == 0xE0 && p[1] < 0xA0) // overlong
            return 0;
        if (b == 0xED && p[1] >= 0xA0) // UTF-16 surrogates are not characters
            return 0;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        if (b == 0xF0 && p[1] < 0x90) // overlong
            return 0;
        if (b == 0xF4 && p[1] >= 0x90) // beyond U+10FFFF
            return 0;
        return 4;
    }
    // A stray continuation byte (0x80–0xBF), 0xC0, 0xC1 or 0xF5–0xFF.
    return 0;
}

} // namespace

QString decodePath(const char* bytes, qsizetype length)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = begin + length;
    const auto* p = begin;
    while (p < end) {
        const qsizetype n = validSequence(p, end);
        if (n == 0)
            break;
        p += n;
    }
    // The scan stopped early only at an invalid byte; reaching the end means the whole name is
    // valid.
    if (p == end)
        return QString::fromUtf8(bytes, length);

    QString out;
    // Each byte yields at most one UTF-16 unit (a four-byte sequence gives two), so length is
    // enough.
    out.reserve(length);
    p = begin;
    const auto* run = begin; // start of the current run of valid UTF-8
    while (p < end) {
        const qsizetype n = validSequence(p, end);
        if (n > 0) {
            p += n;
            continue;
        }
        // Flushes the valid run before the bad byte: bytes 'a', 0xFF, 'b' give "a", U+DCFF, then
        // "b" after the loop.
        out += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
        out += QChar(char16_t(escapeBase + *p));
        ++p;
        run = p;
    }
    out += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
    return out;
}

QString decodePath(const QByteArray& bytes)
{
    return decodePath(bytes.constData(), bytes.size());
}

QByteArray encodePath(const QString& path)
{
    // An escape is a low surrogate U+DC80…U+DCFF that does not end a surrogate pair.
    const auto isEscape = [&path](qsizetype i) {
        const char16_t c = path.at(i).unicode();
        // A low surrogate right after a high one is half of a real pair, not an escape.
        return c >= escapeBase + 0x80 && c <= escapeBase + 0xFF && !(i > 0 && path.at(i - 1).isHighSurrogate());
    };
    qsizetype first = 0;
    while (first < path.size() && !isEscape(first))
        ++first;
    if (first == path.size())
        return path.toUtf8();

    QByteArray out;
    out.reserve(path.size() * 2);
    qsizetype runStart = 0;
    for (qsizetype i = first; i < path.size(); ++i) {
        if (!isEscape(i))
            continue;
        out += QStringView(path).mid(runStart, i - runStart).toUtf8();
        // Subtracting the base restores the byte: U+DCFF gives 0xFF.
        out += char(path.at(i).unicode() - escapeBase);
        runStart = i + 1;
    }
    out += QStringView(path).mid(runStart).toUtf8();
    return out;
}

} // namespace Platform
