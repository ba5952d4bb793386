/*
 * Throws away the old title labels and makes new ones from the layout's header and footer spans,
 * so it has to run after the layout is filled and the content has its width. A section without a
 * title gets no label, though the layout may still leave space there.
 */
#include "ui/TableSectionLabels.h"

#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TableLayout.h"

namespace ui {

void TableSectionLabels::rebuild(
    QWidget* content, bool grouped, const TableLayout& layout, const QList<Titles>& titles)
{
    qDeleteAll(m_labels);
    m_labels.clear();
    const int w = content->width();
    auto add = [&](const QString& text, int top, int height, bool header) {
        auto* label = new Label(text, content);
        if (grouped) {
            label->setFont(header ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(15));
            label->setTextColor(QColor(76, 86, 108));
            label->setShadowColor(Qt::white);
            label->setShadowOffset(QPoint(0, 1));
            label->setTextAlignment(
                header ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignHCenter | Qt::AlignTop);
            // A header of 44 gives a label 36 high, its text ending 8 above the rows; a footer of
            // 40 starts 6 below them and is 34 high.
            label->setGeometry(20, top + (header ? 0 : 6), w - 40, height - (header ? 8 : 6));
            label->setNumberOfLines(header ? 1 : 2);
        } else {
            label->setFont(Font::boldSystemFontOfSize(16));
            label->setTextColor(Qt::white);
            label->setShadowColor(QColor(0, 0, 0, 110));
            label->setBackgroundColor(QColor(145, 160, 172, 235));
            label->setGeometry(0, top, w, height);
        }
        // A child added to a parent already on screen stays hidden until shown.
        label->show();
        m_labels.append(label);
    };
    for (int s = 0; s < titles.size(); ++s) {
        if (!titles[s].header.isEmpty())
            add(titles[s].header, layout.headerTop(s), layout.headerHeight(s), true);
        if (!titles[s].footer.isEmpty())
            add(titles[s].footer, layout.footerTop(s), layout.footerHeight(s), false);
    }
}

} // namespace ui
