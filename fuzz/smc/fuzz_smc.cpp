// Feeds arbitrary bytes as the emulated controller's key table, which the fan daemon loads from
// the file it is given, then does with the controller what the daemon and the monitors do:
// every key enumerated, described and read, the sensors, the fans and the power found, a fan
// switched to manual control and given a target. A table that loads must hold together: its
// keys in order of their codes, each once, "#KEY" among them, no key carrying more than a
// block's 32 bytes.
#include "platform/SMCService.h"
#include "platform/linux/SMCController.h"
#include "platform/linux/SMCTable.h"
#include "smc/SMC.h"
#include "support/FuzzSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdint>
#include <unistd.h>

using namespace Platform;

namespace {

QByteArray tableFile;
QByteArray recordFile;

// A table may ask for its exchanges to be recorded in a file it names, anywhere: here the
// record always goes into the scratch folder. Each exchange recorded is a JSON line formatted
// and written, and a table that claims thousands of keys (as a real controller has) makes
// thousands of exchanges: such a table is used unrecorded, so that no input comes near the
// time allowed for one only through the record.
QByteArray recordedHere(const QByteArray& bytes)
{
    QJsonDocument document = QJsonDocument::fromJson(bytes);
    QJsonObject root = document.object();
    if (!root.value(QLatin1String("record")).isString())
        return bytes;
    const QJsonValue claimed = root.value(QLatin1String("keys")).toObject().value(QLatin1String("#KEY"));
    if (claimed.toObject().value(QLatin1String("value")).toDouble() > 64
        || claimed.toObject().contains(QLatin1String("bytes")))
        root.remove(QLatin1String("record"));
    else
        root.insert(QLatin1String("record"), QLatin1String("record.jsonl"));
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void checkTable(const SMCEmulation::Table& table)
{
    const std::uint32_t count = SMCController::pack("#KEY");
    bool counted = false;
    for (std::size_t i = 0; i < table.keys.size(); ++i) {
        const SMCEmulation::Key& key = table.keys[i];
        if (i > 0 && !(table.keys[i - 1].code < key.code))
            FuzzSupport::fail("the table's keys are not in order of their codes, each once");
        if (key.bytes.size() > 32 || key.bytes.size() != qsizetype(std::min<std::uint32_t>(key.size, 32)))
            FuzzSupport::fail("a key carries other bytes than its size says");
        counted = counted || key.code == count;
    }
    if (!counted)
        FuzzSupport::fail("a loaded table has no #KEY");
}

void useController(const SMCSource& source)
{
    SMC smc(source);
    if (!smc.isOpen())
        return;
    const qint64 count = std::min<qint64>(smc.keyCount(), 300);
    for (qint64 i = 0; i < count; ++i) {
        const auto name = smc.key(std::uint32_t(i));
        if (!name)
            continue;
        (void)smc.info(*name);
        (void)smc.read(*name);
        (void)smc.value(*name);
    }
    (void)smc.sensors();
    (void)smc.systemPower();
    const QList<SMC::Fan> fans = smc.fans();
    if (!fans.isEmpty()) {
        if (const auto mode = smc.modeKey(0))
            (void)smc.writeNumber(*mode, 1);
        (void)smc.writeNumber(QStringLiteral("F0Tg"), (fans[0].min + fans[0].max) / 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::silenceMessages();
    tableFile = FuzzSupport::scratch() + "/table.json";
    recordFile = FuzzSupport::scratch() + "/record.jsonl";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray table = recordedHere(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    FuzzSupport::writeFile(tableFile, table.constData(), std::size_t(table.size()));
    const SMCSource source { QString::fromUtf8(tableFile), false, std::nullopt };
    if (const auto loaded = SMCEmulation::load(source))
        checkTable(*loaded);
    (void)isAppleSilicon(source);
    useController(source);
    ::unlink(recordFile.constData());
    return 0;
}
