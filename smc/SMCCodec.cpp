// The controller's data types: how the bytes of a key become a number and back.
#include "smc/SMC.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int hexValue(QChar c)
{
    // Only valid after isHexDigit; for example 'e' gives 14.
    return c <= u'9' ? c.unicode() - u'0' : (c.toLower().unicode() - u'a') + 10;
}

quint32 bigEndian(const QByteArray& bytes, int width)
{
    // `bytes` must hold at least `width` bytes; decode checks the size first.
    quint32 v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    return v;
}

// Rounded half away from zero and kept within [0, high]; an undefined number becomes 0.
quint64 roundedInto(double value, double high)
{
    // For example -0.4 gives 0, NaN gives 0, and 70000 with a high of 65535 gives 65535.
    const double r = std::round(value);
    if (!(r > 0))
        return 0;
    return r >= high ? quint64(high) : quint64(r);
}

QByteArray bigEndianBytes(quint64 value, int width)
{
    QByteArray out;
    for (int i = width - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

} // namespace

std::optional<double> SMC::decode(const QString& type, const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    if (type == QLatin1String("flt ")) {
        if (n < 4)
            return std::nullopt;
        // The four bytes are taken least significant first, whatever the host's byte order.
        const quint32 bits = quint32(static_cast<unsigned char>(bytes[0]))
            | quint32(static_cast<unsigned char>(bytes[1])) << 8 | quint32(static_cast<unsigned char>(bytes[2])) << 16
            | quint32(static_cast<unsigned char>(bytes[3])) << 24;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // An infinite or NaN float gives nothing.
        return std::isfinite(f) ? std::optional<double>(f) : std::nullopt;
    }
    if (type == QLatin1String("ui8 ") || type == QLatin1String("si8 ")) {
        if (n < 1)
            return std::nullopt;
        const auto byte = static_cast<unsigned char>(bytes[0]);
        return type[0] == u's' ? double(static_cast<qint8>(byte)) : double(byte);
    }
    if (type == QLatin1String("ui16") || type == QLatin1String("si16")) {
        if (n < 2)
            return std::nullopt;
        const quint16 v = quint16(bigEndian(bytes, 2));
        return type[0] == u's' ? double(static_cast<qint16>(v)) : double(v);
    }
    if (type == QLatin1String("ui32"))
        return n < 4 ? std::nullopt : std::optional<double>(bigEndian(bytes, 4));
    // Fixed point: the last character, a hex digit, is the number of fraction bits. For example
    // "sp78" with bytes 0x19 0x80 gives 6528 / 2^8 = 25.5.
    const bool fixed
        = type.size() == 4 && (type[0] == u's' || type[0] == u'f') && type[1] == u'p' && isHexDigit(type[3]);
    if (!fixed || n < 2)
        return std::nullopt;
    const quint16 raw = quint16(bigEndian(bytes, 2));
    const double whole = type[0] == u's' ? double(static_cast<qint16>(raw)) : double(raw);
    return std::ldexp(whole, -hexValue(type[3]));
}

QByteArray SMC::encode(const QString& type, double value)
{
    if (type == QLatin1String("flt ")) {
        // Beyond the float range the conversion is undefined; such a number becomes infinite.
        constexpr double largest = std::numeric_limits<float>::max();
        constexpr float infinity = std::numeric_limits<float>::infinity();
        // NaN stays NaN.
        const float f = std::isnan(value) ? std::numeric_limits<float>::quiet_NaN()
            : value > largest             ? infinity
            : value < -largest            ? -infinity
                                          : float(value);
        quint32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        QByteArray out;
        // Written least significant byte first, the same order decode reads.
        for (int i = 0; i < 4; ++i)
            out.append(char((bits >> (8 * i)) & 0xFF));
        return out;
    }
    if (type == QLatin1String("ui16"))
        return bigEndianBytes(roundedInto(value, 65535), 2);
    if (type == QLatin1String("ui32"))
        return bigEndianBytes(roundedInto(value, 4294967295.0), 4);
    if (type.size() == 4 && type[1] == u'p' && isHexDigit(type[3]))
        return bigEndianBytes(roundedInto(std::ldexp(value, hexValue(type[3])), 65535), 2);
    // Every other type gets a single byte, clamped to 0..255.
    return bigEndianBytes(roundedInto(value, 255), 1);
}
