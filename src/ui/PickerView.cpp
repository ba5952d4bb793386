/*
 * Shows one PickerWheel per component side by side, with an optional band over the middle row.
 * reloadAllComponents() matches the number of wheels to the data source, refreshes each and lays
 * them out. The wheels ask for titles and report the user's choice through callbacks that go to
 * the delegate, so without a delegate the rows are blank.
 */
#include "ui/PickerView.h"

#include "ui/PickerViewDataSource.h"
#include "ui/PickerWheel.h"

#include <QPainter>

namespace ui {

namespace {

constexpr int kFrame = 9;
constexpr int kGap = 4;
constexpr int kRowHeight = 40;

// The glassy band across the middle row.
class SelectionIndicator : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(200, 210, 235, 120));
        g.setColorAt(0.5, QColor(150, 165, 205, 90));
        g.setColorAt(1, QColor(110, 125, 175, 120));
        p.fillRect(rect(), g);
        p.setPen(QColor(90, 100, 130, 200));
        p.drawLine(0, 0, width(), 0);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

} // namespace

PickerView::PickerView(QWidget* parent)
    : QWidget(parent)
    , m_indicator(new SelectionIndicator(this))
{
    resize(320, kDefaultHeight);
    // Lets presses and drags on the middle row reach the wheel under the band.
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicator->hide();
}

void PickerView::setDataSource(PickerViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate* delegate)
{
    m_delegate = delegate;
    reloadAllComponents();
}

void PickerView::setShowsSelectionIndicator(bool shows)
{
    m_showsIndicator = shows;
    m_indicator->setVisible(shows);
    m_indicator->raise();
}

// A missing delegate or a height of 0 or less gives 40; fractions are cut, so 44.6 becomes 44.
int PickerView::rowHeightFor(int component) const
{
    const double h
        = m_delegate ? m_delegate->rowHeightForComponent(const_cast<PickerView*>(this), component) : 0;
    return h > 0 ? static_cast<int>(h) : kRowHeight;
}

void PickerView::reloadAllComponents()
{
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfComponentsInPickerView(this)) : 0;
    // Wheels are added and removed at the end only. The rest keep their selection across a reload,
    // and the component number each callback captured stays equal to the wheel's index.
    while (m_wheels.size() > count)
        delete m_wheels.takeLast();
    while (m_wheels.size() < count) {
        const int component = static_cast<int>(m_wheels.size());
        auto* wheel = new PickerWheel(
            [this, component](
                int row) { return m_delegate ? m_delegate->titleForRow(this, row, component) : QString(); },
            [this, component](int row) {
                if (m_delegate)
                    m_delegate->didSelectRow(this, row, component);
            },
            this);
        wheel->show();
        m_wheels.append(wheel);
    }
    for (int c = 0; c < count; ++c)
        reloadComponent(c);
    layoutWheels();
}

// Refreshes row height and row count only. Column widths and the band's height change in
// layoutWheels(), which this does not call.
void PickerView::reloadComponent(int component)
{
    if (component < 0 || component >= m_wheels.size() || !m_dataSource)
        return;
    m_wheels[component]->setRowHeight(rowHeightFor(component));
    m_wheels[component]->setRowCount(m_dataSource->numberOfRowsInComponent(this, component));
}

int PickerView::numberOfRowsInComponent(int component) const
{
    return component >= 0 && component < m_wheels.size() ? m_wheels[component]->rowCount() : 0;
}

void PickerView::selectRow(int row, int component, bool animated)
{
    if (component >= 0 && component < m_wheels.size())
        m_wheels[component]->selectRow(row, animated);
}

int PickerView::selectedRowInComponent(int component) const
{
    return component >= 0 && component < m_wheels.size() ? m_wheels[component]->selectedRow() : -1;
}

QRect PickerView::rectForRow(int row, int component) const
{
    if (component < 0 || component >= m_wheels.size())
        return {};
    const PickerWheel* wheel = m_wheels[component];
    // Moves the row from wheel to picker coordinates and clips it to the column, so a row turned
    // out of sight gives an empty rectangle.
    return wheel->rectForRow(row).translated(wheel->pos()).intersected(wheel->geometry());
}

// Columns without a width from the delegate share what is left. In a 320 wide picker with two such
// columns, inner is 320 - 18 - 4 = 298, so each gets 149 and they start at x 9 and 162. If the
// first asks for 100, the second gets 198.
void PickerView::layoutWheels()
{
    const int count = static_cast<int>(m_wheels.size());
    if (count == 0)
        return;
    const int inner = width() - 2 * kFrame - (count - 1) * kGap;
    QList<int> widths;
    int given = 0;
    int open = 0;
    for (int c = 0; c < count; ++c) {
        const double w = m_delegate ? m_delegate->widthForComponent(this, c) : 0;
        // A width below 1 is cut to 0 and so counts as open.
        widths.append(w > 0 ? static_cast<int>(w) : 0);
        given += widths.last();
        open += widths.last() == 0;
    }
    for (int& w : widths) {
        if (w == 0)
            w = open ? std::max(20, (inner - given) / open) : 0;
    }
    int total = (count - 1) * kGap;
    for (int w : widths)
        total += w;
    // Columns narrower than the picker are centred in it.
    int x = std::max(kFrame, (width() - total) / 2);
    const int h = height() - 2 * kFrame;
    for (int c = 0; c < count; ++c) {
        m_wheels[c]->setGeometry(x, kFrame, widths[c], h);
        x += widths[c] + kGap;
    }
    const int rowH = rowHeightFor(0);
    // The band takes its height from component 0 and reaches 4 pixels past the inner frame on both
    // sides. At the default height of 216 with 40 pixel rows it starts at y 88.
    m_indicator->setGeometry(kFrame - 4, (height() - rowH) / 2, width() - 2 * kFrame + 8, rowH);
    // New wheels are created above the band, so it is raised again after each layout.
    m_indicator->raise();
}

void PickerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutWheels();
}

void PickerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(120, 122, 130));
    g.setColorAt(0.5, QColor(60, 62, 70));
    g.setColorAt(1, QColor(30, 32, 38));
    p.fillRect(rect(), g);
}

} // namespace ui
