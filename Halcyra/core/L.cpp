/*
 * Translates Portuguese source texts and fills their placeholders. Each JSON resource is loaded
 * once into a hash from the Portuguese text to its list of translations. L looks in the interface
 * table, then in the monitor table, and falls back to the Portuguese. formatText then walks the
 * translated format once, passing each argument through Bidi when the language reads right to
 * left.
 */
#include "core/L.h"

#include "core/Bidi.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// Element i of a row goes to column i-1, the Lang with that raw value. A missing or malformed
// resource stops the program, empty rows are skipped, and a repeated key keeps the later row.
TextTable loadTable(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("text table %s is missing from the resources", qPrintable(resource));
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        qFatal("text table %s is not valid: %s", qPrintable(resource), qPrintable(error.errorString()));

    TextTable table;
    const QJsonArray rows = document.array();
    table.reserve(rows.size());
    for (const QJsonValue& value : rows) {
        const QJsonArray row = value.toArray();
        if (row.isEmpty())
            continue;
        QStringList translations;
        translations.reserve(row.size() - 1);
        for (qsizetype i = 1; i < row.size(); ++i) {
            // A path inside a right-to-left sentence keeps its "~/" at its start.
            const auto lang = Langs::fromRaw(int(i - 1));
            const QString entry = row.at(i).toString();
            translations.append(lang && Bidi::rightToLeft(*lang) ? Bidi::isolatePaths(entry) : entry);
        }
        table.insert(row.at(0).toString(), translations);
    }
    return table;
}

// Reads at most four ASCII digits, so the value stays under 10000 and digits of other scripts
// never count; it writes 0 when there are none. For "%12$@" with `at` 1, it writes 12 and returns
// 3.
qsizetype parseNumber(const QString& text, qsizetype at, qsizetype* value)
{
    qsizetype end = at;
    qsizetype number = 0;
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128 && end - at < 4) {
        number = number * 10 + (text.at(end).unicode() - u'0');
        ++end;
    }
    *value = number;
    return end;
}

QString argumentText(const FormatArg& arg)
{
    if (const auto* number = std::get_if<qint64>(&arg))
        return QString::number(*number);
    return std::get<QString>(arg);
}

// How much of `format` from `at` belongs to the figure an integer placeholder just before
// it prints: a percent sign ("%%"), then a space and a short Latin unit ("GB", "MB/s").
qsizetype unitLength(const QString& format, qsizetype at)
{
    // Every part is optional, so it always matches, perhaps with an empty match. Right after
    // "%ld", it takes " GB" (3) from " GB livres", "%%" (2) from "%%", and nothing from " GBytes",
    // where a letter follows the third one.
    static const QRegularExpression unit(QStringLiteral("(?:%%)?(?: [A-Za-z]{1,3}(?:/s)?(?![\\p{L}\\p{N}]))?"));
    const QRegularExpressionMatch match
        = unit.match(format, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    return match.hasMatch() ? match.capturedLength() : 0;
}

} // namespace

const TextTable& I18N()
{
    // A function-local static, which C++ builds once on the first call, even when threads race to
    // it.
    static const TextTable table = loadTable(QStringLiteral(":/i18n/ui.json"));
    return table;
}

const TextTable& I18N_MON()
{
    static const TextTable table = loadTable(QStringLiteral(":/i18n/monitor.json"));
    return table;
}

QString L(const QString& text, Lang lang)
{
    // Returns before touching either table, so Portuguese never loads them.
    if (lang == Lang::pt)
        return text;
    auto row = I18N().constFind(text);
    if (row == I18N().constEnd()) {
        row = I18N_MON().constFind(text);
        if (row == I18N_MON().constEnd())
            return text;
    }
    const QStringList& translations = row.value();
    if (translations.isEmpty())
        return text;
    const auto column = static_cast<qsizetype>(lang);
    // A row shorter than the column falls back to column 0, English: German (4) with a row holding
    // only an English entry gets that entry.
    const QString& entry = column < translations.size() ? translations.at(column) : translations.first();
    // An entry not yet translated shows the Portuguese text rather than a blank.
    return entry.isEmpty() ? text : entry;
}

QString L(const QString& text)
{
    return L(text, appLang());
}

QString formatText(const QString& format, const QList<FormatArg>& args, Lang lang)
{
    const bool isolate = Bidi::rightToLeft(lang);
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0; // the argument the next non-positional placeholder takes
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            ++i;
            continue;
        }
        if (format.at(i + 1) == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        // %[n$](@|ld)
        qsizetype at = i + 1;
        qsizetype index = -1;
        qsizetype position = 0;
        const qsizetype afterNumber = parseNumber(format, at, &position);
        // Needs digits, then "$", then a number of at least 1. "%0$@" falls through and is kept as
        // written.
        if (afterNumber > at && afterNumber < format.size() && format.at(afterNumber) == u'$' && position > 0) {
            index = position - 1;
            at = afterNumber + 1;
        }
        qsizetype length = 0;
        if (QStringView(format).mid(at).startsWith(u"@"))
            length = 1;
        else if (QStringView(format).mid(at).startsWith(u"ld"))
            length = 2;
        if (length == 0) { // not a placeholder we know: keep it as written
            out += c;
            ++i;
            continue;
        }
        // Positional placeholders leave `next` alone: "%2$@ e %1$@" with ("a", "b") gives "b e a".
        if (index < 0)
            index = next++;
        qsizetype end = at + length;
        if (index >= args.size()) {
            out += QStringView(format).mid(i, end - i);
        } else if (!isolate) {
            out += argumentText(args.at(index));
        } else if (std::holds_alternative<QString>(args.at(index))) {
            out += Bidi::name(argumentText(args.at(index)), lang);
        } else {
            // The unit joins the figure and is skipped in the format: "%ld%%" with 42 becomes the
            // isolated figure "42%", and the loop resumes after "%%".
            const qsizetype unit = unitLength(format, end);
            QString figure = argumentText(args.at(index));
            figure += QStringView(format).mid(end, unit);
            figure.replace(QStringLiteral("%%"), QStringLiteral("%"));
            out += Bidi::figure(figure, lang);
            end += unit;
        }
        i = end;
    }
    return out;
}
