/*
 * Turns the request file's bytes into a Request, checking only that the members exist and have the
 * right JSON types.
 */
#include "fanhelper/Request.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<Request> Request::decode(const QByteArray& json)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue mode = o.value(QLatin1String("mode"));
    const QJsonValue percent = o.value(QLatin1String("percent"));
    const QJsonValue beat = o.value(QLatin1String("beat"));
    // Percent and beat keep whatever number was written, with no range applied here; a missing
    // member or a wrong type, such as "percent": "70", gives nothing.
    if (!mode.isString() || !percent.isDouble() || !beat.isDouble())
        return std::nullopt;
    return Request { mode.toString(), percent.toDouble(), beat.toDouble() };
}
