/*
 * Converts between doubles and the byte forms of the SMC data types. store and load share
 * layoutOf, which turns a four-character type name into a byte width, a signedness and a count of
 * fraction bits. "flt " skips layoutOf: its four bytes are copied in host order. Integer and
 * fixed-point values are scaled by two to the power of their fraction bits, checked against the
 * range of their width and written most significant byte first. load reads them back the same way
 * and undoes two's complement for signed types.
 */
#include "platform/linux/SMCNumbers.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace Platform::SMCNumbers {
namespace {

// Integers use width 1, 2 or 4 with no fraction bits; every fixed-point type is 2 bytes wide.
struct Layout {
    int width = 0; // bytes, big-endian
    bool isSigned = false;
    int fractionBits = 0;
};

// The layout of an integer or fixed-point type; nothing for "flt " and unknown types.
std::optional<Layout> layoutOf(const QByteArray& type)
{
    static const struct {
        const char* name;
        Layout layout;
    } integers[] = { { "ui8 ", { 1, false, 0 } }, { "si8 ", { 1, true, 0 } }, { "ui16", { 2, false, 0 } },
        { "si16", { 2, true, 0 } }, { "ui32", { 4, false, 0 } } };
    for (const auto& t : integers) {
        if (type == t.name)
            return t.layout;
    }
    // The third character is not checked: "sp78" is signed with 8 fraction bits (type[3] is '8'),
    // and "fpe2" is unsigned with 2.
    const bool fixed = type.size() == 4 && (type[0] == 's' || type[0] == 'f') && type[1] == 'p'
        && std::isxdigit(static_cast<unsigned char>(type[3]));
    if (!fixed)
        return std::nullopt;
    return Layout { 2, type[0] == 's', QByteArray(1, type[3]).toInt(nullptr, 16) };
}

} // namespace

std::optional<QByteArray> store(const QByteArray& type, double value)
{
    QByteArray out;
    if (type == "flt ") {
        // Written as a negated comparison so that NaN fails too; infinities fail because they
        // exceed the largest float.
        if (!(std::abs(value) <= double(std::numeric_limits<float>::max())))
            return std::nullopt;
        const float f = float(value);
        char raw[4];
        std::memcpy(raw, &f, 4); // a controller keeps floats little-endian, as the host does
        out.append(raw, 4);
        return out;
    }
    const auto layout = layoutOf(type);
    if (!layout)
        return std::nullopt;
    // Example: "sp78" with 25.5 gives 25.5 × 256 = 6528 (0x1980), within -32768..32767, so the
    // bytes are 0x19 0x80.
    const double scaled = std::round(std::ldexp(value, layout->fractionBits));
    const double span = std::ldexp(1.0, 8 * layout->width);
    const double low = layout->isSigned ? -span / 2 : 0;
    const double high = layout->isSigned ? span / 2 - 1 : span - 1;
    if (!(scaled >= low && scaled <= high))
        return std::nullopt;
    // The mask turns negatives into two's complement: -1 as "si8 " becomes 0xFF.
    const quint64 bits = quint64(qint64(scaled)) & quint64(span - 1);
    for (int i = layout->width - 1; i >= 0; --i)
        out.append(char((bits >> (8 * i)) & 0xFF));
    return out;
}

std::optional<double> load(const QByteArray& type, const QByteArray& bytes)
{
    if (type == "flt ") {
        if (bytes.size() < 4)
            return std::nullopt;
        float f;
        std::memcpy(&f, bytes.constData(), 4);
        return double(f);
    }
    const auto layout = layoutOf(type);
    // Bytes beyond the type's width are ignored.
    if (!layout || bytes.size() < layout->width)
        return std::nullopt;
    quint64 bits = 0;
    for (int i = 0; i < layout->width; ++i)
        bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
    const double span = std::ldexp(1.0, 8 * layout->width);
    double raw = double(bits);
    // Example: "si16" bytes 0xFF 0xFE read as 65534, which is at least 32768, so the result is -2.
    if (layout->isSigned && raw >= span / 2)
        raw -= span;
    // Example: "fpe2" bytes 0x01 0x90 read as 400, and 400 / 4 = 100.
    return std::ldexp(raw, -layout->fractionBits);
}

} // namespace Platform::SMCNumbers
