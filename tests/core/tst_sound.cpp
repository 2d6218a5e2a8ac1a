/*
 * Checks the sound cues through Sound's static functions: how the stored soundEnabled value is
 * read, which cue names play, and how a sink takes cues in place of the speakers. Sound::live()
 * maps each cue name to a QPointer to its QSoundEffect, and the tests inspect that map to see
 * whether a cue was played, which effect plays it and whether an old effect was released. Each
 * test starts with no stored setting, which reads as sounds on.
 */
#include "tests/support/TestEnv.h"

#include "core/Defaults.h"
#include "core/Sound.h"

#include <QElapsedTimer>
#include <QSoundEffect>

class SoundTest : public QObject {
    Q_OBJECT

private slots:
    // Removing the key puts every test back in the "absent" case, read as on, which the tests that
    // never call setEnabled depend on.
    void init() { Defaults::standard()->remove(QStringLiteral("soundEnabled")); }

    // Qt's sample loader leaks what it holds when the process ends in the middle of a load.
    void cleanupTestCase()
    {
        // A QPointer that has gone null counts as done, so the wait ends once every remaining
        // effect has left the Loading state.
        for (const QPointer<QSoundEffect>& sound : Sound::live())
            QTRY_VERIFY(!sound || sound->status() != QSoundEffect::Loading);
    }

    void enabled_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("true") << QVariant(true) << true;
        // Only a stored Boolean false turns sounds off: the string "off" and the number 0 below
        // both read as on.
        QTest::newRow("not a Boolean") << QVariant(QStringLiteral("off")) << true;
        QTest::newRow("a number") << QVariant(0) << true;
    }
    void enabled()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, enabled);
        if (stored.isValid())
            Defaults::standard()->setValue(QStringLiteral("soundEnabled"), stored);
        QCOMPARE(Sound::enabled(), enabled);
    }

    void settingStoresABoolean()
    {
        Sound::setEnabled(false);
        QVERIFY(!Sound::enabled());
        Sound::setEnabled(true);
        QVERIFY(Sound::enabled());
    }

    void switchedOffPlaysNothing()
    {
        Sound::setEnabled(false);
        Sound::play(QStringLiteral("scan_done"));
        QVERIFY(!Sound::live().contains(QStringLiteral("scan_done")));
    }

    void anUnknownCuePlaysNothing()
    {
        Sound::play(QStringLiteral("fanfare"));
        QVERIFY(!Sound::live().contains(QStringLiteral("fanfare")));
    }

    // A sink takes the cues in place of the speakers, and only while sounds are on.
    void aSinkTakesTheCues()
    {
        QStringList heard;
        const Sound::Sink previous = Sound::setSink(
            [&heard](const QString& name, float volume) { heard << name + u'@' + QString::number(volume); });
        // Taken before playing so that the last check can show the sink received the cue without a
        // new effect being made for it.
        const QPointer<QSoundEffect> before = Sound::live().value(QStringLiteral("scan_start"));
        Sound::play(QStringLiteral("scan_start"), 0.5f);
        Sound::setEnabled(false);
        Sound::play(QStringLiteral("clean"));
        // Restores the earlier sink so that later tests play through real effects again.
        Sound::setSink(previous);
        QCOMPARE(heard, QStringList { QStringLiteral("scan_start@0.5") });
        QCOMPARE(Sound::live().value(QStringLiteral("scan_start")), before);
    }

    void everyCueIsAResource()
    {
        for (const char* cue : { "scan_start", "scan_done", "clean", "tick" }) {
            Sound::play(QLatin1String(cue), 0.4f);
            QSoundEffect* sound = Sound::live().value(QLatin1String(cue));
            QVERIFY(sound);
            // Each cue maps to a resource of its own name, for example tick to
            // qrc:/sounds/tick.wav.
            QCOMPARE(sound->source(), QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(QLatin1String(cue))));
        }
    }

    void aRepeatedCueReplacesOnlyItself()
    {
        Sound::play(QStringLiteral("clean"));
        const QPointer<QSoundEffect> clean = Sound::live().value(QStringLiteral("clean"));
        Sound::play(QStringLiteral("tick"), 0.25f);
        const QPointer<QSoundEffect> first = Sound::live().value(QStringLiteral("tick"));
        QElapsedTimer timer;
        timer.start();
        Sound::play(QStringLiteral("tick"), 0.3f);
        // The second tick replaces a live one, and even that must come back within 2000 ms.
        QVERIFY2(timer.elapsed() < 2000, "playing must return at once, with or without an audio device");
        const QPointer<QSoundEffect> second = Sound::live().value(QStringLiteral("tick"));
        QVERIFY(second && second != first);
        // QTRY_VERIFY polls until the QPointer goes null, which happens only once the first effect
        // is deleted.
        QTRY_VERIFY(!first); // stopped and released
        QCOMPARE(Sound::live().value(QStringLiteral("clean")), clean);
        QVERIFY(clean);
    }
};

HALCYRA_TEST_MAIN_GUI(SoundTest)
#include "tst_sound.moc"
