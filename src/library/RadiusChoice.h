#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// The radius picker of the new-folder screen: its two columns (a large and a small unit), the
// radius text that a choice in them makes, and the counts a location folder stores from that
// text; in kilometres and metres for a metric region, else in miles and feet
// (LocaleUnits::usesMetricSystem).
class RadiusChoice {
public:
    static int numberOfRowsInComponent(int component, bool metric);
    static QString titleForRow(int row, int component, bool metric);

    // What the radius row shows before any choice: "100 m" or "60 ft".
    static QString initialText(bool metric);
    // The text for the selected rows of both columns ("2 km 40 m", " 40 m"); a choice of zero in
    // both becomes the smallest step, as a location folder of radius zero would select nothing.
    static QString text(int largeRow, int smallRow, bool metric);
    // The other way: the counts of a location folder's "smartfilter" from a radius text ("2 km
    // 40 m", " 40 m", "3 mi 120 ft"), one or two decimal texts.
    static QStringList counts(const QString& radiusText, bool metric);
    // The rows of both columns that show a radius text, so the picker opens at what the row says.
    static std::pair<int, int> rowsForText(const QString& text, bool metric);
};
