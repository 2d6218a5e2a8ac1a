// The client against the emulated controller: the same exchanges a Mac's AppleSMC answers.
#include "tests/smc/SMCFixtures.h"
#include "tests/support/TestEnv.h"

#include "smc/SMC.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A key given by raw hex bytes rather than by a value.
QJsonObject raw(const char* type, const char* hex)
{
    return { { QStringLiteral("type"), QLatin1String(type) }, { QStringLiteral("bytes"), QLatin1String(hex) } };
}

QString tablePath(const QString& name)
{
    return TestEnv::root() + QStringLiteral("/tables/") + name;
}

Platform::SMCSource sourceOf(const QString& path)
{
    // The false flag marks an untrusted source: as trustedSourcesNeedARootOwnedTable shows, such a
    // table opens without belonging to root.
    return Platform::SMCSource { path, false };
}

// Counts the record lines of one command about one key; each comparison adds 0 or 1.
int exchangesAbout(const QString& table, const QString& command, const QString& keyName)
{
    int n = 0;
    for (const QJsonObject& line : SMCFixtures::exchanges(table, command))
        n += line.value(QLatin1String("key")).toString() == keyName;
    return n;
}

} // namespace

class SMCTest : public QObject {
    Q_OBJECT

private slots:
    void withoutAControllerEverythingIsEmpty()
    {
        // A source with no table: every query answers empty, false or zero, and no call fails
        // harder than that.
        SMC smc(Platform::SMCSource {});
        QVERIFY(!smc.isOpen());
        QVERIFY(!smc.read(QStringLiteral("FNum")));
        QVERIFY(!smc.has(QStringLiteral("FNum")));
        QVERIFY(!smc.write(QStringLiteral("F0Md"), QByteArray(1, '\1')));
        QVERIFY(!smc.writeNumber(QStringLiteral("F0Md"), 1));
        QCOMPARE(smc.keyCount(), 0);
        QVERIFY(!smc.key(0));
        QVERIFY(smc.temperatureKeys().isEmpty());
        QVERIFY(smc.sensors().isEmpty());
        QVERIFY(smc.fans().isEmpty());
        QVERIFY(!smc.systemPower());
    }

    void unusableTablesGiveNoController_data()
    {
        QTest::addColumn<QByteArray>("content");
        // No file is written, so the table is missing.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{keys");
        QTest::newRow("no keys") << QByteArray(R"({"appleSilicon": true})");
        QTest::newRow("value and bytes") << QByteArray(
            R"({"keys": {"FNum": {"type": "ui8", "value": 1, "bytes": "01"}}})");
        QTest::newRow("value out of range") << QByteArray(R"({"keys": {"FNum": {"type": "ui8", "value": 256}}})");
        QTest::newRow("odd hex") << QByteArray(R"({"keys": {"FNum": {"type": "ui8", "bytes": "0"}}})");
        QTest::newRow("name too long") << QByteArray(R"({"keys": {"FNumb": {"type": "ui8", "value": 1}}})");
        // A three-letter name and the same letters with a trailing space count as one
        // four-character code, so the table defines it twice.
        QTest::newRow("same code twice") << QByteArray(
            R"({"keys": {"ui8": {"type": "ui8", "value": 1}, "ui8 ": {"type": "ui8", "value": 1}}})");
    }
    void unusableTablesGiveNoController()
    {
        QFETCH(QByteArray, content);
        const QString path = tablePath(QStringLiteral("broken.json"));
        // Removed first so the missing row does not see a file left by an earlier row.
        QFile::remove(path);
        if (!content.isEmpty())
            TestEnv::writeFile(path, content);
        // Each row must warn with this prefix; an expected message that never comes fails the row.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^emulated SMC: ")));
        SMC smc(sourceOf(path));
        QVERIFY(!smc.isOpen());
    }

    // A root program takes the machine's description only from a file only root may change.
    void trustedSourcesNeedARootOwnedTable()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to own and give away files");
        const QString path = SMCFixtures::write(
            SMCFixtures::shipped(QStringLiteral("fanless.json")), tablePath(QStringLiteral("trusted.json")));
        const QByteArray native = QFile::encodeName(path);
        // A root-owned table with mode 0644 opens as trusted.
        QVERIFY(SMC(Platform::SMCSource { path, true }).isOpen());
        // Group-writable: trusted refuses it with a warning, untrusted still opens it.
        QVERIFY(::chmod(native.constData(), 0664) == 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("must belong to root")));
        QVERIFY(!SMC(Platform::SMCSource { path, true }).isOpen());
        QVERIFY(SMC(Platform::SMCSource { path, false }).isOpen());
        // Back to 0644 but owned by another user, which trusted refuses as well.
        QVERIFY(::chmod(native.constData(), 0644) == 0 && ::chown(native.constData(), 65534, 65534) == 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("must belong to root")));
        QVERIFY(!SMC(Platform::SMCSource { path, true }).isOpen());
    }

    void readsThroughTheWireFormat()
    {
        const QString path = SMCFixtures::write(SMCFixtures::shipped(QStringLiteral("apple-silicon-laptop.json")),
            tablePath(QStringLiteral("laptop.json")));
        SMC smc(sourceOf(path));
        QVERIFY(smc.isOpen());
        const auto fnum = smc.read(QStringLiteral("FNum"));
        QVERIFY(fnum);
        // The type comes back as a four-character code padded with a space.
        QCOMPARE(fnum->type, QStringLiteral("ui8 "));
        QCOMPARE(fnum->bytes, QByteArray(1, '\2'));
        const auto info = smc.info(QStringLiteral("F0Ac"));
        QVERIFY(info);
        QCOMPARE(info->size, 4u);
        QCOMPARE(SMC::name(info->type), QStringLiteral("flt "));
        QCOMPARE(smc.value(QStringLiteral("TB1T")), std::optional<double>(31.5));
        QVERIFY(!smc.read(QStringLiteral("NoSu")));
        // Key names are case-sensitive: the uppercase form is simply unknown.
        QVERIFY(!smc.has(QStringLiteral("F0Md"))); // this machine's mode keys are lower-case
        // "#KEY" counts every key, itself included, and enumeration ends there.
        const qint64 count = smc.keyCount();
        // Every key of the shipped table, plus #KEY itself.
        QCOMPARE(count,
            SMCFixtures::shipped(QStringLiteral("apple-silicon-laptop.json"))
                    .value(QLatin1String("keys"))
                    .toObject()
                    .size()
                + 1);
        // The last index answers, and the first past the count does not.
        QVERIFY(smc.key(quint32(count - 1)));
        QVERIFY(!smc.key(quint32(count)));
        QStringList names;
        for (qint64 i = 0; i < count; ++i)
            names.append(smc.key(quint32(i)).value_or(QString()));
        QVERIFY(names.contains(QStringLiteral("#KEY")));
        QVERIFY(names.contains(QStringLiteral("Tp0D")));
    }

    // A refused key is asked again; an answered key's information is never asked for again.
    void keyInformationCache()
    {
        QJsonObject table = SMCFixtures::shipped(QStringLiteral("edge-cases.json"));
        const QString path = SMCFixtures::write(table, tablePath(QStringLiteral("cache.json")));
        SMC smc(sourceOf(path));
        // Three rounds, so repeats show in the record's counts.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!smc.has(QStringLiteral("TC1c")));
            QVERIFY(smc.has(QStringLiteral("TC0b")));
            QVERIFY(smc.read(QStringLiteral("TC0b")));
            QVERIFY(!smc.has(QStringLiteral("None")));
        }
        // The refused key and the unknown key are asked for each round, three info exchanges each.
        QCOMPARE(exchangesAbout(path, QStringLiteral("info"), QStringLiteral("TC1c")), 3);
        QCOMPARE(exchangesAbout(path, QStringLiteral("info"), QStringLiteral("None")), 3);
        // The answered key's information is asked for once, though it is read in every round.
        QCOMPARE(exchangesAbout(path, QStringLiteral("info"), QStringLiteral("TC0b")), 1);
        QCOMPARE(exchangesAbout(path, QStringLiteral("read"), QStringLiteral("TC0b")), 3);
    }

    void writesUseTheKeysOwnSize_data()
    {
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("sent");
        QTest::newRow("one byte to a two-byte key") << "Two2" << QByteArray("\x07", 1) << "0700";
        QTest::newRow("three bytes to a one-byte key") << "One1" << QByteArray("\x01\x02\x03", 3) << "01";
        QTest::newRow("exact") << "Two2" << QByteArray("\x12\x34", 2) << "1234";
    }
    void writesUseTheKeysOwnSize()
    {
        QFETCH(QString, keyName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, sent);
        // Only these two keys: Two2 two bytes wide, One1 one byte wide.
        QJsonObject table;
        SMCFixtures::setKey(table, QStringLiteral("Two2"), raw("ui16", "ffff"));
        SMCFixtures::setKey(table, QStringLiteral("One1"), raw("ui8 ", "ff"));
        const QString path = SMCFixtures::write(table, tablePath(QStringLiteral("writes.json")));
        SMC smc(sourceOf(path));
        // Short data is padded with zero bytes and long data cut to the key's size, as the sent
        // column shows.
        QVERIFY(smc.write(keyName, bytes));
        QCOMPARE(SMCFixtures::writes(path), QStringList { keyName + u'=' + sent });
        QCOMPARE(smc.read(keyName)->bytes.toHex(), sent.toLatin1());
    }

    void numbersAreWrittenInTheKeysType()
    {
        const QString path = SMCFixtures::write(
            SMCFixtures::shipped(QStringLiteral("intel-desktop.json")), tablePath(QStringLiteral("intel.json")));
        SMC smc(sourceOf(path));
        // The number is encoded in the key's own type; reading it back decodes to the same 3600.
        QVERIFY(smc.writeNumber(QStringLiteral("F0Tg"), 3600));
        QCOMPARE(smc.value(QStringLiteral("F0Tg")), std::optional<double>(3600));
        // An unknown key fails before any write reaches the record.
        QVERIFY(!smc.writeNumber(QStringLiteral("NoSu"), 1));
        // The record holds the encoded bytes, not the number 3600.
        QCOMPARE(SMCFixtures::writes(path), QStringList { QStringLiteral("F0Tg=3840") });
    }

    void refusalsAndFailuresGiveNothing()
    {
        const QString path = SMCFixtures::write(
            SMCFixtures::shipped(QStringLiteral("edge-cases.json")), tablePath(QStringLiteral("edge.json")));
        SMC smc(sourceOf(path));
        QVERIFY(!smc.read(QStringLiteral("TC1d"))); // refused at read time
        QVERIFY(!smc.read(QStringLiteral("TC1e"))); // the call fails
        QVERIFY(!smc.writeNumber(QStringLiteral("F2Md"), 0)); // refused write
        // The refused write leaves the key's value at 1.
        QCOMPARE(smc.value(QStringLiteral("F2Md")), std::optional<double>(1));
        // The refused attempt is recorded, just not as accepted, so the default filter drops it.
        QCOMPARE(SMCFixtures::writes(path, false), QStringList { QStringLiteral("F2Md=00") });
        QVERIFY(SMCFixtures::writes(path).isEmpty());
    }

    // Blocks carry 32 bytes of data: a key that says 33 is known but never read or written.
    void size33()
    {
        const QString path = SMCFixtures::write(
            SMCFixtures::shipped(QStringLiteral("edge-cases.json")), tablePath(QStringLiteral("big.json")));
        SMC smc(sourceOf(path));
        // The information exchange still reports the size of 33.
        QCOMPARE(smc.info(QStringLiteral("TBig"))->size, 33u);
        QVERIFY(!smc.read(QStringLiteral("TBig")));
        QVERIFY(!smc.write(QStringLiteral("TBig"), QByteArray(33, 'x')));
        // Refused before any exchange: the record has no read or write line at all.
        QVERIFY(SMCFixtures::exchanges(path, QStringLiteral("read")).isEmpty());
        QVERIFY(SMCFixtures::exchanges(path, QStringLiteral("write")).isEmpty());
    }
};

HALCYRA_TEST_MAIN_CORE(SMCTest)
#include "tst_smc.moc"
