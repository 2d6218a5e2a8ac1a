// Notifications as the desktop's notification server receives them, on a private session bus:
// titled with the product name, with the default sound, in the order posted, the body plain
// text whatever the server does with markup.
#include "tests/support/TestEnv.h"
#include "tests/telemetry/NotificationService.h"

#include "telemetry/NotificationPresenter.h"

// Every test posts through the one shared presenter and reads back what the fake notification
// server recorded. The init slot clears the recorded calls, restores the advertised capabilities
// and turns off the failure flag, so no test or data row sees another's leftovers.
class NotificationsTest : public QObject {
    Q_OBJECT

    NotificationService m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_server.serve(true));
        // Installed once, after the server is up and serving. Every test then posts through this
        // same shared instance.
        NotificationPresenter::shared().install();
    }

    void init()
    {
        m_server.calls.clear();
        // The default server takes plain body text and sound but no markup, so bodies in delivered
        // and inOrder arrive exactly as posted.
        m_server.capabilities = { QStringLiteral("body"), QStringLiteral("sound") };
        m_server.failing = false;
    }

    void delivered()
    {
        NotificationPresenter::shared().post(QStringLiteral("Disk nearly full."));
        // Delivery goes over the bus and is not immediate, so QTRY_COMPARE polls until the call
        // arrives or the timeout passes.
        QTRY_COMPARE(m_server.calls.size(), 1);
        const NotificationService::Call call = m_server.calls.first();
        QCOMPARE(call.appName, QStringLiteral("Halcyra"));
        // The summary is the product name, the same as the app name, and the message itself
        // travels only in the body.
        QCOMPARE(call.summary, QStringLiteral("Halcyra"));
        QCOMPARE(call.body, QStringLiteral("Disk nearly full."));
        QCOMPARE(call.replaces, 0u); // a new notification every time
        // In the notification spec, a timeout of -1 leaves how long it shows to the server.
        QCOMPARE(call.timeout, -1);
        QVERIFY(call.actions.isEmpty());
        QCOMPARE(call.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
        // On the spec's urgency scale of 0 low, 1 normal and 2 critical, this is normal.
        QCOMPARE(call.hints.value(QStringLiteral("urgency")).toInt(), 1);
    }

    void inOrder()
    {
        for (const char* body : { "one", "two", "three" })
            NotificationPresenter::shared().post(QString::fromLatin1(body));
        QTRY_COMPARE(m_server.calls.size(), 3);
        QStringList bodies;
        for (const NotificationService::Call& call : m_server.calls)
            bodies << call.body;
        QCOMPARE(bodies, QStringList({ "one", "two", "three" }));
    }

    void plainTextBody_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("received");
        const QStringList markup { QStringLiteral("body"), QStringLiteral("body-markup") };
        // A server that lists body-markup would read tags, so &, <, > and the double quote arrive
        // as entities. The apostrophe stays as typed.
        QTest::newRow("server reads markup: escaped")
            << markup << false << QStringLiteral("&lt;a href=&quot;x&quot;&gt;Ann's&lt;/a&gt; &amp; mouse");
        // With no body-markup the server shows text literally, so the body goes through unchanged.
        QTest::newRow("server shows text as it is")
            << QStringList { QStringLiteral("body") } << false << QStringLiteral(R"(<a href="x">Ann's</a> & mouse)");
        // When the server gives no capability list, the body is escaped just as for a markup
        // server.
        QTest::newRow("server cannot say: escaped")
            << QStringList() << true << QStringLiteral("&lt;a href=&quot;x&quot;&gt;Ann's&lt;/a&gt; &amp; mouse");
    }
    void plainTextBody()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(bool, failing);
        QFETCH(QString, received);
        m_server.capabilities = capabilities;
        m_server.failing = failing;
        NotificationPresenter::shared().post(QStringLiteral(R"(<a href="x">Ann's</a> & mouse)"));
        QTRY_COMPARE(m_server.calls.size(), 1);
        QCOMPARE(m_server.calls.first().body, received);
    }

    // Nobody serving: the notification is lost, quietly; a server that comes later gets the next.
    void noServer()
    {
        QVERIFY(m_server.serve(false));
        NotificationPresenter::shared().post(QStringLiteral("lost"));
        QTest::qWait(300);
        QVERIFY(m_server.calls.isEmpty());
        QVERIFY(m_server.serve(true));
        NotificationPresenter::shared().post(QStringLiteral("found"));
        QTRY_COMPARE(m_server.calls.size(), 1);
        // Only "found" arrived: the notification posted while nobody served was not held back and
        // resent later.
        QCOMPARE(m_server.calls.first().body, QStringLiteral("found"));
    }
};

HALCYRA_TEST_MAIN_CORE(NotificationsTest)
#include "tst_notifications.moc"
