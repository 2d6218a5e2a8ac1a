#include "core/PlistShape.h"

#include <QList>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace PlistShape {
namespace {

// XML: every <array> and <dict> that is not empty (<array/>) opens a level, every </array>
// and </dict> closes one; comments, CDATA sections and processing instructions are passed over.
bool xmlFits(const QByteArray& bytes, int maxDepth)
{
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    const auto startsWith = [&end](const char* at, const char* text) {
        const size_t length = std::strlen(text);
        return size_t(end - at) >= length && std::memcmp(at, text, length) == 0;
    };
    // Moves past `closing`; false when it never comes.
    const auto skipPast = [&p, &end](const char* closing) {
        const size_t length = std::strlen(closing);
        for (; size_t(end - p) >= length; ++p) {
            if (std::memcmp(p, closing, length) == 0) {
                p += length;
                return true;
            }
        }
        return false;
    };
    const auto isContainer = [&startsWith, &end](const char* at) {
        for (const char* name : { "array", "dict" }) {
            const char* after = at + std::strlen(name);
            if (startsWith(at, name) && after < end
                && (*after == '>' || *after == '/' || *after == ' ' || *after == '\t' || *after == '\n'
                    || *after == '\r'))
                return true;
        }
        return false;
    };
    int depth = 0;
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        if (startsWith(p, "<!--")) {
            p += 4;
            if (!skipPast("-->"))
                return true; // an open comment: the library refuses the rest
        } else if (startsWith(p, "<![CDATA[")) {
            p += 9;
            if (!skipPast("]]>"))
                return true;
        } else if (startsWith(p, "<?")) {
            p += 2;
            if (!skipPast("?>"))
                return true;
        } else if (startsWith(p, "<!")) {
            // A declaration; one with an internal subset ('[') is no property list of ours.
            const char* close = static_cast<const char*>(std::memchr(p, '>', size_t(end - p)));
            if (!close)
                return true;
            if (std::memchr(p, '[', size_t(close - p)))
                return false;
            p = close + 1;
        } else if (startsWith(p, "</")) {
            if (isContainer(p + 2) && depth > 0)
                --depth;
            p += 2;
        } else {
            const bool container = isContainer(p + 1);
            const char* close = static_cast<const char*>(std::memchr(p, '>', size_t(end - p)));
            if (!close)
                return true;
            if (container && close[-1] != '/' && ++depth > maxDepth)
                return false;
            p = close + 1;
        }
    }
    return true;
}

// The binary form: a table of object offsets and a trailer naming the top object; arrays,
// sets and dictionaries hold references to other objects by number.
class Binary {
public:
    explicit Binary(const QByteArray& bytes)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.constData()))
        , m_size(quint64(bytes.size()))
    { }

    bool fits(const Limits& limits)
    {
        if (m_size < 8 + 32)
            return true; // too short to be one: the library refuses it
        const unsigned char* trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_count = number(trailer + 8, 8);
        const quint64 top = number(trailer + 16, 8);
        m_table = number(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || m_count == 0 || top >= m_count
            || m_table >= m_size - 32 || (m_size - 32 - m_table) / m_offsetSize < m_count)
            return false;
        // Each object once, children first: its height and the values it unfolds into.
        struct Frame {
            quint64 object;
            quint64 next = 0; // the next reference to follow
        };
        QList<Frame> stack { Frame { top } };
        QList<unsigned char> state(qsizetype(m_count), 0); // 0 not seen, 1 open, 2 done
        QList<int> height(qsizetype(m_count), 0);
        QList<qint64> values(qsizetype(m_count), 0);
        state[qsizetype(top)] = 1;
        while (!stack.isEmpty()) {
            Frame& frame = stack.last();
            const auto refs = references(frame.object);
            if (!refs)
                return false;
            if (frame.next < refs->count) {
                const quint64 index = frame.next++;
                const auto child = reference(refs->first + index * m_refSize);
                if (!child || *child >= m_count || state[qsizetype(*child)] == 1)
                    return false; // out of the table, or an object inside itself
                if (index < refs->keys && !readableKey(*child))
                    return false;
                if (state[qsizetype(*child)] == 0) {
                    if (stack.size() > limits.depth)
                        return false;
                    state[qsizetype(*child)] = 1;
                    stack.append(Frame { *child });
                }
                continue;
            }
            // Every child is done.
            int tallest = 0;
            qint64 unfolded = 1;
            for (quint64 i = 0; i < refs->count; ++i) {
                const qsizetype child = qsizetype(*reference(refs->first + i * m_refSize));
                tallest = std::max(tallest, height[child]);
                unfolded = std::min(unfolded + values[child], limits.values + 1);
            }
            const qsizetype at = qsizetype(frame.object);
            height[at] = tallest + (refs->container ? 1 : 0);
            values[at] = unfolded;
            if (height[at] > limits.depth || unfolded > limits.values)
                return false;
            state[at] = 2;
            stack.removeLast();
        }
        return true;
    }

private:
    struct Refs {
        quint64 first = 0; // where the references begin
        quint64 count = 0;
        bool container = false;
        quint64 keys = 0; // the first references of a dictionary name its keys
    };

    // The library reads a key back as text ending at its first zero, and stops the whole
    // program when that text is shorter than the key it built: a key of UTF-16 units holding
    // a zero is no key of a list this app reads.
    bool readableKey(quint64 object) const
    {
        const quint64 offset = number(m_data + m_table + object * m_offsetSize, m_offsetSize);
        if (offset >= m_table || (m_data[offset] >> 4) != 0x6)
            return true;
        const auto units = length(offset);
        if (!units || units->count > (m_table - units->first) / 2)
            return false;
        for (quint64 i = 0; i < units->count; ++i) {
            if (m_data[units->first + 2 * i] == 0 && m_data[units->first + 2 * i + 1] == 0)
                return false;
        }
        return true;
    }

    // The count an object's marker at `offset` gives, and where its contents begin.
    struct Length {
        quint64 count = 0;
        quint64 first = 0;
    };
    std::optional<Length> length(quint64 offset) const
    {
        quint64 count = m_data[offset] & 0x0F;
        quint64 at = offset + 1;
        if (count == 0x0F) { // the count follows as an integer object
            if (at >= m_table || (m_data[at] >> 4) != 0x1)
                return std::nullopt;
            const int size = 1 << (m_data[at] & 0x0F);
            if (size > 8 || m_table - at - 1 < quint64(size))
                return std::nullopt;
            count = number(m_data + at + 1, size);
            at += 1 + quint64(size);
        }
        return Length { count, at };
    }

    quint64 number(const unsigned char* at, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | at[i];
        return value;
    }

    std::optional<quint64> reference(quint64 at) const
    {
        if (at > m_table || m_table - at < m_refSize)
            return std::nullopt;
        return number(m_data + at, m_refSize);
    }

    // The references an object holds: none for a scalar.
    std::optional<Refs> references(quint64 object) const
    {
        const quint64 offset = number(m_data + m_table + object * m_offsetSize, m_offsetSize);
        if (offset >= m_table)
            return std::nullopt;
        const unsigned char marker = m_data[offset];
        const int kind = marker >> 4;
        const bool container = kind == 0xA || kind == 0xC || kind == 0xD;
        if (!container)
            return Refs {};
        const auto contents = length(offset);
        if (!contents)
            return std::nullopt;
        quint64 count = contents->count;
        const quint64 at = contents->first;
        const quint64 keys = kind == 0xD ? count : 0;
        if (kind == 0xD) // keys, then values
            count = count > (std::numeric_limits<quint64>::max() / 2) ? std::numeric_limits<quint64>::max() : count * 2;
        if (count > (m_table - at) / m_refSize)
            return std::nullopt;
        return Refs { at, count, true, keys };
    }

    const unsigned char* m_data;
    quint64 m_size;
    int m_offsetSize = 0;
    quint64 m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_table = 0;
};

} // namespace

bool fits(const QByteArray& bytes, Limits limits)
{
    if (bytes.startsWith("bplist00"))
        return Binary(bytes).fits(limits);
    return xmlFits(bytes, limits.depth);
}

} // namespace PlistShape
