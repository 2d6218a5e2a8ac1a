#pragma once

#include "platform/SMCService.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

// The door to the System Management Controller: key information, reads, writes and
// enumeration over one connection, and what the keys mean (data types, temperature
// sensors, fans, system power). Nothing here raises: a failure gives nothing, false or 0,
// and the caller decides what it means. Any thread may call; exchanges never interleave.
class SMC {
public:
    struct KeyInfo {
        std::uint32_t size = 0;
        std::uint32_t type = 0;
    };

    struct Reading {
        QString type;
        QByteArray bytes;
    };

    struct Sensor {
        enum class Group { cpu = 0, gpu = 1, memory = 2, ssd = 3, battery = 4, ambient = 5, other = 6 };
        static constexpr std::array<Group, 7> allGroups { Group::cpu, Group::gpu, Group::memory, Group::ssd,
            Group::battery, Group::ambient, Group::other };
        [[nodiscard]] static std::optional<Group> groupFromRaw(int raw);

        QString key;
        Group group = Group::other;
        double value = 0;

        [[nodiscard]] const QString& id() const { return key; }
        friend bool operator==(const Sensor&, const Sensor&) = default;
    };

    struct Fan {
        int id = 0;
        double rpm = 0;
        double min = 0;
        double max = 0;
        double target = 0;
        bool manual = false;

        // The current speed as a fraction of the fan's range, 0 when the range is empty.
        [[nodiscard]] double percent() const;
        friend bool operator==(const Fan&, const Fan&) = default;
    };

    static SMC& shared();

    // Opens the host's controller for the app (SMC::shared does this once).
    SMC();
    // Opens a chosen controller; the fan daemon names its own.
    explicit SMC(const Platform::SMCSource& source);
    ~SMC();
    SMC(const SMC&) = delete;
    SMC& operator=(const SMC&) = delete;

    [[nodiscard]] bool isOpen() const { return m_conn != 0; }

    [[nodiscard]] std::optional<KeyInfo> info(const QString& key);
    [[nodiscard]] bool has(const QString& key);
    [[nodiscard]] std::optional<Reading> read(const QString& key);
    [[nodiscard]] std::optional<double> value(const QString& key);
    [[nodiscard]] bool write(const QString& key, const QByteArray& bytes);
    // Writes a number in the key's own data type.
    [[nodiscard]] bool writeNumber(const QString& key, double number);
    [[nodiscard]] qint64 keyCount();
    [[nodiscard]] std::optional<QString> key(std::uint32_t index);

    [[nodiscard]] static std::uint32_t code(const QString& name);
    [[nodiscard]] static QString name(std::uint32_t code);

    [[nodiscard]] static std::optional<double> decode(const QString& type, const QByteArray& bytes);
    [[nodiscard]] static QByteArray encode(const QString& type, double value);

    [[nodiscard]] QStringList temperatureKeys();
    [[nodiscard]] QList<Sensor> sensors();
    [[nodiscard]] static Sensor::Group group(const QString& key);
    [[nodiscard]] qint64 fanCount();
    [[nodiscard]] QList<Fan> fans();
    [[nodiscard]] std::optional<QString> modeKey(int index);
    [[nodiscard]] std::optional<double> systemPower();

private:
    using Block = Platform::SMCService::Block;

    [[nodiscard]] std::optional<Block> call(const Block& input) const;
    [[nodiscard]] std::optional<KeyInfo> keyInfoLocked(std::uint32_t code);
    // A count kept in a key ("#KEY", "FNum"): its value with the fraction dropped, 0 when
    // absent or out of range.
    [[nodiscard]] qint64 countIn(const QString& key);

    std::uint32_t m_conn = 0;
    std::mutex m_lock;
    QHash<std::uint32_t, KeyInfo> m_infoCache;
    // Found once; its own lock keeps two first callers from searching at the same time.
    std::mutex m_tempKeysLock;
    std::optional<QStringList> m_tempKeys;
};

size_t qHash(const SMC::Sensor& sensor, size_t seed = 0);
size_t qHash(const SMC::Fan& fan, size_t seed = 0);
