#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// Applications, their leftovers and launchd job files laid out where the scanners look:
// under TestEnv's system root (/Applications, /Library/…) and its home folder.
namespace AppFixtures {

enum class Format { Xml, Binary };

// A property list of `values` (texts, integers, Booleans, reals, arrays, dictionaries).
QByteArray plist(const QVariantMap& values, Format format);

// An application bundle with Contents/Info.plist (or Info.plist at its top when
// `shallow`) and an executable-looking file; returns its path.
QString bundle(const QString& path, const QVariantMap& info, Format format = Format::Xml, bool shallow = false);

// The info of an application with that identifier, and version when not empty.
QVariantMap appInfo(const QString& bundleID, const QString& version = {});

// A system path under the test's system root; a path in the test's home folder.
QString sys(const QString& absolute);
QString home(const QString& relative);

// A file of `length` bytes taking almost no space (a sparse one).
void sparse(const QString& path, qint64 length);

// Removes every application, Library and launch folder of the system root and the home.
void clear();

} // namespace AppFixtures
