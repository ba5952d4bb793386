/*
 * Two stateless tests around one send: the first looks at the form's text before it goes out, the
 * second at the outcome that comes back.
 */
#include "sharing/EmailFormChecks.h"

#include "platform/NotificationCenter.h"

QString EmailFormChecks::problem(const QString& recipients, const QString& sender)
{
    if (recipients.isEmpty())
        return QStringLiteral("Please enter an email address.");
    if (!recipients.contains(u'@'))
        return QStringLiteral("Please enter a valid email address.");
    // An empty sender has no "@" either, so it ends here too.
    if (!sender.contains(u'@'))
        return QStringLiteral("Please enter a valid from email address.");
    return QString();
}

bool EmailFormChecks::isSent(const Notification& notification)
{
    if (!notification.hasUserInfo)
        return false;
    const QVariantMap& reply = notification.userInfo;
    // A missing "status" gives an invalid variant, which the type test below turns into "not
    // sent".
    const QVariant status = reply.value(QStringLiteral("status"));
    return reply.value(QStringLiteral("api_call")).toString() == QLatin1String("send_recording")
        && status.typeId() == QMetaType::QVariantMap
        && status.toMap().value(QStringLiteral("authenticated")).toString() == QLatin1String("1");
}
