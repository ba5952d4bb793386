/*
 * Turns picker rows into radius text and back, using the same steps and formats in both directions
 * so that a text made here leads back to its rows. Component 0 is the large unit, one per row, and
 * component 1 the small unit in fixed steps. The small format starts with a space, which joins it
 * to the large part and stays in front when there is no large part.
 */
#include "library/RadiusChoice.h"

#include "platform/StringFormat.h"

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

// Strips from both ends any characters found in the set, in any order, rather than a fixed prefix
// or suffix.
QString trimmedOf(const QString& text, QStringView characters)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && characters.contains(text[begin]))
        ++begin;
    while (end > begin && characters.contains(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

int RadiusChoice::numberOfRowsInComponent(int component, bool metric)
{
    if (component == 0)
        return metric ? 100 : 50;
    // The small column stops one step short of a large unit: 49 * 20 = 980 m, or 87 * 60 = 5220 ft
    // of a mile's 5280.
    if (component == 1)
        return metric ? 50 : 88;
    return 0;
}

QString RadiusChoice::titleForRow(int row, int component, bool metric)
{
    if (component == 0)
        return stringWithFormat(largeFormat(metric), row);
    // Drops the format's leading space, which only the joined text needs.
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
    // Holds only when both rows are zero, since a large part would make the text longer: " 0 m"
    // becomes " 20 m".
    if (radius == stringWithFormat(smallFormat(metric), 0))
        radius = stringWithFormat(smallFormat(metric), smallStep(metric));
    return radius;
}

QStringList RadiusChoice::counts(const QString& radiusText, bool metric)
{
    // "2 km 40 m" is trimmed to "2 km 40" and splits into "2" and "40"; " 40 m" leaves just "40".
    const QString counts = trimmedOf(radiusText, metric ? u" m" : u" ft");
    const QStringList pieces = counts.split(metric ? QStringLiteral(" km ") : QStringLiteral(" mi "));
    return pieces.size() == 2 ? pieces : QStringList { pieces.first() };
}

std::pair<int, int> RadiusChoice::rowsForText(const QString& text, bool metric)
{
    const QStringList pieces = counts(text, metric);
    const int large = pieces.size() == 2 ? pieces.constFirst().toInt() : 0;
    // Whole division gives the row: "100 m" is 100 / 20 = 5, and a value between steps goes to the
    // lower row. Text that is no number counts as 0.
    const int small = pieces.constLast().toInt() / smallStep(metric);
    return { std::clamp(large, 0, numberOfRowsInComponent(0, metric) - 1),
        std::clamp(small, 0, numberOfRowsInComponent(1, metric) - 1) };
}
