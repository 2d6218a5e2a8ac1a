/*
 * These tests check that decodePath and encodePath carry any byte string to text and back to the
 * same bytes. Valid UTF-8 decodes to ordinary text. Bytes that are not valid UTF-8 decode to
 * something other than QString::fromUtf8's result, yet still round-trip exactly.
 */
#include "tests/support/TestEnv.h"

#include "platform/PathCodec.h"

class PathCodecTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("validUtf8");
        QTest::newRow("ascii") << QByteArray("/home/a/Library/Caches") << true;
        QTest::newRow("accents") << QByteArray("/home/a/Mem\xc3\xb3ria") << true;
        QTest::newRow("cjk and emoji") << QByteArray("/\xe5\x9b\xbe/\xf0\x9f\x93\x81") << true;
        QTest::newRow("latin-1 byte") << QByteArray("/caf\xe9") << false;
        QTest::newRow("lone continuation") << QByteArray("/a\x80z") << false;
        QTest::newRow("truncated sequence at the end") << QByteArray("/a\xe2\x82") << false;
        // C0 AF is an overlong form of '/', so it must not decode to a slash.
        QTest::newRow("overlong slash") << QByteArray("/a\xc0\xafz") << false;
        QTest::newRow("encoded surrogate") << QByteArray("/a\xed\xb3\xa9") << false;
        QTest::newRow("beyond unicode") << QByteArray("/a\xf4\x90\x80\x80") << false;
        QTest::newRow("ff fe") << QByteArray("\xff\xfe") << false;
        // An invalid byte between two valid four-byte sequences must not disturb either
        // neighbour's round trip.
        QTest::newRow("invalid byte after a surrogate pair")
            << QByteArray("\xf0\x9f\x93\x81\xe9\xf0\x9f\x93\x81") << false;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, validUtf8);
        const QString decoded = Platform::decodePath(bytes);
        // Every row must come back to its exact bytes.
        QCOMPARE(Platform::encodePath(decoded), bytes);
        if (validUtf8)
            QCOMPARE(decoded, QString::fromUtf8(bytes));
        else
            QVERIFY(decoded != QString::fromUtf8(bytes));
    }

    void escapesNeverCollideWithRealText()
    {
        // Two different byte names never decode to the same text.
        const QString a = Platform::decodePath(QByteArray("\xe9"));
        const QString b = Platform::decodePath(QByteArray("\xc3\xa9"));
        QVERIFY(a != b);
        // C3 A9 is valid UTF-8 and decodes to é itself, so the lone byte E9 must decode to
        // something else.
        QCOMPARE(b, QStringLiteral("é"));
    }
};

HALCYRA_TEST_MAIN_CORE(PathCodecTest)
#include "tst_pathcodec.moc"
