/*
 * Publishes one service through an Avahi client and keeps its name free of collisions. publish()
 * creates the poll adapter and the client; the client's running state leads to registerService(),
 * which fills and commits the entry group, and the group's state then decides between success,
 * another name and failure. Outcomes are queued to the delegate on the event loop. m_registered
 * guards against adding the service twice, while m_stopped is final: a stopped object cannot be
 * published again.
 */
#include "platform/NetService.h"

#include "platform/AvahiQtPoll.h"
#include "platform/StringFormat.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

namespace {

// Avahi names domains and types without the trailing dot.
QByteArray avahiName(const QString& text)
{
    QByteArray name = text.toUtf8();
    if (name.endsWith('.'))
        name.chop(1);
    return name;
}

// Each collision takes the next alternative name; past this many the name is given up.
constexpr int kMaxRenames = 100;

} // namespace

struct NetServiceCallbacks {
    static void client(AvahiClient* client, AvahiClientState state, void* userdata)
    {
        auto* self = static_cast<NetService*>(userdata);
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            // Also from inside avahi_client_new(), before m_client is set: use `client`.
            self->registerService(client);
            break;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The host name is being (re)established; the service comes back once it runs again.
            if (self->m_group)
                avahi_entry_group_reset(self->m_group);
            // Cleared so that the next running state adds the service again; registerService()
            // returns at once while this is set.
            self->m_registered = false;
            break;
        case AVAHI_CLIENT_FAILURE:
            self->fail(avahi_client_errno(client));
            break;
        case AVAHI_CLIENT_CONNECTING:
            break;
        }
    }

    static void group(AvahiEntryGroup* group, AvahiEntryGroupState state, void* userdata)
    {
        auto* self = static_cast<NetService*>(userdata);
        switch (state) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            // Queued, so the delegate may call stop() and free the group without doing so under
            // Avahi's feet. The conditions are tested on delivery, which lets a stop() made in the
            // meantime silence the call.
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (!self->m_stopped && self->m_delegate)
                        self->m_delegate->netServiceDidPublish(self);
                },
                Qt::QueuedConnection);
            break;
        case AVAHI_ENTRY_GROUP_COLLISION:
            // A collision reported after the commit. The new name must be in place, the group
            // emptied and m_registered cleared before registerService() can add the service again.
            self->takeAlternativeName();
            avahi_entry_group_reset(group);
            self->m_registered = false;
            self->registerService(avahi_entry_group_get_client(group));
            break;
        case AVAHI_ENTRY_GROUP_FAILURE:
            self->fail(avahi_client_errno(avahi_entry_group_get_client(group)));
            break;
        case AVAHI_ENTRY_GROUP_UNCOMMITED:
        case AVAHI_ENTRY_GROUP_REGISTERING:
            break;
        }
    }
};

NetService::NetService(
    const QString& domain, const QString& type, const QString& name, quint16 port, QObject* parent)
    : QObject(parent)
    , m_domain(domain)
    , m_type(type)
    , m_name(name)
    , m_port(port)
{
}

NetService::~NetService()
{
    stop();
}

QByteArray NetService::dataFromTXTRecordDictionary(const QVariantMap& txt)
{
    QByteArray data;
    for (auto it = txt.constBegin(); it != txt.constEnd(); ++it) {
        const QByteArray entry = it.key().toUtf8() + '=' + it.value().toString().toUtf8();
        // The length must fit in one byte, so this test comes before the cast. For example, key
        // "a" with value "1" gives the entry "a=1", stored as the byte 3 followed by those three
        // characters.
        if (entry.size() > 255)
            continue;
        data += char(entry.size());
        data += entry;
    }
    return data;
}

void NetService::setTXTRecordData(const QByteArray& data)
{
    // Only stored here and read when registerService() next adds the service, so set it before
    // publish(); an entry already registered does not change.
    m_txt = data;
}

void NetService::publish()
{
    if (m_client || m_stopped)
        return;
    m_poll = std::make_unique<AvahiQtPoll>();
    int error = AVAHI_OK;
    // Without the daemon this fails at once, rather than waiting for one to appear.
    m_client
        = avahi_client_new(m_poll->api(), AvahiClientFlags(0), &NetServiceCallbacks::client, this, &error);
    if (!m_client)
        fail(error);
}

void NetService::registerService(AvahiClient* client)
{
    // The client can reach the running state more than once, and a second add must not follow
    // while the first still stands.
    if (m_registered || m_stopped)
        return;
    // The group is created once and reused after a reset, so later registrations skip this step.
    if (!m_group) {
        m_group = avahi_entry_group_new(client, &NetServiceCallbacks::group, this);
        if (!m_group) {
            fail(avahi_client_errno(client));
            return;
        }
    }
    if (m_name.isEmpty())
        m_name = QString::fromUtf8(avahi_client_get_host_name(client));
    AvahiStringList* txt = nullptr;
    // Data that cannot be parsed does not stop the publication; the service is then added without
    // TXT strings.
    if (!m_txt.isEmpty() && avahi_string_list_parse(m_txt.constData(), size_t(m_txt.size()), &txt) < 0)
        txt = nullptr;
    const QByteArray type = avahiName(m_type);
    const QByteArray domain = avahiName(m_domain);
    int result = AVAHI_OK;
    // Only a local name collision repeats the loop. With a limit of 100 the add is tried at most
    // 101 times, and the last collision is left in result, to be reported below.
    for (int renames = 0;; ++renames) {
        result = avahi_entry_group_add_service_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
            AvahiPublishFlags(0), m_name.toUtf8().constData(), type.constData(),
            domain.isEmpty() ? nullptr : domain.constData(), nullptr, m_port, txt);
        // A service of this daemon already holds the name.
        if (result != AVAHI_ERR_COLLISION || renames == kMaxRenames)
            break;
        takeAlternativeName();
    }
    avahi_string_list_free(txt);
    // Adding only fills the group; the commit is what asks the daemon to announce it. Success here
    // is not yet publication, which the group callback reports later.
    if (result >= 0)
        result = avahi_entry_group_commit(m_group);
    if (result < 0) {
        fail(result);
        return;
    }
    m_registered = true;
}

void NetService::takeAlternativeName()
{
    char* alternative = avahi_alternative_service_name(m_name.toUtf8().constData());
    m_name = QString::fromUtf8(alternative);
    avahi_free(alternative);
}

void NetService::fail(int avahiError)
{
    // The entry group and the client may both report one failure.
    if (m_failed)
        return;
    // Stays set for the life of the object, so the delegate hears of the first failure only.
    m_failed = true;
    const QVariantMap errorDict {
        { QStringLiteral("NetServicesErrorDomain"), QStringLiteral("Avahi") },
        { QStringLiteral("NetServicesErrorCode"), avahiError },
        { QStringLiteral("NetServicesErrorMessage"), QString::fromUtf8(avahi_strerror(avahiError)) },
    };
    QMetaObject::invokeMethod(
        this,
        [this, errorDict] {
            if (!m_stopped && m_delegate)
                m_delegate->didNotPublish(this, errorDict);
        },
        Qt::QueuedConnection);
}

void NetService::stop()
{
    m_stopped = true;
    // Delegates hear outcomes through the event loop, so this never runs inside Avahi's callbacks.
    if (m_group)
        avahi_entry_group_free(m_group);
    m_group = nullptr;
    if (m_client)
        avahi_client_free(m_client);
    m_client = nullptr;
    m_poll.reset();
}

QString NetService::description() const
{
    return stringWithFormat(
        "<NetService %p> %@ %@ %@ %d", static_cast<const void*>(this), m_domain, m_type, m_name, m_port);
}
