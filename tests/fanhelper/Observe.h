#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Small readers of what a daemon run shows.
inline QString stateOf(const std::optional<QJsonObject>& status)
{
    return status ? status->value(QLatin1String("state")).toString() : QStringLiteral("(none)");
}

inline QString detailOf(const std::optional<QJsonObject>& status)
{
    return status ? status->value(QLatin1String("detail")).toString() : QStringLiteral("(none)");
}

inline double timeOf(const std::optional<QJsonObject>& status)
{
    return status ? status->value(QLatin1String("time")).toDouble() : 0;
}

// The record's hex of a number as the emulated controller keeps a "flt " key.
inline QString flt(float value)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(&value), 4).toHex());
}

inline QJsonObject entry(const char* type, double value)
{
    return { { QStringLiteral("type"), QLatin1String(type) }, { QStringLiteral("value"), value } };
}

// An entry whose writes number `ordinals` (counted from 1) the controller refuses.
inline QJsonObject refusingWrites(const char* type, double value, const QList<int>& ordinals)
{
    QJsonObject e = entry(type, value);
    QJsonArray list;
    for (int n : ordinals)
        list.append(n);
    e.insert(QStringLiteral("refuseWrites"), list);
    return e;
}
