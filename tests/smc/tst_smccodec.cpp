// Key codes and data types: pure conversions, no controller needed.
#include "tests/support/TestEnv.h"

#include "smc/SMC.h"
#include "smc/SMCBlock.h"

#include <QtEndian>

#include <cmath>
#include <limits>

using Group = SMC::Sensor::Group;

// QtTest runs each slot once per row its matching _data slot adds, and the slot fetches the
// columns by name.
class SMCCodecTest : public QObject {
    Q_OBJECT

private slots:
    void codes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("code");
        // Each character becomes one byte, with the first character in the highest byte, so "FS! "
        // gives the bytes 46 53 21 20 and the code 0x46532120.
        QTest::newRow("mask key") << QStringLiteral("FS! ") << 0x46532120u;
        // A three-character name is padded with a space (0x20) in the lowest byte, so "ui8" and
        // "ui8 " share one code.
        QTest::newRow("three characters get a space") << QStringLiteral("ui8") << 0x75693820u;
        QTest::newRow("four characters") << QStringLiteral("ui8 ") << 0x75693820u;
        // Characters past the fourth are dropped, and an empty name gives four spaces.
        QTest::newRow("five keep four") << QStringLiteral("F0Acx") << 0x46304163u;
        QTest::newRow("empty is spaces") << QString() << 0x20202020u;
        // The name is taken as UTF-8 bytes, not as characters: "µ" adds two bytes, C2 B5, and a
        // space fills the fourth.
        QTest::newRow("UTF-8 bytes") << QStringLiteral("Tµ") << 0x54C2B520u;
    }
    void codes()
    {
        QFETCH(QString, name);
        QFETCH(quint32, code);
        QCOMPARE(SMC::code(name), code);
    }

    void names()
    {
        // name() reverses code() and keeps the padding space, so "FS!" comes back as "FS! ".
        QCOMPARE(SMC::name(SMC::code(QStringLiteral("FNum"))), QStringLiteral("FNum"));
        QCOMPARE(SMC::name(SMC::code(QStringLiteral("FS!"))), QStringLiteral("FS! "));
        QCOMPARE(SMC::name(0x54C2B520u), QStringLiteral("????"));
        QCOMPARE(SMC::name(0x80414243u), QStringLiteral("????"));
        QCOMPARE(SMC::name(0x4142437Fu), QString::fromLatin1("ABC\x7f"));
    }

    // 32-bit fields travel in the host's byte order: "FNum" goes out as 6D 75 4E 46 on a
    // little-endian host.
    void blocksOnTheWire()
    {
        const quint32 fnum = SMC::code(QStringLiteral("FNum"));
        // The info request is an 80-byte block with only the four key bytes at offset 0 and the
        // byte at 42 set. Every byte of "FNum" is nonzero, so exactly 80 - 4 - 1 bytes are zero.
        const auto info = SMCBlock::infoRequest(fnum);
        QCOMPARE(qFromUnaligned<quint32>(info.data()), fnum);
        // The byte checks hold only on little-endian hosts, where the key's lowest byte, 'm'
        // (0x6D), comes first and 'F' (0x46) comes last.
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            QCOMPARE(info[0], 0x6D);
            QCOMPARE(info[3], 0x46);
        }
        // The byte at offset 42 tells the request kinds apart: 9 here, 5 for a read, 8 for an
        // index request and 6 for a write.
        QCOMPARE(info[42], 9);
        QCOMPARE(std::count(info.begin(), info.end(), 0), 80 - 4 - 1);

        // A read request carries the wanted size at offset 28, and the four bytes at offset 32
        // stay zero.
        const auto read = SMCBlock::readRequest(fnum, 1);
        QCOMPARE(qFromUnaligned<quint32>(read.data() + 28), 1u);
        QCOMPARE(read[42], 5);
        QCOMPARE(qFromUnaligned<quint32>(read.data() + 32), 0u);

        // An index request puts the index at offset 44 and leaves the key field at offset 0 zero.
        const auto index = SMCBlock::indexRequest(0x01020304u);
        QCOMPARE(qFromUnaligned<quint32>(index.data() + 44), 0x01020304u);
        QCOMPARE(index[42], 8);
        QCOMPARE(qFromUnaligned<quint32>(index.data()), 0u);
    }

    void writeBlocksSendTheKeysOwnSize_data()
    {
        QTest::addColumn<quint32>("size");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("sent");
        // The size column decides how many data bytes go out, whatever the length of the given
        // bytes.
        QTest::newRow("short write pads with zero") << 2u << QByteArray("\x07", 1) << QByteArray("\x07\x00", 2);
        QTest::newRow("long write is cut") << 1u << QByteArray("\x01\x02\x03", 3) << QByteArray("\x01", 1);
        QTest::newRow("exact") << 4u << QByteArray("\x00\x00\x80\x3f", 4) << QByteArray("\x00\x00\x80\x3f", 4);
    }
    void writeBlocksSendTheKeysOwnSize()
    {
        QFETCH(quint32, size);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, sent);
        const auto block = SMCBlock::writeRequest(SMC::code(QStringLiteral("F0Tg")), size, bytes);
        QCOMPARE(block[42], 6);
        QCOMPARE(qFromUnaligned<quint32>(block.data() + 28), size);
        // The data area is 32 bytes from offset 48 and is zero after the first size bytes. For
        // example, size 2 with the single byte 07 sends 07 00 and then 30 more zeros.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(block.data() + 48), 32), sent.leftJustified(32, '\0'));
    }

    void decode_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("value"); // NaN: nothing
        const double none = std::numeric_limits<double>::quiet_NaN();
        // In fixed-point types the fourth character is a hex digit giving the number of fraction
        // bits. For sp78 the 16-bit big-endian value 0x1E80 = 7808 is divided by 2^8, giving 30.5.
        QTest::newRow("sp78") << "sp78" << QByteArray("\x1e\x80", 2) << 30.5;
        // The sp types are read as signed: 0xFF00 is -256, and -256 / 256 = -1.
        QTest::newRow("sp78 negative") << "sp78" << QByteArray("\xff\x00", 2) << -1.0;
        QTest::newRow("fp88") << "fp88" << QByteArray("\x1f\x40", 2) << 31.25;
        // spa5 has five fraction bits: 0x0510 = 1296, and 1296 / 32 = 40.5. The third character,
        // in either case, does not change the result.
        QTest::newRow("spa5") << "spa5" << QByteArray("\x05\x10", 2) << 40.5;
        QTest::newRow("spA5 upper-case digit") << "spA5" << QByteArray("\x05\x10", 2) << 40.5;
        // With 0 fraction bits the value is the whole signed number, so 0xFFFE is -2.
        QTest::newRow("spf0 whole") << "spf0" << QByteArray("\xff\xfe", 2) << -2.0;
        // fpe2 has two fraction bits: 0x12C1 = 4801, and 4801 / 4 = 1200.25.
        QTest::newRow("fpe2") << "fpe2" << QByteArray("\x12\xc1", 2) << 1200.25;
        // Only the p in second place and the hex fourth character pick the format, so spz2 reads
        // 0x0004 / 4 = 1.
        QTest::newRow("third character not looked at") << "spz2" << QByteArray("\x00\x04", 2) << 1.0;
        QTest::newRow("fixed needs p second") << "sx78" << QByteArray("\x1e\x80", 2) << none;
        QTest::newRow("fixed needs a hex fourth") << "sp7g" << QByteArray("\x1e\x80", 2) << none;
        // Fewer than two bytes give no value, while bytes past the type's width are ignored.
        QTest::newRow("fixed too short") << "sp78" << QByteArray("\x1e", 1) << none;
        QTest::newRow("extra bytes ignored") << "sp78" << QByteArray("\x1e\x80\x99", 3) << 30.5;
        // ui8 and si8 read the one byte 0xC8 as 200 and as -56 (200 - 256).
        QTest::newRow("ui8") << "ui8 " << QByteArray("\xc8", 1) << 200.0;
        QTest::newRow("si8") << "si8 " << QByteArray("\xc8", 1) << -56.0;
        QTest::newRow("ui8 empty") << "ui8 " << QByteArray() << none;
        // Integer types are big-endian: 0xFDE8 is 65000 unsigned and 65000 - 65536 = -536 signed.
        // A short input gives no value.
        QTest::newRow("ui16") << "ui16" << QByteArray("\xfd\xe8", 2) << 65000.0;
        QTest::newRow("ui16 one byte") << "ui16" << QByteArray("\x01", 1) << none;
        QTest::newRow("si16") << "si16" << QByteArray("\xfd\xe8", 2) << -536.0;
        QTest::newRow("ui32") << "ui32" << QByteArray("\xff\xff\xff\xff", 4) << 4294967295.0;
        QTest::newRow("ui32 three bytes") << "ui32" << QByteArray("\x00\x00\x01", 3) << none;
        // flt reads four bytes little-endian as an IEEE single, so 00 00 80 3F is 1.0. Infinities
        // and NaNs give no value.
        QTest::newRow("flt") << "flt " << QByteArray("\x00\x00\x80\x3f", 4) << 1.0;
        QTest::newRow("flt infinity") << "flt " << QByteArray("\x00\x00\x80\x7f", 4) << none;
        QTest::newRow("flt not a number") << "flt " << QByteArray("\x00\x00\xc0\x7f", 4) << none;
        QTest::newRow("flt short") << "flt " << QByteArray("\x00\x00\x80", 3) << none;
        QTest::newRow("unknown type") << "ch8*" << QByteArray("ab", 2) << none;
        QTest::newRow("non-ASCII type") << "????" << QByteArray("\x1e\x80", 2) << none;
    }
    void decode()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(double, value);
        const auto decoded = SMC::decode(type, bytes);
        // On failure of a no-value row, QVERIFY2 prints the number that was decoded instead.
        if (std::isnan(value))
            QVERIFY2(!decoded, qPrintable(QString::number(decoded.value_or(0))));
        else
            QCOMPARE(decoded, std::optional<double>(value));
    }

    void encode_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("bytes");
        // Integer encoding clamps to the type's range and rounds half away from zero, so 300 gives
        // FF, -3 gives 00 and 2.5 gives 03.
        QTest::newRow("ui8 limited above") << "ui8 " << 300.0 << QByteArray("\xff", 1);
        QTest::newRow("ui8 limited below") << "ui8 " << -3.0 << QByteArray("\x00", 1);
        QTest::newRow("ui8 half away from zero") << "ui8 " << 2.5 << QByteArray("\x03", 1);
        // si8 is clamped like ui8, so -1 becomes 00. si16 and an unknown type also give a single
        // byte in these rows.
        QTest::newRow("si8 like ui8") << "si8 " << -1.0 << QByteArray("\x00", 1);
        QTest::newRow("si16 is one byte") << "si16" << 1.0 << QByteArray("\x01", 1);
        QTest::newRow("unknown type one byte") << "????" << 7.0 << QByteArray("\x07", 1);
        // 4200.4 rounds to 4200 = 0x1068, written big-endian, and 70000 clamps to FFFF.
        QTest::newRow("ui16") << "ui16" << 4200.4 << QByteArray("\x10\x68", 2);
        QTest::newRow("ui16 limited") << "ui16" << 70000.0 << QByteArray("\xff\xff", 2);
        QTest::newRow("ui32") << "ui32" << 1.0 << QByteArray("\x00\x00\x00\x01", 4);
        QTest::newRow("ui32 limited") << "ui32" << 1e12 << QByteArray("\xff\xff\xff\xff", 4);
        // Fixed-point encoding scales by the fraction bits and clamps to 0..FFFF. For example, 7.5
        // * 256 = 1920 = 0x0780, 3600 * 4 = 14400 = 0x3840, 300 * 256 = 76800 gives FFFF, and a
        // negative value gives 0000.
        QTest::newRow("fp88") << "fp88" << 7.5 << QByteArray("\x07\x80", 2);
        QTest::newRow("sp78 negative is 0") << "sp78" << -5.0 << QByteArray("\x00\x00", 2);
        QTest::newRow("fpe2 fan target") << "fpe2" << 3600.0 << QByteArray("\x38\x40", 2);
        QTest::newRow("fixed limited") << "fp88" << 300.0 << QByteArray("\xff\xff", 2);
        // The first letter does not matter to encode, so xpf0 writes 513 as 0x0201. Without a hex
        // fourth character the type falls back to one byte.
        QTest::newRow("any first letter") << "xpf0" << 513.0 << QByteArray("\x02\x01", 2);
        QTest::newRow("no hex fourth: one byte") << "sp7z" << 9.0 << QByteArray("\x09", 1);
        // flt is written little-endian and is not clamped, so a value past float's range comes out
        // as the bytes of infinity.
        QTest::newRow("flt") << "flt " << 1.0 << QByteArray("\x00\x00\x80\x3f", 4);
        QTest::newRow("flt negative, not limited") << "flt " << -2.0 << QByteArray("\x00\x00\x00\xc0", 4);
        QTest::newRow("flt beyond float range") << "flt " << 1e300 << QByteArray("\x00\x00\x80\x7f", 4);
    }
    void encode()
    {
        QFETCH(QString, type);
        QFETCH(double, value);
        QFETCH(QByteArray, bytes);
        // Comparing hex strings makes a failure print readable bytes.
        QCOMPARE(SMC::encode(type, value).toHex(), bytes.toHex());
    }

    void groups_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Group>("group");
        // The group follows the second character of a four-character key, case-sensitively. C, p,
        // e and f mean cpu, while lower-case c is other.
        QTest::newRow("C cpu") << "TC0P" << Group::cpu;
        QTest::newRow("p cpu") << "Tp01" << Group::cpu;
        QTest::newRow("e cpu") << "Te05" << Group::cpu;
        QTest::newRow("f cpu") << "Tf04" << Group::cpu;
        QTest::newRow("c is not C") << "Tc0P" << Group::other;
        QTest::newRow("g gpu") << "Tg05" << Group::gpu;
        QTest::newRow("G gpu") << "TG0P" << Group::gpu;
        QTest::newRow("m memory") << "Tm02" << Group::memory;
        QTest::newRow("M memory") << "TM0P" << Group::memory;
        // H, N and S mean ssd. A, a, s, W and w mean ambient, and any other second character means
        // other.
        QTest::newRow("H ssd") << "TH0x" << Group::ssd;
        QTest::newRow("N ssd") << "TN0P" << Group::ssd;
        QTest::newRow("S ssd") << "TS0V" << Group::ssd;
        QTest::newRow("B battery") << "TB1T" << Group::battery;
        QTest::newRow("b battery") << "Tb0P" << Group::battery;
        QTest::newRow("A ambient") << "TA0P" << Group::ambient;
        QTest::newRow("a ambient") << "TaLP" << Group::ambient;
        QTest::newRow("s ambient") << "Ts0P" << Group::ambient;
        QTest::newRow("W ambient") << "TW0P" << Group::ambient;
        QTest::newRow("w ambient") << "Tw0P" << Group::ambient;
        QTest::newRow("Z other") << "TZ0P" << Group::other;
        // A key that is not exactly four characters is other, even when it has a cpu letter.
        QTest::newRow("three characters") << "TC0" << Group::other;
        QTest::newRow("five characters") << "TC0PX" << Group::other;
    }
    void groups()
    {
        QFETCH(QString, key);
        QFETCH(Group, group);
        QCOMPARE(SMC::group(key), group);
    }

    void groupRawValues()
    {
        // groupFromRaw maps each of 0 to 6 to the enum value with the same number and gives
        // nothing outside that range, so int(group) can index a table of seven names.
        for (int raw = 0; raw < 7; ++raw)
            QCOMPARE(int(SMC::Sensor::groupFromRaw(raw).value()), raw);
        QVERIFY(!SMC::Sensor::groupFromRaw(-1));
        QVERIFY(!SMC::Sensor::groupFromRaw(7));
        // allGroups runs in that same order, from cpu to other.
        QCOMPARE(SMC::Sensor::allGroups.front(), Group::cpu);
        QCOMPARE(SMC::Sensor::allGroups.back(), Group::other);
    }

    void fanPercent_data()
    {
        QTest::addColumn<double>("rpm");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("percent");
        // percent() is (rpm - min) / (max - min), clamped to 0..1: (3600 - 1200) / (6000 - 1200) =
        // 0.5.
        QTest::newRow("half way") << 3600.0 << 1200.0 << 6000.0 << 0.5;
        // When max is not above min, the range is empty and the result is 0.
        QTest::newRow("empty range") << 2000.0 << 2000.0 << 2000.0 << 0.0;
        QTest::newRow("max below min") << 2000.0 << 3000.0 << 1000.0 << 0.0;
        QTest::newRow("above max") << 6500.0 << 1200.0 << 6000.0 << 1.0;
        QTest::newRow("below min") << 800.0 << 1200.0 << 6000.0 << 0.0;
        // A stopped fan with min 0 and max 1 gives 0 / 1 = 0.
        QTest::newRow("stopped fan without max") << 0.0 << 0.0 << 1.0 << 0.0;
    }
    void fanPercent()
    {
        QFETCH(double, rpm);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, percent);
        SMC::Fan fan;
        fan.rpm = rpm;
        fan.min = min;
        fan.max = max;
        QCOMPARE(fan.percent(), percent);
    }

    void recordsCompareAndHashOverEveryField()
    {
        // Equality and qHash take the value into account but id() does not, so a sensor keeps its
        // id as its reading changes.
        const SMC::Sensor a { QStringLiteral("TC0P"), Group::cpu, 50 };
        SMC::Sensor b = a;
        QCOMPARE(qHash(a), qHash(b));
        b.value = 51;
        QVERIFY(a != b);
        QCOMPARE(a.id(), b.id());
        // Changing only the manual flag makes two fans unequal.
        SMC::Fan f { 0, 1200, 1000, 5000, 1200, false };
        SMC::Fan g = f;
        QVERIFY(f == g);
        g.manual = true;
        QVERIFY(f != g);
    }
};

HALCYRA_TEST_MAIN_CORE(SMCCodecTest)
#include "tst_smccodec.moc"
