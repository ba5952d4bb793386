#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace ui {

class Label;
class TableLayout;

// The header and footer titles of a table's sections, as labels in its content: in a grouped
// table dark text with a white shadow above and below each group, in a plain one white bars.
class TableSectionLabels {
public:
    struct Titles {
        QString header;
        QString footer;
    };

    // Replaces the labels with those of titles (one entry per section of layout); content owns them.
    void rebuild(QWidget* content, bool grouped, const TableLayout& layout, const QList<Titles>& titles);

private:
    QList<Label*> m_labels;
};

} // namespace ui
