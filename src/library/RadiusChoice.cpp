#include "library/RadiusChoice.h"

#include "platform/StringFormat.h"
#include "storage/PLFolderList.h"

#include <QLocale>

#include <algorithm>

namespace {

constexpr int kMetricStep = 20; // metres per row of the small column
constexpr int kImperialStep = 60; // feet per row of the small column

int smallStep(bool metric)
{
    return metric ? kMetricStep : kImperialStep;
}

const char* largeFormat(bool metric)
{
    return metric ? "%d km" : "%d mi";
}

const char* smallFormat(bool metric)
{
    return metric ? " %d m" : " %d ft";
}

} // namespace

bool RadiusChoice::usesMetricSystem()
{
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}

int RadiusChoice::numberOfRowsInComponent(int component, bool metric)
{
    if (component == 0)
        return metric ? 100 : 50;
    if (component == 1)
        return metric ? 50 : 88;
    return 0;
}

QString RadiusChoice::titleForRow(int row, int component, bool metric)
{
    if (component == 0)
        return stringWithFormat(largeFormat(metric), row);
    return stringWithFormat(smallFormat(metric), smallStep(metric) * row).mid(1);
}

QString RadiusChoice::initialText(bool metric)
{
    return metric ? stringWithFormat("%d m", 100) : stringWithFormat("%d ft", kImperialStep);
}

QString RadiusChoice::text(int largeRow, int smallRow, bool metric)
{
    QString radius;
    if (largeRow != 0)
        radius = stringWithFormat(largeFormat(metric), largeRow);
    radius += stringWithFormat(smallFormat(metric), smallStep(metric) * smallRow);
    if (radius == stringWithFormat(smallFormat(metric), 0))
        radius = stringWithFormat(smallFormat(metric), smallStep(metric));
    return radius;
}

std::pair<int, int> RadiusChoice::rowsForText(const QString& text, bool metric)
{
    const QStringList counts = PLFolderList::radiusCounts(text, metric);
    const int large = counts.size() == 2 ? counts.constFirst().toInt() : 0;
    const int small = counts.constLast().toInt() / smallStep(metric);
    return { std::clamp(large, 0, numberOfRowsInComponent(0, metric) - 1),
        std::clamp(small, 0, numberOfRowsInComponent(1, metric) - 1) };
}
