#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// One fetch of the machine's public address from an echo service, for Collector::publicIP.
// The service's name is looked up off Qt's lookup pool (Platform::lookUpHost says why), and
// the request goes to the address found, under the service's own name (the Host header, the
// name its certificate must carry); to the next address when one gives no HTTP answer. The
// answer comes once, on the GUI thread, within the time allowed; then the fetch deletes itself.
// A child of its context: gone with it, unanswered.
class PublicAddressFetch : public QObject {
public:
    using Answer = std::function<void(std::optional<QString>)>;

    // `answer` gets the address, or nothing on any failure or after `timeoutMs`.
    static void start(QObject* context, const QUrl& url, Answer answer, int timeoutMs);

private:
    PublicAddressFetch(QObject* context, const QUrl& url, Answer answer, int timeoutMs);
    void tryNext();
    void finish(std::optional<QString> address);

    QUrl m_url;
    Answer m_answer;
    QDeadlineTimer m_deadline;
    QStringList m_addresses; // those not yet tried
    QNetworkAccessManager* m_network; // a child, gone after this object's connections
    bool m_done = false;
};
