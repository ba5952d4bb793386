#include "platform/PropertyList.h"

#include <QDateTime>
#include <QTimeZone>

#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Property-list dates count from 2001-01-01 00:00:00 UTC.
constexpr qint64 kReferenceDateOffset = 978307200;
// They are 32-bit seconds from there (1932-12-13 to 2069-01-19), in milliseconds.
constexpr qint64 kEarliestDateMs = qint64(INT32_MIN) * 1000;
constexpr qint64 kLatestDateMs = qint64(INT32_MAX) * 1000 + 999;

struct PlistDeleter
{
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// A dictionary key's text. The library's getter asserts on a key that holds a NUL, which only a
// binary list can give; its XML writer ends the key there, so such a list's keys are read back
// from their XML form (where a lone key reads as a string).
QString keyText(plist_t key, bool binary)
{
    if (!binary) {
        char* text = nullptr;
        plist_get_key_val(key, &text);
        QString value = QString::fromUtf8(text ? text : "");
        std::free(text);
        return value;
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(key, &xml, &length);
    plist_t parsed = nullptr;
    if (xml)
        plist_from_xml(xml, length, &parsed);
    plist_to_xml_free(xml);
    PlistPtr owner(parsed);
    uint64_t size = 0;
    const char* text = parsed ? plist_get_string_ptr(parsed, &size) : nullptr;
    return QString::fromUtf8(text, text ? static_cast<qsizetype>(size) : 0);
}

QVariant fromNode(plist_t node, bool binary, int depth)
{
    if (!node || depth > 512)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return static_cast<qint64>(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        // By its length: a binary list's string may hold a NUL, which the copying getter asserts
        // against (and would cut the text at).
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, text ? static_cast<qsizetype>(length) : 0);
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        QByteArray value(bytes, static_cast<qsizetype>(length));
        std::free(bytes);
        return value;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // A binary list's date beyond the 32-bit seconds comes with a meaningless fraction.
        if (usec <= -1000000 || usec >= 1000000)
            usec = 0;
        const qint64 ms = std::clamp(qint64(sec) * 1000 + usec / 1000, kEarliestDateMs, kLatestDateMs);
        return QDateTime::fromMSecsSinceEpoch(ms + kReferenceDateOffset * 1000, QTimeZone::utc());
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            list.append(fromNode(plist_array_get_item(node, i), binary, depth + 1));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            plist_t value = nullptr;
            plist_dict_next_item(node, it, nullptr, &value);
            if (!value)
                break;
            map.insert(keyText(plist_dict_item_get_key(value), binary), fromNode(value, binary, depth + 1));
        }
        std::free(it);
        return map;
    }
    default:
        return {};
    }
}

plist_t toNode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double: case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime: {
        // Beyond the 32-bit seconds the nearest date the list can hold, rather than one wrapped
        // round to the other end.
        const qint64 ms = std::clamp(value.toDateTime().toMSecsSinceEpoch() - kReferenceDateOffset * 1000,
            kEarliestDateMs, kLatestDateMs);
        qint64 sec = ms / 1000;
        qint64 rest = ms % 1000;
        if (rest < 0) {
            rest += 1000;
            --sec;
        }
        return plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>(rest * 1000));
    }
    case QMetaType::QVariantList: case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList())
            if (plist_t child = toNode(item))
                plist_array_append_item(array, child);
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (plist_t child = toNode(it.value()))
                plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
        return dict;
    }
    default:
        return nullptr;
    }
}

} // namespace

QVariant PropertyList::parse(const QByteArray& bytes, QString* error)
{
    plist_t root = nullptr;
    if (!bytes.isEmpty())
        plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    PlistPtr owner(root);
    if (!root) {
        if (error)
            *error = bytes.isEmpty() ? QStringLiteral("The data is empty; it is not a property list.")
                                     : QStringLiteral("The data is not a valid property list.");
        return {};
    }
    // A root of a kind that has no value here (a binary list's UID, say) is no property list either.
    const QVariant value = fromNode(root, bytes.startsWith("bplist00"), 0);
    if (error)
        *error = value.isValid() ? QString() : QStringLiteral("The data is not a valid property list.");
    return value;
}

QByteArray PropertyList::toXml(const QVariant& value)
{
    PlistPtr root(toNode(value));
    if (!root)
        return {};
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
    QByteArray out(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    return out;
}
