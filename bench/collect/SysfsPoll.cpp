/*
 * Builds two fake sysfs trees in temporary folders, an applesmc layout and four hwmon chips linked
 * from /sys/class/hwmon, then times the SMC client's sensor and fan reads on each against opening
 * and parsing the same files with raw system calls. macbook and desktop write every file through
 * put and record, in Tree::polled, each file a poll reads. compare builds an SMC over the tree's
 * root, runs one untimed poll, then alternates timed client polls and plain polls and takes the
 * median thread CPU time of each. The ratio of the two medians is reported as a goal line that
 * passes at 2 or below.
 */
#include "bench/collect/SysfsPoll.h"

#include "bench/support/Goal.h"
#include "smc/SMC.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Each controller is polled this many times by each method, and each median is taken over this
// many samples.
constexpr int polls = 2000;

// Counts only this thread's CPU time, so time spent blocked or off a processor does not enter the
// figures.
double threadCpuMs()
{
    timespec t {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // For example, 2 s and 500,000 ns give 2000.5 ms.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Tree {
    QString root;
    // Kept as encoded bytes so plainPoll hands them to open with no conversion inside the timed
    // loop.
    std::vector<QByteArray> polled; // the files one poll reads, in full paths
};

void put(const QString& path, const QByteArray& text)
{
    // section(u'/', 0, -2) drops the last component, so "/a/b/temp1_input" creates "/a/b".
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    // A failed write only prints a message, so a tree may lack that file and its reads then fail
    // in both polls.
    if (!file.open(QIODevice::WriteOnly) || file.write(text + '\n') < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// An Intel MacBook: 40 temperature keys and two fans, as applesmc shows them.
Tree macbook(const QString& root)
{
    Tree tree { root, {} };
    const QString folder = root + QStringLiteral("/sys/devices/platform/applesmc.768/");
    const char families[] = "CGHBAMNs";
    for (int i = 0; i < 40; ++i) {
        // (i % 8, i / 8) is distinct for every i from 0 to 39, so all 40 labels differ; i = 9
        // gives "TG1P".
        const QByteArray label = QByteArray("T") + families[i % 8] + char('0' + i / 8) + 'P';
        const QString input = folder + QStringLiteral("temp%1_input").arg(i + 1);
        put(folder + QStringLiteral("temp%1_label").arg(i + 1), label);
        // Readings run from 35000 at i = 0 to 44750 at i = 39.
        put(input, QByteArray::number(35000 + 250 * i));
        tree.polled.push_back(QFile::encodeName(input));
    }
    for (int fan = 1; fan <= 2; ++fan) {
        // Four polled files per fan, so the tree has 40 + 8 = 48 polled files.
        for (const char* item : { "input", "min", "max", "output" }) {
            const QString file = folder + QStringLiteral("fan%1_%2").arg(fan).arg(QLatin1String(item));
            put(file, QByteArray::number(2000 * fan));
            tree.polled.push_back(QFile::encodeName(file));
        }
        // Written but not added to polled, so plainPoll never reads it.
        put(folder + QStringLiteral("fan%1_manual").arg(fan), "0");
    }
    return tree;
}

// A desktop: coretemp with eight cores, an NVMe drive, a graphics card, a Super I/O chip with
// three fans (speeds only).
Tree desktop(const QString& root)
{
    Tree tree { root, {} };
    struct Chip {
        const char* device;
        const char* name;
        QList<const char*> labels;
        int fans;
    };
    const Chip chips[] = {
        { "platform/coretemp.0", "coretemp",
            { "Package id 0", "Core 0", "Core 1", "Core 2", "Core 3", "Core 4", "Core 5", "Core 6", "Core 7" }, 0 },
        { "pci0000:00/0000:00:01.1/nvme/nvme0", "nvme", { "Composite", "Sensor 1", "Sensor 2" }, 0 },
        { "pci0000:00/0000:00:03.1/0000:0a:00.0", "amdgpu", { "edge", "junction", "mem" }, 0 },
        { "platform/nct6775.656", "nct6798", { "SYSTIN", "CPUTIN", "AUXTIN0", "AUXTIN1", "PECI Agent 0" }, 3 },
    };
    // One counter numbers both the hwmonN device folder and its class link, 0 to 3 across the four
    // chips.
    int n = 0;
    for (const Chip& chip : chips) {
        const QString folder
            = root + QStringLiteral("/sys/devices/%1/hwmon/hwmon%2/").arg(QLatin1String(chip.device)).arg(n);
        put(folder + QStringLiteral("name"), chip.name);
        for (int i = 0; i < chip.labels.size(); ++i) {
            const QString input = folder + QStringLiteral("temp%1_input").arg(i + 1);
            put(folder + QStringLiteral("temp%1_label").arg(i + 1), chip.labels[i]);
            put(input, QByteArray::number(40000 + 500 * i));
            tree.polled.push_back(QFile::encodeName(input));
        }
        for (int fan = 1; fan <= chip.fans; ++fan) {
            const QString input = folder + QStringLiteral("fan%1_input").arg(fan);
            put(input, QByteArray::number(700 + 100 * fan));
            tree.polled.push_back(QFile::encodeName(input));
        }
        QDir().mkpath(root + QStringLiteral("/sys/class/hwmon"));
        // Each /sys/class/hwmon/hwmonN entry is a link to the chip's device folder; 23 files are
        // polled across the four chips.
        QFile::link(folder, root + QStringLiteral("/sys/class/hwmon/hwmon%1").arg(n));
        ++n;
    }
    return tree;
}

// What one poll reads, with plain system calls, each number parsed and summed.
double plainPoll(const Tree& tree)
{
    double sum = 0;
    // Every file holds one short number and is read once, so 64 bytes hold its whole contents.
    char buffer[64];
    for (const QByteArray& path : tree.polled) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        long value = 0;
        // from_chars stops at the trailing newline and still succeeds; an empty, unreadable or
        // non-numeric file adds nothing.
        if (n > 0 && std::from_chars(buffer, buffer + n, value).ec == std::errc())
            sum += double(value);
    }
    return sum;
}

// Adds up every sensor value and every fan's four figures, so each one the client reports is used.
double controllerPoll(SMC& smc)
{
    double sum = 0;
    for (const SMC::Sensor& s : smc.sensors())
        sum += s.value;
    for (const SMC::Fan& f : smc.fans())
        sum += f.rpm + f.min + f.max + f.target;
    return sum;
}

void compare(const char* name, const Tree& tree, const char* goal)
{
    SMC smc(Platform::SMCSource { {}, false, tree.root });
    const double first = controllerPoll(smc); // the key search runs once, at the first poll
    std::vector<double> ours, plain;
    double sink = first;
    // Both methods are timed within the same round, so any drift over the run affects the two
    // series alike.
    for (int i = 0; i < polls; ++i) {
        double start = threadCpuMs();
        sink += controllerPoll(smc);
        ours.push_back(threadCpuMs() - start);
        start = threadCpuMs();
        sink += plainPoll(tree);
        plain.push_back(threadCpuMs() - start);
    }
    const double poll = Bench::median(ours);
    const double floor = Bench::median(plain);
    std::printf("%s: %zu sensors and %zu fans in %s ms, plain reads of its %zu files %s ms (median CPU time of %d; "
                "%.0f)\n",
        name, size_t(smc.sensors().size()), size_t(smc.fans().size()), Bench::fixed(poll, 4).constData(),
        tree.polled.size(), Bench::fixed(floor, 4).constData(), polls, sink);
    // The goal is the ratio of the medians; for example, 0.03 ms against 0.02 ms gives 1.5, which
    // passes.
    Bench::goal(goal, poll / floor, "<=", 2, "x", 3);
}

} // namespace

void benchSysfsPolls()
{
    // Both trees stay on disk until this function returns and the folders are removed.
    QTemporaryDir mac, pc;
    compare("applesmc", macbook(mac.path()), "goal applesmc sensors and fans against plain reads of the same files");
    compare("hwmon", desktop(pc.path()), "goal hwmon sensors and fans against plain reads of the same files");
}
