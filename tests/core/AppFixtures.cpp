/*
 * Builds on-disk fixtures for the application-scanner tests: property lists serialised with
 * libplist, application bundles holding an Info.plist and a 5000-byte main file, and paths under
 * TestEnv's system root and home. plist turns a QVariantMap into a libplist tree recursively, then
 * writes it out as XML or binary; bundle writes that output into place. clear removes the folders
 * these helpers fill, so a test can call it before laying out its own applications.
 */
#include "tests/core/AppFixtures.h"

#include "tests/support/TestEnv.h"

#include "platform/PathCodec.h"
#include "platform/SystemPaths.h"

#include <QDateTime>
#include <QDir>

#include <plist/plist.h>

#include <unistd.h>

namespace AppFixtures {
namespace {

plist_t node(const QVariant& value)
{
    // Chooses the node kind by the QVariant's type id; any type not listed, a QString included,
    // falls to the default and is written as a plist string through toString.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Int and LongLong both go through toLongLong into the same plist integer node.
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList())
            plist_array_append_item(array, node(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), node(it.value()));
        return dict;
    }
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

} // namespace

QByteArray plist(const QVariantMap& values, Format format)
{
    plist_t root = node(values);
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml)
        plist_to_xml(root, &bytes, &length);
    else
        plist_to_bin(root, &bytes, &length);
    // The bytes are copied into the QByteArray before the buffer libplist allocated is released
    // with free; the tree itself is released separately.
    QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    plist_free(root);
    return result;
}

QString bundle(const QString& path, const QVariantMap& info, Format format, bool shallow)
{
    // With shallow set, only Info.plist moves to the top; the executable still goes under
    // Contents/MacOS.
    TestEnv::writeFile(
        path + (shallow ? QStringLiteral("/Info.plist") : QStringLiteral("/Contents/Info.plist")), plist(info, format));
    TestEnv::writeFile(path + QStringLiteral("/Contents/MacOS/main"), QByteArray(5000, 'm'));
    return path;
}

QVariantMap appInfo(const QString& bundleID, const QString& version)
{
    QVariantMap info { { QStringLiteral("CFBundleIdentifier"), bundleID },
        { QStringLiteral("CFBundleExecutable"), QStringLiteral("main") } };
    if (!version.isEmpty())
        info.insert(QStringLiteral("CFBundleShortVersionString"), version);
    return info;
}

QString sys(const QString& absolute)
{
    return Platform::systemPath(absolute);
}

QString home(const QString& relative)
{
    return TestEnv::home() + u'/' + relative;
}

void sparse(const QString& path, qint64 length)
{
    TestEnv::writeFile(path);
    // truncate grows the empty file to length without writing any data, so reads return zeros
    // while the file takes almost no disk space.
    if (::truncate(Platform::encodePath(path).constData(), off_t(length)) != 0)
        qFatal("cannot size %s", qPrintable(path));
}

void clear()
{
    for (const char* folder : { "/Applications", "/Library" })
        TestEnv::removeTree(sys(QLatin1String(folder)));
    for (const char* folder : { "Applications", "Library", "Documents", "Downloads", "Pictures", "Mass" })
        TestEnv::removeTree(home(QLatin1String(folder)));
    TestEnv::removeTree(home(QStringLiteral(".local/share/Trash")));
}

} // namespace AppFixtures
