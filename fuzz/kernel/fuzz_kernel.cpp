// Feeds arbitrary bytes to every parser of the kernel's text files behind the readings, and to
// the readings that do more than parse (the power supplies, memory) as their files under a
// system root of the target's own. Some of the text is not the kernel's to choose: a process
// names itself, and anyone may name a folder that gets mounted. So the same bytes are also
// written into a process's stat and status files and into a mount table the way the kernel
// writes such a name, and every other field must still read back exactly.
#include "platform/BatteryRegistry.h"
#include "platform/MemoryStats.h"
#include "platform/PathCodec.h"
#include "platform/PowerSources.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/MountTable.h"
#include "platform/linux/NetText.h"
#include "platform/linux/PowerSupplies.h"
#include "platform/linux/ProcFiles.h"
#include "platform/linux/ProcessText.h"
#include "support/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

using namespace Platform;

namespace {

QByteArray inputFile;

// Every file the readings below take from the system root is a link to one input file.
void makeSystemRoot()
{
    const QByteArray root = FuzzSupport::scratch() + "/root";
    inputFile = FuzzSupport::scratch() + "/input";
    FuzzSupport::writeFile(inputFile, "", 0);
    for (const char* file :
        { "/proc/meminfo", "/proc/vmstat", "/proc/pressure/memory", "/sys/class/power_supply/BAT0/uevent" }) {
        const QByteArray path = root + file;
        FuzzSupport::makeParents(path);
        if (::symlink(inputFile.constData(), path.constData()) != 0)
            std::abort();
    }
    ::setenv("HALCYRA_SYSTEM_ROOT", root.constData(), 1);
}

void parseAsKernelText(const QByteArray& text)
{
    (void)KernelText::parseProcStat(text);
    (void)KernelText::parseNetDev(text);
    (void)KernelText::parseDiskStats(text);
    (void)KernelText::parseInteger(text);
    (void)KernelText::parseDecimal(text);
    (void)KernelText::parseLoadAvg(text);
    (void)KernelText::parsePressure(text);
    (void)NetText::parseDefaultRoute(text);
    (void)NetText::parseWireless(text);
    (void)ProcFiles::parseMeminfo(text);
    (void)ProcessText::parseStat(text);
    (void)ProcessText::parseStatus(text);
    for (const MountTable::Entry& entry : MountTable::parse(text))
        (void)MountTable::onLocalDevice(entry);
    const PowerSupplies::Fields supply = KernelText::parseUevent(text);
    (void)PowerSupplies::number(supply, "CAPACITY");
    (void)PowerSupplies::internalBattery({ supply });
}

void readAsSystemFiles(const QByteArray& text)
{
    FuzzSupport::writeFile(inputFile, text.constData(), std::size_t(text.size()));
    (void)memoryStats();
    (void)powerSources();
    (void)batteryRegistry();
    (void)adapterWatts();
    (void)deviceBatteries();
}

// A process may call itself anything but a zero byte; the stat line carries the name as it is.
void checkStatWithName(const QByteArray& name)
{
    const QByteArray line = "4242 (" + name
        + ") S 1 4242 4242 0 -1 4194560 1056 0 0 0 17 5 0 0 20 0 1 0 987654 12345678 512 18446744073709551615 1 1 "
          "0 0 0 0 0 4096 0 0 0 0 17 3 0 0 0 0 0\n";
    const auto stat = ProcessText::parseStat(line);
    if (!stat || stat->cpuTicks != 22 || stat->startTicks != 987654 || stat->name != QString::fromUtf8(name))
        FuzzSupport::fail("a process's own name changed what its stat line reads");
}

// The status file writes the name with a newline and a backslash escaped, and nothing else.
void checkStatusWithName(const QByteArray& name)
{
    QByteArray escaped = name;
    escaped.replace('\\', "\\\\").replace('\n', "\\n");
    const QByteArray status = "Name:\t" + escaped
        + "\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t4242\nNgid:\t0\nPid:\t4242\nPPid:\t1\nTracerPid:\t0\n"
          "Uid:\t1000\t1000\t1000\t1000\nGid:\t1000\t1000\t1000\t1000\nFDSize:\t64\nVmPeak:\t  20480 kB\n"
          "VmRSS:\t    5120 kB\nThreads:\t1\n";
    const auto parsed = ProcessText::parseStatus(status);
    if (parsed.uid != 1000u || parsed.residentBytes != 5120u * 1024)
        FuzzSupport::fail("a process's own name changed what its status file reads");
}

// The mount table writes a space, a tab, a newline and a backslash in a name as three octal
// digits after a backslash.
QByteArray mangled(const QByteArray& name)
{
    QByteArray out;
    out.reserve(name.size() * 4);
    for (const char c : name) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            out.append('\\')
                .append(char('0' + (uchar(c) >> 6)))
                .append(char('0' + ((uchar(c) >> 3) & 7)))
                .append(char('0' + (uchar(c) & 7)));
        else
            out += c;
    }
    return out;
}

void checkMountWithName(QByteArray name)
{
    name.replace('\0', "");
    const QByteArray point = "/media/" + name;
    const QByteArray source = "/dev/" + name;
    const QByteArray table = "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
                             "36 22 8:1 / "
        + mangled(point) + " rw,noatime shared:1 - ext4 " + mangled(source)
        + " rw,errors=continue\n"
          "37 22 0:30 / /run rw - tmpfs tmpfs rw\n";
    const QList<MountTable::Entry> entries = MountTable::parse(table);
    if (entries.size() != 3 || entries[1].mountPoint != decodePath(point) || entries[1].source != source
        || entries[1].type != "ext4" || entries[2].mountPoint != QLatin1String("/run"))
        FuzzSupport::fail("a mounted folder's name changed what the mount table reads");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::silenceMessages();
    makeSystemRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    parseAsKernelText(text);
    readAsSystemFiles(text);
    checkStatWithName(text);
    checkStatusWithName(text);
    checkMountWithName(text);
    return 0;
}
