// Which keys a machine's sysfs offers, read once when the controller opens.
#include "platform/linux/HwmonMap.h"
#include "platform/linux/ProcFiles.h"
#include "platform/linux/SMCNumbers.h"
#include "platform/linux/SMCSysfs.h"

#include <QByteArrayList>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace Platform::SMCSysfs {
namespace {

// An SMC key name has room for ten fans ("F0Ac" to "F9Ac").
constexpr int maxFans = 10;

// The list includes "." and ".."; their names do not match the numbered patterns. A folder that
// cannot be opened gives an empty list.
QByteArrayList entries(const QByteArray& folder)
{
    QByteArrayList names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
        names.append(QByteArray(entry->d_name));
    ::closedir(dir);
    return names;
}

// The numbers N of the names "<prefix>N<suffix>", ascending.
QList<int> numbered(const QByteArrayList& names, const char* prefix, const char* suffix)
{
    QList<int> numbers;
    for (const QByteArray& name : names) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        // Example: "temp12_input" with prefix "temp" and suffix "_input" leaves "12".
        const QByteArray middle = name.mid(
            qsizetype(qstrlen(prefix)), name.size() - qsizetype(qstrlen(prefix)) - qsizetype(qstrlen(suffix)));
        bool ok = false;
        const int n = middle.toInt(&ok);
        // Only plain decimal is taken: "01", "+1" and an empty middle fail the round-trip check,
        // so each file is counted once under one number.
        if (ok && n >= 0 && middle == QByteArray::number(n))
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QByteArray text(const QByteArray& path)
{
    // Trimmed so that the trailing newline does not break comparisons such as labels and
    // "Battery".
    return ProcFiles::readNative(path).trimmed();
}

bool exists(const QByteArray& path)
{
    struct stat st { };
    // stat follows symbolic links, so a link counts only when its target exists.
    return ::stat(path.constData(), &st) == 0;
}

bool isFolder(const QByteArray& path)
{
    struct stat st { };
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QByteArray attribute(const QByteArray& folder, const char* kind, int n, const char* item)
{
    // Example: (folder, "fan", 2, "min") gives folder + "/fan2_min".
    return folder + '/' + kind + QByteArray::number(n) + '_' + item;
}

QByteArray fanKey(int n, const char* suffix)
{
    // Example: (3, "Ac") gives "F3Ac".
    return 'F' + QByteArray::number(n) + suffix;
}

// A key name as a controller could hold it: one to four printable ASCII characters.
bool isKeyName(const QByteArray& name)
{
    return !name.isEmpty() && name.size() <= 4
        && std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The key's size stays 0 here; finished sets it from the type.
void add(Machine& m, const QByteArray& name, const char* type, Source source, const QByteArray& file = {}, int fan = -1,
    bool writable = false)
{
    Key key;
    key.code = SMCController::pack(name);
    key.type = type;
    key.source = source;
    key.file = file;
    key.fan = fan;
    key.writable = writable;
    m.keys.push_back(key);
}

void addConstant(Machine& m, const QByteArray& name, const char* type, double number)
{
    add(m, name, type, Source::constant);
    // The number is set on the key just added, so add must append at the back.
    m.keys.back().number = number;
}

// Fan `number` of the folder as fan `n` of the controller: its current speed, its minimum
// (0 when the chip has none) and maximum (the highest speed read when the chip has none).
void addFan(Machine& m, const QByteArray& folder, int number, int n, const char* type, bool minimumWritable)
{
    // The "Ac" key is a fanSpeed key, so its reads feed the fan's highest speed that a missing
    // maximum falls back to.
    add(m, fanKey(n, "Ac"), type, Source::fanSpeed, attribute(folder, "fan", number, "input"), n);
    const QByteArray min = attribute(folder, "fan", number, "min");
    if (exists(min))
        add(m, fanKey(n, "Mn"), type, Source::speed, min, n, minimumWritable);
    else
        addConstant(m, fanKey(n, "Mn"), type, 0);
    const QByteArray max = attribute(folder, "fan", number, "max");
    if (exists(max))
        add(m, fanKey(n, "Mx"), type, Source::speed, max, n);
    else
        add(m, fanKey(n, "Mx"), type, Source::highestSpeed, {}, n);
    // fans is one more than the highest fan number added, so a skipped number still counts.
    m.fans = std::max(m.fans, n + 1);
}

// Counts, the key sizes, code order; a name met twice keeps its first meaning.
Machine finished(Machine m)
{
    // FNum is added before deduplication, so a chip-given "FNum" label, added earlier, would keep
    // its meaning instead.
    addConstant(m, "FNum", "ui8 ", m.fans);
    // The stable sort keeps keys with the same code in the order they were added, so unique keeps
    // the first of them.
    std::stable_sort(m.keys.begin(), m.keys.end(), [](const Key& a, const Key& b) { return a.code < b.code; });
    m.keys.erase(std::unique(m.keys.begin(), m.keys.end(), [](const Key& a, const Key& b) { return a.code == b.code; }),
        m.keys.end());
    // "#KEY" counts the keys left after deduplication plus itself; the second sort puts it into
    // code order.
    addConstant(m, "#KEY", "ui32", double(m.keys.size() + 1));
    std::stable_sort(m.keys.begin(), m.keys.end(), [](const Key& a, const Key& b) { return a.code < b.code; });
    for (Key& key : m.keys)
        key.size = std::uint32_t(SMCNumbers::store(key.type, 0).value_or(QByteArray()).size());
    return m;
}

struct Chip {
    QByteArray folder; // where its attributes are, the device's own path
    QByteArray name;
    bool battery = false;
};

std::optional<Chip> chipAt(const QByteArray& link)
{
    // realpath turns the hwmonN link into the device's own path, which the chips are then sorted
    // by.
    char* resolved = ::realpath(link.constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    const QByteArray dir(resolved);
    std::free(resolved);
    Chip chip;
    // Older drivers keep their attributes in the device's folder rather than the class's.
    if (exists(dir + "/name"))
        chip.folder = dir;
    else if (exists(dir + "/device/name"))
        chip.folder = dir + "/device";
    else
        return std::nullopt;
    chip.name = text(chip.folder + "/name");
    // Checked on the resolved class folder, not on chip.folder.
    chip.battery = text(dir + "/device/type") == "Battery";
    return chip;
}

} // namespace

std::optional<Machine> applesmc(const QByteArray& folder)
{
    if (!isFolder(folder))
        return std::nullopt;
    const QByteArrayList names = entries(folder);
    Machine m;
    // Only sensors whose label can serve as a key name become keys.
    for (int n : numbered(names, "temp", "_input")) {
        const QByteArray label = text(attribute(folder, "temp", n, "label"));
        if (isKeyName(label))
            add(m, label, "sp78", Source::temperature, attribute(folder, "temp", n, "input"));
    }
    for (int number : numbered(names, "fan", "_input")) {
        // The driver numbers fans from 1 and the keys from 0: fan1_input becomes "F0Ac". Numbers
        // past fan 10 are dropped.
        const int n = number - 1;
        if (n < 0 || n >= maxFans)
            continue;
        addFan(m, folder, number, n, "fpe2", true);
        const QByteArray output = attribute(folder, "fan", number, "output");
        if (exists(output))
            add(m, fanKey(n, "Tg"), "fpe2", Source::speed, output, n, true);
        const QByteArray manual = attribute(folder, "fan", number, "manual");
        if (exists(manual)) {
            // The list grows up to the highest fan with a manual file; fans in between keep empty
            // names, which the mask skips.
            m.manualFiles.resize(size_t(n) + 1);
            m.manualFiles[size_t(n)] = manual;
        }
    }
    // "FS! " exists only when at least one fan has a manual file.
    if (!m.manualFiles.empty())
        add(m, "FS! ", "ui16", Source::manualMask, {}, -1, true);
    return finished(std::move(m));
}

std::optional<Machine> hwmon(const QByteArray& classFolder)
{
    std::vector<Chip> chips;
    for (const QByteArray& name : entries(classFolder)) {
        if (name.startsWith("hwmon")) {
            if (auto chip = chipAt(classFolder + '/' + name))
                chips.push_back(*chip);
        }
    }
    // hwmon numbers change from boot to boot; device paths do not.
    std::sort(chips.begin(), chips.end(), [](const Chip& a, const Chip& b) { return a.folder < b.folder; });
    Machine m;
    // One counter per role: the k-th sensor of a role asks keyOf for key k. The counter goes up
    // even when keyOf gives nothing.
    std::array<int, int(HwmonMap::Role::other) + 1> met {};
    for (const Chip& chip : chips) {
        const QByteArrayList names = entries(chip.folder);
        for (int n : numbered(names, "temp", "_input")) {
            const QByteArray label = text(attribute(chip.folder, "temp", n, "label"));
            const auto role = HwmonMap::roleOf(chip.name, label, chip.battery);
            if (!role)
                continue;
            if (const auto key = HwmonMap::keyOf(*role, met[size_t(*role)]++))
                add(m, *key, "flt ", Source::temperature, attribute(chip.folder, "temp", n, "input"));
        }
        for (int number : numbered(names, "fan", "_input")) {
            // Fans are numbered in one run across chips in sorted path order; fans past ten are
            // dropped.
            if (m.fans < maxFans)
                addFan(m, chip.folder, number, m.fans, "flt ", false);
        }
    }
    if (m.keys.empty())
        return std::nullopt;
    return finished(std::move(m));
}

} // namespace Platform::SMCSysfs
