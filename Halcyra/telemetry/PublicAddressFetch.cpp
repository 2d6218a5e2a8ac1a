/*
 * Resolves the service's host, then requests the URL from each address found, in turn, until one
 * gives an HTTP answer. The caller gets the parsed address, or nothing, exactly once. A
 * single-shot timer, the per-request transfer timeout and m_done together bound the wait and stop
 * a second answer.
 */
#include "telemetry/PublicAddressFetch.h"

#include "platform/HostLookup.h"
#include "telemetry/Collector.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>

namespace {

// The answers too long to be an address are cut off before they fill memory.
constexpr qint64 maxBody = 1024;

} // namespace

void PublicAddressFetch::start(QObject* context, const QUrl& url, Answer answer, int timeoutMs)
{
    // The fetch is parented to context and deletes itself in finish, so the pointer need not be
    // kept.
    new PublicAddressFetch(context, url, std::move(answer), timeoutMs);
}

PublicAddressFetch::PublicAddressFetch(QObject* context, const QUrl& url, Answer answer, int timeoutMs)
    : QObject(context)
    , m_url(url)
    , m_answer(std::move(answer))
    , m_deadline(timeoutMs)
    , m_network(new QNetworkAccessManager(this))
{
    QTimer::singleShot(timeoutMs, this, [this] { finish(std::nullopt); });
    Platform::lookUpHost(m_url.host(), this, [this](QStringList addresses) {
        m_addresses = std::move(addresses);
        tryNext();
    });
}

void PublicAddressFetch::tryNext()
{
    if (m_addresses.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    QUrl direct = m_url;
    direct.setHost(m_addresses.takeFirst());
    QNetworkRequest request(direct);
    // Each attempt gets only what is left of the overall deadline, and at least 1 ms, because a
    // transfer timeout of 0 means no timeout.
    request.setTransferTimeout(int(std::max<qint64>(1, m_deadline.remainingTime())));
    request.setRawHeader("Host", m_url.authority(QUrl::FullyEncoded | QUrl::RemoveUserInfo).toLatin1());
    request.setPeerVerifyName(m_url.host());
    // Over HTTP/2 the service would be named by the address instead.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* reply = m_network->get(request);
    // readyRead may fire several times; once more than maxBody bytes wait unread, the reply is
    // aborted.
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > maxBody)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            tryNext(); // no HTTP answer from this address
            return;
        }
        const bool good = reply->error() == QNetworkReply::NoError && status.toInt() == 200;
        finish(good ? Collector::parsePublicIP(reply->read(maxBody + 1)) : std::nullopt);
    });
}

void PublicAddressFetch::finish(std::optional<QString> address)
{
    // The timer, an empty address list and a finished reply may each end the fetch; only the first
    // call answers.
    if (m_done)
        return;
    m_done = true;
    m_answer(std::move(address));
    deleteLater();
}
