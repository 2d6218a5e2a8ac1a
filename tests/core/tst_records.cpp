/*
 * Checks small record types: JunkGroup's totals, how the identities of JunkItem and AppInfo
 * compare, CancelFlag's default, Celebration equality and the round trip of AppSection raw names.
 */
#include "tests/support/TestEnv.h"

#include "core/AppInfo.h"
#include "core/AppSection.h"
#include "core/AppState.h"
#include "core/CancelFlag.h"
#include "core/JunkGroup.h"

class RecordsTest : public QObject {
    Q_OBJECT

private slots:
    void groupSums()
    {
        JunkGroup group;
        QCOMPARE(group.total(), qint64(0));
        QCOMPARE(group.selectedTotal(), qint64(0));
        group.items = { JunkItem(QStringLiteral("/a"), QStringLiteral("a"), 4096, false),
            JunkItem(QStringLiteral("/b"), QStringLiteral("b"), 8192, false) };
        // total adds every item, 4,096 + 8,192 = 12,288, while selectedTotal counts only selected
        // items: none yet, then 8,192 once the second item is selected.
        QCOMPARE(group.total(), qint64(12288));
        QCOMPARE(group.selectedTotal(), qint64(0));
        group.items[1].selected = true;
        QCOMPARE(group.selectedTotal(), qint64(8192));
    }

    void identities()
    {
        const JunkItem a(QStringLiteral("/x"), QStringLiteral("x"), 1, true);
        const JunkItem b(QStringLiteral("/x"), QStringLiteral("x"), 1, true);
        // Each constructed JunkItem gets its own id, even when all its fields are equal.
        QVERIFY(a.id != b.id);
        const AppInfo one { QStringLiteral("/Applications/A.app"), QStringLiteral("A"), QStringLiteral("a.b"), {} };
        const AppInfo two { QStringLiteral("/Applications/A.app"), QStringLiteral("A"), QStringLiteral("a.c"), {} };
        // Apps with the same path and name share an id, whatever their bundle identifiers.
        QCOMPARE(one.id(), two.id());
        QVERIFY(!CancelFlag().cancelled);
        QCOMPARE((AppState::Celebration { 1, 2 }), (AppState::Celebration { 1, 2 }));
        // Celebration equality compares its fields in order, so {1, 2} differs from {2, 1}.
        QVERIFY(!(AppState::Celebration { 1, 2 } == AppState::Celebration { 2, 1 }));
    }

    void sections()
    {
        QStringList raw;
        for (AppSection section : AppSections::allCases) {
            raw << AppSections::rawValue(section);
            QCOMPARE(AppSections::fromRaw(raw.last()), section);
        }
        QCOMPARE(raw,
            (QStringList {
                "overview", "monitor", "junk", "large", "uninstaller", "orbitMap", "startup", "maintenance" }));
        // fromRaw matches exactly, so a capitalised name or an empty string gives nothing.
        QVERIFY(!AppSections::fromRaw(QStringLiteral("Overview")));
        QVERIFY(!AppSections::fromRaw(QString()));
    }
};

HALCYRA_TEST_MAIN_CORE(RecordsTest)
#include "tst_records.moc"
