#include "platform/HostLookup.h"

#include "platform/UniqueFd.h"

#include <QSocketNotifier>
#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

// What the lookup's thread and the GUI thread share: the addresses, and a pipe whose one byte
// says they are in. Whichever side lets go last frees it, so the thread never writes to a
// closed pipe, and the GUI side may go first.
struct Mailbox {
    UniqueFd readEnd;
    UniqueFd writeEnd;
    std::mutex lock;
    std::vector<std::string> addresses;

    void post(std::vector<std::string> found)
    {
        {
            const std::lock_guard locker(lock);
            addresses = std::move(found);
        }
        const char done = 1;
        while (::write(writeEnd.get(), &done, 1) < 0 && errno == EINTR) { }
    }
};

// The resolver's answer as numeric text; runs on the lookup's own thread, outside Qt.
std::vector<std::string> resolve(const std::string& host)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    std::vector<std::string> addresses;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        const void* address = nullptr;
        if (entry->ai_family == AF_INET)
            address = &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
        else if (entry->ai_family == AF_INET6)
            address = &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr;
        char text[INET6_ADDRSTRLEN] = {};
        if (!address || !::inet_ntop(entry->ai_family, address, text, sizeof text))
            continue;
        if (std::find(addresses.cbegin(), addresses.cend(), text) == addresses.cend())
            addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    return addresses;
}

} // namespace

void lookUpHost(const QString& host, QObject* context, std::function<void(QStringList)> answer)
{
    auto box = std::make_shared<Mailbox>();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        QMetaObject::invokeMethod(
            context, [answer] { answer({}); }, Qt::QueuedConnection);
        return;
    }
    box->readEnd.reset(ends[0]);
    box->writeEnd.reset(ends[1]);
    // A child of the context: the answer goes with it.
    auto* notifier = new QSocketNotifier(box->readEnd.get(), QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, box, answer] {
        notifier->setEnabled(false);
        notifier->deleteLater();
        QStringList addresses;
        {
            const std::lock_guard locker(box->lock);
            for (const std::string& address : box->addresses)
                addresses.append(QString::fromStdString(address));
        }
        answer(addresses);
    });
    // International names go to the resolver in their ASCII form; "" (no valid name) finds nothing.
    const std::string name = QUrl::toAce(host).toStdString();
    try {
        std::thread([box, name] { box->post(name.empty() ? std::vector<std::string>() : resolve(name)); }).detach();
    } catch (const std::system_error&) {
        box->post({}); // no thread to be had: as a lookup that found nothing
    }
}

} // namespace Platform
