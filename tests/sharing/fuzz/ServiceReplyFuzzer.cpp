// libFuzzer target for the web service's reply to "send_recording": any bytes as a reply body give
// either nothing or the very dictionary the body holds, and only when it names the call. What is
// read, reply or not, survives being written as XML and read again, and a reply judged again from
// its XML form is the same reply with the same verdict of the e-mail screen.
#include "PropertyListValues.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "sharing/BackendModel.h"
#include "sharing/EmailFormChecks.h"

#include <cstdio>
#include <cstdlib>

using plistvalues::same;
using plistvalues::written;

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "service_reply_fuzzer: %s\n", what);
        abort();
    }
}

bool isSent(const QVariantMap& reply)
{
    return EmailFormChecks::isSent({ kSendRecordingNotification, nullptr, reply, true });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setSink([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const QVariant root = PropertyList::parse(body, &error);
    require(root.isValid() == error.isEmpty(), "a parse that fails without a reason, or the reverse");
    if (root.isValid()) {
        const QVariant again = PropertyList::parse(PropertyList::toXml(root));
        if (!same(again, written(root)))
            plistvalues::show(written(root), again);
        require(same(again, written(root)), "a value read does not come back once written");
    }

    const std::optional<QVariantMap> reply = BackendModel::replyFromBody(body);
    const QVariant call = root.toMap().value(QStringLiteral("api_call"));
    const bool namesTheCall = root.typeId() == QMetaType::QVariantMap && call.typeId() == QMetaType::QString
        && call.toString() == kSendRecordingNotification;
    require(
        reply.has_value() == namesTheCall, "a reply accepted that does not name the call, or the reverse");
    if (!reply)
        return 0;
    require(same(*reply, root), "a reply other than the body's dictionary");

    const std::optional<QVariantMap> rejudged = BackendModel::replyFromBody(PropertyList::toXml(*reply));
    require(rejudged && same(*rejudged, written(*reply)), "a reply written as XML is judged otherwise");
    require(isSent(*rejudged) == isSent(*reply), "a reply written as XML changes the screen's verdict");
    return 0;
}
