/*
 * Tests for the sweeper's scans and the parsing they rest on: property lists, package detection,
 * the large-file scan, the application list, an app's leftovers and launch items. Every slot
 * starts from fixtures that AppFixtures::clear has emptied, and builds files under the fixture
 * home and system roots; sparse files give large logical lengths at little disk cost. The binary
 * helpers write property lists byte by byte. This lets rows hand the reader nesting, sharing,
 * self-reference and wide keys that a normal writer would not produce. Slots that mount file
 * systems skip without root.
 */
#include "tests/support/Mounts.h"
#include "tests/support/TestEnv.h"

#include "tests/core/AppFixtures.h"

#include "core/FS.h"
#include "core/L.h"
#include "core/PropertyList.h"
#include "core/Sweeper.h"
#include "platform/Package.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtEndian>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using AppFixtures::Format;
using AppFixtures::home;
using AppFixtures::sparse;
using AppFixtures::sys;

namespace {

// Files count as large from this size up: a file of exactly 100,000 bytes is found, and one of
// 99,999 bytes is not.
constexpr qint64 threshold = 100000;

// A file of that logical length taking almost no space.
void link(const QString& target, const QString& at)
{
    QDir().mkpath(QFileInfo(at).absolutePath());
    QVERIFY(QFile::link(target, at));
}

// Keeps the scan's order, so the comparisons check ranking as well as membership.
QStringList paths(const QList<LargeFile>& files)
{
    QStringList list;
    for (const LargeFile& file : files)
        list << file.url;
    return list;
}

QStringList names(const QList<JunkItem>& items)
{
    QStringList list;
    for (const JunkItem& item : items)
        list << item.name;
    return list;
}

// Wraps a body in the XML header and the plist root element, with no DOCTYPE.
QString xml(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") + body
        + QStringLiteral("</plist>\n");
}

// A binary property list of these objects, the first at the top, references and offsets
// four bytes wide.
QByteArray binaryList(const QList<QByteArray>& objects)
{
    // Gives the low `size` bytes of value in big-endian order: 0x1234 at size 4 gives 00 00 12 34.
    const auto word = [](quint64 value, int size) {
        QByteArray bytes;
        for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
            bytes += char((value >> shift) & 0xFF);
        return bytes;
    };
    // The eight-byte header comes first, so the first object's offset is 8; each object's offset
    // is the list's length just before that object is appended.
    QByteArray list = "bplist00";
    QByteArray offsets;
    for (const QByteArray& object : objects) {
        offsets += word(quint64(list.size()), 4);
        list += object;
    }
    // The offset table starts where the last object ends.
    const quint64 table = quint64(list.size());
    // The 32-byte trailer holds six unused bytes, an offset width of 4 and a reference width of 4,
    // then the object count, the top object (index 0) and the table's position, each eight bytes
    // wide.
    return list + offsets + QByteArray(6, '\0') + char(4) + char(4) + word(quint64(objects.size()), 8) + word(0, 8)
        + word(table, 8);
}

QByteArray reference(quint32 object)
{
    // A four-byte big-endian object index, matching the reference width set in the trailer.
    QByteArray bytes(4, '\0');
    qToBigEndian(object, bytes.data());
    return bytes;
}

// { Deep = [[[…]]] (`levels` arrays, each holding the next `refs` times), Label = "x" }.
QByteArray binaryNested(int levels, int refs)
{
    // Objects 0 to 3 come first. The top dictionary's references list its keys (objects 1 and 2)
    // before its values, so Deep maps to object 4 and Label to object 3, the string x.
    QList<QByteArray> objects { char(0xD2) + reference(1) + reference(2) + reference(4) + reference(3),
        QByteArray("\x54") + "Deep", QByteArray("\x55") + "Label", QByteArray("\x51") + "x" };
    for (int i = 0; i < levels; ++i) {
        // Array i is object 4 + i and refers `refs` times to the next array; the last one is
        // empty. With levels 2 and refs 1, object 4 holds one reference to object 5, an empty
        // array.
        const bool last = i == levels - 1;
        // The count sits in the marker's low four bits, so refs must stay below 15.
        QByteArray array(1, char(0xA0 | (last ? 0 : refs)));
        for (int r = 0; !last && r < refs; ++r)
            array += reference(quint32(4 + i + 1));
        objects << array;
    }
    return binaryList(objects);
}

// { Deep = an array that holds itself, Label = "x" }.
QByteArray binaryLoop()
{
    // Object 4 is an array that holds one reference, to itself.
    return binaryList(
        { char(0xD2) + reference(1) + reference(2) + reference(4) + reference(3), QByteArray("\x54") + "Deep",
            QByteArray("\x55") + "Label", QByteArray("\x51") + "x", char(0xA1) + reference(4) });
}

// { Label = "x", Nested = { `key` = true } }, the key written as UTF-16 units.
QByteArray binaryWideKey(const QString& key)
{
    // A UTF-16 string marker carries the length in units in its low four bits, followed by each
    // unit high byte first; key.size() must stay below 15.
    QByteArray units(1, char(0x60 | key.size()));
    for (const QChar unit : key)
        units += char(unit.unicode() >> 8) + QByteArray(1, char(unit.unicode() & 0xFF));
    // Label maps to x and Nested maps to object 4, a one-entry dictionary whose key is the wide
    // string and whose value is object 6, true.
    return binaryList({ char(0xD2) + reference(1) + reference(2) + reference(3) + reference(4),
        QByteArray("\x55") + "Label", QByteArray("\x56") + "Nested", QByteArray("\x51") + "x",
        char(0xD1) + reference(5) + reference(6), units, QByteArray("\x09") });
}

} // namespace

class ScansTest : public QObject {
    Q_OBJECT

private slots:
    // Clears the fixture roots before each slot and row, and once more after the last so that none
    // remain.
    void init() { AppFixtures::clear(); }
    void cleanupTestCase() { AppFixtures::clear(); }

    void propertyLists_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("XML") << int(Format::Xml);
        QTest::newRow("binary") << int(Format::Binary);
    }
    void propertyLists()
    {
        QFETCH(int, format);
        // One value of each kind the reader must keep: text with a non-ASCII letter, an integer, a
        // boolean, a real, an array and a nested dictionary.
        const QVariantMap values { { "Label", QStringLiteral("com.example.é") }, { "Count", 42 }, { "On", true },
            { "Ratio", 0.5 }, { "Args", QVariantList { QStringLiteral("/bin/x"), QStringLiteral("-v") } },
            { "Inner", QVariantMap { { "Key", QStringLiteral("value") } } } };
        const QString path = TestEnv::writeFile(home("job.plist"), AppFixtures::plist(values, Format(format)));
        const auto read = PropertyList::readDictionary(path);
        QVERIFY(read);
        QCOMPARE(PropertyList::text(*read, "Label"), QStringLiteral("com.example.é"));
        QCOMPARE(read->value("Count").toLongLong(), qint64(42));
        // The boolean must stay a bool rather than come back as a number.
        QCOMPARE(read->value("On").typeId(), int(QMetaType::Bool));
        QCOMPARE(read->value("Ratio").toDouble(), 0.5);
        QCOMPARE(read->value("Args").toList().value(1).toString(), QStringLiteral("-v"));
        QCOMPARE(read->value("Inner").toMap().value("Key").toString(), QStringLiteral("value"));
        // text gives a value only for a string entry; a number or a missing key gives nothing.
        QVERIFY(!PropertyList::text(*read, "Count"));
        QVERIFY(!PropertyList::text(*read, "Missing"));
    }

    void whatIsNotADictionary_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray("not a property list");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("an array at the top") << xml("<array><string>a</string></array>").toUtf8();
        // Only the first 20 bytes of a valid binary list, so its trailer is gone.
        QTest::newRow("truncated binary") << AppFixtures::plist({ { "Label", "x" } }, Format::Binary).left(20);
    }
    void whatIsNotADictionary()
    {
        QFETCH(QByteArray, content);
        QVERIFY(!PropertyList::readDictionary(TestEnv::writeFile(home("odd.plist"), content)));
    }

    // Only a regular file of at most 4 MiB is read, through a link when it is one: a pipe is
    // never waited on, and a larger file (a sparse one of 1 GiB takes no room on disk) is never
    // read into memory.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("read");
        QTest::newRow("a file") << "file" << true;
        QTest::newRow("a link to a file") << "link" << true;
        QTest::newRow("a pipe") << "pipe" << false;
        QTest::newRow("a link to a pipe") << "pipeLink" << false;
        QTest::newRow("a dangling link") << "dangling" << false;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("4 MiB") << "fourMiB" << true;
        QTest::newRow("a byte over 4 MiB") << "overFourMiB" << false;
        QTest::newRow("a sparse GiB") << "sparse" << false;
        QTest::newRow("a link to a sparse GiB") << "sparseLink" << false;
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(bool, read);
        // Each row gets a fresh folder holding a valid list, a named pipe and a sparse 1 GiB file
        // to serve as link targets; the guard removes the folder even when a check fails.
        const QString folder = TestEnv::freshFolder(home("plists"));
        const auto cleanUp = qScopeGuard([&] { TestEnv::removeTree(folder); });
        const QByteArray list = AppFixtures::plist({ { "Label", "x" } }, Format::Xml);
        const QString real = TestEnv::writeFile(folder + "/real.plist", list);
        QCOMPARE(::mkfifo(Platform::encodePath(folder + "/fifo").constData(), 0600), 0);
        AppFixtures::sparse(folder + "/sparse", qint64(1) << 30);
        const QString path = folder + "/job.plist";
        if (kind == "file")
            QVERIFY(QFile::copy(real, path));
        if (kind == "link")
            link(real, path);
        if (kind == "pipe")
            QCOMPARE(::mkfifo(Platform::encodePath(path).constData(), 0600), 0);
        if (kind == "pipeLink")
            link(folder + "/fifo", path);
        if (kind == "dangling")
            link(folder + "/nothing", path);
        // For a list of L bytes the padding is maxBytes − L spaces, giving exactly maxBytes, or
        // one space more.
        if (kind == "fourMiB" || kind == "overFourMiB") // padded with blanks after the list
            TestEnv::writeFile(
                path, list + QByteArray(PropertyList::maxBytes - list.size() + (kind == "fourMiB" ? 0 : 1), ' '));
        if (kind == "sparse")
            AppFixtures::sparse(path, qint64(1) << 30);
        if (kind == "sparseLink")
            link(folder + "/sparse", path);
        const auto dictionary = PropertyList::readDictionary(path);
        QCOMPARE(dictionary.has_value(), read);
        // A list that is read must hold its Label.
        if (read)
            QCOMPARE(PropertyList::text(*dictionary, "Label"), QStringLiteral("x"));
    }

    // Nesting and sharing are bounded before the library builds anything: 100,000 nested
    // arrays would exhaust the reader's stack, and a binary list whose arrays each hold the
    // next one twice unfolds into 2^40 values.
    void craftedNesting_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("read");
        // depth counts the dictionary as one level, so xmlNested(64) is a dictionary holding 63
        // nested arrays.
        const auto xmlNested = [](int depth) {
            return xml("<dict><key>Deep</key>" + QString("<array>").repeated(depth - 1)
                + QString("</array>").repeated(depth - 1) + "<key>Label</key><string>x</string></dict>")
                .toUtf8();
        };
        QTest::newRow("XML, 64 deep") << xmlNested(64) << true;
        QTest::newRow("XML, 65 deep") << xmlNested(65) << false;
        QTest::newRow("XML, 100000 deep") << xmlNested(100000) << false;
        // A thousand empty arrays side by side inside one array reach only three levels, because
        // siblings add no depth.
        QTest::newRow("XML, empty arrays do not nest") << xml("<dict><key>Many</key><array>"
            + QString("<array/>").repeated(1000) + "</array><key>Label</key><string>x</string></dict>")
                                                              .toUtf8()
                                                       << true;
        // binaryNested(63, 1) is the dictionary plus 63 arrays, 64 levels in all, matching the XML
        // limit.
        QTest::newRow("binary, 64 deep") << binaryNested(63, 1) << true;
        QTest::newRow("binary, 65 deep") << binaryNested(64, 1) << false;
        QTest::newRow("binary, 100000 deep") << binaryNested(100000, 1) << false;
        // The file holds only 44 objects, yet each of its 40 array levels points twice at the
        // next.
        QTest::newRow("binary, shared 40 times over") << binaryNested(40, 2) << false;
        // A reader that followed references without a bound would never finish here.
        QTest::newRow("binary, an array inside itself") << binaryLoop() << false;
    }
    void craftedNesting()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, read);
        const auto dictionary = PropertyList::parseDictionary(content);
        QCOMPARE(dictionary.has_value(), read);
        if (read)
            QCOMPARE(PropertyList::text(*dictionary, "Label"), QStringLiteral("x"));
    }

    // The library stops the whole program when a key it built reads back shorter than itself,
    // which a zero among a key's UTF-16 units does.
    void keysTheLibraryReadsBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("read");
        // é followed by x has no zero unit and reads back; the other two rows must be refused.
        QTest::newRow("UTF-16") << QStringLiteral("\u00e9x") << true;
        QTest::newRow("UTF-16 holding a zero") << QStringLiteral("\u00e9") + QChar(0) + QStringLiteral("x") << false;
        QTest::newRow("UTF-16 ending in a zero") << QStringLiteral("\u00e9") + QChar(0) << false;
    }
    void keysTheLibraryReadsBack()
    {
        QFETCH(QString, key);
        QFETCH(bool, read);
        const auto dictionary = PropertyList::parseDictionary(binaryWideKey(key));
        QCOMPARE(dictionary.has_value(), read);
        if (!read)
            return;
        QCOMPARE(PropertyList::text(*dictionary, "Label"), QStringLiteral("x"));
        // The key is looked up with the same UTF-16 units it was written with.
        QCOMPARE(dictionary->value("Nested").toMap().value(key), QVariant(true));
    }

    void packages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("package");
        QTest::newRow("an application") << "Tool.app" << true << true;
        // Extensions match regardless of case.
        QTest::newRow("in capitals") << "Tool.APP" << true << true;
        QTest::newRow("a photo library") << "Photos.photoslibrary" << true << true;
        QTest::newRow("a plain folder") << "Photos" << true << false;
        // Only known extensions make a package, so a folder with an unknown extension is a plain
        // folder.
        QTest::newRow("an unknown extension") << "Photos.2024" << true << false;
        QTest::newRow("a file named like one") << "Tool.app" << false << false;
        // A name that is nothing but the extension is not a package.
        QTest::newRow("only an extension") << ".app" << true << false;
    }
    void packages()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(bool, package);
        const QString scratch = TestEnv::freshFolder(home("Documents"));
        const QString path = scratch + u'/' + name;
        if (folder)
            QDir().mkpath(path);
        else
            TestEnv::writeFile(path);
        QCOMPARE(Platform::isPackage(path), package);
        // A link named .app that points at the item is never a package, even when its target is
        // one.
        link(path, scratch + QStringLiteral("/link.app"));
        QVERIFY(!Platform::isPackage(scratch + QStringLiteral("/link.app")));
    }

    void largeFiles()
    {
        // The large-file scan uses logical length here: this sparse file reports 200,000 bytes
        // though it takes almost no disk.
        sparse(home("Documents/big"), 200000);
        sparse(home("Documents/exact"), threshold);
        sparse(home("Documents/small"), threshold - 1);
        sparse(home("Documents/deep/a/b/c/big2"), 150000);
        // Hidden items, the home Library, its Caches and the Trash are all passed over.
        sparse(home("Documents/.hidden-file"), 900000);
        sparse(home(".hidden/big"), 900000);
        sparse(home("Library/big"), 900000);
        sparse(home("Library/Caches/big"), 900000);
        sparse(Platform::trashFilesFolder() + QStringLiteral("/trashed"), 900000);
        // An application bundle in Downloads is left out entirely, contents and all.
        TestEnv::writeFile(home("Downloads/Tool.app/Contents/MacOS/tool"), QByteArray(300000, 't'));
        // The photo library comes back as one result sized by FS::size, which counts allocation,
        // so its sparse 900,000-byte file adds little and the two written files set its rank.
        TestEnv::writeFile(home("Pictures/Photos.photoslibrary/a"), QByteArray(150000, 'p'));
        TestEnv::writeFile(home("Pictures/Photos.photoslibrary/originals/b"), QByteArray(100000, 'p'));
        sparse(home("Pictures/Photos.photoslibrary/originals/huge"), 900000);
        // A link to a large file does not report that file a second time.
        link(home("Documents/big"), home("Downloads/link-to-big"));

        CancelFlag flag;
        int reports = 0;
        const QList<LargeFile> found = Sweeper::scanLarge(threshold, flag, [&](qint64) { ++reports; });
        const QString library = home("Pictures/Photos.photoslibrary");
        // Results are ranked largest first: the library at 250,000 allocated bytes or more, then
        // 200,000, 150,000 and 100,000.
        QCOMPARE(paths(found),
            (QStringList {
                library, home("Documents/big"), home("Documents/deep/a/b/c/big2"), home("Documents/exact") }));
        QCOMPARE(found[0].size, FS::size(library));
        QCOMPARE(found[1].size, qint64(200000));
        QCOMPARE(found[3].size, threshold);
        for (const LargeFile& file : found) {
            QVERIFY(!file.selected);
            // Every result starts unselected and carries a valid access time.
            QVERIFY(file.accessed && file.accessed->isValid());
        }
        QCOMPARE(reports, 0); // fewer than 2000 items
    }

    // The scan stays on the home folder's own file system, deciding from the table of mounts:
    // nothing mounted below the home is entered or asked anything (the kernel's virtual files
    // claim sizes up to 128 TB).
    void largeFilesStayOnTheHomesFileSystem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a tmpfs") << "tmpfs";
        QTest::newRow("/sys") << "sysfs";
        QTest::newRow("a FUSE mount that never answers") << "fuse";
    }
    void largeFilesStayOnTheHomesFileSystem()
    {
        QFETCH(QString, kind);
        if (::geteuid() != 0)
            QSKIP("mounting needs root");
        if (kind == QLatin1String("fuse") && !QFile::exists(QStringLiteral("/dev/fuse")))
            QSKIP("no /dev/fuse on this machine: the FUSE server of this test cannot run");
        sparse(home("Documents/big"), 200000);
        const QString mountPoint = home("Documents/mounted");
        QDir().mkpath(mountPoint);
        // Each row mounts something different at Documents/mounted, and Documents/big is the only
        // large file that should be found.
        std::unique_ptr<Mounts::Mount> mount;
        // Also kept as a raw pointer, so the FUSE server can be asked afterwards how many requests
        // reached it; the unique_ptr owns it.
        Mounts::SilentFuse* fuse = nullptr;
        if (kind == QLatin1String("tmpfs"))
            mount = std::make_unique<Mounts::Tmpfs>(mountPoint);
        else if (kind == QLatin1String("sysfs"))
            mount = std::make_unique<Mounts::Virtual>("sysfs", mountPoint);
        else
            mount.reset(fuse = new Mounts::SilentFuse(mountPoint));
        if (!mount->mounted())
            QSKIP("this machine does not let the test mount");
        // Only the tmpfs gets a large file, and the scan must not see it.
        if (kind == QLatin1String("tmpfs"))
            sparse(mountPoint + QStringLiteral("/in-memory"), 300000);

        CancelFlag flag;
        // An empty callback runs the scan without progress reports.
        const QList<LargeFile> found = Sweeper::scanLarge(threshold, flag, {});
        QCOMPARE(paths(found), QStringList { home("Documents/big") });
        if (fuse)
            QCOMPARE(fuse->questions(), 0);
    }

    void equalSizesKeepTheWalkOrder()
    {
        for (const char* name : { "p", "q", "r", "s" })
            sparse(home("Documents/") + QLatin1String(name), 120000);
        QStringList order;
        for (const FS::Child& child : FS::children(home("Documents"), false))
            order << child.path;
        CancelFlag flag;
        // Equal sizes come back in the order FS::children lists them, so ties keep the walk order.
        QCOMPARE(paths(Sweeper::scanLarge(threshold, flag)), order);
    }

    void keepsThe1500Largest()
    {
        // Sizes run from threshold to threshold + 1500, 1,501 files in all.
        for (int i = 0; i < 1501; ++i)
            sparse(home("Documents/f%1").arg(i), threshold + i);
        CancelFlag flag;
        const QList<LargeFile> found = Sweeper::scanLarge(threshold, flag);
        // One file over the cap is dropped, the smallest at exactly the threshold, leaving
        // threshold + 1500 down to threshold + 1.
        QCOMPARE(found.size(), 1500);
        QCOMPARE(found.first().size, threshold + 1500);
        QCOMPARE(found.last().size, threshold + 1);
    }

    void stopsAtACheckpoint()
    {
        for (int i = 0; i < 4500; ++i) {
            // 4,500 items, with a large one at index 7 of each hundred (7, 107, … 4407), 45 in
            // all.
            if (i % 100 == 7)
                sparse(home("Mass/big%1").arg(i), threshold + i);
            else
                TestEnv::writeFile(home("Mass/f%1").arg(i));
        }
        CancelFlag running;
        QList<qint64> reports;
        QCOMPARE(Sweeper::scanLarge(threshold, running, [&](qint64 n) { reports << n; }).size(), 45);
        // The callback fires each time the item count reaches a multiple of 2,000: at 2,000 and at
        // 4,000 of the 4,501 items.
        QCOMPARE(reports, (QList<qint64> { 2000, 4000 }));

        // Mass is the home's one visible item (count 1); its own items follow from count 2,
        // so the stop at count 2000 comes before the item at index 1998 is looked at.
        const QList<FS::Child> items = FS::children(home("Mass"), false);
        QStringList expected;
        for (qsizetype i = 0; i < 1998; ++i) {
            if (items[i].path.contains(QStringLiteral("/big")))
                expected << items[i].path;
        }
        CancelFlag flag;
        reports.clear();
        const QList<LargeFile> found = Sweeper::scanLarge(threshold, flag, [&](qint64 n) {
            reports << n;
            // Raising the flag from inside the callback stops the scan at that checkpoint, so only
            // one report comes.
            flag.cancelled = true;
        });
        QCOMPARE(reports, QList<qint64> { 2000 });
        QStringList got = paths(found);
        // The partial result is still ranked largest first.
        QVERIFY(std::is_sorted(
            found.cbegin(), found.cend(), [](const LargeFile& a, const LargeFile& b) { return a.size > b.size; }));
        // Walk order and size order differ, so both lists are sorted and compared as sets.
        expected.sort();
        got.sort();
        QCOMPARE(got, expected);
    }

    void applications()
    {
        using AppFixtures::appInfo;
        using AppFixtures::bundle;
        bundle(sys("/Applications/Zed.app"), appInfo("com.example.zed", "2.0"));
        bundle(sys("/Applications/alpha.app"), appInfo("com.example.alpha", "1.0"), Format::Binary);
        bundle(sys("/Applications/Vendor/Beta.app"), appInfo("com.example.beta"));
        // Apps one folder below Applications are listed, but this one, two folders below, is not.
        bundle(sys("/Applications/Vendor/Deeper/Hidden.app"), appInfo("com.example.hidden"));
        bundle(sys("/Applications/Utilities/Util.app"), appInfo("com.example.util"));
        bundle(sys("/Applications/Setapp/Set.app"), appInfo("com.example.set"));
        bundle(home("Applications/Mine.app"), appInfo("com.example.mine"));
        bundle(home("Applications/Tools/Inner.app"), appInfo("com.example.inner"));
        bundle(sys("/Applications/Safari.app"), appInfo("com.apple.Safari"));
        // The app's own bundle is left out of the list.
        bundle(sys("/Applications/Halcyra.app"), appInfo(Sweeper::ownBundleID()));
        // An app with no identifier, or with one that is not text, is left out; an empty
        // identifier string is not grounds for leaving it out, as Blank shows.
        bundle(sys("/Applications/NoID.app"), { { "CFBundleName", "NoID" } });
        bundle(sys("/Applications/Number.app"), { { "CFBundleIdentifier", 12 } });
        // Unlike isPackage, the listing passes over an .APP in capitals; a hidden bundle, an
        // unreadable one, an .app that is a plain file and one whose list is 1 GiB are left out
        // too.
        bundle(sys("/Applications/Caps.APP"), appInfo("com.example.caps"));
        bundle(sys("/Applications/.Secret.app"), appInfo("com.example.secret"));
        bundle(sys("/Applications/Shallow.app"), appInfo("com.example.shallow"), Format::Xml, true);
        bundle(sys("/Applications/Blank.app"), appInfo(""));
        TestEnv::writeFile(sys("/Applications/Broken.app/Contents/Info.plist"), "garbage");
        TestEnv::writeFile(sys("/Applications/File.app"), AppFixtures::plist(appInfo("com.example.file"), Format::Xml));
        // An Info.plist that is a link is read through it; a sparse one of 1 GiB is not read.
        TestEnv::writeFile(sys("/Applications/Linked.app/Contents/MacOS/main"), "m");
        link(TestEnv::writeFile(TestEnv::root() + "/shared/Info.plist",
                 AppFixtures::plist(appInfo("com.example.linked"), Format::Binary)),
            sys("/Applications/Linked.app/Contents/Info.plist"));
        sparse(sys("/Applications/Huge.app/Contents/Info.plist"), qint64(1) << 30);
        const auto cleanUp = qScopeGuard([] { TestEnv::removeTree(TestEnv::root() + "/shared"); });

        QStringList listed;
        for (const AppInfo& app : Sweeper::scanApps())
            listed << app.name + u'|' + app.bundleID + u'|' + app.version + u'|' + app.url;
        // Apps are sorted by name regardless of case, so alpha comes before Beta; the version is
        // empty where the Info.plist gives none.
        QCOMPARE(listed,
            (QStringList { "alpha|com.example.alpha|1.0|" + sys("/Applications/alpha.app"),
                "Beta|com.example.beta||" + sys("/Applications/Vendor/Beta.app"),
                "Blank|||" + sys("/Applications/Blank.app"),
                "Inner|com.example.inner||" + home("Applications/Tools/Inner.app"),
                "Linked|com.example.linked||" + sys("/Applications/Linked.app"),
                "Mine|com.example.mine||" + home("Applications/Mine.app"),
                "Set|com.example.set||" + sys("/Applications/Setapp/Set.app"),
                "Shallow|com.example.shallow||" + sys("/Applications/Shallow.app"),
                "Util|com.example.util||" + sys("/Applications/Utilities/Util.app"),
                "Zed|com.example.zed|2.0|" + sys("/Applications/Zed.app") }));
    }

    void leftovers()
    {
        const QString lib = home("Library/");
        TestEnv::writeFile(lib + "Application Support/com.example.app/data", QByteArray(90000, 'd'));
        TestEnv::writeFile(lib + "Preferences/com.example.app.plist", QByteArray(5000, 'p'));
        TestEnv::writeFile(lib + "Preferences/ByHost/com.example.app.0000.plist", QByteArray(3000, 'p'));
        TestEnv::writeFile(lib + "Saved Application State/com.example.app.savedState/x", QByteArray(20000, 's'));
        // Identifier matches cover a name containing the identifier with a suffix, a group prefix
        // or a savedState extension, and the match ignores case, as the Cookies file shows.
        TestEnv::writeFile(lib + "Cookies/Com.Example.App.binarycookies", QByteArray(10000, 'c'));
        TestEnv::writeFile(lib + "Group Containers/group.com.example.app/y", QByteArray(40000, 'g'));
        TestEnv::writeFile(lib + "Caches/com.example.app.helper/z", QByteArray(60000, 'h'));
        // A hidden name and another app's identifier are not matched.
        TestEnv::writeFile(lib + "Caches/.com.example.app.hidden/z", QByteArray(60000, 'h'));
        TestEnv::writeFile(lib + "Caches/com.example.other/z", QByteArray(60000, 'o'));
        QDir().mkpath(lib + "Logs/com.example.app");
        TestEnv::writeFile(lib + "Application Support/Planner/p", QByteArray(30000, 'n'));
        TestEnv::writeFile(lib + "Application Support/Ink/i", QByteArray(30000, 'i'));
        // Folders in Application Support named after the app match by name.
        TestEnv::writeFile(lib + "Application Support/Example/e", QByteArray(30000, 'e'));

        const QList<JunkItem> items
            = Sweeper::leftovers({ "/Applications/Example.app", "Example", "com.example.app", "" });
        // Results are ranked by size, largest first: 90,000, 60,000, 40,000, 30,000, 20,000,
        // 10,000, 5,000 and 3,000 bytes written, then the empty Logs folder at 0.
        QCOMPARE(names(items),
            (QStringList { "~/Library/Application Support/com.example.app", "~/Library/Caches/com.example.app.helper",
                "~/Library/Group Containers/group.com.example.app", "~/Library/Application Support/Example",
                "~/Library/Saved Application State/com.example.app.savedState",
                "~/Library/Cookies/Com.Example.App.binarycookies", "~/Library/Preferences/com.example.app.plist",
                "~/Library/Preferences/ByHost/com.example.app.0000.plist", "~/Library/Logs/com.example.app" }));
        for (const JunkItem& item : items) {
            // Every leftover starts selected, with its size measured as FS::size measures it.
            QVERIFY(item.selected);
            QCOMPARE(item.size, FS::size(item.url));
        }
        QCOMPARE(items.last().size, qint64(0));

        QCOMPARE(names(Sweeper::leftovers({ "/Applications/Planner.app", "Planner", "com.example.planner", "" })),
            QStringList { "~/Library/Application Support/Planner" });
        // A folder named Ink exists, yet an app named Ink with its own identifier finds nothing.
        QVERIFY(Sweeper::leftovers({ "/Applications/Ink.app", "Ink", "com.example.ink", "" }).isEmpty());
        // Every name contains the empty identifier; it must find nothing.
        QVERIFY(Sweeper::leftovers({ "/Applications/Ink.app", "Ink", "", "" }).isEmpty());
    }

    // The identifier rule looks only for a distinctive identifier: one shorter than four
    // characters, without a dot, or with an empty part, is contained in the names of other
    // vendors' files and matches nothing; the name rule still applies. The folders searched are
    // never a leftover, whatever the app is named.
    void leftoversOfAShortIdentifier_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bundleID");
        QTest::addColumn<QStringList>("found");
        const QStringList byName { "~/Library/Application Support/Planner" };
        QTest::newRow("one letter") << "Planner"
                                    << "e" << byName;
        QTest::newRow("a top-level domain") << "Planner"
                                            << "com" << byName;
        QTest::newRow("a dot") << "Planner"
                               << "." << byName;
        QTest::newRow("three characters with a dot") << "Planner"
                                                     << "e.x" << byName;
        QTest::newRow("long, without a dot") << "Planner"
                                             << "planner-preferences" << byName;
        QTest::newRow("a trailing dot") << "Planner"
                                        << "com." << byName;
        QTest::newRow("a leading dot") << "Planner"
                                       << ".com.x" << byName;
        QTest::newRow("a doubled dot") << "Planner"
                                       << "com..x" << byName;
        QTest::newRow("four characters with a dot")
            << "Planner"
            << "x.ab" << QStringList { "~/Library/Application Support/Planner", "~/Library/Caches/x.ab" };
        QTest::newRow("a whole identifier")
            << "Planner"
            << "com.example.planner"
            << QStringList { "~/Library/Application Support/Planner", "~/Library/Preferences/com.example.planner.plist",
                   "~/Library/Preferences/ByHost/com.example.planner.0000.plist" };
        QTest::newRow("an app named like a folder searched") << "ByHost"
                                                             << "com.example.byhost" << QStringList();
    }
    void leftoversOfAShortIdentifier()
    {
        QFETCH(QString, name);
        QFETCH(QString, bundleID);
        QFETCH(QStringList, found);
        const QString lib = home("Library/");
        TestEnv::writeFile(lib + "Application Support/Planner/p", QByteArray(30000, 'n'));
        TestEnv::writeFile(lib + "Preferences/com.example.planner.plist", QByteArray(5000, 'p'));
        TestEnv::writeFile(lib + "Preferences/ByHost/com.example.planner.0000.plist", QByteArray(3000, 'p'));
        // These decoys have names that contain the rows' short identifiers: com.other.app holds
        // com, e and a dot, so a loose identifier rule would return them.
        TestEnv::writeFile(lib + "Preferences/ByHost/com.other.app.0000.plist", QByteArray(3000, 'p'));
        TestEnv::writeFile(lib + "Preferences/com.apple.finder.plist", QByteArray(4000, 'f'));
        // Caches/x.ab is the item that the four-character identifier with a dot matches.
        TestEnv::writeFile(lib + "Caches/x.ab", QByteArray(1000, 'x'));
        TestEnv::writeFile(lib + "Caches/com.example.other/z", QByteArray(60000, 'o'));
        TestEnv::writeFile(lib + "Caches/group.com.xyz.shared/z", QByteArray(500, 's'));
        // A doubled-dot name that the doubled-dot identifier is contained in.
        TestEnv::writeFile(lib + "Caches/com..xyz/z", QByteArray(500, 's'));
        TestEnv::writeFile(lib + "Preferences/.GlobalPreferences.plist", QByteArray(100, 'g'));
        TestEnv::writeFile(lib + "Logs/system.log", QByteArray(2000, 'l'));
        QCOMPARE(names(Sweeper::leftovers({ "/Applications/" + name + ".app", name, bundleID, "" })), found);
    }

    // The launch folders, as a Mac scans them.
    void startupItems()
    {
        const QString user = home("Library/LaunchAgents/");
        const QString all = sys("/Library/LaunchAgents") + u'/';
        const QString daemons = sys("/Library/LaunchDaemons") + u'/';
        const QVariantMap agent { { "Label", "com.example.agent" },
            { "ProgramArguments", QVariantList { "/usr/local/bin/agent", "--daemon" } } };
        TestEnv::writeFile(user + "com.example.agent.plist", AppFixtures::plist(agent, Format::Xml));
        // The job has both Program and ProgramArguments; Program wins, giving /bin/first.
        TestEnv::writeFile(user + "both.plist",
            AppFixtures::plist({ { "Label", "both" }, { "Program", "/bin/first" },
                                   { "ProgramArguments", QVariantList { "/bin/second" } } },
                Format::Binary));
        // A list that cannot be parsed is still listed, labelled by its file name without .plist
        // and with a dash for its program.
        TestEnv::writeFile(user + "broken.plist", "<plist><dict><key>Label");
        TestEnv::writeFile(
            user + "empty.plist", AppFixtures::plist({ { "ProgramArguments", QVariantList {} } }, Format::Xml));
        // A Label that is a number and a first argument that is not text are both ignored, giving
        // the file name and a dash.
        TestEnv::writeFile(user + "mixed.plist",
            AppFixtures::plist({ { "Label", 7 }, { "ProgramArguments", QVariantList { 1, "/bin/x" } } }, Format::Xml));
        // Files not ending in .plist, and hidden ones, are not listed.
        TestEnv::writeFile(user + "notes.txt", "not a job");
        TestEnv::writeFile(user + ".hidden.plist", AppFixtures::plist(agent, Format::Xml));
        TestEnv::writeFile(home("elsewhere/real.plist"), AppFixtures::plist(agent, Format::Xml));
        // Of the linked, dangling and pipe-linked entries, the first is read through its link and
        // the other two are listed the way unreadable lists are.
        link(home("elsewhere/real.plist"), user + "link.plist");
        link(home("elsewhere/missing.plist"), user + "dangling.plist");
        QCOMPARE(::mkfifo(Platform::encodePath(home("elsewhere/fifo")).constData(), 0600), 0);
        link(home("elsewhere/fifo"), user + "pipe.plist");
        TestEnv::writeFile(all + "com.example.agent.plist", AppFixtures::plist(agent, Format::Binary));
        TestEnv::writeFile(daemons + "com.example.job.plist",
            AppFixtures::plist({ { "Label", "com.example.job" }, { "Program", "/usr/sbin/job" } }, Format::Xml));

        const QHash<QString, QString> expectedUser { { "com.example.agent.plist",
                                                         "com.example.agent|/usr/local/bin/agent" },
            { "both.plist", "both|/bin/first" }, { "broken.plist", "broken|—" }, { "empty.plist", "empty|—" },
            { "mixed.plist", "mixed|—" }, { "link.plist", "com.example.agent|/usr/local/bin/agent" },
            { "dangling.plist", "dangling|—" }, { "pipe.plist", "pipe|—" } };
        QStringList expected;
        // User agents come first, in the order FS::children gives, with userOwned 1; all-users
        // agents and system daemons follow with userOwned 0.
        for (const FS::Child& child : FS::children(user, false)) {
            const QString name = child.path.mid(child.path.lastIndexOf(u'/') + 1);
            if (expectedUser.contains(name))
                expected << expectedUser[name] + u'|' + L("Usuário") + "|1|" + child.path;
        }
        expected << "com.example.agent|/usr/local/bin/agent|" + L("Todos os usuários") + "|0|" + all
                + "com.example.agent.plist";
        expected << "com.example.job|/usr/sbin/job|" + L("Sistema (daemon)") + "|0|" + daemons
                + "com.example.job.plist";

        QStringList listed;
        for (const AgentItem& item : Sweeper::scanAgents(Platform::Host::MacOS))
            listed << item.label + u'|' + item.program + u'|' + item.scope + u'|' + QString::number(item.userOwned)
                    + u'|' + item.url;
        // Compares row by row up to the longer list, so a missing or extra row shows as an empty
        // string against its counterpart.
        for (qsizetype i = 0; i < std::max(listed.size(), expected.size()); ++i)
            QCOMPARE(listed.value(i), expected.value(i));
        TestEnv::removeTree(home("elsewhere"));
    }

    void aRaisedFlagCannotStopASmallWalk()
    {
        sparse(home("Documents/big"), 200000);
        CancelFlag flag;
        // The flag is raised before the scan starts, yet with fewer than 2,000 items no checkpoint
        // is reached, and the one large file is found.
        flag.cancelled = true;
        QCOMPARE(Sweeper::scanLarge(threshold, flag).size(), 1);
    }
};

HALCYRA_TEST_MAIN_CORE(ScansTest)
#include "tst_scans.moc"
